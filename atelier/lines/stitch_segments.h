// The segment walks of the segment-based stitch styles: the line cut into n equal segments of
// at least SegmentWidth pixels, each with far points h off the line on its + side. Points are
// worked in double precision and truncated toward zero.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct StitchSegment {
    Point s, n;    // on the line; n is the segment's end
    Point a, b;    // the far points above s and n
    double ax, ay; // a and b before truncation
    double bx, by;
};

// One segment of the offset walk: the line points s and sNext one step apart, the far points a
// and b above d and dNext, which lead them by a fraction of a step.
struct StitchOffsetSegment {
    Point s, sNext;
    Point d, dNext;
    Point a, b;
};

using StitchSegmentVisit = void (*)(void* context, const StitchSegment& segment);
using StitchOffsetVisit = void (*)(void* context, const StitchOffsetSegment& segment);

// n = trunc(L / SegmentWidth) segments, the last ending exactly at p2; answers n (nothing is
// visited when it is below 1).
int32_t WalkStitchSegments(Point p1, Point p2, double h, StitchSegmentVisit visit, void* context);
// n - 1 segments whose far points start `lead` of a step after p1; answers n.
int32_t WalkStitchOffsetSegments(Point p1, Point p2, double h, double lead, StitchOffsetVisit visit,
                                 void* context);

int32_t TruncToward0(double v);
// ((p.x + q.x) / 2, (p.y + q.y) / 2), halving toward zero.
Point MidPoint(Point p, Point q);
// trunc(p - (p - q) * f) per coordinate.
Point PartWay(Point p, Point q, double f);
// The point of a cross line f of the way from its line end p up to its far end q: x in double
// with the shift (+0.5 at a segment's start, -0.5 at its end), y by integer division
// num / den of the way.
Point CrossLinePoint(Point p, Point q, double f, double shift, int32_t num, int32_t den);
