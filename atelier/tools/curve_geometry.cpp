#include "tools/curve_geometry.h"

#include "tools/pen_state.h"
#include "tools/stitch_dash.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>

int32_t g_CurvePointCount = 0;
int32_t g_CurveSpanMode = 1;
int32_t g_CurveRestoreMode = 0;
int32_t g_CurveShownLeft = INT32_MIN, g_CurveShownRight = INT32_MAX;
RowSpanPair* g_CurveStrokeSpans = nullptr;

namespace {

constexpr double kNoRoot = std::numeric_limits<double>::quiet_NaN();

using DotStamp = void (*)(RowSpanPair*, double, double, Rect, RowSpanPair*, double);

void StampPlainDot(RowSpanPair* spans, double x, double y, Rect clip, RowSpanPair* undo, double) {
    StampPenDot(spans, x, y, clip, undo);
}

CurveVector Add(CurveVector a, CurveVector b) {
    return {a.x + b.x, a.y + b.y};
}
CurveVector Sub(CurveVector a, CurveVector b) {
    return {a.x - b.x, a.y - b.y};
}
CurveVector Scale(CurveVector a, double f) {
    return {a.x * f, a.y * f};
}
CurveVector Vec(int32_t x, int32_t y) {
    return {double(x), double(y)};
}
double Length(CurveVector a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}

double At(double s, double b, double a, double u) {
    return s + b * u + a * u * u;
}

// A step's equation along one axis, s + b u + a u² = target, and the other axis's position
// os + ob u + oa u².
struct StepAxes {
    double s, b, a, os, ob, oa;
};

StepAxes AxesOf(const QuadraticPiece& q, int inX) {
    if (inX) return {q.s.x, q.b.x, q.a.x, q.s.y, q.b.y, q.a.y};
    return {q.s.y, q.b.y, q.a.y, q.s.x, q.b.x, q.a.x};
}

// Tries one root of the step's equation: later along the piece, within it, and at most one
// pixel away on the other axis. A NaN fails every comparison, as a zero division must.
int AcceptStep(const StepAxes& e, double candidate, double u, double otherNow, double* other) {
    if (!(candidate > u && candidate <= 1)) return 0;
    *other = At(e.os, e.ob, e.oa, candidate);
    return std::fabs(*other - otherNow) <= 1;
}

// Which roots of a step's equation can ever be accepted. With root >= 0 and rounding that keeps
// order, the first root (root - b) / 2a is <= 0 where a < 0 and b <= 0, and at least the vertex
// -b / 2a where a > 0; the second (-b - root) / 2a is <= 0 where a > 0 and b >= 0, and at least the
// vertex where a < 0. A root <= 0 is never past u, nor one past 1 within the piece, so such a
// root is refused at every step and need not be tried.
//
// Where one root is left the axis runs one way over the piece, and a step back along it is
// refused too: its target lies a pixel behind the position, whose own root is u after a step on
// this axis (the root grows with the target) and within a few units in the last place of it after
// a step on the other; where the root's rounding error, about eps (|b| / |a| + 1) against a
// parameter gap of at least 1 / 2 (|b| + 2 |a|), stays far below the gap, the target's root lies
// before u. Where both are left the vertex lies within the piece: the axis runs b² / 4|a| one way
// up to it and (b + 2a)² / 4|a| back after it. Where it runs one way short of a pixel by far more
// than positions and roots round, no target a pixel on that way is reached after u, and that
// step is refused too. A linear axis runs the way of b, and its one root (target - s) / b keeps
// order against a gap of 1 / |b| where |s| + |b| is far below 1 / eps: a step back is refused.
// Out of line: inlined, it costs the walk the inlining of its steps.
struct StepRoots {
    bool first, second;
    bool refused[2]; // the step by -1 and by +1
    bool conditioned;
};

constexpr double kShortRun = 1 - 1e-3;

[[gnu::noinline]] StepRoots RootsThatCanStep(const StepAxes& e) {
    if (e.a == 0) {
        bool conditioned = e.b != 0 && std::fabs(e.s) + std::fabs(e.b) < 1e9;
        if (!conditioned) return {true, true, {false, false}, false};
        return {true, true, {e.b > 0, e.b < 0}, true};
    }
    double vertex = -e.b / (2 * e.a);
    bool first = !(e.a < 0 && e.b <= 0) && !(e.a > 0 && vertex > 1);
    bool second = !(e.a > 0 && e.b >= 0) && !(e.a < 0 && vertex > 1);
    double b = std::fabs(e.b), a = std::fabs(e.a);
    bool conditioned = (b / a + 1) * (b + 2 * a) < 1e8 && std::fabs(e.s) + b + a < 1e9;
    if (!conditioned) return {first, second, {false, false}, false};
    // With the first root alone the axis grows along the piece, with the second it shrinks.
    if (first != second) return {first, second, {first, second}, true};
    double before = e.b * e.b / (4 * a), afterwards = (e.b + 2 * e.a) * (e.b + 2 * e.a) / (4 * a);
    double up = (e.b > 0 ? before : 0) + (e.b + 2 * e.a > 0 ? afterwards : 0);
    double down = (e.b < 0 ? before : 0) + (e.b + 2 * e.a < 0 ? afterwards : 0);
    return {first, second, {down < kShortRun, up < kShortRun}, true};
}

// A step's equation with the parts every step shares worked out once.
struct AxisEquation {
    StepAxes e;
    double bb, fourA, twoA, negB;
    StepRoots can;
};

AxisEquation EquationOf(const QuadraticPiece& q, int inX) {
    StepAxes e = AxesOf(q, inX);
    return {e, e.b * e.b, 4 * e.a, 2 * e.a, -e.b, RootsThatCanStep(e)};
}

// One unit step of `step` along the equation's axis: the first root to the target if it is
// accepted, else the second (a linear equation has one; a negative discriminant gives NaN roots,
// which are refused); 1 with along, other and u advanced.
inline int TakeStep(const AxisEquation& q, double step, double* along, double* other, double* u) {
    const StepAxes& e = q.e;
    double target = *along + step, moved, taken;
    if (e.a == 0) {
        taken = (target - e.s) / e.b;
        if (!AcceptStep(e, taken, *u, *other, &moved)) return 0;
    } else {
        double disc = q.bb - q.fourA * (e.s - target);
        // A negative discriminant is refused as NaN without libm's errno path, which is slow.
        double root = disc >= 0 ? std::sqrt(disc) : kNoRoot;
        taken = (root - e.b) / q.twoA;
        if (!q.can.first || !AcceptStep(e, taken, *u, *other, &moved)) {
            if (!q.can.second) return 0;
            taken = (q.negB - root) / q.twoA;
            if (!AcceptStep(e, taken, *u, *other, &moved)) return 0;
        }
    }
    *along = target, *other = moved, *u = taken;
    return 1;
}

// TakeStep within a walk, where a step the axis never makes is refused untried.
inline int TryStep(const AxisEquation& q, double step, double* along, double* other, double* u) {
    return !q.can.refused[step > 0] && TakeStep(q, step, along, other, u);
}

// One unit step of `step` along x (inX) or y; 1 with p and u advanced.
int StepOnAxis(const QuadraticPiece& q, int inX, CurveVector* p, double* u, double step) {
    if (inX) return TakeStep(EquationOf(q, 1), step, &p->x, &p->y, u);
    return TakeStep(EquationOf(q, 0), step, &p->y, &p->x, u);
}

inline int StepAlongX(const AxisEquation& inX, CurveVector* p, double* u) {
    return TryStep(inX, 1, &p->x, &p->y, u) || TryStep(inX, -1, &p->x, &p->y, u);
}

inline int StepAlongY(const AxisEquation& inY, CurveVector* p, double* u) {
    return TryStep(inY, 1, &p->y, &p->x, u) || TryStep(inY, -1, &p->y, &p->x, u);
}

// On a steep stretch the walk's first try, along x, fails at nearly every step, and its square
// root and divisions hold up the steps after it. Once a step went along y, the walk works out the
// y step first and takes it without trying x where the x step surely fails. This needs x to step
// one way only (`xWay`), running back before the piece's end, if at all, by less than half of
// kSureGap (`backRun`); and y to run one way over [u, 1], at a rate of at least r there, with x
// running at most R, and the y step to go that way. x, short of its target by `gap` where y
// reaches its own, has not passed the target and come back where gap is above twice the run
// back; it then gets there no sooner than gap / R later in u, when y is past its target by at
// least r gap / R. With gap above `surelyShort` that overshoot is twice what rounding can move y's
// positions and the x root there, by RootError, itself several times the quadratic formula's
// worst case; where an axis's u² term is under 1 its roots can lose more, and the overshoot is
// kSureGap, ten times the rounding or more. As u grows r can only grow and R only shrink, so a
// bound worked out at an earlier u holds.
//
// Where x is tried on gaps the bound does not trust, the roots' rounding is bounded from the
// axes' rates instead (WindowRounding): over [u, 1] where neither axis turns there, which then
// holds at every later u; else at each bound over [u, w], with r and R too, where y has run its
// way kWindowPixels from u at w (or w is 1). The next kRefreshSteps targets lie at least three
// pixels short of y's position at w, so that an x target met past w is met where y is past its
// own by more than any root's rounding moves it, and the roots met within [u, w] round no more
// than the axes' rates there allow (RootRoundsWithin).
//
// Where y turns back at its vertex v within [u, 1], y's rate falls to 0 there, and r is taken
// at w, three quarters of the way from u to v, for the targets up to y's position halfway
// (`yReach`, in y's way) that also fall short of y's end by twice the overshoot. x then reaches
// its target at or after c + gap / R, which lies before w for a root c before halfway where
// that quarter holds 1 / R and the root's rounding; from there y, running its way at r or more
// up to w and then turning back at most to its end, keeps past its target by the overshoot.
constexpr double kSureGap = 1e-2;
constexpr int kRefreshSteps = 16;
constexpr double kWindowPixels = kRefreshSteps + 3;

struct SteepStretch {
    double xWay;        // +1 or -1: the one way x steps; 0 where y never steps first
    double backRun;     // how far x runs back after its vertex before the piece's end
    double rounding;    // what rounding can move y's positions, in pixels
    double yWay;        // the way y runs from u where surelyShort was worked out
    double yReach;      // the farthest target, times yWay, that the bound holds for
    double surelyShort; // the gap beyond which the x step surely fails
    // How the rounding is bounded: kLoose, then after x was tried on a gap the bound did not
    // trust kAskTight, kTightToEnd where the roots over [u, 1] round little, and else or after
    // further tries kWindowed.
    int rounds;
};
enum : int { kLoose, kAskTight, kWindowed, kTightToEnd };
// What a try of x on an untrusted gap asks for, by the way the rounding is bounded.
constexpr int kRoundsAfterTry[] = {kAskTight, kAskTight, kWindowed, kWindowed};

// How far a root of the axis's equation may lie from the true one, in u: the quadratic formula
// loses about the square root of eps where the discriminant nears 0, a linear root a few units
// in the last place.
double RootError(const StepAxes& e) {
    if (e.a == 0) return 2e-7;
    double a = std::fabs(e.a);
    return 1e-7 * (std::fabs(e.b) / a + 2 + 1 / std::sqrt(a));
}

// The axis's least and greatest rate over [u, w]; the least is 0 where it turns within.
struct AxisRates {
    double slowest, fastest;
};
AxisRates RatesOver(const StepAxes& e, double u, double w) {
    double at = e.b + 2 * e.a * u, to = e.b + 2 * e.a * w;
    double slowest = at * to > 0 ? std::min(std::fabs(at), std::fabs(to)) : 0;
    return {slowest, std::max(std::fabs(at), std::fabs(to))};
}

// Whether the rounding of a root for a target near the piece moves it by no more than
// `limit` / `rate` in u where the axis's rate at the root lies within r: the discriminant
// b² + 4a (target - s) rounds by at most 4 eps (b² + 4 |a| |target - s|), which moves its square
// root by that over the rate there, and the square root, the sum and the quotient round by eps
// each; eight times that for room. Worked out without dividing.
bool RootRoundsWithin(const StepAxes& e, AxisRates r, double rate, double limit) {
    constexpr double kEps = std::numeric_limits<double>::epsilon();
    double a = std::fabs(e.a), b = std::fabs(e.b), reach = b + a + 2;
    if (e.a == 0) return rate * 8 * kEps * (reach + b) <= limit * b;
    double disc = 4 * kEps * (b * b + 4 * a * reach);
    double scaled = 8 * (disc + r.slowest * kEps * (b + 2 * r.fastest)) + 16 * a * kEps * r.slowest;
    return rate * scaled <= limit * 2 * a * r.slowest;
}

// Where y, running its way over [u, 1], has surely run kWindowPixels from u: u + d with
// d = 1.5 kWindowPixels / g, g y's rate at u, where y's gain g d + a d² there reaches it with room
// for its rounding; else 1.
double WindowEnd(const StepAxes& y, double u, double yWay) {
    double g = std::fabs(y.b + 2 * y.a * u), d = 1.5 * kWindowPixels / g;
    if (!(u + d < 1 && g * d + y.a * yWay * d * d >= 1.01 * kWindowPixels)) return 1;
    return u + d;
}

// What rounding can move the positions over a window where the axes run at rx and ry: where the
// rounding of either axis's roots there moves them by 1e-6 pixels at most, the floor of 1e-5
// pixels, those and the positions' own rounding; else `loose`.
double WindowRounding(const StepAxes& x, const StepAxes& y, AxisRates rx, AxisRates ry,
                      double loose) {
    constexpr double kEps = std::numeric_limits<double>::epsilon();
    double positions = 8 * kEps *
                       (std::fabs(x.s) + std::fabs(x.b) + std::fabs(x.a) + std::fabs(y.s) +
                        std::fabs(y.b) + std::fabs(y.a));
    double rate = std::max(rx.fastest, ry.fastest);
    if (!(RootRoundsWithin(x, rx, rate, 1e-6) && RootRoundsWithin(y, ry, rate, 1e-6))) return loose;
    return std::min(loose, 1.2e-5 + positions);
}

SteepStretch StartSteepStretch(const AxisEquation& inX, const AxisEquation& inY) {
    const bool* refused = inX.can.refused;
    double way = refused[0] == refused[1] ? 0 : refused[0] ? 1 : -1;
    const StepAxes &x = inX.e, &y = inY.e;
    // Where x turns back its u² term is not 0, and it runs (b + 2a)² / 4|a| back after the vertex.
    double atEnd = x.b + 2 * x.a;
    double backRun = way * atEnd < 0 ? atEnd * atEnd / (4 * std::fabs(x.a)) : 0;
    if (way == 0 || !(backRun < kSureGap / 2) || !inY.can.conditioned || y.a == 0)
        return {0, 0, 0, 0, 0, INFINITY, 0};
    // Worked out when a steep stretch first begins.
    return {way, backRun, -1, 0, 0, INFINITY, 0};
}

// y's slowest rate where the bound holds and, in yReach, the targets it holds for; 0 for none.
double SlowestYRate(SteepStretch* w, const StepAxes& y, double u, double fastestX,
                    double overshoot) {
    double yAtU = y.b + 2 * y.a * u, yAtEnd = y.b + 2 * y.a;
    w->yWay = yAtU > 0 ? 1 : -1;
    w->yReach = INFINITY;
    if (yAtU * yAtEnd > 0) return std::min(std::fabs(yAtU), std::fabs(yAtEnd));
    double v = -y.b / (2 * y.a);
    if (!(yAtU != 0 && (v - u) / 4 > 1 / fastestX + RootError(y))) return 0;
    w->yReach = std::min(w->yWay * At(y.s, y.b, y.a, u + (v - u) / 2),
                         w->yWay * At(y.s, y.b, y.a, 1) - 2 * overshoot);
    return std::fabs(yAtU) / 4;
}

void BoundSteepStretch(SteepStretch* w, const StepAxes& x, const StepAxes& y, double u) {
    if (w->rounding < 0)
        w->rounding =
            std::max(std::fabs(y.b), std::fabs(y.b + 2 * y.a)) * (RootError(x) + RootError(y)) +
            1e-5;
    w->surelyShort = INFINITY;
    if (!(w->rounding < kSureGap / 10)) return;
    double fastestX = std::max(std::fabs(x.b + 2 * x.a * u), std::fabs(x.b + 2 * x.a));
    double rounding = w->rounding;
    int tight = (x.a == 0 || std::fabs(x.a) >= 1) && std::fabs(y.a) >= 1;
    double slowestY = SlowestYRate(w, y, u, fastestX, tight ? 2 * rounding : kSureGap);
    if (!(slowestY > 0)) return;
    // The tighter bounds cost the walk more than the x tries they save, but where the gaps run
    // small. Where the roots over [u, 1] round little they do so at every later u.
    if (w->rounds == kAskTight) {
        double tighter = WindowRounding(x, y, RatesOver(x, u, 1), RatesOver(y, u, 1), rounding);
        w->rounds = tighter < rounding ? kTightToEnd : kWindowed;
        rounding = w->rounding = tighter;
    }
    if (w->rounds == kWindowed && w->yReach == INFINITY) {
        double end = WindowEnd(y, u, w->yWay);
        AxisRates rx = RatesOver(x, u, end), ry = RatesOver(y, u, end);
        fastestX = rx.fastest, slowestY = ry.slowest;
        rounding = WindowRounding(x, y, rx, ry, rounding);
    }
    double overshoot = tight ? 2 * rounding : kSureGap;
    w->surelyShort =
        std::max(overshoot, rounding + overshoot * fastestX / slowestY) + 2 * w->backRun;
}

// The steps of a steep stretch, each dot visited, until a step goes along x (1) or none is left
// (0).
template <typename Visit>
int WalkSteepStretch(const AxisEquation& inX, const AxisEquation& inY, SteepStretch* w,
                     CurveVector* p, double* u, Visit visit) {
    for (int untilBound = 0;; --untilBound) {
        if (untilBound == 0) BoundSteepStretch(w, inX.e, inY.e, *u), untilBound = kRefreshSteps;
        visit(*p, *u);
        // A gap of a pixel or more is seldom seen: the steps keep their plain order there.
        if (!(w->surelyShort < 1)) {
            if (StepAlongX(inX, p, u)) return 1;
            if (!StepAlongY(inY, p, u)) return 0;
            continue;
        }
        CurveVector to = *p;
        double c = *u, way = w->xWay;
        int onY = StepAlongY(inY, &to, &c);
        if (!onY || !((to.y - p->y) * w->yWay > 0) || !(to.y * w->yWay <= w->yReach) ||
            !(way * ((p->x + way) - to.x) > w->surelyShort)) {
            if (StepAlongX(inX, p, u)) return 1;
            if (!onY) return 0;
            w->rounds = kRoundsAfterTry[w->rounds];
        }
        *p = to, *u = c;
    }
}

// The walk from p, u: a dot at p and after every step, each the first of x + 1, x - 1, y + 1,
// y - 1 that steps.
template <typename Visit>
void WalkSteps(const AxisEquation& inX, const AxisEquation& inY, CurveVector p, double u,
               Visit visit) {
    SteepStretch steep = StartSteepStretch(inX, inY);
    for (;;) {
        visit(p, u);
        if (StepAlongX(inX, &p, &u)) continue;
        if (!StepAlongY(inY, &p, &u)) return;
        if (steep.xWay != 0 && !WalkSteepStretch(inX, inY, &steep, &p, &u, visit)) return;
    }
}

// Where a walk's dots go, gathered a run at a time so that the walk's loop stays small. Without
// a dash metering them, a walk's stamps are all StampPenDot, and a run goes out in one call.
// Painting the same pixel again changes nothing, so a direct walk then stamps a dot only where
// its rounded point moved.
constexpr size_t kDotRun = 256;
enum class DotRunUse { Metered, Spans, MovedDots };
struct DotSink {
    RowSpanPair* spans;
    Rect clip;
    RowSpanPair* undo;
    DotStamp stamp;
    DotRunUse use;
    CurveVector last;
    size_t count;
    CurveVector p[kDotRun];
    double u[kDotRun];
};

// The run is left unset: only its first `count` dots are read.
void StartDotSink(DotSink* k, RowSpanPair* spans, Rect clip, RowSpanPair* undo, DotStamp stamp) {
    k->spans = spans, k->clip = clip, k->undo = undo, k->stamp = stamp;
    k->use = g_StitchDashOn ? DotRunUse::Metered : DotRunUse::MovedDots;
    if (g_CurveSpanMode) k->use = g_StitchDashOn == 1 ? DotRunUse::Metered : DotRunUse::Spans;
    k->last = {-1e300, -1e300};
    k->count = 0;
}

void StampDotRun(DotSink* k) {
    if (k->use == DotRunUse::MovedDots) {
        StampMovedPenDots(k->spans, k->p, k->count, k->clip, k->undo, &k->last);
    } else if (k->use == DotRunUse::Spans) {
        StampSpanPenDots(k->spans, k->p, k->count, k->clip);
    } else {
        for (size_t i = 0; i < k->count; ++i)
            k->stamp(k->spans, k->p[i].x, k->p[i].y, k->clip, k->undo, k->u[i]);
    }
    k->count = 0;
}

inline void VisitDot(DotSink* k, CurveVector p, double u) {
    k->p[k->count] = p, k->u[k->count] = u;
    if (++k->count == kDotRun) StampDotRun(k);
}

// The end point's dot, stamped even where the last step's dot lies on it.
void EndDot(DotSink* k, CurveVector end) {
    StampDotRun(k);
    k->stamp(k->spans, end.x, end.y, k->clip, k->undo, 1);
}

// Whether every dot of the piece lies beside the shown columns: the parabola keeps within the
// hull of s, s + b / 2 and s + b + a, and a dot reaches less than the pen width past its point.
// A NaN fails every comparison, so such a piece is walked.
int LiesBesideShownColumns(const QuadraticPiece& q, CurveVector end) {
    double x0 = q.s.x, x1 = q.s.x + q.b.x / 2, x2 = q.s.x + q.b.x + q.a.x;
    double least = std::min({x0, x1, x2, end.x}), greatest = std::max({x0, x1, x2, end.x});
    double reach = std::max(g_PenWidth, 1) + 2;
    return greatest + reach < g_CurveShownLeft || least - reach > g_CurveShownRight;
}

// The walk from the piece's start: a dot at every unit step, then one at the end point.
void WalkPiece(RowSpanPair* spans, const QuadraticPiece& q, CurveVector end, Rect clip,
               RowSpanPair* undo, DotStamp stamp) {
    DotSink sink;
    StartDotSink(&sink, spans, clip, undo, stamp);
    if (sink.use == DotRunUse::Spans && LiesBesideShownColumns(q, end)) return;
    BeginStitchDashPiece();
    Rect outer = BeginDotWalk();
    AxisEquation inX = EquationOf(q, 1), inY = EquationOf(q, 0);
    WalkSteps(inX, inY, q.s, 0, [&](CurveVector p, double u) { VisitDot(&sink, p, u); });
    EndDot(&sink, end);
    EndDotWalk(spans, outer);
    EndStitchDashPiece();
}

void WalkForward(RowSpanPair* spans, CurveVector s, CurveVector e, CurveVector t1, CurveVector t2,
                 Rect clip, RowSpanPair* undo, DotStamp stamp) {
    QuadraticPiece q;
    if (QuadraticFromTangents(s, e, t1, t2, &q)) WalkPiece(spans, q, e, clip, undo, stamp);
}

void WalkBackward(RowSpanPair* spans, CurveVector s, CurveVector e, CurveVector t1, CurveVector t2,
                  Rect clip, RowSpanPair* undo, DotStamp stamp) {
    QuadraticPiece q;
    if (!QuadraticFromTangents(s, e, t1, t2, &q)) return;
    WalkPiece(spans, ReversedPiece(q), s, clip, undo, stamp);
}

struct SegmentPoints {
    CurveVector p0, p1, p2, p3;
};

void InteriorSegment(RowSpanPair* spans, const SegmentPoints& s, Point i0, Point i1, Point i2,
                     Point i3, Rect clip, RowSpanPair* undo, DotStamp stamp) {
    double d01 = Length(Sub(s.p1, s.p0)), d12 = Length(Sub(s.p2, s.p1));
    double d23 = Length(Sub(s.p3, s.p2));
    CurveVector t1 = Sub(Scale(Add(Add(s.p1, Scale(Sub(s.p1, s.p0), d12 / d01)), s.p2), 0.5), s.p1);
    CurveVector t2 = Sub(Scale(Add(Add(s.p2, Scale(Sub(s.p2, s.p3), d12 / d23)), s.p1), 0.5), s.p2);
    if (!AreOnOppositeSides(i0, i1, i2, i3)) {
        WalkForward(spans, s.p1, s.p2, t1, t2, clip, undo, stamp);
        return;
    }
    CurveVector f = Add(s.p1, Scale(Sub(s.p1, s.p0), (d12 / 2) / d01));
    CurveVector g = Add(s.p2, Scale(Sub(s.p2, s.p3), (d12 / 2) / d23));
    CurveVector m = InflectionPoint(s.p1, s.p2, f, g);
    CurveVector fg = Sub(g, f);
    WalkForward(spans, s.p1, m, t1, fg, clip, undo, stamp);
    WalkForward(spans, m, s.p2, fg, t2, clip, undo, stamp);
}

// The piece of an end segment from its free end a to the joint b, whose tangent at b follows
// neighbour c beyond it; a first segment walks it forward, a last one (mirrored) backward.
struct EndPiece {
    CurveVector t1, t2;
};
EndPiece EndSegmentTangents(CurveVector a, CurveVector b, CurveVector c) {
    double dab = Length(Sub(b, a)), dbc = Length(Sub(c, b));
    CurveVector e = Add(b, Scale(Sub(b, c), dab / dbc));
    CurveVector m = Scale(Sub(Add(e, Scale(b, 2)), a), 0.5);
    CurveVector q = NormalMeetsChord(b, m, a, a, c);
    return {Sub(Sub(Scale(b, 2), q), a), Sub(Scale(Add(e, a), 0.5), b)};
}

void RasteriseSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int32_t x3, int32_t y3, Rect clip, RowSpanPair* undo, RowSpanPair* spans,
                      DotStamp lastStamp) {
    SegmentPoints s = {Vec(x0, y0), Vec(x1, y1), Vec(x2, y2), Vec(x3, y3)};
    if (x0 != kNoPoint && x3 != kNoPoint) {
        InteriorSegment(spans, s, {x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}, clip, undo,
                        StampStitchPenDot);
    } else if (x3 != kNoPoint) {
        EndPiece e = EndSegmentTangents(s.p1, s.p2, s.p3);
        WalkForward(spans, s.p1, s.p2, e.t1, e.t2, clip, undo, StampStitchPenDot);
    } else if (x0 != kNoPoint) {
        EndPiece e = EndSegmentTangents(s.p2, s.p1, s.p0);
        WalkBackward(spans, s.p2, s.p1, e.t1, e.t2, clip, undo, lastStamp);
    }
}

} // namespace

