// The Keyboard Shortcuts card: the dialog that lists the keys, and a tool that opens it.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kKeyboardShortcutsTemplate = 111;

// Focuses OK while open and gives the focus back to the window that had it.
intptr_t KeyboardShortcutsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                  LPARAM lParam);
// Opens the card over the main window on UM_COMMAND_START and ends its command at once.
LRESULT KeyboardShortcutsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
