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
// centre's column: mirrored points share them. A chunk of them at a time, in arrays of doubles
// and without a branch, so that the compiler runs neighbouring points side by side.
constexpr int32_t kChunk = 16;
// What a point's source is: its column and row, none, or the formula's to find.
constexpr double kMapped = 0, kUnmapped = 1, kUnsure = 2;
struct Folds {
    double row[kChunk], column[2][kChunk], kind[2][kChunk]; // per side: left, right
};

// Whole numbers in doubles: adding 2^52 to a value in 0 .. 2^51 rounds it to the nearest one.
constexpr double kRounder = 4503599627370496.0;

// The floor of one side's share plus a half, and whether it is mapped, unmapped or too near a
// rounding edge to tell.
inline void SideColumn(double share, double margin, double common, double* column, double* kind) {
    double c = (share + kRounder) - kRounder;
    c = c > share ? c - 1 : c;
    double fraction = share - c, k = fraction < margin ? kUnsure : common;
    k = fraction > 1 - margin ? kUnsure : k;
    *column = c;
    *kind = common == kUnmapped ? kUnmapped : k;
}

// The folds of `count` distances from the centre's column. Every value is computed for every
// point and chosen by selection, with no branch.
void Fold(const Walk& w, const int32_t* distance, int32_t count, int64_t dy, Folds* out) {
    const double y = double(dy), a = w.a, b = w.b, rowBase = double(w.rowBase);
    const double inner = w.fit.innerSquared, outer = w.fit.outerSquared, middle = w.fit.middle;
    const double leftSpread = w.spread[0], rightSpread = w.spread[1];
    const double leftMargin = w.margin[0], rightMargin = w.margin[1];
    for (int32_t j = 0; j < count; ++j) {
        double x = double(distance[j]), n = x * x + y * y;
        double d = std::sqrt(n), sum = d + y, difference = d - y;
        // t = x / (d - y) above the centre, (d + y) / x below it: no difference cancels.
        double num = y <= 0 ? x : sum, den = y <= 0 ? difference : x;
        double ratio = num / (num * a + den * b);
        // Off the ring or past the arc's end none; too near the end to tell, the formula's.
        double common = ratio > 1 - kRatioMargin ? kUnsure : kMapped;
        common = ratio > 1 + kRatioMargin ? kUnmapped : common;
        common = n < inner ? kUnmapped : common;
        common = n > outer ? kUnmapped : common;
        out->row[j] = rowBase - ((d + kRounder) - kRounder);
        SideColumn(middle + leftSpread * ratio + 0.5, leftMargin, common, &out->column[0][j],
                   &out->kind[0][j]);
        SideColumn(middle + rightSpread * ratio + 0.5, rightMargin, common, &out->column[1][j],
                   &out->kind[1][j]);
    }
}

// The source of point (x, y) on the side `right` of the centre's column.
inline void Place(const Walk& w, const Folds& f, int32_t j, int right, int32_t x, int32_t y,
                  int32_t* sx, int32_t* sy) {
    double kind = f.kind[right][j];
    if (kind == kMapped) {
        *sx = int32_t(f.column[right][j]);
        *sy = int32_t(f.row[j]);
    } else if (kind == kUnmapped || !MapCircularFitPoint(w.fit, x, y, sx, sy)) {
        *sx = kNoSource;
    }
}

} // namespace

int WalkCircularBendRow(const int32_t* columns, int32_t left, int32_t count, int32_t y,
                        const CircularBendReach& reach, int32_t* sx, int32_t* sy) {
    if (!WalkReady()) return 0;
    const Walk& w = g_Walk;
    const int64_t dy = y - w.cy;
    // Points mirrored across the centre's column in a run: one fold for both.
    int64_t pairs = columns ? 0 : std::min(w.cx - left, int64_t(left) + count - 1 - w.cx);
    Folds f;
    int32_t distance[kChunk];
    for (int64_t k = 1; k <= pairs;) {
        int32_t n = 0;
        for (; k <= pairs && n < kChunk; ++k) {
            if (IsWithinReach(reach, double(k))) {
                distance[n++] = int32_t(k);
                continue;
            }
            sx[w.cx - k - left] = kNoSource;
            sx[w.cx + k - left] = kNoSource;
        }
        Fold(w, distance, n, dy, &f);
        for (int32_t j = 0; j < n; ++j) {
            int32_t x = int32_t(w.cx - distance[j]);
            Place(w, f, j, 0, x, y, sx + (x - left), sy + (x - left));
            x = int32_t(w.cx + distance[j]);
            Place(w, f, j, 1, x, y, sx + (x - left), sy + (x - left));
        }
    }
    // The rest a chunk at a time: with columns all of them, else those beyond the pairs and
    // the centre's column between them.
    int32_t index[kChunk], n = 0;
    auto flush = [&] {
        Fold(w, distance, n, dy, &f);
        for (int32_t j = 0; j < n; ++j) {
            int32_t i = index[j], x = columns ? columns[i] : left + i;
            Place(w, f, j, x >= w.cx, x, y, sx + i, sy + i);
        }
        n = 0;
    };
    int32_t centre = int32_t(w.cx - left);
    for (int32_t i = 0; i < count; ++i) {
        if (pairs > 0 && i == centre - pairs) i = centre;
        if (pairs > 0 && i == centre + 1) i = centre + int32_t(pairs) + 1;
        if (i >= count) break;
        int64_t dx = std::abs((columns ? columns[i] : left + i) - w.cx);
        if (!IsWithinReach(reach, double(dx))) {
            sx[i] = kNoSource;
            continue;
        }
        index[n] = i;
        distance[n++] = int32_t(dx);
        if (n == kChunk) flush();
    }
    flush();
    return 1;
}
