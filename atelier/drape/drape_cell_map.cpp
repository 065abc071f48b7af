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

double Dot(const double r[2], double dx, double dy) {
    return r[0] * dx + r[1] * dy;
}

// The share of the way from one construction end to the other; both maps need it positive.
int Share(double part, double total, double* share) {
    if (!(total > 0)) return 0;
    *share = part / total;
    return 1;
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

int MapDrapeCellPoint(const DrapeCellMap& m, double x, double y, PointD* out) {
    if (!m.usable) return 0;
    double dx = x - m.p0.x, dy = y - m.p0.y;
    double d, total, e, totalE;
    double a = Dot(m.lowerA, dx, dy), b = Dot(m.lowerB, dx, dy);
    if (a >= 0 && a <= 1 && b >= 0 && b <= a) {
        d = b * m.v, total = a * m.v + (1 - a) * m.w;
        e = (1 - a) * m.u, totalE = (1 - b) * m.u + b * m.z;
    } else {
        double alpha = Dot(m.upperAlpha, dx, dy), beta = Dot(m.upperBeta, dx, dy);
        if (!(alpha >= 0 && alpha <= 1 && beta >= 0 && beta <= 1 - alpha)) return 0;
        double gamma = Dot(m.upperGamma, dx, dy), delta = Dot(m.upperDelta, dx, dy);
        d = beta * m.w + alpha * m.v, total = (1 - alpha) * m.w + alpha * m.v;
        e = std::fabs(delta) * m.z + std::fabs(1 - gamma) * m.u;
        totalE = std::fabs(gamma) * m.z + std::fabs(1 - gamma) * m.u;
    }
    double across, down;
    if (!Share(d, total, &across) || !Share(e, totalE, &down)) return 0;
    *out = {m.left + across * (m.right - m.left), m.bottom + down * (m.top - m.bottom)};
    return 1;
}
