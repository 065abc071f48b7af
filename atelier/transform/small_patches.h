// The patches of one exact colour inside a rectangle of the 24-bit image that are smaller than a
// threshold, found by runs along the rows.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr uint8_t kSmallPatchMark = 0x80;

// Sets kSmallPatchMark in g_UndoFramePlane on every pixel of `box` (image points, right and
// bottom exclusive, inside the image) whose patch inside the box has fewer than `threshold`
// pixels; patches are 8-connected with `diagonals`, else 4-connected. Other bits stay.
void MarkSmallPatches(const Rect& box, int32_t threshold, int diagonals);
