/*
 * Decides which object, and which part of it, lies under an image point, and finds the box of the
 * marked objects. A point is taken back through the object's transform and its distance to the
 * outline is measured along the axes, with -1 for no distance; handles are instead carried forward
 * and tested in image pixels. HitTestObjectPart combines both into a part code, which PickObjectAt
 * and MarkObjectAt use while walking the active layer's list. The list head is a sentinel that the
 * walks leave out.
 */
#include "layer/vector_hit_test.h"

#include "drawarea/image_buffers.h"
#include "layer/vector_render.h"
#include "layer/vector_tool_common.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct PointD {
    double x, y;
};

double Determinant(const ObjectTransform& t) {
    return double(t.m11) * t.m22 - double(t.m12) * t.m21;
}

// Inverts the transform; a zero determinant has no inverse and answers 0. With m11 = m22 = 2, m12
// = m21 = 0 and dx = 10, x = 30 gives px = 20, det = 4 and an object x of 2 * 20 / 4 = 10.
int ToObjectSpace(const VectorObject* o, double x, double y, PointD* out) {
    const ObjectTransform& t = o->transform;
    double det = Determinant(t);
    if (det == 0.0) return 0;
    double px = x - t.dx, py = y - t.dy;
    *out = {(t.m22 * px - t.m21 * py) / det, (t.m11 * py - t.m12 * px) / det};
    return 1;
}

PointD ToImageSpace(const VectorObject* o, Point p) {
    const ObjectTransform& t = o->transform;
    return {t.m11 * p.x + t.m21 * p.y + t.dx, t.m12 * p.x + t.m22 * p.y + t.dy};
}

