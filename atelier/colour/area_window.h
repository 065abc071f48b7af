// The windows that colour commands open over the Command Area's lower fixed area.
#pragma once

#include "platform/types.h"

// Registers the class once (arrow cursor, light grey background, double clicks, redraw on
// resize) and has the main window create the window over the area; null when it cannot.
WindowHandle CreateLowerAreaWindow(WindowHandle owner, const char* className, WindowProc proc);
// WM_PAINT: the painter on the paint context.
LRESULT PaintWithPainter(WindowHandle window, void (*painter)(WindowHandle, DcHandle));
