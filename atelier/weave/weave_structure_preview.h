// The preview square: a structure repeated in 3 x 3 pixel cells, white where the weft lies on
// top, black elsewhere, rows counted from the bottom edge so each repeat stands upright.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

constexpr int kStructurePreviewCell = 3;

// Fills a width x height Blue, Green, Red picture held bottom-up with `stride` bytes a row.
void FillStructurePreview(uint8_t* bits, int stride, int width, int height, const uint8_t* cells,
                          int32_t columns, int32_t rows);
// Draws the square with its top-left corner at (x, y); nothing for an empty grid.
void DrawStructurePreviewSquare(DcHandle dc, int x, int y, int width, int height,
                                const uint8_t* cells, int32_t columns, int32_t rows);
