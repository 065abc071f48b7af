/*
 * Cuts a stitch line into equal segments and hands each one to a callback, along with far points h
 * off the line. Both walks take their count from SegmentCount and then step in doubles, measuring
 * the rest of the line afresh at each step. Only the points handed out are truncated, so the
 * rounding does not add up along the line. The point helpers at the end serve the figures drawn on
 * the segments.
 */
#include "lines/stitch_segments.h"

#include "lines/line_settings.h"

#include <cmath>

namespace {

struct Vec2 {
    double x, y;
};

double DistanceBetween(Vec2 p, Vec2 q) {
    double dx = q.x - p.x, dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

double LineLength(Point p1, Point p2) {
    // Widened to 64 bits before the arithmetic: a dx of 50000 squares to 2,500,000,000, beyond
    // int32_t.
    int64_t dx = int64_t(p2.x) - p1.x, dy = int64_t(p2.y) - p1.y;
    return std::sqrt(double(dx * dx + dy * dy));
}

// The point `at` from p towards q, r being their distance.
Vec2 Towards(Vec2 p, Vec2 q, double r, double at) {
    // A weighted mean of p and q, so r must not be 0; an `at` above r lands beyond q.
    return {(p.x * (r - at) + q.x * at) / r, (p.y * (r - at) + q.y * at) / r};
}

// h off p on the + side of the direction towards q, through the point h from p towards q.
Vec2 FarPoint(Vec2 p, Vec2 q, double r, double h) {
    Vec2 t = Towards(p, q, r, h);
    // A quarter turn of the step from p to t: from (0,0) towards (10,0) with h 4, t is (4,0) and
    // the result (0,4).
    return {p.x - (t.y - p.y), p.y + (t.x - p.x)};
}

// h off p2 on the + side of the line p1 to p2, through the point h from p2 back towards p1.
Vec2 FarPointAtEnd(Vec2 p1, Vec2 p2, double length, double h) {
    Vec2 t = Towards(p2, p1, length, h);
    return {p2.x + (t.y - p2.y), p2.y - (t.x - p2.x)};
}

Point Truncated(Vec2 v) {
    return {TruncToward0(v.x), TruncToward0(v.y)};
}

Vec2 AsVec(Point p) {
    return {double(p.x), double(p.y)};
}

int32_t SegmentCount(double length) {
    // A width below 1 gives no segments, which also keeps 0 out of the divisor.
    if (g_ZigZagSegmentWidth < 1) return 0;
    return TruncToward0(length / g_ZigZagSegmentWidth);
}

} // namespace

int32_t TruncToward0(double v) {
    return int32_t(std::trunc(v));
}

Point MidPoint(Point p, Point q) {
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
}

Point PartWay(Point p, Point q, double f) {
    return {TruncToward0(p.x - (p.x - q.x) * f), TruncToward0(p.y - (p.y - q.y) * f)};
}

Point CrossLinePoint(Point p, Point q, double f, double shift, int32_t num, int32_t den) {
    // y is multiplied before it is divided: 1/8 of a rise of 20 is 20 / 8 = 2.
    return {TruncToward0(p.x - (p.x - q.x) * f + shift), p.y + num * (q.y - p.y) / den};
}

int32_t WalkStitchSegments(Point p1, Point p2, double h, StitchSegmentVisit visit, void* context) {
    double length = LineLength(p1, p2);
    int32_t n = SegmentCount(length);
    if (n < 1) return n;
    double step = length / n;
    Vec2 start = AsVec(p1), end = AsVec(p2);
    Vec2 s = start;
    for (int32_t k = 0; k < n; ++k) {
        double r = DistanceBetween(s, end);
        if (r == 0) break;
        Vec2 a = FarPoint(s, end, r, h);
        int last = k == n - 1;
        Vec2 next = last ? end : Towards(s, end, r, step);
        // No distance is left at the end of the last segment, so its far point is worked back from
        // p2 over the whole length.
        double rest = last ? length : DistanceBetween(next, end);
        if (rest == 0) break;
        Vec2 b = last ? FarPointAtEnd(start, end, length, h) : FarPoint(next, end, rest, h);
        StitchSegment seg = {
            Truncated(s), last ? p2 : Truncated(next), Truncated(a), Truncated(b), a.x, a.y, b.x,
            b.y};
        visit(context, seg);
        s = next;
    }
    return n;
}

int32_t WalkStitchOffsetSegments(Point p1, Point p2, double h, double lead, StitchOffsetVisit visit,
                                 void* context) {
    double length = LineLength(p1, p2);
    int32_t n = SegmentCount(length);
    if (n < 1) return n;
    double step = length / n;
    Vec2 end = AsVec(p2);
    Vec2 s = AsVec(p1), d = Towards(s, end, length, lead * step);
    // With length 100 and width 30, n is 3 and step 33.3; lead 0.5 puts d at 16.7 and 50 in the
    // two segments visited, and the last dNext at 83.3, short of p2.
    for (int32_t k = 0; k + 1 < n; ++k) {
        double r = DistanceBetween(s, end), rd = DistanceBetween(d, end);
        // r cannot reach 0 before the last segment; the test keeps rounding out of a division.
        if (rd == 0 || r == 0) break;
        Vec2 a = FarPoint(d, end, rd, h);
        Vec2 sNext = Towards(s, end, r, step), dNext = Towards(d, end, rd, step);
        double rest = DistanceBetween(dNext, end);
        if (rest == 0) break;
        Vec2 b = FarPoint(dNext, end, rest, h);
        StitchOffsetSegment seg = {Truncated(s),     Truncated(sNext), Truncated(d),
                                   Truncated(dNext), Truncated(a),     Truncated(b)};
        visit(context, seg);
        s = sNext;
        d = dNext;
    }
    return n;
}
