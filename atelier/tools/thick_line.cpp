/*
 * Turns a line between two image points into row spans, then fills, restores, repaints or previews
 * those spans. Each segment service goes through ForEachLineHalf, which empties the span table,
 * rasterises by g_LineType and hands the table to the service's own step. The rasterisers read
 * g_LineType and g_PenWidth as they stand at the call. Taking back or repainting sets the recorded
 * width itself, but relies on g_LineType still being the type the segment was drawn with.
 */
#include "tools/thick_line.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/rubber_band.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "shell/view_toggles.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/smoothing.h"
#include "tools/tool_protocol.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

int32_t g_LineType = 0;

namespace {

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}
Vec operator*(double s, Vec a) {
    return {s * a.x, s * a.y};
}

// The geometry of an arrow line from S to E, not reordered: an arrow has a direction.
struct Arrow {
    // The two ends and the normal direction along which every sideways offset is measured.
    Vec s, e, n;
    // `head` is the arrowhead's length and also its half width before scaling. `f` is the share of
    // the line left after one head, and scales the offsets at a head base. `h` and `k` are the
    // body's offsets on the +n and -n sides; they are kept apart because the two sides come from
    // different functions.
    double length, head, f, h, k;
    Vec startBase, endBase;
};

// Example: from (0, 0) to (100, 0) at width 10 the head is 10 long and f is 0.9, so the bases lie
// at x 10 and x 90 and the wings reach 9 along n to either side. A line of length 0 gets f 0 and
// both bases on its ends, which avoids the division; RasteriseArrow then turns it down as too
// short.
Arrow ArrowGeometry(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Arrow a;
    a.s = {double(x1), double(y1)}, a.e = {double(x2), double(y2)};
    PenGeometry g = PenSegmentGeometry(x1, y1, x2, y2);
    a.n = {g.nx, g.ny}, a.length = g.length;
    a.head = std::floor(g_PenWidth / 2 + 5);
    a.h = PenSideA(g_PenWidth), a.k = PenSideB(g_PenWidth);
    a.f = a.length > 0 ? (a.length - a.head) / a.length : 0;
    Vec along = a.length > 0 ? (a.head / a.length) * (a.e - a.s) : Vec{0, 0};
    a.startBase = a.s + along, a.endBase = a.e - along;
    return a;
}

void AddPolygon(RowSpanPair* spans, int span, std::initializer_list<Vec> points, const Rect& clip) {
    const Vec* p = points.begin();
    size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last point to the first, so the outline is closed without repeating
        // a point.
        Vec a = p[i], b = p[(i + 1) % n];
        AddSpanEdge(spans, span, a.x, a.y, b.x, b.y, clip);
    }
}

