#include "drape/drape_cell_map.h"

#include <cmath>

namespace {

// Coefficients that give the two coordinates of X - P0 in the basis (e, f): a = r0 . d,
// b = r1 . d. 0 when e and f are parallel.
int Basis(PointD e, PointD f, double r0[2], double r1[2]) {
    double det = e.x * f.y - e.y * f.x;
    if (det == 0) return 0;
    r0[0] = f.y / det, r0[1] = -f.x / det;
    r1[0] = -e.y / det, r1[1] = e.x / det;
    return 1;
}

PointD Minus(PointD a, PointD b) {
    return {a.x - b.x, a.y - b.y};
}

} // namespace

void PrepareDrapeCellMap(const PointD q[4], const PointD quad[4], DrapeCellMap* map) {
    DrapeCellMap& m = *map;
    m.p0 = quad[0];
    PointD u = Minus(quad[1], quad[0]), v = Minus(quad[2], quad[1]);
    PointD g = Minus(quad[2], quad[0]), w = Minus(quad[3], quad[0]), z = Minus(quad[3], quad[2]);
    m.usable = Basis(u, v, m.lowerA, m.lowerB) && Basis(g, w, m.upperAlpha, m.upperBeta) &&
               Basis(g, z, m.upperGamma, m.upperDelta);
    m.u = std::hypot(u.x, u.y), m.v = std::hypot(v.x, v.y);
    m.w = std::hypot(w.x, w.y), m.z = std::hypot(z.x, z.y);
    m.left = q[1].x, m.right = q[2].x, m.bottom = q[1].y, m.top = q[0].y;
}
