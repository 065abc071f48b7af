// The chip-sized window that carries the Current Color to a drop target until the next left
// click, or Esc.
#pragma once

#include "platform/types.h"

#include <cstdint>

inline constexpr char kColourDragClass[] = "ColourDrag";

// One chip of the card box (left, top, right, bottom), centred on the pointer; the owner is
// the main window, which routes the drop messages.
WindowHandle CreateColourDragWindow(WindowHandle owner, int left, int top, int right, int bottom);
LRESULT ColourDragWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// A black-framed rectangle filled with the colour (COLORREF).
void FillColourRect(DcHandle dc, int left, int top, int right, int bottom, uint32_t colour);
// A drag window's mouse move: centred on the pointer, the windows it uncovered repainted.
void FollowPointerWithDragWindow(WindowHandle window, LPARAM lParam);
// A one-pixel outline, no fill.
void DrawOutlineRect(DcHandle dc, const Rect& r, Colour colour);
// A visible popup of width x height centred on the pointer.
WindowHandle CreateChipDragWindow(const char* className, WindowHandle owner, int width, int height,
                                  void* createParam);
// Repaints the window at once; answers true for the next window.
bool UpdateWindowCallback(WindowHandle window, intptr_t context);
