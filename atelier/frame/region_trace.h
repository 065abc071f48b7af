// The contour method of the region-framing tools: a right-hand walk around a 4-connected region
// that writes the frame plane's edge marks, a hole check that walks again, and a fill between
// left-edge and right-edge marks. The plane's marks are the whole state: no stack, no queue.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Membership of a pixel already known to lie inside the image.
using RegionTest = int (*)(int32_t x, int32_t y);

// Frames the region of `in` around the seed (taken as a member) into g_FramePlane; the
// rectangle gets its box, right and bottom exclusive. With pollEsc the walk and the fill poll
// for Esc every few thousand steps and answer 0 when it came (plane and rectangle then hold a
// partial result); else 1.
int FrameRegionAt(int32_t seedX, int32_t seedY, Rect* rect, RegionTest in, int pollEsc);
