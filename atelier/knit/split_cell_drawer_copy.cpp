#include "knit/split_cell_drawer_copy.h"

#include <cstring>

namespace {

void CopyCellBaseline(const uint8_t* tiled, int32_t cellBytes, int32_t height, uint8_t* cell,
                      int32_t stride, int32_t count) {
    const int32_t tiledBytes = TiledRowBytes(cellBytes);
    for (int32_t r = 0; r < height; ++r, tiled += tiledBytes) {
        uint8_t* row = cell + int64_t(r) * stride;
        for (int32_t k = 0; k < count; ++k)
            std::memcpy(row + int64_t(k) * cellBytes, tiled, size_t(cellBytes));
    }
}

} // namespace

int32_t TiledRowBytes(int32_t cellBytes) {
    // A cell of 64 bytes or more repeats once: no division per run.
    if (cellBytes >= 64) return cellBytes * 2;
    return (cellBytes + 64 + cellBytes - 1) / cellBytes * cellBytes;
}

void TileCellRows(uint8_t* tiled, int32_t cellBytes, int32_t height) {
    const int32_t tiledBytes = TiledRowBytes(cellBytes);
    for (int32_t r = 0; r < height; ++r, tiled += tiledBytes)
        for (int32_t at = cellBytes; at < tiledBytes; at += cellBytes)
            std::memcpy(tiled + at, tiled, size_t(cellBytes));
}

void CopyCellAcross(const uint8_t* tiled, int32_t cellBytes, int32_t height, uint8_t* cell,
                    int32_t stride, int32_t count) {
    CopyCellBaseline(tiled, cellBytes, height, cell, stride, count);
}
