// The band Copy panel: the repeat factor with its arrows (held, they step every 150 ms), and with
// Reflect Copy the choice between keeping the overall size and keeping the number of yarns.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kMaintainSizeButton = 100, kMaintainYarnsButton = 101;

LRESULT WeaveCopyPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT WeaveReflectCopyPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
void DrawWeaveCopyPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom);
void DrawWeaveReflectCopyPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                               int bottom);
// One step of the repeat factor (+1 or -1) within 1 to 10; 0 after a beep at a limit.
int StepWeaveRepeatFactor(int step);
