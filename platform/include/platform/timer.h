// Window timers: WM_TIMER (wParam: the id) to the window each time the interval has
// passed and the queue is otherwise empty. A late timer gives one WM_TIMER, not a burst.
#pragma once

#include "platform/types.h"

constexpr int kMinimumTimerInterval = 10; // milliseconds; shorter intervals are raised

// Setting an existing (window, id) restarts it with the new interval. False for a null
// or destroyed window.
bool SetTimer(WindowHandle window, uintptr_t id, int intervalMs);
bool KillTimer(WindowHandle window, uintptr_t id);
