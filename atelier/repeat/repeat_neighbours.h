// The neighbour table of the registered repeat tile.
#pragma once

#include <cstdint>

// Rebuilds g_RepeatNeighbourTable for a registered position (right and bottom exclusive).
void BuildRepeatNeighbours(int32_t left, int32_t top, int32_t right, int32_t bottom);
