// Plane geometry of the Draping mode on picture points as doubles (y downwards): polyline
// lengths, crossings of lines with edges, and the orientation of a basic shape.
#pragma once

#include "drape/drape_state.h"

#include <cstdint>

// A result without a point has x -1.
constexpr DrapePoint kNoDrapePoint = {-1.0, -1.0};

// The point f / e of the way from (a, b) to (c, d); (a, b) when e is 0.
DrapePoint LerpDrapePoint(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
double DrapeDistance(DrapePoint a, DrapePoint b);
double PolylineLength(const DrapePoint* points, int32_t count);
// Length from the first point to q, q lying on segment i.
double PolylineLengthTo(const DrapePoint* points, DrapePoint q, int32_t i);
// The point at arc length s; past the end the last segment is extended; s <= 0 gives the first
// point.
DrapePoint PointAtArcLength(const DrapePoint* points, int32_t count, double s);
// The crossing of the two infinite lines; 0 when they are parallel (or both vertical).
int IntersectLines(DrapePoint a0, DrapePoint a1, DrapePoint b0, DrapePoint b1, DrapePoint* hit);
// The first polyline segment that the segment s0-s1 crosses (within 0.001 of both), or -1 with
// *hit kNoDrapePoint.
int32_t IntersectPolylineWithSegment(const DrapePoint* points, int32_t count, DrapePoint s0,
                                     DrapePoint s1, DrapePoint* hit);
// The first crossing of q with p: 1 with the point and the segment indices in each.
int FindPolylineCrossing(const DrapePoint* p, int32_t countP, const DrapePoint* q, int32_t countQ,
                         DrapePoint* hit, int32_t* indexP, int32_t* indexQ);
// The index (0 to 3) of the crossing nearest to the point; -1 when none exists.
int32_t FindNearestEdgeCrossing(DrapePoint point, const DrapePoint crossings[4]);
// From the first points of edges 0, 1 and 2: 1 when the shape is to be kept, 0 reversed.
int CheckEdgeSetTurn(DrapePoint p0, DrapePoint p1, DrapePoint p2);
void ReverseDrapePoints(DrapePoint* points, int32_t count);
// Edges 1 and 3 swapped and every edge reversed: the shape runs the other way round.
void ReverseEdgeSet(DrapeEdgeSet* edges);