// Bounding box of the points, truncated toward zero, one pixel wider and clipped.
Rect ArrowRect(std::initializer_list<Vec> points, const Rect& clip) {
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (Vec p : points) {
        auto x = int32_t(p.x), y = int32_t(p.y);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // The clip is inclusive but the answer's right and bottom are exclusive, hence the last + 1
    // outside the min. Points from x 10.7 to 20.2 give left 9 and right 22 when the clip does not
    // cut them.
    return {std::max(clip.left, minX - 1), std::max(clip.top, minY - 1),
            std::min(clip.right, maxX + 1) + 1, std::min(clip.bottom, maxY + 1) + 1};
}

// The head of tip T on base B into the second spans; at width 1 the triangle alone.
void AddHead(RowSpanPair* spans, const Arrow& a, Vec tip, Vec base, const Rect& clip) {
    Vec wing1 = base + (a.head * a.f) * a.n, wing2 = base - (a.head * a.f) * a.n;
    if (g_PenWidth <= 1) {
        AddPolygon(spans, kSecondSpan, {wing1, tip, wing2}, clip);
        return;
    }
    // The same corners that BodyCorner gives at a head base, so head and body meet along one edge.
    Vec c1 = base + (a.h * a.f) * a.n, c2 = base - (a.k * a.f) * a.n;
    AddPolygon(spans, kSecondSpan, {c1, c2, wing2, tip, wing1}, clip);
}

// Must cover the body as well as the head, since callers fill and refresh by this rectangle. At
// width 1 the body is the bare axis, so both line ends go in; wider lines add the body's corners
// at the far end.
Rect HeadRect(const Arrow& a, Vec tip, Vec base, Vec otherEnd, const Rect& clip) {
    Vec wing1 = base + (a.head * a.f) * a.n, wing2 = base - (a.head * a.f) * a.n;
    if (g_PenWidth <= 1) return ArrowRect({a.s, a.e, wing1, wing2}, clip);
    Vec c1 = base + (a.h * a.f) * a.n, c2 = base - (a.k * a.f) * a.n;
    return ArrowRect({otherEnd + a.h * a.n, otherEnd - a.k * a.n, tip, wing1, wing2, c1, c2}, clip);
}

// Body between two points: an end point P gets corners P + h n and P - k n, a head base
// B + h f n and B - k f n.
Vec BodyCorner(const Arrow& a, Vec p, int atBase, double side) {
    // `side` is signed: a.h for the +n flank, -a.k for the other. Towards a head base the offset
    // shrinks by f, so the body narrows slightly on its way to the head.
    return p + ((atBase ? a.f : 1) * side) * a.n;
}

void AddBody(RowSpanPair* spans, const Arrow& a, Vec p, int pBase, Vec q, int qBase,
             const Rect& clip) {
    // The corners run along one flank and back along the other, so the outline does not cross
    // itself.
    AddPolygon(spans, kFirstSpan,
               {BodyCorner(a, p, pBase, a.h), BodyCorner(a, q, qBase, a.h),
                BodyCorner(a, q, qBase, -a.k), BodyCorner(a, p, pBase, -a.k)},
               clip);
}

// Inclusive last column and row: a 640 x 480 image gives 0, 0, 639, 479.
Rect ImageClip() {
    return {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
}

// Rasterises the line by type into the emptied table and hands each half to `process`;
// answers the union of the halves' rectangles.
template <typename F>
Rect ForEachLineHalf(RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     const Rect& clip, int startRound, int endRound, F process) {
    // A left of -1 is the empty value for UniteRects, so the answer stays empty when no half was
    // drawn.
    Rect all = {-1, 0, 0, 0};
    // Read once up front, because the loop overwrites g_LineType: RasteriseLineByType knows no
    // type 3, so each half runs as type 1 or 2. While `process` runs the global therefore does not
    // tell that the line has two heads.
    int two = g_LineType == 3;
    for (int32_t type : {1, 2}) {
        if (two) g_LineType = type;
        // Without this the second half would be processed together with the spans of the first.
        ResetShapeSpans();
        Rect r;
        RasteriseLineByType(&r, spans, x1, y1, x2, y2, clip, startRound, endRound, two);
        if (r.left != -1) process(r);
        all = UniteRects(all, r);
        // A line of any other type is done after one pass, with g_LineType untouched.
        if (!two) break;
    }
    if (two) g_LineType = 3;
    return all;
}

// Sets the current colour and pen width for the duration of f and puts them back.
template <typename F> Rect WithPen(int32_t width, uint32_t colour, F f) {
    // The width decides which pixels the rasteriser covers, so a segment can only be matched again
    // at the width it was drawn with, whatever the user has chosen since.
    int32_t savedWidth = g_PenWidth;
    g_PenWidth = width;
    Rect r;
    WithCurrentColourRef(colour, [&] { r = f(); });
    g_PenWidth = savedWidth;
    return r;
}

// The head at the end or the start; the body from the other end to the head's base, or, for
// one half of a type-3 line, between the two bases (the end half draws it, the start half not).
void RasteriseArrow(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    const Rect& clip, int bothArrows, int atEnd) {
    Arrow a = ArrowGeometry(x1, y1, x2, y2);
    // Tested before any edge is added, so the table stays empty. At width 10 the head is 10 long,
    // and a line of length 10 is still refused.
    if (a.length <= a.head) {
        *out = {-1, clip.top, clip.right, clip.bottom};
        return;
    }
    Vec tip = atEnd ? a.e : a.s, base = atEnd ? a.endBase : a.startBase;
    Vec other = atEnd ? a.s : a.e;
    if (g_PenWidth <= 1) {
        // At width 1 the edge runs the full length from S to E, and each half of a type-3 line
        // adds it.
        AddSpanEdge(spans, kFirstSpan, a.s.x, a.s.y, a.e.x, a.e.y, clip);
    } else if (!bothArrows) {
        AddBody(spans, a, other, 0, base, 1, clip);
    } else if (atEnd) {
        AddBody(spans, a, a.startBase, 1, a.endBase, 1, clip);
    }
    AddHead(spans, a, tip, base, clip);
    *out = HeadRect(a, tip, base, other, clip);
}

} // namespace

void RasteriseLinePlain(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                        int32_t y2, const Rect& clip, int startRound, int endRound) {
    *out = RasteriseCappedSegment(spans, x1, y1, x2, y2, clip, g_PenWidth, startRound, endRound);
}

void RasteriseLineArrowAtStart(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2, const Rect& clip, int bothArrows) {
    RasteriseArrow(out, spans, x1, y1, x2, y2, clip, bothArrows, 0);
}

void RasteriseLineArrowAtEnd(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, const Rect& clip, int bothArrows) {
    RasteriseArrow(out, spans, x1, y1, x2, y2, clip, bothArrows, 1);
}

// The round-end flags reach only the plain line; the arrow rasterisers have no use for them.
// `bothArrows` goes only to those, to tell which half adds the body.
void RasteriseLineByType(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, const Rect& clip, int startRound, int endRound,
                         int bothArrows) {
    switch (g_LineType) {
    case 0:
        return RasteriseLinePlain(out, spans, x1, y1, x2, y2, clip, startRound, endRound);
    case 1:
        return RasteriseLineArrowAtStart(out, spans, x1, y1, x2, y2, clip, bothArrows);
    case 2:
        return RasteriseLineArrowAtEnd(out, spans, x1, y1, x2, y2, clip, bothArrows);
    }
    *out = {-1, clip.top, clip.right, clip.bottom};
}

void CommitLineSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int startRound, int endRound, RowSpanPair* spans) {
    // The steps must stay in this order for each half: the spans are used up before the next half
    // empties the table, and smoothing comes before the refresh so that the screen shows the
    // smoothed pixels. A line too short for its head never gets here.
    ForEachLineHalf(spans, x1, y1, x2, y2, ImageClip(), startRound, endRound, [&](Rect r) {
        FillShapeSpansWithCurrentColour(window, r.left, r.top, r.right, r.bottom, spans,
                                        g_UndoRowSpans);
        if (g_SmoothLinesOn) SmoothThickLineEdges(x1, y1, x2, y2);
        RefreshImageRect(window, r);
    });
}

