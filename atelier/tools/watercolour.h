// Watercolour: softens the image under the pen, every pixel near the stroke replaced in place
// by the mean of its 3 x 3 block. The whole command is one undo level.
#pragma once

#include "platform/types.h"

#include <cstdint>

LRESULT WaterColourProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// One piece of a stroke between two image points.
void WatercolourStroke(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Softens the pixels of row y, columns left .. right (inside the image), within the reach of
// the piece that the last WatercolourStroke set.
void WatercolourRowSpan(int32_t left, int32_t right, int32_t y);
