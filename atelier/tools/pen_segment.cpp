#include "tools/pen_segment.h"

#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "tools/pen_state.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixel centres count as covered this close to the edge, so that a one-pixel pen leaves no gap.
constexpr double kSlack = 1e-6;

struct Interval {
    double lo, hi;
};

int Empty(const Interval& i) {
    return i.hi < i.lo;
}

Interval Meet(Interval a, Interval b) {
    return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

// The x for which lo <= a x + b <= hi.
Interval Solve(double a, double b, double lo, double hi) {
    if (std::fabs(a) < 1e-12) return b >= lo && b <= hi ? Interval{-1e18, 1e18} : Interval{1, 0};
    double p = (lo - b) / a, q = (hi - b) / a;
    return {std::min(p, q), std::max(p, q)};
}

Interval DiscRow(double cx, double cy, double r, double y) {
    double dy = y - cy;
    if (std::fabs(dy) > r) return {1, 0};
    double half = std::sqrt(r * r - dy * dy);
    return {cx - half, cx + half};
}

// The capsule of the segment is convex: its row is one interval, the hull of the two end discs'
// and the band's rows.
Interval CapsuleRow(double x1, double y1, double x2, double y2, double r, double y) {
    Interval row = {1, 0};
    for (Interval part : {DiscRow(x1, y1, r, y), DiscRow(x2, y2, r, y)}) {
        if (Empty(part)) continue;
        row = Empty(row) ? part : Interval{std::min(row.lo, part.lo), std::max(row.hi, part.hi)};
    }
    double dx = x2 - x1, dy = y2 - y1, length = std::hypot(dx, dy);
    if (length == 0) return row;
    // Across: |(-dy, dx) . (p - p1)| <= r length; along: 0 <= (dx, dy) . (p - p1) <= length^2.
    Interval band = Meet(Solve(-dy, dx * (y - y1) + dy * x1, -r * length, r * length),
                         Solve(dx, dy * (y - y1) - dx * x1, 0, length * length));
    if (Empty(band)) return row;
    return Empty(row) ? band : Interval{std::min(row.lo, band.lo), std::max(row.hi, band.hi)};
}

} // namespace

void RasterisePenSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                         int32_t clipBottom) {
    int32_t width = std::max(g_PenWidth, 1);
    double r = width / 2.0;
    int32_t reach = width / 2 + 1;
    int32_t top = std::max(std::min(y1, y2) - reach, clipTop);
    int32_t bottom = std::min(std::max(y1, y2) + reach, clipBottom);
    for (int32_t y = top; y <= bottom; ++y) {
        Interval row = CapsuleRow(x1, y1, x2, y2, r, y);
        if (Empty(row)) continue;
        int32_t a = std::max(int32_t(std::ceil(row.lo - kSlack)), clipLeft);
        int32_t b = std::min(int32_t(std::floor(row.hi + kSlack)), clipRight);
        if (b < a) continue;
        RowSpanPair& s = spans[y];
        if (g_ShapeRowFlags && g_ShapeRowFlags[y] && s.right1 >= s.left1) {
            s.left1 = std::min(s.left1, a);
            s.right1 = std::max(s.right1, b);
        } else {
            s.left1 = a;
            s.right1 = b;
        }
        if (g_ShapeRowFlags) g_ShapeRowFlags[y] = 1;
    }
    *out = {std::max(std::min(x1, x2) - reach, clipLeft),
            std::max(std::min(y1, y2) - reach, clipTop),
            std::min(std::max(x1, x2) + reach, clipRight) + 1,
            std::min(std::max(y1, y2) + reach, clipBottom) + 1};
}
