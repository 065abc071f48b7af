// A kept copy of the layered composite over up to two image rectangles, for previews that
// read the same unchanged layers at every mouse move. A keeper frees it once the layers can
// change (a commit, the end of its tool).
#pragma once

#include "platform/types.h"

#include <cstdint>

// Makes `slot` (0 or 1) hold the composite over r (clipped to the image), recomposing only
// when r, the shown layers or the ground and background colours changed. A rectangle too
// large to keep leaves the slot empty.
void KeepLayeredComposite(int slot, Rect r);
// The kept composite of image row y over columns left .. left + count - 1, or null when no
// slot holds all of it.
const uint8_t* KeptLayeredRow(int32_t left, int32_t y, int32_t count);
void FreeKeptLayeredComposite();