void WalkCurvePiece(const QuadraticPiece& q, std::vector<CurveWalkDot>* dots) {
    AxisEquation inX = EquationOf(q, 1), inY = EquationOf(q, 0);
    dots->clear();
    WalkSteps(inX, inY, q.s, 0, [&](CurveVector p, double u) { dots->push_back({p, u}); });
}

CurveVector InflectionPoint(CurveVector p1, CurveVector p2, CurveVector f, CurveVector g) {
    if (g.x == f.x) return {f.x, p1.y + (p2.y - p1.y) / (p2.x - p1.x) * (f.x - p1.x)};
    if (p2.x == p1.x) return {p1.x, f.y + (g.y - f.y) / (g.x - f.x) * (p1.x - f.x)};
    double s12 = (p2.y - p1.y) / (p2.x - p1.x), sfg = (g.y - f.y) / (g.x - f.x);
    double mx = ((f.y - p1.y) + s12 * p1.x - sfg * f.x) / (s12 - sfg);
    return {mx, p1.y + s12 * (mx - p1.x)};
}

CurveVector NormalMeetsChord(CurveVector pivot, CurveVector m, CurveVector from, CurveVector chordA,
                             CurveVector chordB) {
    double s = (m.y - pivot.y) / (m.x - pivot.x);
    if (chordB.x == chordA.x) return {from.x, pivot.y + s * (from.x - pivot.x)};
    double sc = (chordB.y - chordA.y) / (chordB.x - chordA.x);
    if (m.x == pivot.x) return {pivot.x, from.y + sc * (pivot.x - from.x)};
    double qx = ((pivot.y - from.y) + sc * from.x - s * pivot.x) / (sc - s);
    return {qx, pivot.y + s * (qx - pivot.x)};
}

