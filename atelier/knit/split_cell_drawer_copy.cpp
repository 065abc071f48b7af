#include "knit/split_cell_drawer_copy.h"

#include <algorithm>
#include <cstring>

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
    const int32_t tiledBytes = TiledRowBytes(cellBytes);
    const size_t length = size_t(cellBytes) * size_t(std::max(count, 0));
    const size_t tiledCells = size_t(tiledBytes / cellBytes) * size_t(cellBytes);
    // Each row starts with the whole cells of its tiled row, then doubles what it holds: few
    // long copies instead of one per cell.
    for (int32_t r = 0; r < height; ++r, tiled += tiledBytes) {
        uint8_t* row = cell + int64_t(r) * stride;
        size_t done = std::min(length, tiledCells);
        std::memcpy(row, tiled, done);
        for (size_t n; done < length; done += n) {
            n = std::min(done, length - done);
            std::memcpy(row + done, row, n);
        }
    }
}
