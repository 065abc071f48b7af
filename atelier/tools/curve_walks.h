// The unit-step walk of a three-point curve's quadratic pieces, several pieces at once: each
// step waits on its square root and division, and the steps of different pieces do not depend
// on each other, so walking them in turn lets those overlap.
#pragma once

#include "tools/curve_geometry.h"

#include <cstddef>
#include <vector>

// A point of a piece's walk and its parameter along the piece.
struct CurveWalkDot {
    CurveVector p;
    double u;
};

// The dots the curve rasteriser visits along each piece in order: its start, then every unit
// step (x + 1, x - 1, y + 1, y - 1, the first that steps) until none does. The end point's own
// dot is not among them. *dots[i] is emptied and filled for pieces[i].
void WalkCurvePieces(const QuadraticPiece* pieces, std::vector<CurveWalkDot>* const* dots,
                     size_t count);
