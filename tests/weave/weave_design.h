// Test designs: band lists and structures written straight into the live weave document, and
// the per-pixel rule every renderer must follow.
#pragma once

#include "shell/alloc.h"
#include "weave/weave_document.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

struct TestBand {
    uint32_t colour; // colour reference
    double yarns;
};

inline void WriteBands(WeaveBand* table, int32_t* count, const std::vector<TestBand>& bands) {
    std::memset(table, 0, sizeof(WeaveBand) * kMaxWeaveBands);
    for (size_t i = 0; i < bands.size(); ++i) {
        table[i].colour = bands[i].colour;
        table[i].yarns = bands[i].yarns;
    }
    *count = int32_t(bands.size());
}

inline void SetTestDesign(const std::vector<TestBand>& warp, const std::vector<TestBand>& weft,
                          const std::vector<uint8_t>& grid, int32_t gridWidth) {
    WeaveDocument& d = g_WeaveDocument;
    WriteBands(d.warpBands, &d.warpCount, warp);
    WriteBands(d.weftBands, &d.weftCount, weft);
    FreeBlock(d.structureGrid);
    d.structureGrid = static_cast<uint8_t*>(AllocQuiet(grid.size(), 0));
    std::memcpy(d.structureGrid, grid.data(), grid.size());
    d.structureWidth = gridWidth;
    d.structureHeight = int32_t(grid.size()) / gridWidth;
}

// The band over pixel p, found by walking the running sum from the start; -1 when the list
// gives that pixel no band.
inline int BandAt(const std::vector<TestBand>& bands, double density, double resolution, int repeat,
                  int32_t p) {
    double sum = 0;
    int32_t lastEdge = 0;
    for (size_t pass = 0; pass < 1000000; ++pass) {
        int32_t passStart = lastEdge;
        for (size_t k = 0; k < bands.size(); ++k) {
            double y = std::isfinite(bands[k].yarns) && bands[k].yarns > 0 ? bands[k].yarns : 0;
            sum += y;
            double edge = std::floor(sum / density * resolution + 0.5);
            if (double(p) < edge) return int(k);
            lastEdge = int32_t(std::fmin(edge, 1e9));
        }
        if (!repeat || lastEdge == passStart) return -1;
    }
    return -1;
}

struct ClothRule {
    std::vector<TestBand> warp, weft;
    std::vector<uint8_t> grid;
    int32_t gridWidth;
    double warpDensity = 1, weftDensity = 1, resolution = 1;
    int repeat = 0;
    int32_t cellWidth = 1, cellHeight = 1;
};

// Blue, Green, Red of cloth pixel x, y (y from the top): 0 where a list gives no band.
inline uint32_t ExpectedClothPixel(const ClothRule& r, int32_t x, int32_t y) {
    int32_t gridHeight = int32_t(r.grid.size()) / r.gridWidth;
    uint8_t cell = r.grid[size_t((y / r.cellHeight) % gridHeight) * size_t(r.gridWidth) +
                          size_t((x / r.cellWidth) % r.gridWidth)];
    int b = cell == 1 ? BandAt(r.weft, r.weftDensity, r.resolution, r.repeat, y)
                      : BandAt(r.warp, r.warpDensity, r.resolution, r.repeat, x);
    if (b < 0) return 0;
    uint32_t c = cell == 1 ? r.weft[size_t(b)].colour : r.warp[size_t(b)].colour;
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

inline uint32_t PixelAtBgr(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}
