// "Input Frame Dimensions": the Resize target typed in, by one of six options, growing right and
// down from the anchor.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kResizeDimensionsTemplate = 139;

void OpenResizeDimensionsDialog();
intptr_t ResizeFrameDimensionsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                      LPARAM lParam);

// The frame's size in the measurement unit, and a typed value of the unit in pixels.
double FrameWidthInUnit();
double FrameHeightInUnit();
double WidthToPixels(double value);
double HeightToPixels(double value);
// UI text of the unit's name.
int GetUnitName();
// The decimal number a typed text begins with (leading blanks skipped); 0 when none.
double ReadLeadingNumber(const char* text);
// The target of w x h pixels from the anchor; 0 after a beep when it would pass the image's
// right or bottom edge or is empty, else written with 1.
int ApplyTypedDimensions(double w, double h);
