#include "tools/curve_walks.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kNoRoot = std::numeric_limits<double>::quiet_NaN();

// StepQuadraticInX and StepQuadraticInY work this out again at every step; the walk keeps it.
// Along one axis: s + b u + a u² = target, the other axis at os + ob u + oa u².
struct AxisEquation {
    double s, b, a, os, ob, oa;
    double bb, fourA, twoA, negB;
};

AxisEquation EquationOf(const QuadraticPiece& q, int inX) {
    CurveVector s = q.s, b = q.b, a = q.a;
    if (!inX) std::swap(s.x, s.y), std::swap(b.x, b.y), std::swap(a.x, a.y);
    return {s.x, b.x, a.x, s.y, b.y, a.y, b.x * b.x, 4 * a.x, 2 * a.x, -b.x};
}

// The steps' own arithmetic, operation for operation, so that every root comes out the same: a
// root is taken when it lies later along the piece, within it, and at most one pixel away on
// the other axis (a NaN fails every comparison, as a zero division must).
inline int AcceptStep(const AxisEquation& e, double candidate, double u, double otherNow,
                      double* other) {
    if (!(candidate > u && candidate <= 1)) return 0;
    *other = e.os + e.ob * candidate + e.oa * candidate * candidate;
    return std::fabs(*other - otherNow) <= 1;
}

inline int TakeStep(const AxisEquation& e, double step, double* along, double* other, double* u) {
    double target = *along + step, moved;
    double disc = e.bb - e.fourA * (e.s - target);
    double root = e.a == 0 ? 0 : disc >= 0 ? std::sqrt(disc) : kNoRoot;
    double taken = e.a == 0 ? (target - e.s) / e.b : (root - e.b) / e.twoA;
    if (!AcceptStep(e, taken, *u, *other, &moved)) {
        if (e.a == 0) return 0;
        taken = (e.negB - root) / e.twoA;
        if (!AcceptStep(e, taken, *u, *other, &moved)) return 0;
    }
    *along = target, *other = moved, *u = taken;
    return 1;
}

} // namespace

void WalkCurvePiece(const QuadraticPiece& q, std::vector<CurveWalkDot>* dots) {
    AxisEquation inX = EquationOf(q, 1), inY = EquationOf(q, 0);
    CurveVector p = q.s;
    double u = 0;
    dots->clear();
    do
        dots->push_back({p, u});
    while (TakeStep(inX, 1, &p.x, &p.y, &u) || TakeStep(inX, -1, &p.x, &p.y, &u) ||
           TakeStep(inY, 1, &p.y, &p.x, &u) || TakeStep(inY, -1, &p.y, &p.x, &u));
}
