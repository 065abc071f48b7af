// The unit-step walk of a three-point curve's quadratic piece into a buffer, so that a driver can
// meter the piece's dots together before it stamps them.
#pragma once

#include "tools/curve_geometry.h"

#include <vector>

// A point of a piece's walk and its parameter along the piece.
struct CurveWalkDot {
    CurveVector p;
    double u;
};

// The dots the curve rasteriser visits along the piece in order: its start, then every unit
// step (x + 1, x - 1, y + 1, y - 1, the first that steps) until none does. The end point's own
// dot is not among them. *dots is emptied first.
void WalkCurvePiece(const QuadraticPiece& q, std::vector<CurveWalkDot>* dots);
