#include "lines/stitch_dot_bar.h"

#include "tools/pen_state.h"

#include <cmath>
#include <cstdlib>

namespace {

// Points up to this far from the origin add to an offset with an error below 2^-21.
constexpr int32_t kNearOrigin = 1 << 29;

// Whether floor(c + v + 0.5), c + v rounded first, is c + floor(v + 0.5) for every whole
// |c| < 2^30: so when v is a half (all sums exact), or when v + 0.5 lies farther from a whole
// number than the sums' rounding can move it.
int ShiftsExactly(double v) {
    if (v - std::floor(v) == 0.5) return 1;
    double w = v + 0.5;
    return std::fabs(w - std::nearbyint(w)) > 0x1p-19;
}

int IsNearOrigin(Point a) {
    return std::abs(a.x) < kNearOrigin && std::abs(a.y) < kNearOrigin;
}

// The walk of the bar's line from its left end put at the origin: its points there are the
// walk's own steps, which must shift exactly; the rows as offsets from that end.
int WalkShape(Point p, Point q, DotBarShape* shape) {
    Point start = p.x > q.x ? q : p, end = p.x > q.x ? p : q;
    Point span = {end.x - start.x, end.y - start.y};
    int exact = 1;
    shape->rows = 0;
    ForEachLinePoint(0.0, 0.0, double(span.x), double(span.y), [&](double x, double y) {
        exact = exact && ShiftsExactly(x) && ShiftsExactly(y);
    });
    ForEachDotBarRun({0, 0}, span, [&](int64_t row, int32_t left, int32_t right) {
        if (shape->rows == kMaxDotBarRows) {
            exact = 0;
            return;
        }
        int32_t i = shape->rows++;
        shape->row[i] = int32_t(row) + start.y;
        shape->left[i] = left + start.x, shape->right[i] = right + start.x;
    });
    return exact;
}

} // namespace

void DotBarEnds(Point from, double nx, double ny, Point* p, Point* q) {
    int32_t plus = PenSideA(g_PenWidth), minus = PenSideB(g_PenWidth);
    *p = {int32_t(std::floor(from.x + nx * plus + 0.5)),
          int32_t(std::floor(from.y + ny * plus + 0.5))};
    *q = {int32_t(std::floor(from.x - nx * minus + 0.5)),
          int32_t(std::floor(from.y - ny * minus + 0.5))};
}

void MakeDotBarShape(Point a, Point b, double nx, double ny, DotBarShape* shape) {
    int32_t plus = PenSideA(g_PenWidth), minus = PenSideB(g_PenWidth);
    shape->usable = IsNearOrigin(a) && IsNearOrigin(b) && ShiftsExactly(nx * plus) &&
                    ShiftsExactly(ny * plus) && ShiftsExactly(-(nx * minus)) &&
                    ShiftsExactly(-(ny * minus));
    if (!shape->usable) return;
    DotBarEnds({0, 0}, nx, ny, &shape->p, &shape->q);
    shape->usable = WalkShape(shape->p, shape->q, shape);
}
