// What the pattern fill leaves for the Draping tool: where the pattern was placed, its tile in
// the flat plane, its quarter turn and the flat-plane position of every mapped pixel.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The pattern-sized rectangle centred on the placing click; left -1 = not placed.
extern Rect g_DrapeAnchorRect;
// The pattern's rectangle in the flat plane (inclusive).
extern Rect g_DrapeTileRect;
// 1 as read; 2, 3 and 4 each a further quarter turn.
extern int32_t g_DrapeQuarterTurn;
// Per pixel two int16 (u, v), both -1 where nothing was mapped; rows bottom-up, null when the
// fill window is closed.
extern int16_t* g_DrapeTextureMap;
extern int32_t g_DrapeTextureMapWidth;
extern int32_t g_DrapeTextureMapHeight;

// The mapped flat-plane point of image point (x, y); 0 where nothing was mapped or the point
// lies outside the map.
int DrapeTextureMapEntry(int32_t x, int32_t y, Point* uv);
