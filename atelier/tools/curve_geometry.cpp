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

// One unit step of `step` along the equation's axis: the first root to the target if it is
// accepted, else the second (a linear equation has one; a negative discriminant gives NaN roots,
// which are refused); 1 with along, other and u advanced.
int TakeStep(const StepAxes& e, double step, double* along, double* other, double* u) {
    double target = *along + step, moved, taken;
    if (e.a == 0) {
        taken = (target - e.s) / e.b;
        if (!AcceptStep(e, taken, *u, *other, &moved)) return 0;
    } else {
        double disc = e.b * e.b - 4 * e.a * (e.s - target);
        // A negative discriminant is refused as NaN without libm's errno path, which is slow.
        double root = disc >= 0 ? std::sqrt(disc) : kNoRoot;
        taken = (root - e.b) / (2 * e.a);
        if (!AcceptStep(e, taken, *u, *other, &moved)) {
            taken = (-e.b - root) / (2 * e.a);
            if (!AcceptStep(e, taken, *u, *other, &moved)) return 0;
        }
    }
    *along = target, *other = moved, *u = taken;
    return 1;
}

// One unit step of `step` along x (inX) or y; 1 with p and u advanced.
int StepOnAxis(const QuadraticPiece& q, int inX, CurveVector* p, double* u, double step) {
    if (inX) return TakeStep(AxesOf(q, 1), step, &p->x, &p->y, u);
    return TakeStep(AxesOf(q, 0), step, &p->y, &p->x, u);
}

// The walk from the piece's start: a dot there and after every step, each the first of x + 1,
// x - 1, y + 1, y - 1 that steps.
template <typename Visit> void WalkSteps(const QuadraticPiece& q, Visit visit) {
    CurveVector p = q.s;
    double u = 0;
    do
        visit(p, u);
    while (StepOnAxis(q, 1, &p, &u, 1) || StepOnAxis(q, 1, &p, &u, -1) ||
           StepOnAxis(q, 0, &p, &u, 1) || StepOnAxis(q, 0, &p, &u, -1));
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
    WalkSteps(q, [&](CurveVector p, double u) { VisitDot(&sink, p, u); });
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
    dots->clear();
    WalkSteps(q, [&](CurveVector p, double u) { dots->push_back({p, u}); });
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