int ArePointsCollinear(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x0 == x1 && (x1 == x2 || y0 == y1)) return 1;
    if (x1 == x2 && y1 == y2) return 1;
    if (x0 == x1 || x1 == x2) return 0;
    long double right = (long double)(y2 - y1) / (long double)(x2 - x1);
    long double left = (long double)(y1 - y0) / (long double)(x1 - x0);
    return right == left;
}

void PruneCollinearPoints(Point* points) {
    int32_t n = g_CurvePointCount;
    if (n < 3) return;
    int32_t kept = 1;
    for (int32_t i = 1; i < n - 1; ++i) {
        const Point& left = points[kept - 1];
        const Point& p = points[i];
        const Point& right = points[i + 1];
        if (ArePointsCollinear(left.x, left.y, p.x, p.y, right.x, right.y)) {
            --g_CurvePointCount;
        } else {
            points[kept++] = p;
        }
    }
    points[kept] = points[n - 1];
}

int AreOnOppositeSides(Point p0, Point p1, Point p2, Point p3) {
    if (p1.x == p2.x && p1.y == p2.y) return 1;
    int64_t dx = int64_t(p2.x) - p1.x, dy = int64_t(p2.y) - p1.y;
    int64_t c0 = dx * (int64_t(p0.y) - p1.y) - dy * (int64_t(p0.x) - p1.x);
    int64_t c3 = dx * (int64_t(p3.y) - p1.y) - dy * (int64_t(p3.x) - p1.x);
    return (c0 > 0 && c3 < 0) || (c0 < 0 && c3 > 0);
}

void RasteriseSplineSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            int32_t x3, int32_t y3, Rect clip, RowSpanPair* undo) {
    RasteriseSegment(x0, y0, x1, y1, x2, y2, x3, y3, clip, undo, g_CurveStrokeSpans,
                     StampStitchPenDot);
}

void RasteriseSplineSegmentInto(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                                int32_t y2, int32_t x3, int32_t y3, Rect clip, RowSpanPair* undo,
                                RowSpanPair* spans) {
    RasteriseSegment(x0, y0, x1, y1, x2, y2, x3, y3, clip, undo, spans, StampPlainDot);
}

// The same parabola from its end: start s + b + a, b' = -(2a + b), a' = a.
QuadraticPiece ReversedPiece(const QuadraticPiece& q) {
    return {Add(Add(q.s, q.b), q.a), Scale(Add(Scale(q.a, 2), q.b), -1), q.a};
}

int EndSegmentPiece(CurveVector a, CurveVector b, CurveVector c, QuadraticPiece* out) {
    EndPiece e = EndSegmentTangents(a, b, c);
    return QuadraticFromTangents(a, b, e.t1, e.t2, out);
}

// An axis's u² term a, worked out as d - b, or 0 where it is no more than the rounding of that:
// a piece whose axis runs straight would otherwise solve a quadratic whose roots are all rounding,
// which refuses every step along it and leaves the piece out.
double SquaredTerm(double a, double d, double b) {
    double rounding = 16 * std::numeric_limits<double>::epsilon() * (std::fabs(d) + std::fabs(b));
    return std::fabs(a) <= rounding ? 0 : a;
}

