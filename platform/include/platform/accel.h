// Accelerator tables: keys turned into WM_COMMAND before the key is dispatched.
//
// Resource data (kResourceAccelerators) is text, one entry a line, '#' starting a comment:
//   <key>, <command>[, <flag>]...
// <key> is a virtual-key name (VK_F1, VK_ESCAPE, VK_ADD, ...), a number, or a character in
// double quotes ("+", "A"). <command> is a number 0..65535. Flags: VIRTKEY (the key is a
// virtual key; "A" then means the A key), ASCII (the default: the key is the character of
// a WM_CHAR), CONTROL, SHIFT, ALT (virtual keys only: the modifiers must be exactly these),
// NOINVERT (accepted, no effect).
#pragma once

#include "platform/types.h"

#include <cstddef>

// Null with a reason ("line <n>: <why>") when the text is malformed.
AccelHandle ParseAcceleratorTable(const char* text, size_t size, char* error, size_t errorSize);
// Loaded tables are shared and live until shutdown; null when missing or malformed.
AccelHandle LoadAcceleratorTable(ModuleHandle module, int id);
AccelHandle LoadAcceleratorTableByName(ModuleHandle module, const char* name);
void DestroyAcceleratorTable(AccelHandle table); // parsed tables only

// When the message is a key of the table, sends WM_COMMAND (wParam: command, 1) to
// `window` and answers true: the caller then does not translate or dispatch the message.
bool TranslateAcceleratorMessage(WindowHandle window, AccelHandle table, const Message* message);
