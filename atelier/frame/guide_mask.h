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
void ClearGuideMaskBoxes();