int Within(double v, double a, double b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// A negative distance means none was found, so the other one wins; two of them stay negative.
double Nearer(double a, double b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

int Counts(double d) {
    return d >= 0 && d < kHitDistance;
}

// Only the four sides count, for text boxes too, so a point well inside the box misses.
int HitsBoxSides(const Rect& b, PointD p) {
    const double l = b.left, t = b.top, r = b.right, bo = b.bottom;
    double d = AxisDistanceToSegment(p.x, p.y, l, t, r, t);
    d = Nearer(d, AxisDistanceToSegment(p.x, p.y, r, t, r, bo));
    d = Nearer(d, AxisDistanceToSegment(p.x, p.y, r, bo, l, bo));
    d = Nearer(d, AxisDistanceToSegment(p.x, p.y, l, bo, l, t));
    return Counts(d);
}

int HitsLine(const LineData* d, PointD p) {
    int32_t n = std::clamp(d->pointCount, 0, kMaxLinePoints);
    for (int32_t i = 1; i < n; ++i) {
        const Point &a = d->points[i - 1], &b = d->points[i];
        if (Counts(AxisDistanceToSegment(p.x, p.y, a.x, a.y, b.x, b.y))) return 1;
    }
    return 0;
}

// The distance along one axis to the nearer of the two ellipse points on the other axis's line.
double EllipseAxisDistance(double along, double across, double centreAlong, double centreAcross,
                           double radiusAlong, double radiusAcross) {
    if (radiusAcross <= 0 || std::fabs(across - centreAcross) > radiusAcross) return -1;
    // With the centre at 100, 100 and radii 50 and 30, the point 141, 118 gives f = 0.6 and half =
    // 40; the crossings are at 60 and 140, so the distance is 1.
    double f = (across - centreAcross) / radiusAcross;
    double half = radiusAlong * std::sqrt(std::max(0.0, 1 - f * f));
    return std::min(std::fabs(along - (centreAlong - half)),
                    std::fabs(along - (centreAlong + half)));
}

int HitsEllipse(const Rect& b, PointD p) {
    double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
    double rx = (b.right - b.left) / 2.0, ry = (b.bottom - b.top) / 2.0;
    double d = Nearer(EllipseAxisDistance(p.x, p.y, cx, cy, rx, ry),
                      EllipseAxisDistance(p.y, p.x, cy, cx, ry, rx));
    return d != -1 && d < kHitDistance;
}

struct Cubic {
    double a, b, c, d; // a t^3 + b t^2 + c t + d
    double At(double t) const { return ((a * t + b) * t + c) * t + d; }
    double Slope(double t) const { return (3 * a * t + 2 * b) * t + c; }
};

Cubic BezierPolynomial(double v0, double v1, double v2, double v3) {
    return {-v0 + 3 * v1 - 3 * v2 + v3, 3 * v0 - 6 * v1 + 3 * v2, -3 * v0 + 3 * v1, v0};
}

// Newton from the linear guess, clamped to [0, 1]; the guards keep every division defined.
double NewtonRoot(const Cubic& f, double target, double v0, double v3, double controlSum) {
    double t = v3 != v0 ? std::clamp((target - v0) / (v3 - v0), 0.0, 1.0) : 0.5;
    // Larger coordinates get a finer tolerance: a sum of 400 stops at steps below 1/6000.
    double tolerance = controlSum != 0 ? std::fabs(1.0 / (15.0 * controlSum)) : 1e-9;
    for (int i = 0; i < 100; ++i) {
        double slope = f.Slope(t);
        // A flat spot ends the search with a t that may be no root; SolveOnCurve checks the value
        // before using it.
        if (slope == 0) break;
        double step = (f.At(t) - target) / slope;
        t = std::clamp(t - step, 0.0, 1.0);
        if (std::fabs(step) < tolerance) break;
    }
    return t;
}

// The parameters in [0, 1] at which the polynomial takes the value.
int SolveOnCurve(const Cubic& f, double target, double v0, double v3, double controlSum,
                 double roots[3]) {
    double t0 = NewtonRoot(f, target, v0, v3, controlSum);
    double candidates[3] = {t0, -1, -1};
    // The quadratic left after dividing out the first root.
    double q2 = f.a, q1 = f.b + f.a * t0, q0 = f.c + q1 * t0;
    // For control values 0, 0, 100, 0 and target 37.5 the first root is 0.5, and the quotient
    // -300, 150, 75 gives -0.309 and 0.809. Only 0.5 and 0.809 pass the test below; an entry left
    // at -1 fails it.
    if (q2 != 0) {
        double disc = q1 * q1 - 4 * q2 * q0;
        if (disc >= 0) {
            double s = std::sqrt(disc);
            candidates[1] = (-q1 + s) / (2 * q2);
            candidates[2] = (-q1 - s) / (2 * q2);
        }
    } else if (q1 != 0) {
        candidates[1] = -q0 / q1;
    }
    int n = 0;
    for (double t : candidates)
        if (t >= 0 && t <= 1 && std::fabs(f.At(t) - target) < 0.5) roots[n++] = t;
    return n;
}

// Finds the places where one coordinate of the curve equals the point's and compares the other
// coordinate there; v holds the control values of the first.
double DistanceAlong(const Cubic& across, const Cubic& along, double acrossTarget,
                     double alongTarget, const double v[4]) {
    double roots[3];
    int n = SolveOnCurve(across, acrossTarget, v[0], v[3], v[0] + v[1] + v[2] + v[3], roots);
    double best = -1;
    for (int i = 0; i < n; ++i)
        best = Nearer(best, std::fabs(along.At(roots[i]) - alongTarget));
    return best;
}

Rect* ObjectBoxField(const VectorObject* o) {
    if (o->type == kObjectRect || o->type == kObjectEllipse)
        return &static_cast<BoxData*>(o->data)->box;
    if (o->type == kObjectText) return &static_cast<TextData*>(o->data)->box;
    return nullptr;
}

// The corner order must follow the part codes from kPartTopLeft up. Corners are tried before the
// sides, so a handle wins where it covers them.
int32_t BoxPart(const VectorObject* o, int32_t x, int32_t y) {
    const Rect& b = *ObjectBoxField(o);
    const Point corners[4] = {
        {b.left, b.top}, {b.right, b.bottom}, {b.right, b.top}, {b.left, b.bottom}};
    for (int i = 0; i < 4; ++i)
        if (PointOnHandle(o, x, y, corners[i])) return kPartTopLeft + i;
    return HitTestObject(o, x, y) ? kPartBoxBody : 0;
}

int32_t LinePart(const VectorObject* o, int32_t x, int32_t y) {
    const auto* d = static_cast<const LineData*>(o->data);
    int32_t n = std::clamp(d->pointCount, 0, kMaxLinePoints);
    for (int32_t i = 0; i < n; ++i)
        if (PointOnHandle(o, x, y, d->points[i])) return kPartLinePoint + i;
    return HitTestObject(o, x, y) ? kPartLineBody : 0;
}

int32_t CurvePart(const VectorObject* o, int32_t x, int32_t y) {
    const auto* d = static_cast<const CurveData*>(o->data);
    if (PointOnHandle(o, x, y, d->p0)) return kPartCurveP0;
    // The body is tested ahead of p1 and p2, so a point that counts as on the curve answers
    // kPartCurveBody even within those two handles.
    if (HitTestObject(o, x, y)) return kPartCurveBody;
    if (PointOnHandle(o, x, y, d->p1)) return kPartCurveP1;
    if (PointOnHandle(o, x, y, d->p2)) return kPartCurveP2;
    return 0;
}

struct MarkedCandidate {
    VectorObject* object;
    Rect outer; // holds every pixel the object draws
    int drawn;
};

// How far a box reaches towards side 0 left, 1 top, 2 right, 3 bottom; larger is further.
int32_t Reach(const Rect& r, int side) {
    // Left and top are negated so that a smaller edge reaches further: left 5 gives -5, beyond the
    // -10 of left 10.
    return side == 0 ? -r.left : side == 1 ? -r.top : side == 2 ? r.right : r.bottom;
}

VectorObject* FirstObject() {
    LayerRecord* layer = ActiveObjectLayer();
    return layer->head ? layer->head->next : nullptr;
}

} // namespace

// Not the straight distance but the nearer of the vertical and the horizontal way to the segment,
// or -1 when neither meets it. From 40, 26 to the segment from 0, 0 to 100, 50 the vertical way is
// 6 and the horizontal 12, so the answer is 6.
double AxisDistanceToSegment(double x, double y, double ax, double ay, double bx, double by) {
    if (ax == bx) return Within(y, ay, by) ? std::fabs(x - ax) : -1;
    double best = -1;
    if (Within(x, ax, bx)) {
        double ly = ay + (by - ay) * (x - ax) / (bx - ax);
        if (Within(ly, ay, by)) best = std::fabs(y - ly);
    }
    if (ay != by && Within(y, ay, by)) {
        double lx = ax + (bx - ax) * (y - ay) / (by - ay);
        if (Within(lx, ax, bx)) best = Nearer(best, std::fabs(x - lx));
    }
    return best;
}

// p0 serves as both the first and the second control value. middle decides which of p1 and p2 is
// the end and which the remaining control.
double AxisDistanceToCurve(const CurveData* c, double x, double y) {
    Point control = c->middle ? c->p2 : c->p1, end = c->middle ? c->p1 : c->p2;
    const double xs[4] = {double(c->p0.x), double(c->p0.x), double(control.x), double(end.x)};
    const double ys[4] = {double(c->p0.y), double(c->p0.y), double(control.y), double(end.y)};
    Cubic fx = BezierPolynomial(xs[0], xs[1], xs[2], xs[3]);
    Cubic fy = BezierPolynomial(ys[0], ys[1], ys[2], ys[3]);
    return Nearer(DistanceAlong(fx, fy, x, y, xs), DistanceAlong(fy, fx, y, x, ys));
}

// The handle square keeps its size in image pixels whatever the transform; its left and top edges
// count, its right and bottom edges do not.
int PointOnHandle(const VectorObject* object, int32_t x, int32_t y, Point handle) {
    PointD h = ToImageSpace(object, handle);
    return x >= h.x - kHandleHalf && x < h.x + kHandleHalf && y >= h.y - kHandleHalf &&
           y < h.y + kHandleHalf;
}

// kHitDistance applies in object space, so an object scaled by 2 is hit from twice as many image
// pixels away.
int HitTestObject(const VectorObject* object, int32_t x, int32_t y) {
    PointD p;
    if (!object->data || !ToObjectSpace(object, x, y, &p)) return 0;
    switch (object->type) {
    case kObjectLine:
        return HitsLine(static_cast<const LineData*>(object->data), p);
    case kObjectRect:
    case kObjectText:
        return HitsBoxSides(*ObjectBoxField(object), p);
    case kObjectEllipse:
        return HitsEllipse(*ObjectBoxField(object), p);
    case kObjectCurve: {
        // A distance of exactly 0 does not count.
        double d = AxisDistanceToCurve(static_cast<const CurveData*>(object->data), p.x, p.y);
        return d > 0 && d < kHitDistance;
    }
    }
    return 0;
}

int32_t HitTestObjectPart(int32_t x, int32_t y, const VectorObject* object) {
    // A singular transform collapses the handles onto one point: never hit.
    if (!object->data || Determinant(object->transform) == 0.0) return 0;
    switch (object->type) {
    case kObjectLine:
        return LinePart(object, x, y);
    case kObjectRect:
    case kObjectEllipse:
    case kObjectText:
        return BoxPart(object, x, y);
    case kObjectCurve:
        return CurvePart(object, x, y);
    }
    return 0;
}

// Walks from the tail, so of overlapping objects the one latest in the list wins. After a miss
// g_SelectedObject is the list head, which stands for nothing picked, or null when the layer has
// no list.
int32_t PickObjectAt(int32_t x, int32_t y) {
    LayerRecord* layer = ActiveObjectLayer();
    g_SelectedObject = layer->head;
    if (!layer->head) return 0;
    for (VectorObject* o = layer->tail; o && o != layer->head; o = o->prev) {
        int32_t code = HitTestObjectPart(x, y, o);
        if (!code) continue;
        g_SelectedObject = o;
        return code;
    }
    return 0;
}

// Walks from the front, opposite to PickObjectAt, and stops at the first hit even if that object
// is marked already.
int32_t MarkObjectAt(int32_t x, int32_t y) {
    for (VectorObject* o = FirstObject(); o; o = o->next) {
        int32_t code = HitTestObjectPart(x, y, o);
        if (!code) continue;
        o->marked = 1;
        return code;
    }
    return 0;
}

// Keeps one level of marks: a second call before RestoreObjectMarks saves the cleared marks over
// the first.
void ClearObjectMarks() {
    for (VectorObject* o = FirstObject(); o; o = o->next) {
        o->savedMarked = o->marked;
        o->marked = 0;
    }
}

void RestoreObjectMarks() {
    for (VectorObject* o = FirstObject(); o; o = o->next)
        o->marked = o->savedMarked;
}

namespace {

// The undrawn candidate that reaches furthest towards the side, or null.
MarkedCandidate* FurthestUndrawn(std::vector<MarkedCandidate>& candidates, int side) {
    MarkedCandidate* furthest = nullptr;
    for (MarkedCandidate& c : candidates)
        if (!c.drawn && (!furthest || Reach(c.outer, side) > Reach(furthest->outer, side)))
            furthest = &c;
    return furthest;
}

} // namespace

// Drawing is the exact test but costs far more than the objects' boxes: each side of the box
// is taken from the objects whose outer box reaches furthest that way, outermost first, until
// none can reach beyond it; every object left out lies inside the box on all four sides. So
// few are drawn that finding the next by a pass over the candidates beats sorting them.
void GetMarkedObjectsBox(Rect* box) {
    *box = {g_ImageWidth, g_ImageHeight, 0, 0};
    // Static, so its storage is reused between calls and has to be cleared. The box above starts
    // inverted and stays so when no marked object draws a pixel inside the image.
    static std::vector<MarkedCandidate> candidates;
    candidates.clear();
    for (VectorObject* o = FirstObject(); o; o = o->next) {
        if (!o->marked) continue;
        Rect outer = ClipRectToImage(ObjectRenderBox(o));
        if (outer.right > outer.left && outer.bottom > outer.top)
            candidates.push_back({o, outer, 0});
    }
    for (int side = 0; side < 4; ++side) {
        for (MarkedCandidate* c = FurthestUndrawn(candidates, side);
             c && Reach(c->outer, side) > Reach(*box, side);
             c = FurthestUndrawn(candidates, side)) {
            // Set before drawing so that the search cannot return this object again, for this side
            // or a later one. If A reaches right to 100 but draws only to 95, an undrawn B
            // reaching 90 is left out.
            c->drawn = 1;
            Rect pixels;
            if (DrawnObjectBox(c->object, c->outer, &pixels)) *box = JoinRects(*box, pixels);
        }
    }
}
