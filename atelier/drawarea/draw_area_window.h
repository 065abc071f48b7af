// The Drawing Area window: shows the working image, zooms and pans, and hands every message it
// does not finish to the running tool (g_ToolProc).
#pragma once

#include "platform/types.h"

#include <cstdint>

// 1 while a right-button pan runs (timer 100 active, mouse captured).
extern int32_t g_PanRunning;

// Registers "DrawArea" and creates the window at (left, top) .. (right, bottom); null on failure.
WindowHandle CreateDrawArea(WindowHandle parent, int left, int top, int right, int bottom);
void InitDrawAreaView(WindowHandle window);
LRESULT DrawAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
