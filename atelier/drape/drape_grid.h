// A part's grid built from its basic shape and the segments drawn across it: row curves along
// edge 0 and column curves along edge 3, blended between the boundaries they lie between.
#pragma once

#include "drape/drape_state.h"

#include <cstdint>
#include <vector>

using DrapeLine = std::vector<DrapePoint>;

// Committed segments of the current part with the direction.
int32_t CountDrapeSegments(int32_t direction);
// Reverses each committed segment of the current part that runs the wrong way.
void OrientDrapeSegments();
// Indices of the direction's segments ordered along the reference edge; 0 when a segment's
// first piece misses it.
int OrderDrapeSegments(int32_t direction, std::vector<int32_t>* order);
// One interior grid curve of n points between boundaries b0 and b1, c of x along the
// reference; empty when x is not positive.
DrapeLine BlendGridCurve(const DrapeLine& s0, const DrapeLine& s2, const DrapeLine& b0,
                         const DrapeLine& b1, int32_t n, double c, double x);
// Builds the current part's grid of columns x rows cells; 0 keeps the old grid.
int BuildDrapeGrid(int32_t columns, int32_t rows);
