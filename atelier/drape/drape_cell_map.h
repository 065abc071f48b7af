// The quadrilateral-to-cell mapping of MapQuadPointToRect worked out once per grid cell: the
// same construction lines, expressed in the quadrilateral's own coordinates, so that carrying a
// pixel costs a few products instead of eight line intersections.
#pragma once

#include "drawarea/geometry_helpers.h"

#include <cmath>
#include <cstdint>

struct DrapeCellMap {
    PointD p0;
    // Lower-left triangle P0 P1 P2: X - P0 = a (P1 - P0) + b (P2 - P1).
    double lowerA[2], lowerB[2];
    // Upper-right triangle P0 P2 P3: X - P0 = alpha (P2 - P0) + beta (P3 - P0), and
    // X - P0 = gamma (P2 - P0) + delta (P3 - P2).
    double upperAlpha[2], upperBeta[2], upperGamma[2], upperDelta[2];
    // Side lengths |P1 - P0|, |P2 - P1|, |P3 - P0|, |P3 - P2|.
    double u, v, w, z;
    double left, right, bottom, top;
    int usable;
};

// q and quad as for MapQuadPointToRect; usable 0 when the quadrilateral is degenerate.
void PrepareDrapeCellMap(const PointD q[4], const PointD quad[4], DrapeCellMap* map);
inline double DrapeCellDot(const double r[2], double dx, double dy) {
    return r[0] * dx + r[1] * dy;
}

// The share of the way from one construction end to the other; both maps need it positive.
inline int DrapeCellShare(double part, double total, double* share) {
    if (!(total > 0)) return 0;
    *share = part / total;
    return 1;
}

// 1 with the cell point in *out when (x, y) lies inside the quadrilateral; inline, since the
// fill carries every pixel of a part through it.
inline int MapDrapeCellPoint(const DrapeCellMap& m, double x, double y, PointD* out) {
    if (!m.usable) return 0;
    double dx = x - m.p0.x, dy = y - m.p0.y;
    double d, total, e, totalE;
    double a = DrapeCellDot(m.lowerA, dx, dy), b = DrapeCellDot(m.lowerB, dx, dy);
    if (a >= 0 && a <= 1 && b >= 0 && b <= a) {
        d = b * m.v, total = a * m.v + (1 - a) * m.w;
        e = (1 - a) * m.u, totalE = (1 - b) * m.u + b * m.z;
    } else {
        double alpha = DrapeCellDot(m.upperAlpha, dx, dy), beta = DrapeCellDot(m.upperBeta, dx, dy);
        if (!(alpha >= 0 && alpha <= 1 && beta >= 0 && beta <= 1 - alpha)) return 0;
        double gamma = DrapeCellDot(m.upperGamma, dx, dy),
               delta = DrapeCellDot(m.upperDelta, dx, dy);
        d = beta * m.w + alpha * m.v, total = (1 - alpha) * m.w + alpha * m.v;
        e = std::fabs(delta) * m.z + std::fabs(1 - gamma) * m.u;
        totalE = std::fabs(gamma) * m.z + std::fabs(1 - gamma) * m.u;
    }
    double across, down;
    if (!DrapeCellShare(d, total, &across) || !DrapeCellShare(e, totalE, &down)) return 0;
    *out = {m.left + across * (m.right - m.left), m.bottom + down * (m.top - m.bottom)};
    return 1;
}
