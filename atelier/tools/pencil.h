// The Pencil: free-hand strokes in the current colour at the pen width, following the pen
// pressure of a stylus while Pressure Sensitive is on. Each stroke is one undo level.
#pragma once

#include "platform/types.h"

#include <cstdint>

// 1 while a stroke is in progress.
extern int32_t g_PencilDrawing;
extern Point g_PencilLastPoint;
// Pressure of the previous sample of a pressure stroke, 0 to 32; 0 without pressure.
extern int32_t g_PrevPressure;

LRESULT PencilProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Adds, fills (saving undo spans) and redraws one pen segment between two image points.
void DrawFreeHandSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
