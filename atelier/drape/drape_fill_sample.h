// One pattern tile at the current scale and what a mapped pixel shows: the pattern pixel of its
// flat-plane point, mixed with the picture by the transparency level (the fill pixel), and that
// fill composited over the picture with the part's base colour taken off.
#pragma once

#include "drawarea/geometry_helpers.h"
#include "platform/types.h"

#include <algorithm>
#include <cmath>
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

// Everything a fill pixel reads, taken from the tile and the fill settings once for a run of
// pixels: the wrap into the tile is then a multiply by the reciprocal of its sides, not a
// division per pixel.
struct DrapeSampler {
    int32_t left, top, width, height;
    double inverseWidth, inverseHeight;
    int drop, shift;
    int64_t dropRows, shiftColumns; // the offset of each next tile column (row)
    const int32_t* patternColumnOf;
    const int32_t* patternRowOf;
    const uint8_t* pattern;
    int32_t patternWidth, patternHeight;
    uint8_t* texels; // the texel cache when smoothing through it, else null
    DrapeTile tile;
    int32_t transparency;
    int blackIsClear; // "Turn Transparency On/Off" is on
};

// The sampler of a tile made by PrepareDrapeTile, at the current settings.
void PrepareDrapeSampler(const DrapeTile& tile, DrapeSampler* sampler);
// The average of the pattern pixels texel (tx, ty) covers, stored in the cache entry.
void AverageDrapeTexel(const DrapeTile& tile, int32_t tx, int32_t ty, uint8_t* texel);

// v = q x size + r with 0 <= r < size: the truncated product is off by at most a few units,
// which the steps put right.
inline int64_t DrapeFloorDivide(int64_t v, int32_t size, double inverse, int64_t* remainder) {
    int64_t q = int64_t(double(v) * inverse);
    int64_t r = v - q * size;
    while (r < 0)
        r += size, --q;
    while (r >= size)
        r -= size, ++q;
    *remainder = r;
    return q;
}

// Flat-plane point (u, v) wrapped into the tile, with the half drop or shift when it is on.
inline TilePoint DrapeSamplerTilePoint(const DrapeSampler& s, int32_t u, int32_t v) {
    int64_t dx = int64_t(u) - s.left, dy = int64_t(v) - s.top, rx, ry;
    if (s.drop) {
        dy -= DrapeFloorDivide(dx, s.width, s.inverseWidth, &rx) * s.dropRows;
        DrapeFloorDivide(dy, s.height, s.inverseHeight, &ry);
    } else if (s.shift) {
        dx -= DrapeFloorDivide(dy, s.height, s.inverseHeight, &ry) * s.shiftColumns;
        DrapeFloorDivide(dx, s.width, s.inverseWidth, &rx);
    } else {
        DrapeFloorDivide(dx, s.width, s.inverseWidth, &rx);
        DrapeFloorDivide(dy, s.height, s.inverseHeight, &ry);
    }
    return {int32_t(rx), int32_t(ry)};
}

// The last point wrapped along a row: neighbours lie a few units apart, so their remainders
// follow from the last one by an addition while it stays inside the tile.
struct DrapeWrapCursor {
    int started = 0;
    int64_t dx = 0, rx = 0, dy = 0, ry = 0;
};

inline int64_t DrapeStepRemainder(int started, int64_t d, int64_t lastD, int64_t lastR,
                                  int32_t size, double inverse) {
    int64_t r = lastR + (d - lastD);
    if (started && r >= 0 && r < size) return r;
    DrapeFloorDivide(d, size, inverse, &r);
    return r;
}

// DrapeSamplerTilePoint for the next point of a row.
inline TilePoint DrapeSamplerNextTilePoint(const DrapeSampler& s, DrapeWrapCursor& c, int32_t u,
                                           int32_t v) {
    if (s.drop || s.shift) return DrapeSamplerTilePoint(s, u, v);
    int64_t dx = int64_t(u) - s.left, dy = int64_t(v) - s.top;
    c.rx = DrapeStepRemainder(c.started, dx, c.dx, c.rx, s.width, s.inverseWidth);
    c.ry = DrapeStepRemainder(c.started, dy, c.dy, c.ry, s.height, s.inverseHeight);
    c.dx = dx, c.dy = dy, c.started = 1;
    return {int32_t(c.rx), int32_t(c.ry)};
}

inline const uint8_t* DrapeSamplerPattern(const DrapeSampler& s, TilePoint p) {
    if (s.texels) {
        uint8_t* texel =
            s.texels + (size_t(s.height - 1 - p.y) * size_t(s.width) + size_t(p.x)) * 4;
        if (!texel[3]) AverageDrapeTexel(s.tile, p.x, p.y, texel);
        return texel;
    }
    size_t row = size_t(s.patternHeight - 1 - s.patternRowOf[p.y]);
    return s.pattern + (row * size_t(s.patternWidth) + size_t(s.patternColumnOf[p.x])) * 3;
}

// The fill pixel (Blue, Green, Red) of tile point p over picture pixel `picture`: the pattern
// mixed with the picture by the transparency level.
inline void DrapeFillPixel(const DrapeSampler& s, TilePoint p, const uint8_t* picture,
                           uint8_t* fill) {
    const uint8_t* pattern = DrapeSamplerPattern(s, p);
    int32_t t = s.transparency;
    for (int c = 0; c < 3; ++c)
        fill[c] = t ? uint8_t((t * picture[c] + (100 - t) * pattern[c]) / 100) : pattern[c];
}

// picture + fill - base per channel, clamped; 0 (out untouched) for a black fill while
// "Turn Transparency On/Off" is on.
inline int CompositeDrapePixel(int blackIsClear, const uint8_t* picture, const uint8_t* fill,
                               const uint8_t* base, uint8_t* out) {
    if (blackIsClear && !fill[0] && !fill[1] && !fill[2]) return 0;
    for (int c = 0; c < 3; ++c)
        out[c] = uint8_t(std::clamp(int32_t(picture[c]) + fill[c] - base[c], 0, 255));
    return 1;
}
