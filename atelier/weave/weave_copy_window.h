// The copy window: the copied bands float beside the cursor over the four band rulers, with a
// dashed insertion line in the Drawing Area at the boundary a click would paste at.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The copy window, null when none.
extern WindowHandle g_hWeaveCopyDrag;
// The window lies after the cursor (right of it or below it) when 1, before it when 0.
extern int32_t g_WeaveCopyDragAfter;
// Drawing Area rectangle of the insertion line now drawn; left -1 when none.
extern Rect g_WeaveInsertionLine;

// Yarns as screen pixels at the current zoom level: x 2, 4, 12, 20 at levels 2 to 5.
int32_t YarnsToZoomPixels(double yarns);
// Along the target list: the copied bands' whole yarns at the zoom, times the repeat factor.
int32_t WveCpyDragLength();
// Creates the window at the cursor and captures the mouse; null when it cannot.
WindowHandle CreateWveCpyDragWindow();
void DestroyWveCpyDragWindow();
LRESULT WveCpyDragWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The insertion line at the boundary nearest the screen point, the old one erased first.
void TrackInsertionLine(Point screen);
void EraseInsertionLine();
