// Knit S2's twins of the zoom target's rectangle, drawing and erasing.
#pragma once

#include "platform/types.h"

#include <cstdint>

Rect KnitS2GetZoomTargetRect(WindowHandle drawArea, int32_t x, int32_t y);
void KnitS2DrawZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                              int32_t bottom);
void KnitS2EraseZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                               int32_t bottom);
