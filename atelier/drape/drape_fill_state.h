// What the pattern fill leaves for the Draping tool: where the pattern was placed, its tile in
// the flat plane, its quarter turn and scale, and the flat-plane position of every mapped pixel.
#pragma once

#include "platform/types.h"

#include <climits>
#include <cstdint>

// The pattern-sized rectangle centred on the placing click; left -1 = not placed.
extern Rect g_DrapeAnchorRect;
// The pattern's rectangle in the flat plane (inclusive).
extern Rect g_DrapeTileRect;
// 1 as read; 2, 3 and 4 each a further quarter turn.
extern int32_t g_DrapeQuarterTurn;
// Percent of the pattern's size that one tile takes across and down.
extern double g_DrapeTileScaleX;
extern double g_DrapeTileScaleY;
// Marks an entry that no fill mapped: -1 is a flat-plane position like any other.
constexpr int32_t kDrapeNotMapped = INT32_MIN;
// Per picture pixel two int32 (u, v), both kDrapeNotMapped where nothing was mapped; laid out like
// the picture (rows bottom-up), so a part beyond the working image maps too; null when the fill
// window is closed.
extern int32_t* g_DrapeTextureMap;
extern int32_t g_DrapeTextureMapWidth;
extern int32_t g_DrapeTextureMapHeight;

// A map of the picture's size with every entry -1; 0 after the allocation's message.
int AllocDrapeTextureMap();
void FreeDrapeTextureMap();
// The entry of picture point (x, y), or null outside the map.
int32_t* DrapeTextureMapAt(int32_t x, int32_t y);
// The mapped flat-plane point of picture point (x, y); 0 where nothing was mapped or the point
// lies outside the map.
int DrapeTextureMapEntry(int32_t x, int32_t y, Point* uv);
