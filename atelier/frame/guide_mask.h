// The guide mask of Copy, Move and Alignment Lines.
#pragma once

#include "platform/types.h"

#include <cstdint>

// One byte per image pixel in the image's row order, w x (h + 1) bytes; 1 marks a pixel of a
// centring or alignment guide line. Null while no tool holds it.
extern uint8_t* g_GuideMask;
// Image rectangle (right and bottom exclusive, left -1 = empty) outside which the guide mask
// holds no 1: whoever marks the mask widens it, clearing empties it, so the fit view need not
// scan the whole mask.
extern Rect g_GuideMaskBounds;
