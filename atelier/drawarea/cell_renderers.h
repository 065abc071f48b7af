// Zoom levels 4 and 5: each image pixel as a cell of 12 x 12 or 20 x 20 window pixels, plain
// or inside a grid ring (grey outer, black inner).
#pragma once

#include <cstdint>

// Arguments as the zoomed renderers: the buffer, width x height window pixels, the image width,
// the stride in pixels and the image rectangle (right and bottom exclusive).
void RenderCellView12(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                      int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom);
void RenderCellView12Grid(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                          int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom);
void RenderCellView20(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                      int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom);
void RenderCellView20Grid(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                          int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom);
