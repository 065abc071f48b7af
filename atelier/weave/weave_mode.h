// Entering and leaving weaving mode, as the work-mode switch calls them, and the mode's
// command set.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

constexpr int32_t kWeavingCardCount = 1;

extern CommandSet WeavingCommandSet;

// The tool while weaving runs: UM_COMMAND_START enters the mode.
LRESULT WeavingModeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Back to work mode 0; repaint 1 asks for a redraw.
void LeaveWeaveMode(int32_t repaint);
