// The frame tools' rubber band: the one-pixel outline of an image rectangle in the frame colour,
// clipped to the image, drawn straight onto the Drawing Area and wiped from its back buffer.
#pragma once

#include "platform/types.h"

#include <cstdint>

// (x1, y1) and (x2, y2) are opposite corner pixels, inclusive, in any order; nothing when x1 or
// x2 is -1 or no part of the rectangle lies in the image.
void DrawRubberBand(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// With the arguments of the DrawRubberBand call it takes away.
void EraseRubberBand(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
