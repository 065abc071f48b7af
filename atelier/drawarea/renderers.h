// Renderers of the fit, percentage, 1:1, 2x and 4x views: image pixels into the display buffer.
#pragma once

#include <cstdint>

// Display buffer layout: Blue, Green, Red, rows bottom-up (row 0 is the bottom row of the
// window rectangle), `stride` pixels a row, at least one spare pixel after `width` so that
// pixels may be stored as 4-byte words. The renderers write every one of the first `width`
// pixels of each row and nothing outside the rows.

// Fit and percentage views. windowLeft and windowRow are the rectangle's left column and bottom
// row in the tables' coordinates (row counted from the bottom of the view area); the tables are
// those of row mode 2.
void RenderFitView(const uint8_t* imageBits, uint8_t* buffer, int32_t windowLeft, int32_t windowRow,
                   int32_t width, int32_t height, int32_t stride, const uint32_t* columnTable,
                   const uint32_t* rowTable);

// Levels 1, 2 and 3: image rectangle (left, top, right, bottom; right and bottom exclusive, inside
// the image) scaled by 1, 2 or 4 into width x height window pixels.
void RenderView1x(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                  int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom);
void RenderView2x(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                  int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom);
void RenderView4x(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                  int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom);
