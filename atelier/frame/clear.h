// Clear: an eraser in the pen width while the left button is held, and the background colour
// inside the frame, outside it or over the whole image.
#pragma once

#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern int32_t g_EraserDown;
extern Point g_EraserLastPoint;

extern SubCommandTable<3> ClearSubCommands;
void FillClearSubCommands(CommandRecord* table);

LRESULT ClearProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// A segment of the pen width in the background colour, its spans saved for undo first.
void EraseAlongSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Each one undo step of the image rows it changes. A pixel counts as inside the frame when
// its frame-plane byte is not 0.
void ClearInsideFrame();
// Rows bottom - 1 up to top of the rectangle (right and bottom exclusive), each saved for undo:
// the pixels whose frame-plane byte is not 0 get the background colour.
void ClearMaskedRows(int32_t left, int32_t top, int32_t right, int32_t bottom);
void ClearOutsideFrame();
void ClearWholeDrawingArea();

void ClrIFCmd();
void ClrOFCmd();
void ClrWDACmd();
