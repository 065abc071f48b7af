// Image refresh: the rectangle of the image shown again through the renderer of the zoom level.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

// The 24-bit buffer a refresh renders into: Blue, Green, Red, rows bottom-up, `stride` pixels a
// row. One buffer serves every refresh; it grows when a larger rectangle comes and is zeroed only
// when the kernel hands it over.
struct DisplayBuffer {
    uint8_t* bits;
    int32_t width;
    int32_t height;
    int32_t stride;
    size_t capacity;
};

extern DisplayBuffer g_DisplayBuffer;

// (width / 8) x 8 + 8 pixels: every row has 1 to 8 spare pixels.
int32_t DisplayStride(int32_t width);
// Makes g_DisplayBuffer hold width x height pixels and answers its bits.
uint8_t* ReserveDisplayBuffer(int32_t width, int32_t height);
// Reserves the buffer for the window's whole client area and has its pages handed over now, so
// that the first refresh does not wait for them (start-up, while the splash is shown).
void PrepareDisplayBufferFor(WindowHandle window);
void FreeDisplayBuffer();

// Renders image rectangle r (right and bottom exclusive; any rectangle, left -1 = none) at the
// current zoom level into g_DisplayBuffer. Answers 1 with the window rectangle it fills, 0 when
// no window pixel shows any of r.
int RenderImageRect(Rect r, Rect* windowRect);
// The single way the image reaches the screen after a change: renders r, copies it to the
// window and, while g_BackBufferSync is 1, into the back buffer.
void RefreshImageRect(WindowHandle window, Rect r);
// Copies the window area that shows image rectangle r into the back buffer.
void UpdateBackBufferRect(WindowHandle window, Rect r);
// The normal mode's forms, which Knit S2 keeps for its fit and small percentage views.
void RefreshPlainImageRect(WindowHandle window, Rect r);
void UpdatePlainBackBufferRect(WindowHandle window, Rect r);
// Copies g_DisplayBuffer to the window at `place` and, while g_BackBufferSync is 1, on into the
// back buffer.
void ShowDisplayBuffer(WindowHandle window, const Rect& place);
// Copies window area `area` (client coordinates) into the back buffer.
void CopyWindowToBackBuffer(WindowHandle window, const Rect& area);
