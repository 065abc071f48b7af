// The Top Stitch panel in the FunctionStatusArea: the stitch parameters of the current style
// as boxes with held arrows; a change while the line is shown redraws its rubber band.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr uintptr_t TOP_STITCH_PANEL_TIMER = 105;

// The arrow held down: 2r - 1 up and 2r down for row r; 0 when none.
extern int32_t g_TopStitchPanelArrow;

LRESULT TopStitchPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintTopStitchPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom);
