// One pattern tile at the current scale and what a mapped pixel shows: the pattern pixel of its
// flat-plane point, mixed with the picture by the transparency level (the fill pixel), and that
// fill composited over the picture with the part's base colour taken off.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The texel cache of a smoothed tile is bounded so that no typed scale can exhaust memory.
constexpr int64_t kMaxDrapeTexels = int64_t(64) << 20; // 256 MB of 4-byte texels

// The tile rectangle scaled about its centre, at least one pixel each way.
struct DrapeTile {
    int32_t left, top, right, bottom; // inclusive
    int32_t width, height;
    int32_t patternWidth, patternHeight; // the tile rectangle's size: the pattern's
};

// Tile sides of the tile rectangle at the scales; 0 when the tile would break the texel bound.
int DrapeTileSize(Rect tileRect, double scaleX, double scaleY, int32_t* width, int32_t* height);
// The tile of g_DrapeTileRect at g_DrapeTileScaleX/Y, with its pattern-column tables and, when
// smoothing is on, a texel cache of its size; 0 when the scale breaks the bound.
int PrepareDrapeTile(DrapeTile* tile);
// The cache and tables go with the fill window.
void ReleaseDrapeTile();

// The fill pixel (Blue, Green, Red) of flat-plane point (u, v) over picture pixel `picture`.
void DrapeFillPixel(const DrapeTile& tile, int32_t u, int32_t v, const uint8_t* picture,
                    uint8_t* fill);
// picture + fill - base per channel, clamped; 0 (out untouched) for a black fill while
// "Turn Transparency On/Off" is on.
int CompositeDrapePixel(const uint8_t* picture, const uint8_t* fill, const uint8_t* base,
                        uint8_t* out);
