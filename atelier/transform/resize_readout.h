// The "% of Original" read-out of the Resize tool's panel: the target's size against the
// frame's, in percent and in the measurement unit.
#pragma once

#include "platform/types.h"

#include <cstdint>

void DrawResizeReadout(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
LRESULT ResizePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The six texts last drawn: width and height percent, source width and height, target width
// and height.
const char* ResizeReadoutText(int index);
