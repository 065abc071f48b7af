// Stand-in tool procedure for commands whose subsystem is not built yet.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Accepts UM_COMMAND_START and UM_COMMAND_END (answers 0, so the end is never refused) and
// does nothing else; every record that points here gets its real procedure later.
LRESULT PendingCommandProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
