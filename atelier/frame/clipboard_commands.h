// Copy to Clipboard and Paste from Clipboard: the frame's pixels go to the desktop clipboard as
// an image; the clipboard's image floats at the mouse and a click puts it down as the frame.
#pragma once

#include "platform/types.h"

#include <cstdint>

LRESULT PutClipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT GetClipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
