// Auto Frame: a click frames the 4-connected region of the clicked colour with all it encloses;
// further clicks add their colours to the region's set. Key A frames one colour at once.
#pragma once

#include "fill/colour_set.h"
#include "platform/types.h"

#include <cstdint>

// Sets of kColourSetBytes: one bit per 24-bit colour, as the multi-single colour set.
extern uint8_t* g_AutoFrameColours;
extern Point g_AutoFrameSeed;
extern uint8_t* g_AutoFrameOldPlane;
extern Rect g_AutoFrameOldRect;

int IsAutoFrameColour(const uint8_t* set, uint32_t key);
void AddAutoFrameColour(uint8_t* set, uint32_t key);
// The key of image pixel (x, y).
uint32_t ImageColourKey(int32_t x, int32_t y);

// The region of the current colour set around the seed, into the current plane and the
// rectangle; 0 when Esc stopped it.
int AutoFrameRegion(int32_t seedX, int32_t seedY, Rect* rect);
// The one-colour region under Drawing Area point (x, y) becomes the frame as one undo step; a
// point outside the image frames nothing.
void AutoFrameAtPoint(int32_t x, int32_t y);

LRESULT ExtractColourProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
