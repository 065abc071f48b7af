// The bar a dash of no length is painted as: a pen-1 line across its track through the dash's
// point. Its ends and points are rounded afresh at every dash; where none of those roundings
// comes near a half, every bar of a track is the same shape moved to its dash's point, so the
// track's bars are worked out once.
#pragma once

#include "drawarea/geometry_helpers.h"
#include "platform/types.h"
#include "tools/pen_segment.h"

#include <algorithm>
#include <cstdint>
#include <utility>

constexpr int32_t kMaxDotBarRows = 128;

// The bar's rows as offsets from the dash's point, one run each.
struct DotBarShape {
    int usable; // 0: a bar must be worked out at each dash
    Point p, q; // the ends' offsets
    int32_t rows;
    int32_t row[kMaxDotBarRows], left[kMaxDotBarRows], right[kMaxDotBarRows];
};

// The ends of the bar at `from` across a track of unit normal (nx, ny), at the pen width.
void DotBarEnds(Point from, double nx, double ny, Point* p, Point* q);
// The shape of the bars of a track from a to b (its ends bound every dash point) of that normal.
void MakeDotBarShape(Point a, Point b, double nx, double ny, DotBarShape* shape);

// f(row, left, right) for each row of the pen-1 line from p to q as the pen rasteriser lays its
// points (from the left end, rounded half up): a straight walk meets a row's points one after
// another, so each row's are one run.
template <typename F> void ForEachDotBarRun(Point p, Point q, F f) {
    if (p.x > q.x) std::swap(p, q);
    int64_t row = 0;
    int32_t left = 0, right = -1;
    ForEachLinePoint(p.x, p.y, q.x, q.y, [&](double x, double y) {
        int64_t at = FloorToInt(y + 0.5);
        auto column = int32_t(FloorToInt(x + 0.5));
        if (right >= left && at == row) {
            left = std::min(left, column), right = std::max(right, column);
            return;
        }
        if (right >= left) f(row, left, right);
        row = at, left = right = column;
    });
    if (right >= left) f(row, left, right);
}
