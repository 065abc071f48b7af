// Switching the work mode: a kind-6 record's target, and the messages that leave a mode from
// inside it. Each mode's subsystem enters and leaves the mode; the switch swaps the knit image
// set-up, installs the mode's command set and tells the Colour Box Area.
#pragma once

#include "platform/types.h"

#include <cstdint>

// After the running command ended. A mode other than the normal one is entered only from work
// mode 0, so that the normal image set-up is the one parked.
void SwitchWorkMode(WindowHandle commandArea, intptr_t target);
// UM_LEAVE_KNIT_MODE, in Knit S1 or S2: back to the normal set, leaving g_ToolProc and
// g_CurrentCommand to the sender, which installs its own tool next.
void LeaveKnitModeByMessage(WindowHandle commandArea);
// UM_LEAVE_WEAVE_MODE, in Weaving: back to the normal set and the default tool.
void LeaveWeaveModeByMessage(WindowHandle commandArea);
// Shut-down: leaves the current mode without repainting, so that the normal image set-up is
// installed again and the knit ones are parked for freeing.
void LeaveWorkModeAtShutDown();
