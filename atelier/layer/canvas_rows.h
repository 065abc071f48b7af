// Rows of the 32-bit drawing canvases the object renders use: packed into 24-bit layer rows.
// The canvases' fourth bytes are whatever drawing left there; only colour bytes are read.
#pragma once

#include <cstdint>

// Blue, Green, Red of `width` canvas pixels at src into 3 x width bytes at dst; no byte past
// them is written.
void PackCanvasRow(const uint32_t* src, uint8_t* dst, int32_t width);
// The same, leaving the `width` canvas pixels black.
void PackAndClearCanvasRow(uint32_t* src, uint8_t* dst, int32_t width);
// The portable form, kept beside the chosen one for tests.
void PackCanvasRowPlain(const uint32_t* src, uint8_t* dst, int32_t width);
// The lit pixels (any colour byte not 0) of `width` canvas pixels at src into the 24-bit row
// at dst; black ones leave dst as it is. The canvas row is left black.
void OverlayCanvasRow(uint32_t* src, uint8_t* dst, int32_t width);
// The first pixel of src[from, to) with any colour, or `to`.
int32_t FirstLitPixel(const uint32_t* src, int32_t from, int32_t to);
