// UI metrics that follow the screen size, the UI font, and the main window's pane layout.
#pragma once

#include "platform/types.h"

#include <cstdint>

extern int32_t g_ScreenSizeClass; // 0 below 600 lines, 1 below 768, 2 below 1024, else 3
extern double g_UiScaleX;         // screen width / 1024
extern double g_UiScaleY;         // screen height / 768
extern int32_t g_UiFontHeight;    // 8, 10, 12 or 16 by class
extern FontHandle g_hUiFont;

// Sets the class, the scales and the font height from a screen size.
void SetUiMetrics(int32_t screenWidth, int32_t screenHeight);
// A horizontal or vertical length in units of a 1024 x 768 screen, truncated toward zero.
int32_t ScaleX(double units);
int32_t ScaleY(double units);

// Creates g_hUiFont from the metrics and g_UiCharSet; deletes any previous one.
void CreateMainUiFont();
void DeleteMainUiFont();
// New fonts equal to g_hUiFont (the second underlined); the caller deletes them.
FontHandle CreateUiFont();
FontHandle CreateUnderlinedUiFont();

struct PaneRects {
    Rect drawArea;
    Rect statusArea;
    Rect colourBoxArea;
    Rect commandArea;
};
// The four panes of a main-window client rectangle with the current metrics.
PaneRects ComputePaneRects(const Rect& client);
