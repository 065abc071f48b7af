// The program's message box: a printf format, formatted into the shared buffer's scratch
// area (bounded, so long arguments are cut, never written past the buffer).
#pragma once

#include "platform/msgbox.h"
#include "platform/types.h"

#include <cstdint>

// Answers the box's result; 1 without a box when the format or the formatted text is
// empty. A UI text is passed as the argument of "%s", never as the format, unless the
// arguments given are the ones the text asks for.
int ShowMessageBox(WindowHandle owner, uint32_t style, const char* caption, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
