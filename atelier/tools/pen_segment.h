// The pen stroke rasteriser: straight pieces of a stroke turned into row spans of a shape span
// table. It never touches a pixel; callers fill, preview or restore the spans and redraw the
// rectangle it answers.
//
// Points are image coordinates. A clip rectangle is inclusive on all four sides, but only its
// top and bottom (and the image's rows) drop points: columns stay in the table even beside the
// image, and the fill and preview services clip them. A changed rectangle is right and bottom
// exclusive; left -1 says nothing was added.
#pragma once

#include "drawarea/geometry_helpers.h"
#include "drawarea/undo.h"
#include "platform/types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Which span of a row's pair a primitive widens.
constexpr int kFirstSpan = 0;
constexpr int kSecondSpan = 1;

// Widens the named span of the row of (x, y), both rounded half up, to its column.
void AddSpanPoint(RowSpanPair* spans, int span, double x, double y, const Rect& clip);
// The straight line of points from (x1, y1) to (x2, y2), stepping along the major axis.
void AddSpanEdge(RowSpanPair* spans, int span, double x1, double y1, double x2, double y2,
                 const Rect& clip);
// (cx - dx, cy - dy), (cx + dx, cy - dy), (cx - dx, cy + dy), (cx + dx, cy + dy) into the
// first spans.
void AddDiscSymmetricPoints(double cx, double cy, RowSpanPair* spans, double dx, double dy,
                            const Rect& clip);

// One segment at g_PenWidth with round ends.
void RasterisePenSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                         int32_t clipBottom);
// The same with square-cut ends; a zero-length segment wider than 1 adds nothing.
void RasterisePenSegmentFlatEnds(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                                 int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                                 int32_t clipBottom);
// As RasterisePenSegment at the air brush's width.
void RasteriseBrushSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                           int32_t clipBottom);
// Round ends, the width changing from startWidth at (x1, y1) to endWidth at (x2, y2).
void RasteriseTaperedSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                             int32_t clipBottom, int32_t startWidth, int32_t endWidth);

// The pieces the thick lines and the smoothing share with the pen segment.
struct PenGeometry {
    double nx, ny; // unit normal; 0, 0 for a zero-length segment
    double length;
};
// The normal of (x1, y1) -> (x2, y2) as the pen segment takes it (no reordering here).
PenGeometry PenSegmentGeometry(double x1, double y1, double x2, double y2);
// h, the pixels of a width on the normal's side; the other side gets width - h - 1.
inline int32_t PenSideA(int32_t width) {
    return width / 2;
}
inline int32_t PenSideB(int32_t width) {
    return width - width / 2 - 1;
}
// The cap disc between corners (ax, ay) and (bx, by): centre from the rounded corners, radius
// half their distance; f(cx, cy, dx, dy) for each of the two passes' steps.
template <typename F> void ForEachCapStep(double ax, double ay, double bx, double by, F f) {
    double cx = double(FloorToInt(ax + 0.5) + FloorToInt(bx + 0.5)) / 2;
    double cy = double(FloorToInt(ay + 0.5) + FloorToInt(by + 0.5)) / 2;
    double r = std::hypot(ax - bx, ay - by) / 2;
    // The first pass gives every column of the disc its top and bottom row, the second every
    // row its two ends.
    for (int i = 0; i <= r; ++i)
        f(cx, cy, double(i), std::sqrt(std::max(r * r - double(i) * i, 0.0)));
    for (int i = 0; i <= r; ++i)
        f(cx, cy, std::sqrt(std::max(r * r - double(i) * i, 0.0)), double(i));
}
// The points of the straight line from (x1, y1) to (x2, y2), unrounded: vertical and
// horizontal lines from their smaller end, otherwise from (x1, y1) one step a point along the
// major axis (a tie steps along x), trunc(major extent) + 1 points in all.
template <typename F> void ForEachLinePoint(double x1, double y1, double x2, double y2, F f) {
    double ex = x2 - x1, ey = y2 - y1;
    if (ex == 0 || ey == 0) {
        int vertical = ex == 0;
        double from = vertical ? std::min(y1, y2) : std::min(x1, x2);
        auto n = int64_t(std::fabs(vertical ? ey : ex) + 1);
        for (int64_t i = 0; i < n; ++i)
            vertical ? f(x1, from + double(i)) : f(from + double(i), y1);
        return;
    }
    if (std::fabs(ey) <= std::fabs(ex)) {
        double step = ex > 0 ? 1 : -1, slope = ey / ex;
        auto n = int64_t(std::fabs(ex)) + 1;
        for (int64_t i = 0; i < n; ++i)
            f(x1 + double(i) * step, y1 + double(i) * step * slope);
        return;
    }
    double step = ey > 0 ? 1 : -1, slope = ex / ey;
    auto n = int64_t(std::fabs(ey)) + 1;
    for (int64_t i = 0; i < n; ++i)
        f(x1 + double(i) * step * slope, y1 + double(i) * step);
}
// The changed rectangle of a segment of that width, from its end points alone.
Rect PenSegmentRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                    const Rect& clip);
// A segment at `width` with a cap disc at each end whose flag is set.
Rect RasteriseCappedSegment(RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            const Rect& clip, int32_t width, int startRound, int endRound);
