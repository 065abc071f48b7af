// The outline walk round a marked region: from a seed, the walk goes counter-clockwise on the
// screen round the region's outer outline, keeping the region on its left, and marks each pixel
// with the bit of the side it is walked on. The Rotate write, the knit write and Reshape's
// walks share it with their own test bit and marks.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The bits ORed in on each side: down the left, right along the bottom, up the right, left
// along the top. A 0 marks nothing on that side.
struct TraceSideMarks {
    uint8_t side[4];
};
// The frame's edge marks: 0x10 left, 0x08 bottom, 0x04 right, 0x02 top.
extern const TraceSideMarks kFrameEdgeMarks;

// Planes of the image's size and row order; (x, r) is the seed with r counted from the bottom
// row. The walk starts at the leftmost pixel of the seed's run (the seed itself is not tested)
// and counts points outside the image as unmarked. out gets the box of the walked pixels:
// left and right the smallest and largest x, top and bottom the smallest and largest r, all
// inclusive. A walk round n pixels takes at most 4n steps; stepBound caps it. Esc is polled
// every few thousand steps. Answers 1 when the outline closed, 0 when Esc stopped it, the
// bound ran out or the seed lies outside the image.
int TraceMarkedRegion(const uint8_t* mask, uint8_t* mark, uint8_t testBit,
                      const TraceSideMarks& marks, int32_t x, int32_t r, int64_t stepBound,
                      Rect* out);
