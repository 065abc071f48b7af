// The stitch view of the knit modes: at zoom levels 4 and 5 every pixel is drawn as a cell of
// the stitch pictures' size.
#pragma once

#include <cstdint>

// Draws image rectangle (left, top, right, bottom; right and bottom exclusive, inside the image)
// into a 24-bit bottom-up display buffer of width x height pixels, `stride` pixels a row: one
// cell per pixel at the stitch-picture size of the current zoom level (8 x 5 at level 4,
// 20 x 13 at level 5), the rectangle's bottom row in the buffer's first row of cells. Other
// levels draw nothing. `palette` is the image's colour table, not read at 24 bits.
void RenderKnitStitchView(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                          int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          const uint8_t* palette);
