// The two window operations of every caret form: its line in the current colour, and the box
// under it copied back from the back buffer.
#pragma once

#include "platform/types.h"

// A one-pixel line from `from` to `to` (end point excluded).
void DrawTextCaretLine(WindowHandle window, Point from, Point to);
// Nothing without a back buffer or for an empty box.
void RestoreTextCaretBox(WindowHandle window, const Rect& box);
