/*
 * Measures and crosses polylines of picture points, and tells and changes which way a four-edge
 * shape runs. Positions along a line are arc lengths: PolylineLengthTo turns a crossing into a
 * distance, and PointAtArcLength turns a distance back into a point. The crossing functions are
 * layered: IntersectLines treats its input as infinite lines, IntersectPolylineWithSegment adds
 * the limits of both pieces, and FindPolylineCrossing walks a second polyline over that. No state
 * is kept between calls.
 */
#include "drape/drape_geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kCrossingSlack = 0.001;
constexpr double kDegreesPerRadian = 57.29577951471995;

// The slack keeps a crossing that rounding puts just outside the box, above all for level or
// upright pieces, whose box has no extent in one direction.
int Inside(DrapePoint p, DrapePoint a, DrapePoint b) {
    return p.x >= std::min(a.x, b.x) - kCrossingSlack &&
           p.x <= std::max(a.x, b.x) + kCrossingSlack &&
           p.y >= std::min(a.y, b.y) - kCrossingSlack && p.y <= std::max(a.y, b.y) + kCrossingSlack;
}

int Same(DrapePoint a, DrapePoint b) {
    return a.x == b.x && a.y == b.y;
}

// d is the distance from m to p and must not be 0; CheckEdgeSetTurn tests that first.
double AngleAround(DrapePoint p, DrapePoint m, double d) {
    double a = std::acos((p.x - m.x) / d) * kDegreesPerRadian;
    if (p.x > m.x && p.y > m.y) return 180 - a;
    if (p.x < m.x && p.y < m.y) return a + 360;
    if (p.x < m.x && p.y > m.y) return 180 - a;
    return a;
}

} // namespace

DrapePoint LerpDrapePoint(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    if (e == 0) return {double(a), double(b)};
    // Weighted mean: with a 10, c 20, e 4 and f 1, x is (1 * 20 + 3 * 10) / 4 = 12.5.
    return {(double(f) * c + double(e - f) * a) / e, (double(f) * d + double(e - f) * b) / e};
}

