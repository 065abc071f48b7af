#include "tools/pen_segment.h"

#include "drawarea/image_buffers.h"
#include "tools/pen_state.h"

#include <utility>

namespace {

Rect ClipOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {left, top, right, bottom};
}

void AddCap(RowSpanPair* spans, double ax, double ay, double bx, double by, const Rect& clip) {
    ForEachCapStep(ax, ay, bx, by, [&](double cx, double cy, double dx, double dy) {
        AddDiscSymmetricPoints(cx, cy, spans, dx, dy, clip);
    });
}

// The outline of a segment whose two ends may differ in width: corners P1 = S + hS n,
// P2 = E + hE n, P3 = E - kE n, P4 = S - kS n; a zero-length segment keeps its corners on the
// row, from x - h to x + k, so that its caps are the dot of that width.
struct Corners {
    double x[4], y[4];
    int degenerate;
};

Corners SegmentCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t startWidth,
                       int32_t endWidth) {
    PenGeometry g = PenSegmentGeometry(x1, y1, x2, y2);
    double hS = PenSideA(startWidth), kS = PenSideB(startWidth);
    double hE = PenSideA(endWidth), kE = PenSideB(endWidth);
    Corners c;
    c.degenerate = g.length == 0;
    if (c.degenerate) g.nx = -1, g.ny = 0;
    c.x[0] = x1 + hS * g.nx, c.y[0] = y1 + hS * g.ny;
    c.x[1] = x2 + hE * g.nx, c.y[1] = y2 + hE * g.ny;
    c.x[2] = x2 - kE * g.nx, c.y[2] = y2 - kE * g.ny;
    c.x[3] = x1 - kS * g.nx, c.y[3] = y1 - kS * g.ny;
    return c;
}

// Both widths 1 give a line of points; otherwise the four edges and the flagged caps.
void AddSegment(RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                const Rect& clip, int32_t startWidth, int32_t endWidth, int startRound,
                int endRound) {
    if (x1 > x2) {
        std::swap(x1, x2), std::swap(y1, y2);
        std::swap(startWidth, endWidth), std::swap(startRound, endRound);
    }
    if (startWidth <= 1 && endWidth <= 1) {
        AddSpanEdge(spans, kFirstSpan, x1, y1, x2, y2, clip);
        return;
    }
    Corners c = SegmentCorners(x1, y1, x2, y2, startWidth, endWidth);
    if (!c.degenerate) {
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            AddSpanEdge(spans, kFirstSpan, c.x[i], c.y[i], c.x[j], c.y[j], clip);
        }
    }
    if (startRound) AddCap(spans, c.x[0], c.y[0], c.x[3], c.y[3], clip);
    if (endRound) AddCap(spans, c.x[1], c.y[1], c.x[2], c.y[2], clip);
}

} // namespace

void AddSpanPoint(RowSpanPair* spans, int span, double x, double y, const Rect& clip) {
    double row = std::floor(y + 0.5);
    if (row < clip.top || row > clip.bottom || row < 0 || row >= g_ImageHeight) return;
    auto column = int32_t(std::floor(x + 0.5));
    RowSpanPair& s = spans[int32_t(row)];
    if (span == kFirstSpan) {
        s.left1 = std::min(s.left1, column);
        s.right1 = std::max(s.right1, column);
    } else {
        s.left2 = std::min(s.left2, column);
        s.right2 = std::max(s.right2, column);
    }
}

void AddSpanEdge(RowSpanPair* spans, int span, double x1, double y1, double x2, double y2,
                 const Rect& clip) {
    ForEachLinePoint(x1, y1, x2, y2,
                     [&](double x, double y) { AddSpanPoint(spans, span, x, y, clip); });
}

void AddDiscSymmetricPoints(double cx, double cy, RowSpanPair* spans, double dx, double dy,
                            const Rect& clip) {
    for (double y : {cy - dy, cy + dy}) {
        AddSpanPoint(spans, kFirstSpan, cx - dx, y, clip);
        AddSpanPoint(spans, kFirstSpan, cx + dx, y, clip);
    }
}

PenGeometry PenSegmentGeometry(double x1, double y1, double x2, double y2) {
    double ex = x2 - x1, ey = y2 - y1, length = std::sqrt(ex * ex + ey * ey);
    if (length == 0) return {0, 0, 0};
    return {-ey / length, ex / length, length};
}

Rect PenSegmentRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                    const Rect& clip) {
    int32_t q = width / 2;
    return {std::max(clip.left, std::min(x1, x2) - q - 1),
            std::max(clip.top, std::min(y1, y2) - q - 1),
            std::min(clip.right, std::max(x1, x2) + q + 1) + 1,
            std::min(clip.bottom, std::max(y1, y2) + q + 1) + 1};
}

Rect RasteriseCappedSegment(RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            const Rect& clip, int32_t width, int startRound, int endRound) {
    AddSegment(spans, x1, y1, x2, y2, clip, width, width, startRound, endRound);
    return PenSegmentRect(x1, y1, x2, y2, width, clip);
}

void RasterisePenSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                         int32_t clipBottom) {
    Rect clip = ClipOf(clipLeft, clipTop, clipRight, clipBottom);
    *out = RasteriseCappedSegment(spans, x1, y1, x2, y2, clip, g_PenWidth, 1, 1);
}

void RasterisePenSegmentFlatEnds(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                                 int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                                 int32_t clipBottom) {
    Rect clip = ClipOf(clipLeft, clipTop, clipRight, clipBottom);
    *out = RasteriseCappedSegment(spans, x1, y1, x2, y2, clip, g_PenWidth, 0, 0);
}

void RasteriseBrushSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                           int32_t clipBottom) {
    Rect clip = ClipOf(clipLeft, clipTop, clipRight, clipBottom);
    *out = RasteriseCappedSegment(spans, x1, y1, x2, y2, clip, g_AirBrushWidth, 1, 1);
}

void RasteriseTaperedSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                             int32_t clipBottom, int32_t startWidth, int32_t endWidth) {
    Rect clip = ClipOf(clipLeft, clipTop, clipRight, clipBottom);
    AddSegment(spans, x1, y1, x2, y2, clip, startWidth, endWidth, 1, 1);
    *out = PenSegmentRect(x1, y1, x2, y2, std::max(startWidth, endWidth), clip);
}
