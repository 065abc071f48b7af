/*
 * Turns an ellipse given by its centre and a radius point into one or two column spans per row,
 * then paints, previews or smooths it. Both rasterisers go through AddEllipse: the outer ellipse
 * widens the rows first, and for a ring the inner ellipse then cuts them in two. Paint and Preview
 * take the rasteriser as a parameter, so ring and solid shape run through the same sequence. The
 * table must be emptied before rasterising, because new spans are merged with what a row already
 * holds.
 */
#include "tools/ellipse_spans.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "shell/view_toggles.h"
#include "tools/pen_state.h"
#include "tools/smoothing.h"

#include <algorithm>
#include <cmath>

namespace {

struct Radii {
    double x, y;
};

// The edges are inclusive pixel positions, in 64 bits so that a centre and radius far outside the
// image don't wrap.
struct EllipseBox {
    int64_t left, top, right, bottom;
    Radii outer;
};

// Half the pen width is added to both radii. Centre (100, 100), point (110, 105) and pen 5 give h
// = 2, radii 12 and 7, and a box from (88, 93) to (112, 107).
EllipseBox OuterBox(int32_t cx, int32_t cy, int32_t px, int32_t py) {
    int64_t h = g_PenWidth / 2;
    int64_t rx = std::llabs(int64_t(px) - cx) + h, ry = std::llabs(int64_t(py) - cy) + h;
    return {cx - rx, cy - ry, cx + rx, cy + ry, {double(rx), double(ry)}};
}

// The inner ellipse of the ring; 0 when its box is empty and the ring comes out solid.
int InnerRadii(const EllipseBox& b, Radii* inner) {
    // The inner edge pixel still belongs to the ring, hence the + 1: outer radius 12 and pen 5
    // give inner radius 8, so columns 8 to 12 make five pixels. Passing this test also means both
    // inner radii are at least 1.
    int64_t p = g_PenWidth;
    if (b.left + p - 1 >= b.right - p + 1 || b.top + p - 1 >= b.bottom - p + 1) return 0;
    *inner = {b.outer.x - double(p) + 1, b.outer.y - double(p) + 1};
    return 1;
}

// Offset across the other axis at step s along one: the ellipse's half chord.
double HalfChord(double along, double across, double s) {
    // With along 10, across 5 and s 6 this is sqrt(64 * 25 / 100) = 4. Callers rule out a zero
    // radius first, since along is a divisor; the max keeps the root's argument from going below
    // zero.
    return std::sqrt(std::max((along * along - s * s) * across * across / (along * along), 0.0));
}

// f(row offset, half width) for every step of the two passes of an ellipse.
template <typename F> void ForEachEllipseStep(Radii r, F f) {
    // A radius of zero yields no steps, so such an ellipse adds no spans.
    if (r.x <= 0 || r.y <= 0) return;
    // Stepping by column leaves rows out where the edge is steep. With radii 2 and 10 the three
    // columns reach row offsets 10, 9 and 0; the pass by row below supplies 1 to 8.
    for (double i = 0; i <= r.x; ++i)
        f(std::floor(HalfChord(r.x, r.y, i) + 0.5), i);
    for (double j = 0; j <= r.y; ++j)
        f(j, std::floor(HalfChord(r.y, r.x, j) + 0.5));
}

// The marks tell Cut which rows are already split, so they must belong to the same table as the
// spans.
int32_t* RowMarksOf(const RowSpanPair* spans) {
    return spans == g_CurveSpans ? g_CurveRowFlags : g_ShapeRowFlags;
}

// Holds guards the indexing of spans and marks: a row must lie in the caller's range and also
// inside the image.
struct RowRange {
    int64_t minY, maxY;
    int Holds(int64_t y) const { return y >= minY && y <= maxY && y >= 0 && y < g_ImageHeight; }
};

// Several steps can land on one row, and the widest of them wins. Stale ends in a row that wasn't
// emptied would survive the min and max.
void Widen(RowSpanPair* spans, const RowRange& rows, int64_t y, double a, double b) {
    if (!rows.Holds(y)) return;
    RowSpanPair& s = spans[y];
    s.left1 = std::min(s.left1, int32_t(a));
    s.right1 = std::max(s.right1, int32_t(b));
}

// The first cut of a row splits its span at the inner ellipse; later cuts only narrow the gap.
void Cut(RowSpanPair* spans, int32_t* marks, const RowRange& rows, int64_t y, double a, double b) {
    if (!rows.Holds(y)) return;
    RowSpanPair& s = spans[y];
    // The right end of the outer span moves to right2 here, so the outer ellipse has to be
    // complete before the first cut.
    if (!marks || !marks[y]) {
        s.right2 = s.right1;
        s.right1 = int32_t(a);
        s.left2 = int32_t(b);
        if (marks) marks[y] = 1;
        return;
    }
    // The smallest half width wins. Where the inner ellipse touches its top row, the step at
    // offset 0 closes the gap and the row stays solid.
    s.right1 = std::max(s.right1, int32_t(a));
    s.left2 = std::min(s.left2, int32_t(b));
}

// Offset 0 calls f twice for the centre row.
template <typename F> void ForBothRows(int32_t cy, double d, F f) {
    f(int64_t(cy - d));
    f(int64_t(cy + d));
}

Rect AddEllipse(RowSpanPair* spans, int32_t cx, int32_t cy, int32_t px, int32_t py, int32_t minY,
                int32_t maxY, int ring) {
    EllipseBox b = OuterBox(cx, cy, px, py);
    RowRange rows = {minY, maxY};
    ForEachEllipseStep(b.outer, [&](double dy, double dx) {
        ForBothRows(cy, dy, [&](int64_t y) { Widen(spans, rows, y, cx - dx, cx + dx); });
    });
    Radii inner;
    if (ring && InnerRadii(b, &inner)) {
        int32_t* marks = RowMarksOf(spans);
        ForEachEllipseStep(inner, [&](double dy, double dx) {
            ForBothRows(cy, dy, [&](int64_t y) { Cut(spans, marks, rows, y, cx - dx, cx + dx); });
        });
    }
    // Right and bottom are exclusive, hence the + 1. Rows are clamped to the range but columns
    // aren't: centre x 3 with radius 12 gives left = -9.
    Rect changed = {int32_t(b.left), int32_t(std::max<int64_t>(b.top, minY)), int32_t(b.right + 1),
                    int32_t(std::min<int64_t>(b.bottom, maxY) + 1)};
    NoteSpanRows(spans, changed.top, changed.bottom);
    return changed;
}

// Neither reset takes a table, so spans has to be the curve table or the shape table.
void EmptyTable(RowSpanPair* spans) {
    if (spans == g_CurveSpans) {
        ResetCurveSpans();
    } else {
        ResetShapeSpans();
    }
}

using Rasteriser = Rect (*)(RowSpanPair*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                            int32_t, int32_t);
using Smoother = void (*)(int32_t, int32_t, int32_t, int32_t);

// The fill covers the rectangle the rasteriser returned, and the refresh comes last so that the
// window also shows the smoothed edge.
void Paint(WindowHandle w, int32_t cx, int32_t cy, int32_t px, int32_t py, RowSpanPair* spans,
           Rasteriser rasterise, Smoother smooth) {
    EmptyTable(spans);
    Rect r = rasterise(spans, cx, cy, px, py, 0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
    FillShapeSpansWithCurrentColour(w, r.left, r.top, r.right, r.bottom, spans, g_UndoRowSpans);
    if (g_SmoothLinesOn) smooth(cx, cy, px, py);
    RefreshImageRect(w, r);
}

void Preview(WindowHandle w, int32_t cx, int32_t cy, int32_t px, int32_t py, RowSpanPair* spans,
             Rasteriser rasterise) {
    EmptyTable(spans);
    const Rect& v = g_VisibleRect;
    rasterise(spans, cx, cy, px, py, v.left, v.top, v.right, v.bottom);
    PreviewShapeSpans(w, v.left, v.top, v.right, v.bottom, spans);
}

// Unlike the span steps, the half chords stay unrounded here, so the plotter receives the
// fractional position of the edge. Two passes are needed for the same reason as in
// ForEachEllipseStep.
void SmoothEllipse(int32_t cx, int32_t cy, Radii r) {
    if (r.x <= 0 || r.y <= 0) return;
    for (double t = 0; t <= r.x; ++t)
        PlotSmoothEllipsePoints(cx, cy, t, HalfChord(r.x, r.y, t));
    for (double t = 0; t <= r.y; ++t)
        PlotSmoothEllipsePoints(cx, cy, HalfChord(r.y, r.x, t), t);
}

} // namespace

Rect RasteriseEllipseOutline(RowSpanPair* spans, int32_t cx, int32_t cy, int32_t px, int32_t py,
                             int32_t, int32_t minY, int32_t, int32_t maxY) {
    return AddEllipse(spans, cx, cy, px, py, minY, maxY, 1);
}

Rect RasteriseSolidEllipse(RowSpanPair* spans, int32_t cx, int32_t cy, int32_t px, int32_t py,
                           int32_t, int32_t minY, int32_t, int32_t maxY) {
    return AddEllipse(spans, cx, cy, px, py, minY, maxY, 0);
}

void PaintEllipseOutline(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                         RowSpanPair* spans) {
    Paint(window, cx, cy, px, py, spans, RasteriseEllipseOutline, SmoothEllipseOutlineEdges);
}

void CommitEllipseOutline(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                          RowSpanPair* spans) {
    PaintEllipseOutline(window, cx, cy, px, py, spans);
}

void PaintSolidEllipse(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                       RowSpanPair* spans) {
    Paint(window, cx, cy, px, py, spans, RasteriseSolidEllipse, SmoothSolidEllipseEdge);
}

void PreviewEllipseOutline(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                           RowSpanPair* spans) {
    Preview(window, cx, cy, px, py, spans, RasteriseEllipseOutline);
}

void RefreshEllipseOutlinePreview(WindowHandle window, int32_t cx, int32_t cy, int32_t px,
                                  int32_t py, RowSpanPair* spans) {
    PreviewEllipseOutline(window, cx, cy, px, py, spans);
}

void PreviewSolidEllipse(WindowHandle window, int32_t cx, int32_t cy, int32_t px, int32_t py,
                         RowSpanPair* spans) {
    Preview(window, cx, cy, px, py, spans, RasteriseSolidEllipse);
}

void RemoveShapePreview(WindowHandle window, RowSpanPair* spans) {
    EmptyTable(spans);
    const Rect& v = g_VisibleRect;
    PreviewShapeSpans(window, v.left, v.top, v.right, v.bottom, spans);
}

void SmoothEllipseOutlineEdges(int32_t cx, int32_t cy, int32_t px, int32_t py) {
    EllipseBox b = OuterBox(cx, cy, px, py);
    SmoothEllipse(cx, cy, b.outer);
    Radii inner;
    if (InnerRadii(b, &inner)) SmoothEllipse(cx, cy, inner);
}

void SmoothSolidEllipseEdge(int32_t cx, int32_t cy, int32_t px, int32_t py) {
    SmoothEllipse(cx, cy, OuterBox(cx, cy, px, py).outer);
}

void PlotSmoothEllipsePoints(double cx, double cy, double dx, double dy) {
    PlotSmoothDiscPoints(cx, cy, dx, dy);
}