double DrapeDistance(DrapePoint a, DrapePoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

double PolylineLength(const DrapePoint* points, int32_t count) {
    double sum = 0;
    for (int32_t i = 0; i + 1 < count; ++i)
        sum += DrapeDistance(points[i], points[i + 1]);
    return sum;
}

double PolylineLengthTo(const DrapePoint* points, DrapePoint q, int32_t i) {
    if (i <= 0) return DrapeDistance(points[0], q);
    // The first i + 1 points hold the i whole segments before q's own.
    return PolylineLength(points, i + 1) + DrapeDistance(points[i], q);
}

DrapePoint PointAtArcLength(const DrapePoint* points, int32_t count, double s) {
    if (count < 2 || s <= 0) return points[0];
    double before = 0;
    int32_t k = 0;
    // Stopping at count - 2 leaves the last segment to take whatever length remains. On (0,0),
    // (10,0), (20,0) an s of 25 gives k 1, before 10, d 15 and x (-5 * 10 + 15 * 20) / 10 = 25.
    for (; k < count - 2; ++k) {
        double length = DrapeDistance(points[k], points[k + 1]);
        if (before + length >= s) break;
        before += length;
    }
    DrapePoint a = points[k], b = points[k + 1];
    double length = DrapeDistance(a, b);
    if (length == 0) return b;
    double d = s - before;
    return {((length - d) * a.x + d * b.x) / length, ((length - d) * a.y + d * b.y) / length};
}

int IntersectLines(DrapePoint a0, DrapePoint a1, DrapePoint b0, DrapePoint b1, DrapePoint* hit) {
    // Shared end points first, in this order, so that touching pieces meet exactly.
    const DrapePoint* shared = Same(a1, b0)   ? &a1
                               : Same(b0, a0) ? &a0
                               : Same(a1, b1) ? &a1
                               : Same(a0, b1) ? &a0
                                              : nullptr;
    // Parallel lines that share an end point therefore still give 1.
    if (shared) {
        *hit = *shared;
        return 1;
    }
    int aVertical = a0.x == a1.x, bVertical = b0.x == b1.x;
    if (aVertical && bVertical) return 0;
    if (!aVertical && !bVertical) {
        double ka = (a1.y - a0.y) / (a1.x - a0.x), kb = (b1.y - b0.y) / (b1.x - b0.x);
        if (ka == kb) return 0;
        // Both lines set equal and solved for x: (0,0)-(2,2) and (0,2)-(2,0) have slopes 1 and -1,
        // so x is (0 + 2 - 0) / 2 = 1.
        double x = (a0.x * ka + (b0.y - a0.y) - b0.x * kb) / (ka - kb);
        *hit = {x, ka * (x - a0.x) + a0.y};
        return 1;
    }
    if (bVertical) {
        double ka = (a1.y - a0.y) / (a1.x - a0.x);
        *hit = {b0.x, ka * (b0.x - a0.x) + a0.y};
        return 1;
    }
    double kb = (b1.y - b0.y) / (b1.x - b0.x);
    *hit = {a0.x, kb * (a0.x - b0.x) + b0.y};
    return 1;
}

int32_t IntersectPolylineWithSegment(const DrapePoint* points, int32_t count, DrapePoint s0,
                                     DrapePoint s1, DrapePoint* hit) {
    // The lowest segment index wins, which need not be the crossing nearest to s0.
    for (int32_t i = 0; i + 1 < count; ++i) {
        DrapePoint p;
        if (!IntersectLines(points[i], points[i + 1], s0, s1, &p)) continue;
        if (Inside(p, points[i], points[i + 1]) && Inside(p, s0, s1)) {
            *hit = p;
            return i;
        }
    }
    *hit = kNoDrapePoint;
    return -1;
}

int FindPolylineCrossing(const DrapePoint* p, int32_t countP, const DrapePoint* q, int32_t countQ,
                         DrapePoint* hit, int32_t* indexP, int32_t* indexQ) {
    for (int32_t j = 0; j + 1 < countQ; ++j) {
        int32_t i = IntersectPolylineWithSegment(p, countP, q[j], q[j + 1], hit);
        if (i >= 0) {
            *indexP = i;
            *indexQ = j;
            return 1;
        }
    }
    return 0;
}

int32_t FindNearestEdgeCrossing(DrapePoint point, const DrapePoint crossings[4]) {
    double best = 99999;
    int32_t nearest = -1;
    for (int32_t e = 0; e < 4; ++e) {
        if (crossings[e].x == -1.0) continue;
        double d = DrapeDistance(point, crossings[e]);
        if (d < best) {
            best = d;
            nearest = e;
        }
    }
    return nearest;
}

int CheckEdgeSetTurn(DrapePoint p0, DrapePoint p1, DrapePoint p2) {
    DrapePoint m = {(p0.x + p2.x) / 2, (p0.y + p2.y) / 2};
    double d0 = DrapeDistance(p0, m), d1 = DrapeDistance(p1, m);
    // A point lying on the midpoint has no angle, so the shape is kept as it runs.
    if (d0 == 0 || d1 == 0) return 1;
    double delta = AngleAround(p1, m, d1) - AngleAround(p0, m, d0);
    if (std::fabs(delta) <= 180) return delta < 0;
    return delta > 0;
}

void ReverseDrapePoints(DrapePoint* points, int32_t count) {
    std::reverse(points, points + std::max(count, 0));
}

void ReverseEdgeSet(DrapeEdgeSet* edges) {
    // Edges A-B, B-C, C-D, D-A become B-A, A-D, D-C, C-B, so each still starts where the one
    // before it ends. Without the swap the reversed edges would no longer join.
    std::swap(edges->counts[1], edges->counts[3]);
    std::swap(edges->points[1], edges->points[3]);
    for (int e = 0; e < 4; ++e)
        ReverseDrapePoints(edges->points[e], edges->counts[e]);
}