int QuadraticFromTangents(CurveVector s, CurveVector e, CurveVector t1, CurveVector t2,
                          QuadraticPiece* out) {
    double dx = e.x - s.x, dy = e.y - s.y;
    double bx, ax, by, ay;
    if (t1.x == 0 && t2.x == 0) return 0;
    if (t1.x == 0) {
        bx = 0, ax = dx;
        ay = 2 * (t2.y / t2.x) * dx - dy;
        by = dy - ay;
    } else if (t2.x == 0) {
        bx = 2 * dx, ax = -dx;
        by = (t1.y / t1.x) * bx;
        ay = dy - by;
    } else {
        double s1 = t1.y / t1.x, s2 = t2.y / t2.x;
        if (s1 == s2) return 0;
        bx = 2 * (dx * s2 - dy) / (s2 - s1);
        ax = dx - bx;
        by = s1 * bx;
        ay = dy - by;
    }
    *out = {s, {bx, by}, {SquaredTerm(ax, dx, bx), SquaredTerm(ay, dy, by)}};
    return 1;
}

int StepQuadraticInX(const QuadraticPiece& q, CurveVector* p, double* u, double step) {
    return StepOnAxis(q, 1, p, u, step);
}

int StepQuadraticInY(const QuadraticPiece& q, CurveVector* p, double* u, double step) {
    return StepOnAxis(q, 0, p, u, step);
}

void WalkQuadraticForward(RowSpanPair* spans, CurveVector s, CurveVector e, CurveVector t1,
                          CurveVector t2, Rect clip, RowSpanPair* undo) {
    WalkForward(spans, s, e, t1, t2, clip, undo, StampStitchPenDot);
}

void WalkQuadraticBackward(RowSpanPair* spans, CurveVector s, CurveVector e, CurveVector t1,
                           CurveVector t2, Rect clip, RowSpanPair* undo) {
    WalkBackward(spans, s, e, t1, t2, clip, undo, StampStitchPenDot);
}

void WalkQuadraticBackwardPlain(RowSpanPair* spans, CurveVector s, CurveVector e, CurveVector t1,
                                CurveVector t2, Rect clip, RowSpanPair* undo) {
    WalkBackward(spans, s, e, t1, t2, clip, undo, StampPlainDot);
}
