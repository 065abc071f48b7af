// The Top Stitch and Stitch Curve panels in the FunctionStatusArea: the stitch parameters as
// boxes with held arrows (Stitch Curve always the Dotted ones); a change while a rubber band is
// shown redraws it.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr uintptr_t TOP_STITCH_PANEL_TIMER = 105;
constexpr uintptr_t STITCH_CURVE_PANEL_TIMER = 101;

// The arrow held down: 2r - 1 up and 2r down for row r; 0 when none.
extern int32_t g_TopStitchPanelArrow;
extern int32_t g_StitchCurvePanelArrow;

LRESULT TopStitchPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintTopStitchPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom);
LRESULT StitchCurvePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintStitchCurvePanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom);
