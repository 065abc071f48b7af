// Knit S2's twins of the zoom target: the target view's size in the cells of its step (the fit
// view's target is the whole image; the small percentages size it as the normal mode does),
// drawn and erased on cell edges inside the image.
#pragma once

#include "platform/types.h"

#include <cstdint>

Rect KnitS2GetZoomTargetRect(WindowHandle drawArea, int32_t x, int32_t y);
void KnitS2DrawZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                              int32_t bottom);
void KnitS2EraseZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                               int32_t bottom);
