#include "tools/curve_walks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// At most this many pieces are stepped in turn: the five tracks' ten pieces, few enough that
// every lane's state stays in the level-1 cache.
constexpr size_t kLanes = 10;

constexpr double kNoRoot = std::numeric_limits<double>::quiet_NaN();

// StepQuadraticInX and StepQuadraticInY work this out again at every step; a lane keeps it.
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

struct Lane {
    AxisEquation inX, inY;
    CurveVector p;
    double u;
    std::vector<CurveWalkDot>* out;
};

inline int StepAnyDirection(Lane* l) {
    return TakeStep(l->inX, 1, &l->p.x, &l->p.y, &l->u) ||
           TakeStep(l->inX, -1, &l->p.x, &l->p.y, &l->u) ||
           TakeStep(l->inY, 1, &l->p.y, &l->p.x, &l->u) ||
           TakeStep(l->inY, -1, &l->p.y, &l->p.x, &l->u);
}

// Lanes step in turn until each has no step left; a finished lane takes the last one's place.
void WalkLanes(Lane* lanes, size_t live) {
    while (live > 0) {
        for (size_t k = 0; k < live;) {
            Lane& l = lanes[k];
            l.out->push_back({l.p, l.u});
            if (StepAnyDirection(&l)) {
                ++k;
                continue;
            }
            l = lanes[--live];
        }
    }
}

} // namespace

void WalkCurvePieces(const QuadraticPiece* pieces, std::vector<CurveWalkDot>* const* dots,
                     size_t count) {
    for (size_t first = 0; first < count; first += kLanes) {
        Lane lanes[kLanes];
        size_t n = std::min(kLanes, count - first);
        for (size_t i = 0; i < n; ++i) {
            const QuadraticPiece& q = pieces[first + i];
            dots[first + i]->clear();
            lanes[i] = {EquationOf(q, 1), EquationOf(q, 0), q.s, 0, dots[first + i]};
        }
        WalkLanes(lanes, n);
    }
}
