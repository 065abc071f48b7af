// The quadrilateral-to-cell mapping of MapQuadPointToRect worked out once per grid cell: the
// same construction lines, expressed in the quadrilateral's own coordinates, so that carrying a
// pixel costs a few products instead of eight line intersections.
#pragma once

#include "drawarea/geometry_helpers.h"

#include <cstdint>

struct DrapeCellMap {
    PointD p0;
    // Lower-left triangle P0 P1 P2: X - P0 = a (P1 - P0) + b (P2 - P1).
    double lowerA[2], lowerB[2];
    // Upper-right triangle P0 P2 P3: X - P0 = alpha (P2 - P0) + beta (P3 - P0), and
    // X - P0 = gamma (P2 - P0) + delta (P3 - P2).
    double upperAlpha[2], upperBeta[2], upperGamma[2], upperDelta[2];
    // Side lengths |P1 - P0|, |P2 - P1|, |P3 - P0|, |P3 - P2|.
    double u, v, w, z;
    double left, right, bottom, top;
    int usable;
};

// q and quad as for MapQuadPointToRect; usable 0 when the quadrilateral is degenerate.
void PrepareDrapeCellMap(const PointD q[4], const PointD quad[4], DrapeCellMap* map);
// 1 with the cell point in *out when (x, y) lies inside the quadrilateral.
int MapDrapeCellPoint(const DrapeCellMap& map, double x, double y, PointD* out);
