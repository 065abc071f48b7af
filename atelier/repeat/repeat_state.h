// The registered repeat tile, as the renderers outline it.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct RepeatRegistration {
    Rect position;        // left -1 = none
    int32_t displayOn;    // Repeat Position Display: non-zero shows the tile's outline
    int32_t displayShown; // the display's second flag
};

constexpr int32_t kRepeatNeighbourCount = 9;

extern RepeatRegistration g_RepeatPosition;
// Entry 0 is the registered tile (right and bottom exclusive, left -1 = none), the others its
// neighbours.
extern Rect g_RepeatNeighbourTable[kRepeatNeighbourCount];
extern int32_t g_RepeatDropOn;
