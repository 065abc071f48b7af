#include "transform/bend_ring_walk.h"

#include "transform/bend_circular_rows.h"
#include "transform/bend_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

// Rows: sqrt(n) of a whole n never lies within 1 / (8 sqrt(n) + 4) of a half, so below
// kLargestRadius both the rounded root here and the formula's floor, whose rounding stays under
// 1e-9 for coordinates below kLargestCoordinate, give the whole number nearest it. Columns: the
// formula's chord ratio s / (s + u) errs by under 1e-10 for those sizes (s + u is at least the
// chord, 1 or more) and this one by far less, so only points whose share lies within
// kRatioMargin of the ratio's reach from a rounding edge, or whose ratio lies that near 1 (the
// arc's end), take the formula itself.
constexpr double kRatioMargin = 1e-8;
constexpr double kLargestCoordinate = 1 << 20;
constexpr double kLargestRadius = 65535;

struct Walk {
    CircularBendFit fit;
    int prepared, walks;
    int64_t cx, cy, rowBase;
    // The ratio is t / (a t + b) for t = tan(phi / 2) of the point's angle phi from the top.
    double a, b;
    // Per side (left, right): the share's reach from the middle to the edge, and its margin.
    double spread[2], margin[2];
};
Walk g_Walk = {};

int IsWholeWithin(double v, double limit) {
    return v == std::floor(v) && std::fabs(v) <= limit;
}

int PrepareWalk(const CircularBendFit& c) {
    Walk& w = g_Walk;
    if (!IsWholeWithin(c.cx, kLargestCoordinate) || !IsWholeWithin(c.cy, kLargestCoordinate) ||
        !IsWholeWithin(c.r, kLargestRadius) || c.r < 1 ||
        c.outerSquared > kLargestRadius * kLargestRadius || c.chord < 1 ||
        std::fabs(c.bottom) > kLargestCoordinate || c.leftEdge < 0 ||
        std::fabs(c.rightEdge) > kLargestCoordinate)
        return 0;
    // The arc's end as an angle from the top, clockwise; the mirror lies as far anticlockwise.
    double alpha = std::atan2(c.end[0] - c.cx, c.cy - c.end[1]);
    if (!(alpha > 0 && alpha <= std::numbers::pi)) return 0;
    double quarter = std::sin(alpha / 4);
    w.a = 2 * quarter * quarter; // 1 - cos(alpha / 2) without its cancellation
    w.b = std::sin(alpha / 2);
    w.cx = int64_t(c.cx);
    w.cy = int64_t(c.cy);
    w.rowBase = int64_t(c.bottom) + int64_t(c.r);
    w.spread[0] = c.leftEdge - c.middle;
    w.spread[1] = c.rightEdge - c.middle;
    for (int k = 0; k < 2; ++k)
        w.margin[k] = kRatioMargin * (std::fabs(w.spread[k]) + 1);
    return 1;
}

// Prepared once per fit.
int WalkReady() {
    CircularBendFit c = CurrentCircularBendFit();
    if (g_Walk.prepared && std::memcmp(&c, &g_Walk.fit, sizeof c) == 0) return g_Walk.walks;
    g_Walk.fit = c;
    g_Walk.prepared = 1;
    g_Walk.walks = PrepareWalk(c);
    return g_Walk.walks;
}

// Points' distances from the centre and chord ratios depend only on their distance from the
// centre's column: mirrored points share them. A chunk of them at a time, in arrays and without
// a branch, so that the roots and quotients of neighbouring points overlap.
constexpr int32_t kChunk = 16;
struct Folds {
    double squared[kChunk], d[kChunk], ratio[kChunk];
};

// The folds of distances first .. first + count - 1 from the centre's column.
void Fold(const Walk& w, int64_t first, int32_t count, int64_t dy, Folds* out) {
    const double y = double(dy), a = w.a, b = w.b;
    const int above = dy <= 0;
    for (int32_t j = 0; j < count; ++j) {
        double x = double(int32_t(first) + j), n = x * x + y * y;
        double d = std::sqrt(n);
        // t = x / (d - y) above the centre, (d + y) / x below it: no difference cancels.
        double num = above ? x : d + y, den = above ? d - y : x;
        out->squared[j] = n;
        out->d[j] = d;
        out->ratio[j] = num / (num * a + den * b);
    }
}

// The source of point (x, y) on the side `right` of the centre's column.
inline void Place(const Walk& w, const Folds& f, int32_t j, int right, int32_t x, int32_t y,
                  int32_t* sx, int32_t* sy) {
    *sx = kNoSource;
    if (f.squared[j] < w.fit.innerSquared || f.squared[j] > w.fit.outerSquared) return;
    const double ratio = f.ratio[j];
    // Past the arc's end, or too near it to tell.
    if (ratio > 1 + kRatioMargin) return;
    if (ratio > 1 - kRatioMargin) {
        if (!MapCircularFitPoint(w.fit, x, y, sx, sy)) *sx = kNoSource;
        return;
    }
    // The share lies between the frame's middle and edge, so truncation is its floor.
    double share = w.fit.middle + w.spread[right] * ratio + 0.5;
    int32_t column = int32_t(share);
    double fraction = share - column;
    if (fraction < w.margin[right] || fraction > 1 - w.margin[right]) {
        if (!MapCircularFitPoint(w.fit, x, y, sx, sy)) *sx = kNoSource;
        return;
    }
    *sx = column;
    *sy = int32_t(w.rowBase - int64_t(f.d[j] + 0.5));
}

} // namespace

int WalkCircularBendRow(const int32_t* columns, int32_t left, int32_t count, int32_t y, int32_t* sx,
                        int32_t* sy) {
    if (!WalkReady()) return 0;
    const Walk& w = g_Walk;
    const int64_t dy = y - w.cy;
    // Points mirrored across the centre's column in a run: one fold for both.
    int64_t pairs = columns ? 0 : std::min(w.cx - left, int64_t(left) + count - 1 - w.cx);
    Folds f;
    for (int64_t k = 1; k <= pairs; k += kChunk) {
        int32_t n = int32_t(std::min<int64_t>(kChunk, pairs - k + 1));
        Fold(w, k, n, dy, &f);
        for (int32_t j = 0; j < n; ++j) {
            int32_t x = int32_t(w.cx - k - j);
            Place(w, f, j, 0, x, y, sx + (x - left), sy + (x - left));
            x = int32_t(w.cx + k + j);
            Place(w, f, j, 1, x, y, sx + (x - left), sy + (x - left));
        }
    }
    // The rest one by one: with columns all of them, else those beyond the pairs and the
    // centre's column between them.
    auto single = [&](int32_t i) {
        int32_t x = columns ? columns[i] : left + i;
        int64_t dx = x - w.cx;
        Fold(w, std::abs(dx), 1, dy, &f);
        Place(w, f, 0, dx >= 0, x, y, sx + i, sy + i);
    };
    if (pairs <= 0) {
        for (int32_t i = 0; i < count; ++i)
            single(i);
        return 1;
    }
    int32_t centre = int32_t(w.cx - left);
    for (int32_t i = 0; i < centre - pairs; ++i)
        single(i);
    single(centre);
    for (int32_t i = centre + int32_t(pairs) + 1; i < count; ++i)
        single(i);
    return 1;
}
