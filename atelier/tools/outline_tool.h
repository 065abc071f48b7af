// Outline: a band of the pen width in the current colour along the border of the clicked
// one-colour area, on the area's own side: round a motif when the click is on the background
// beside it, along the inside when the click is inside a shape. Each click is one undo level;
// Esc stops the work and leaves the image as it was.
//
// Rows are storage rows (0 the bottom row) and traced rectangles inclusive with top the lowest
// row, as the fill engine keeps them.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// The trace's marks in the frame plane: the border, and the area's pixels once filled.
constexpr uint8_t kOutlineBorderMark = 0x20;
constexpr uint8_t kOutlineAreaMark = 0x40;

LRESULT OutlineProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

// 1 when image pixel (x, y), y from the top, differs from the current colour; 0 for a point
// beside the image, which reads no pixel.
int DiffersFromCurrentColour(int32_t x, int32_t y);
// The whole work of one click at image point (x, y); `traced` gets the rectangle holding every
// mark set (left -1 when nothing was traced). 0 when Esc stopped it.
int OutlineAreaAtPoint(int32_t x, int32_t y, Rect* traced);

// Walks the area's border from the start of the seed's run, marking it; 0 on Esc.
int TraceOutlineBorder(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* traced);
int TraceOutlineBorder24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* traced);
// Marks every pixel of the traced area from its left edges to its right edges; 0 on Esc.
int FillOutlineSpans(uint8_t* plane, const Rect& traced);
// A pen square on every border pixel, painting only the area's pixels; 0 on Esc.
int PaintOutlineBand(uint8_t* image, uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans);
void PaintOutlineDot(int32_t x, int32_t row);
