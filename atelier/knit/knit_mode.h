// Entering and leaving Knit S1 mode, as the work-mode switch calls them, and the mode's
// command set.
#pragma once

#include "shell/command_records.h"

#include <cstdint>

constexpr int32_t kKnitS1CardCount = 2;

// 1 until Knit S1 is entered the first time: the knit image set is then allocated anew.
extern int32_t g_KnitMode1Pending;
extern CommandSet KnitS1CommandSet;

// After the knit image set-up is installed.
void EnterKnitMode1();
// After the normal image set-up is back; repaint 1 asks for a redraw.
void LeaveKnitMode1(int32_t repaint);
// Shut-down: frees Knit S1's parked image set unless the mode was never entered.
void FreeKnitMode1Image();
