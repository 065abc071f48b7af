// Flip Right & Over: the frame with a mirror copy to its right, an upside-down copy below and a
// half-turned copy diagonally below-right, framed as one 2 x 2 block, cut at the image's edges.
#pragma once

#include "platform/types.h"

#include <cstdint>

void CopyFlipRightOverCmd();

// A writer of the target (right and bottom exclusive) from the undo copies, (srcX, srcY) the
// source pixel at its top-left: WriteFloatingRows or a mode's twin.
using FloatingRowWriter = void (*)(int32_t srcX, int32_t srcY, const Rect& target, int mirrored,
                                   int upsideDown);
// The block over the current frame as one undo step: lift() copies the frame into the undo
// copies, write() makes the three turned parts; then the block is framed and the command ends.
void BuildFlipRightOverBlock(void (*lift)(), FloatingRowWriter write);
