// For tests: what a window shows on the screen, its child controls drawn over it in their
// stacking order, as the toolkit composes it.
#pragma once

#include "platform/types.h"

#include <vector>

struct TestPixels {
    int width = 0, height = 0;
    std::vector<Colour> colours; // rows from the top, MakeColour values
    Colour At(int x, int y) const { return colours[size_t(y) * size_t(width) + size_t(x)]; }
};

// The window's client area with everything drawn in it; false when the window is gone.
bool TestGrabClient(WindowHandle window, TestPixels* out);

// What the window's own surface holds, read pixel by pixel through a window DC, rows from the
// top: of the client rectangle `r`, or of the whole client area.
std::vector<Colour> TestSurfaceColours(WindowHandle window, const Rect& r);
std::vector<Colour> TestSurfaceColours(WindowHandle window);
