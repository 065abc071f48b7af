// The "Repeat Factors" read-outs of the regular and the drop or shift repeat, and their panels.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The measurement unit's name for units 0 to 2, at (x offset x g_UiScaleX + left, y offset x
// g_UiScaleY + top); right and bottom are not read.
void DrawUnitLabel(DcHandle dc, int left, int top, int right, int bottom, int x, int y);
void DrawRepeatFactors(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
void DrawDropRepeatFactors(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom);

// The six values the regular read-out (drop 0) or the drop one shows: the factors across and
// down, the tile's width and height and the repeat's.
const char* RepeatFactorText(int drop, int index);

LRESULT RepeatPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT DropRepeatPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
