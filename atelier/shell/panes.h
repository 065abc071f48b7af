// The panes of the main window whose own behaviour lives elsewhere: each is a window of its
// class that paints its background and answers its messages with 0 until its area plugs in.
// The Command Area and its FunctionStatusArea have their own files.
#pragma once

#include "shell/command_area.h"
#include "shell/function_status_area.h"

#include "platform/types.h"

#include <cstdint>

extern WindowHandle g_hDrawAreaPane; // the Drawing Area (drawarea/draw_area_window.h)
extern WindowHandle g_hColourBoxArea;
extern WindowHandle g_hCommandArea;
extern WindowHandle g_hFunctionStatusArea; // a child of the Command Area

WindowHandle CreateColourBoxArea(WindowHandle parent, int left, int top, int right, int bottom);

LRESULT ColourBoxAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
