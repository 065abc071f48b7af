// Type In Frame Dimensions: the frame's size typed in the measurement unit, its top-left corner
// at the first click of Define Rectangular Frame.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kFrameDimensionTemplate = 109;

void FrameDimensionCmd();
intptr_t InputFrameDimensionsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                     LPARAM lParam);
// A typed size in pixels for the current unit: the leading number (0 without one) converted
// and rounded half up.
int64_t TypedFramePixels(const char* text);
