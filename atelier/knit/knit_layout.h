// Placement of the Drawing Area and its rulers in the knit modes: at the cell levels the window
// is a whole number of cells.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The window's rectangle in the pane's parent for g_ZoomLevel; dpiX and dpiY are the screen's
// pixels per inch, which the fit views need.
Rect KnitDrawAreaRect(int32_t dpiX, int32_t dpiY);
// (w0, h0) and (x0, y0): the window's present size and position; (pw, ph): the pane's size.
void LayoutKnitDrawArea(WindowHandle window, int32_t w0, int32_t h0, int32_t pw, int32_t ph,
                        int32_t x0, int32_t y0, WindowHandle horizontalRuler,
                        WindowHandle verticalRuler, WindowHandle rulerUnit);
