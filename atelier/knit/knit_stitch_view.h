// The Knit S1 views: at zoom levels 4 and 5 every pixel is a cell of its stitch's picture, at
// level 3 a flat 4 x 3 cell.
#pragma once

#include <cstdint>

// Draws the image columns from `left` and the rows from `bottom` - 1 upwards into a 24-bit
// bottom-up display buffer of width x height pixels, `stride` pixels a row, the bottom image row
// in the buffer's first row of cells; `top` and `right` are not read. `palette` serves 8- and
// 16-bit images, which this build does not have.
void RenderKnitStitchView(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                          int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          const uint8_t* palette);
// The cell loop of both knit modes: cells of cw x ch from the cell drawers.
void RenderKnitCells(uint8_t* buffer, int32_t width, int32_t height, int32_t stride, int32_t left,
                     int32_t bottom, int32_t cw, int32_t ch);
void RenderKnitZoom3(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                     int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The colour of the image pixel at `pixel` and of the pixel one row below it on screen, packed
// Blue (low byte), Green, Red; black below the bottom row.
void GetPixelAndPixelBelow(const uint8_t* pixel, int32_t imageWidth, uint32_t* colour,
                           uint32_t* below);
