// What a window shows, read back pixel by pixel through a window DC.
#pragma once

#include "drawarea/draw_area.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

inline Colour WindowPixel(WindowHandle window, int x, int y) {
    DcHandle dc = GetWindowDc(window);
    Colour c = GetPixelColour(dc, x, y);
    ReleaseWindowDc(window, dc);
    return c;
}

// The bounds of the client pixels of `window` that differ from the Drawing Area's back buffer;
// empty when none does.
inline Rect BackBufferDifferences(WindowHandle window) {
    Rect client, d = {0, 0, 0, 0};
    GetClientRect(window, &client);
    DcHandle dc = GetWindowDc(window);
    DcHandle back = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(back, g_hBackBuffer);
    bool any = false;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            if (GetPixelColour(dc, x, y) == GetPixelColour(back, x, y)) continue;
            d = any ? Rect{std::min(d.left, x), std::min(d.top, y), std::max(d.right, x + 1),
                           std::max(d.bottom, y + 1)}
                    : Rect{x, y, x + 1, y + 1};
            any = true;
        }
    }
    SelectObject(back, previous);
    DeleteDc(back);
    ReleaseWindowDc(window, dc);
    return d;
}
