// The registered repeat tile: its place, kind and percents, as the renderers and the repeat
// tools read them.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int32_t REPEAT_KIND_NORMAL = 0;
constexpr int32_t REPEAT_KIND_SHIFT = 1;
constexpr int32_t REPEAT_KIND_DROP = 2;

// Right and bottom exclusive; left -1 = nothing registered.
extern Rect g_RepeatPosition;
extern int32_t g_RepeatKind;
extern double g_RegisteredShiftPercent;
extern double g_RegisteredDropPercent;
// 1 while the Drawing Area outlines the registered tile.
extern int32_t g_RepeatPositionDisplayOn;

constexpr int32_t kRepeatNeighbourCount = 12;

// Entry 0 is the registered tile, the others its neighbour copies (right and bottom exclusive);
// an entry with left >= right is empty.
extern Rect g_RepeatNeighbourTable[kRepeatNeighbourCount];
// Repeat Drop: put-downs into the tile wrap over its edges and leave the image outside alone.
extern int32_t g_RepeatDropOn;
