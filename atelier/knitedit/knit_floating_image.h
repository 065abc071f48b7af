// The floating image's preview at zoom levels 3 to 5 of Knit S1: each target cell shows the
// floating pixel with its read stitch and cell position (inside the shape, not of the
// transparent colour while transparency is on) or the drawing's pixel under it, never blended;
// flat blocks at level 3, stitch cells at 4 and 5. The floating previews' block signature: the
// visible part of the whole target (image pixels, right and bottom exclusive), cells cw x ch.
#pragma once

#include "knitedit/knit_tool_preview.h"
#include "platform/types.h"

#include <cstdint>

void KnitDrawFloatingImageCells(uint8_t* block, int32_t stride, const Rect& visible,
                                const Rect& whole, int32_t cw, int32_t ch, int32_t grid);