Rect TakeBackLineSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int startRound, int endRound, int32_t width, uint32_t colour,
                         RowSpanPair* spans) {
    return WithPen(width, colour, [&] {
        return ForEachLineHalf(
            spans, x1, y1, x2, y2, ImageClip(), startRound, endRound, [&](Rect r) {
                RestoreShapeSpansFromUndo(window, r.left, r.top, r.right, r.bottom, spans);
            });
    });
}

Rect RepaintLineSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        int startRound, int endRound, int32_t width, uint32_t colour,
                        RowSpanPair* spans) {
    return WithPen(width, colour, [&] {
        return ForEachLineHalf(spans, x1, y1, x2, y2, ImageClip(), startRound, endRound,
                               [&](Rect r) {
                                   // The null stands where CommitLineSegment passes
                                   // g_UndoRowSpans: nothing new is recorded for undo.
                                   FillShapeSpansWithCurrentColour(window, r.left, r.top, r.right,
                                                                   r.bottom, spans, nullptr);
                               });
    });
}

void EraseLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int startRound, int endRound, RowSpanPair* spans) {
    const Rect& v = g_VisibleRect;
    // Rasterised with the same clip as PreviewLine, so that the same ends, flags, type and width
    // give the same spans that were shown.
    ForEachLineHalf(spans, x1, y1, x2, y2, v, startRound, endRound, [&](Rect) {
        RubberBandEraseSpans(window, v.left, v.top, v.right, v.bottom, spans);
    });
}

void PreviewLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 int startRound, int endRound, RowSpanPair* spans) {
    const Rect& v = g_VisibleRect;
    // Taken before ForEachLineHalf, which sets g_LineType to 1 or 2 while the lambda runs; testing
    // the global inside would miss the two-headed case.
    int halves = g_LineType == 3;
    ForEachLineHalf(spans, x1, y1, x2, y2, v, startRound, endRound, [&](Rect) {
        if (halves) {
            RubberBandPaintSpans(window, v.left, v.top, v.right, v.bottom, spans);
        } else {
            PreviewShapeSpans(window, v.left, v.top, v.right, v.bottom, spans);
        }
    });
}
