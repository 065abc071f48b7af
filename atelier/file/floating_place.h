// Placing a floating image: the tool that shows it at the mouse, hung from one of five drag
// points that the key D cycles, and commits it with a left click; and the drag-point indicator
// panel that every placement tool shows.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Where the image is shown now (inclusive); left -1 = not shown yet.
extern Rect g_FloatPlaceRect;
extern int32_t g_FloatDragPoint;
// 1 while a placement runs that no command button started (the command-line image).
extern int32_t g_PlacingWithoutCommand;

// The rectangle of g_FloatSourceRect's size hung at image point (x, y), inside the image.
Rect PlaceFloatingRectAtDragPoint(int32_t x, int32_t y, int32_t dragPoint);

// The one-pixel band round g_FloatPlaceRect, drawn or taken back; hiding it for a pan also
// repaints the screen under the rectangle.
void DrawFloatPlaceBand(WindowHandle window);
void EraseFloatPlaceBand(WindowHandle window);
void HideFloatPlaceForPan(WindowHandle window);
// 1 with the image point under the cursor when the cursor lies in the window's client area.
int ImagePointUnderCursor(WindowHandle window, Point* point);

LRESULT PlaceFloatingImageProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT DragPointIndicatorProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintDragPointIndicator(WindowHandle window, DcHandle dc, int left, int top, int right,
                             int bottom);
