// The Knit S1 stitch cell at the cell levels, as the zoom target measures it.
#pragma once

#include <cstdint>

// The built-in jersey stitch picture's size at level 4 or 5 (answers 1), else 0 and 0 x 0.
int KnitS1CellSize(int32_t level, int32_t* width, int32_t* height);
