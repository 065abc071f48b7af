// For tests: what the toolkit paints of a window, as a designer sees it on the screen.
#pragma once

#include "platform/types.h"

#include <vector>

// The window's client area as the toolkit paints it, controls' own drawing included, row by
// row from the top; empty when the window is gone. `size` gets its width and height.
std::vector<Colour> TestGrabPixels(WindowHandle window, Size* size = nullptr);
