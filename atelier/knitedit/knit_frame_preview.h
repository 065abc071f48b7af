// The knit floating frame's drag preview at zoom levels 3 to 5 of Knit S1: each target cell shows
// the float's pixel (framed, and not of the transparent colour while transparency is on) or the
// image's, never blended; flat 4 x 3 blocks at level 3, stitch pictures with the pixel's own
// stitch and value at 4 and 5. The renderers have the floating previews' block signature: the
// visible part of the whole target (image pixels, right and bottom exclusive), cells cw x ch.
#pragma once

#include "platform/types.h"

#include <cstdint>

void KnitDrawFloatingFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                const Rect& whole, int32_t cw, int32_t ch, int32_t grid);
void KnitDrawMirroredFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                const Rect& whole, int32_t cw, int32_t ch, int32_t grid);
void KnitDrawUpsideDownFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                  const Rect& whole, int32_t cw, int32_t ch, int32_t grid);
void KnitDrawUpsideDownMirroredFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                          const Rect& whole, int32_t cw, int32_t ch, int32_t grid);
