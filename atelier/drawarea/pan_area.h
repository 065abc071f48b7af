// A small floating overview of the image: a thumbnail with the visible part outlined, six
// zoom-level buttons, and clicks or drags on the thumbnail that move the view.
#pragma once

#include "platform/types.h"

// Thumbnail placement in the window's client area.
constexpr int kPanThumbLeft = 15;
constexpr int kPanThumbTop = 17;
constexpr int kPanThumbWidth = 168;
constexpr int kPanThumbHeight = 221;

// The window owned by `owner` at (left, top) to (right, bottom); null when its class cannot
// be registered.
WindowHandle CreatePanArea(WindowHandle owner, int left, int top, int right, int bottom);
LRESULT PanAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The image point under thumbnail point (x, y) of the client area.
Point PanThumbToImagePoint(int x, int y);
