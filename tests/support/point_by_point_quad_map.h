// The quadrilateral-to-rectangle mapping worked out afresh for each point, every slope divided
// again, as the writers did before they prepared the construction lines once: the reference
// that the prepared map must match bit for bit.
#pragma once

#include "drawarea/geometry_helpers.h"

#include <algorithm>
#include <cmath>

namespace point_by_point {

// Maps a point inside a quadrilateral to the matching point of a rectangle, by lines drawn through
// it parallel to the sides. Meet crosses the line through `from` parallel to `a` with the line
// carrying `b`, and answers 0 when they are parallel. MapQuadPointToRect uses it to find which
// side of the diagonal holds the point, then turns Distance ratios into a position. Results are
// compared bit for bit, so even reordering the arithmetic can break the match.
inline int Meet(const PointD& from, const SegmentD& a, const SegmentD& b, PointD* p) {
    *p = from;
    int aVertical = a.x1 == a.x2, bVertical = b.x1 == b.x2;
    if (aVertical && bVertical) return 0;
    double x, y;
    if (aVertical) {
        x = p->x;
        y = b.y1 + (b.y2 - b.y1) * (p->x - b.x1) / (b.x2 - b.x1);
    } else {
        double sA = (a.y2 - a.y1) / (a.x2 - a.x1);
        if (bVertical) {
            x = b.x1;
        } else {
            double sB = (b.y2 - b.y1) / (b.x2 - b.x1);
            if (sA == sB) return 0;
            // Both line equations solved for x: from (0, 0) with slope 1, against the line from
            // (0, 4) to (4, 0), this gives 4 / 2 = 2.
            x = (sA * p->x + (b.y1 - p->y) - b.x1 * sB) / (sA - sB);
        }
        y = p->y + sA * (x - p->x);
    }
    *p = {x, y};
    return 1;
}

// Only a bounding box test, ends included, which is enough for a point already on the line through
// u and v.
inline int Between(const PointD& x, const PointD& u, const PointD& v) {
    return std::min(u.x, v.x) <= x.x && x.x <= std::max(u.x, v.x) && std::min(u.y, v.y) <= x.y &&
           x.y <= std::max(u.y, v.y);
}

inline double Distance(const PointD& a, const PointD& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Answers 0 and leaves *p unchanged when the point is in neither triangle or a needed crossing is
// missing.
inline int MapQuadPointToRect(const PointD q[4], const PointD quad[4], PointD* p) {
    const PointD &p0 = quad[0], &p1 = quad[1], &p2 = quad[2], &p3 = quad[3], x = *p;
    SegmentD s01 = {p0.x, p0.y, p1.x, p1.y}, s12 = {p1.x, p1.y, p2.x, p2.y};
    SegmentD s23 = {p2.x, p2.y, p3.x, p3.y}, s30 = {p3.x, p3.y, p0.x, p0.y};
    SegmentD diagonal = {p0.x, p0.y, p2.x, p2.y};
    PointD a1, a2, b1, b2, c1, c2;
    double d, total, e, totalE;
    if (!Meet(x, s12, s01, &a1) || !Meet(x, s12, diagonal, &a2)) return 0;
    if (Between(a1, p0, p1) && Between(a2, p0, p2) && Between(x, a1, a2)) {
        if (!Meet(x, s01, s12, &b1) || !Meet(x, s01, diagonal, &b2)) return 0;
        if (!Meet(a2, s30, s23, &c1) || !Meet(b2, s23, s30, &c2)) return 0;
        d = Distance(x, a1);
        // The path from side to side bends at the diagonal, so its length is the sum of two
        // pieces.
        total = Distance(a2, a1) + Distance(c1, a2);
        e = Distance(x, b1);
        totalE = Distance(b2, b1) + Distance(c2, b2);
    } else {
        if (!Meet(x, s30, diagonal, &a1) || !Meet(x, s30, s23, &a2)) return 0;
        if (!Between(a1, p0, p2) || !Between(a2, p2, p3) || !Between(x, a1, a2)) return 0;
        if (!Meet(x, s23, diagonal, &b2) || !Meet(x, s23, s30, &b1)) return 0;
        if (!Meet(a1, s12, s01, &c1) || !Meet(b2, s01, s12, &c2)) return 0;
        d = Distance(x, a1) + Distance(a1, c1);
        total = Distance(a2, a1) + Distance(a1, c1);
        e = Distance(x, b2) + Distance(b2, c2);
        totalE = Distance(b1, b2) + Distance(b2, c2);
    }
    // A d of 0 gives the left edge and an e of 0 the bottom; d = 1 of total 4 between 0 and 8
    // gives 2.
    double left = q[1].x, right = q[2].x, bottom = q[1].y, top = q[0].y;
    *p = {(d * right + (total - d) * left) / total, (e * top + (totalE - e) * bottom) / totalE};
    return 1;
}

} // namespace point_by_point
