// The Smooth command: a panel with the level (1 to 4) and Go; each Go smooths the frame
// rectangle as one undo step, until the command ends.
#pragma once

#include "platform/types.h"

#include <cstdint>

LRESULT SmoothProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Also Group Colors' panel for its Smooth sub-command.
LRESULT SmoothPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintSmoothPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
