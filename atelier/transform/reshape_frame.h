// Reshape's apply: the framed content of the start rectangle mapped into the quadrilateral its
// marks outline, and the new frame traced round what was written.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Maps ReshapeSourceCopy's start rectangle `from` into the quadrilateral `to` whose edges carry
// 0x20; every written pixel gets 0x01. Answers the last pixel written, x -1 when none was.
Point ReshapeFrame(const Point from[4], const Point to[4]);
// Walks the boundary of the 0x01 region from the seed (x, image row y), giving its pixels the
// edge marks, at most four steps a pixel of the quadrilateral's box; answers the box of every
// 0x01 pixel in the quadrilateral's box (the seed is one), right and bottom exclusive.
Rect TraceReshapedFrame(int32_t x, int32_t y, const Point quad[4]);
// The pixels of g_FrameRect whose frame-plane byte is not 0 become background.
void ClearReshapedArea();
