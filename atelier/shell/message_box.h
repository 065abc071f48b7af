// The program's message box: a printf format, formatted into the shared buffer's scratch
// area (bounded, so long arguments are cut, never written past the buffer).
#pragma once

#include "platform/msgbox.h"
#include "platform/types.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// Answers the box's result; 1 without a box when the format or the formatted text is
// empty. A UI text is passed as the argument of "%s", never as the format, unless the
// arguments given are the ones the text asks for.
int ShowMessageBox(WindowHandle owner, uint32_t style, const char* caption, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Shows UI text number `text` with its "%s" replaced by `insert` (a folder, a size); the
// text's own bytes are never taken as a format.
int ShowUiTextMessage(WindowHandle owner, uint32_t style, int text, const std::string& insert);
// UI text number `text` with its "%s" marks replaced in order by the inserts; marks beyond
// them stay as they are.
std::string UiTextWithInserts(int text, std::initializer_list<std::string> inserts);
