// The guide mask of Copy, Move and Alignment Lines.
#pragma once

#include "platform/types.h"

#include <cstdint>

// One byte per image pixel in the image's row order, w x (h + 1) bytes; 1 marks a pixel of a
// centring or alignment guide line. Null while no tool holds it.
extern uint8_t* g_GuideMask;

// Image rectangles (right and bottom exclusive) outside which the guide mask holds no 1, so
// that the fit view scans the guide lines and not the box around them: whoever marks the mask
// adds the box of what it marked, and a fresh or cleared mask empties the list. Past the limit
// the boxes merge into one.
constexpr int32_t kGuideMaskBoxLimit = 8;
struct GuideMaskBoxes {
    int32_t count;
    Rect boxes[kGuideMaskBoxLimit];
};
extern GuideMaskBoxes g_GuideMaskBoxes;

void AddGuideMaskBox(const Rect& box);
// Zeroes the whole mask and its boxes and redraws the view.
void ClearGuideMask();
void ClearGuideMaskBoxes();

// A dashed guide line in the mask, dashes starting at the smaller coordinate: 10 bytes set,
// then 5 skipped and 11 set over and over. x0 = x1 gives a vertical line in column x0 over rows
// min(y0, y1) .. min(max(y0, y1), h - 1), else a horizontal one in row min(y0, h - 1) over
// columns min(x0, x1) .. max(x0, x1); each clipped to the image. The line's box joins the
// mask's boxes.
void DrawDashedGuideLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Clears the same range, gaps included.
void EraseDashedGuideLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
