// The Show User Manual command: the manual opens in the desktop's PDF viewer.
#pragma once

#include "shell/program_texts.h"

#include "platform/types.h"

#include <cstdint>

// Under the program folder.
constexpr const char* kManualFile = "manual/Atelier Manual Ver1 4th Edition.pdf";

// On UM_COMMAND_START opens the manual and minimises the main window, so that the viewer
// is in front; it stays the running command until another starts.
LRESULT ShowManualProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
