/*
 * Prepares the colour and structure lookups for a cloth of a given size, then writes it row by row
 * as three bytes a pixel. BuildClothMaps must succeed before WriteClothRow is called, and
 * FreeClothMaps releases the four arrays afterwards. The rows still read the structure grid from
 * g_WeaveDocument, so the design must not change between building and writing.
 */
#include "weave/weave_cloth_rows.h"

#include "drawarea/image_buffers.h"
#include "shell/alloc.h"
#include "weave/weave_document.h"
#include "weave/weave_layout.h"

int BuildClothMaps(ClothMaps* maps, int32_t width, int32_t height, int realSize, int repeat,
                   int realCells) {
    const WeaveDocument& d = g_WeaveDocument;
    *maps = {};
    maps->width = width, maps->height = height;
    maps->warpColours = static_cast<uint32_t*>(AllocOrWarn(size_t(width) * 4, 0));
    maps->columnCells = static_cast<int32_t*>(AllocOrWarn(size_t(width) * 4, 0));
    maps->weftColours = static_cast<uint32_t*>(AllocOrWarn(size_t(height) * 4, 0));
    maps->rowCells = static_cast<int32_t*>(AllocOrWarn(size_t(height) * 4, 0));
    if (!maps->warpColours || !maps->columnCells || !maps->weftColours || !maps->rowCells) {
        FreeClothMaps(maps);
        return 0;
    }
    // With realSize 0 the resolution and both layout densities become 1, which gives the one pixel
    // a yarn.
    double resolution = realSize ? double(g_Resolution) : 1;
    double warpDensity = realSize ? d.warpDensity : 1, weftDensity = realSize ? d.weftDensity : 1;
    LayOutWeaveBands(d.warpBands, d.warpCount, warpDensity, resolution, repeat, maps->warpColours,
                     width);
    LayOutWeaveBands(d.weftBands, d.weftCount, weftDensity, resolution, repeat, maps->weftColours,
                     height);
    int32_t cellWidth = realCells ? WeaveCellPixels(resolution, d.warpDensity) : 1;
    int32_t cellHeight = realCells ? WeaveCellPixels(resolution, d.weftDensity) : 1;
    FillStructureIndex(maps->columnCells, width, cellWidth, d.structureWidth);
    FillStructureIndex(maps->rowCells, height, cellHeight, d.structureHeight);
    return 1;
}

void WriteClothRow(const ClothMaps& maps, int32_t y, uint8_t* out) {
    const WeaveDocument& d = g_WeaveDocument;
    // The grid is stored row after row: with a structure 8 wide, structure row 3 starts at byte
    // 24.
    const uint8_t* grid = d.structureGrid + size_t(maps.rowCells[y]) * size_t(d.structureWidth);
    const uint32_t weft = maps.weftColours[y];
    const uint32_t* warp = maps.warpColours;
    const int32_t* cells = maps.columnCells;
    for (int32_t x = 0; x < maps.width; ++x, out += 3) {
        // A cell of 1 shows the weft yarn on top; any other value shows the warp.
        uint32_t c = grid[cells[x]] == 1 ? weft : warp[x];
        // The low byte goes out first, so 0x112233 is written as 0x33, 0x22, 0x11.
        out[0] = uint8_t(c), out[1] = uint8_t(c >> 8), out[2] = uint8_t(c >> 16);
    }
}

void FreeClothMaps(ClothMaps* maps) {
    FreeBlock(maps->warpColours);
    FreeBlock(maps->weftColours);
    FreeBlock(maps->columnCells);
    FreeBlock(maps->rowCells);
    *maps = {};
}
