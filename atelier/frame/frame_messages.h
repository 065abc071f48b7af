// Small helpers the frame tools share: messages to the main window, the warning box of a UI
// text, the wait cursor.
#pragma once

#include "platform/types.h"

#include <cstdint>

LRESULT SendToMain(uint32_t message, WPARAM wParam, LPARAM lParam);
// UM_REDRAW_VIEW with the view where it stands, to the main window.
void RedrawViewInPlace();
// The same straight to the Drawing Area.
void RedrawDrawAreaInPlace();
// UI text `number` in a task-modal warning box owned by the main window.
void WarnUiText(int number);
// Text 1: no frame is defined.
void WarnNoFrame();
// Shows the wait cursor; answers the cursor to put back.
CursorHandle ShowWaitCursor();
