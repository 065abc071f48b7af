// Copy and Move put-down: the floating frame written into the image at a target of its size, in
// one of four orientations, blended with what lies under it, as one undo step; afterwards the
// frame stands at the target. The frame's pixels and plane bytes go into the current undo
// level's copies first, so source and target may overlap in any way.
#pragma once

#include "platform/types.h"

#include <cstdint>

// 0..100: the share of the pixel underneath in every written pixel.
extern int32_t g_CopyBlendPercent;
// 1 while the lifts and row writers record their row spans for undo.
extern int32_t g_PutDownSavesUndo;

// One byte: the floating one at 100 - percent, the one under it at percent, rounded down.
inline uint8_t BlendChannel(uint8_t a, uint8_t b, int32_t percent) {
    return uint8_t((a * (100 - percent) + b * percent) / 100);
}
// BlendChannel of every pair at one percentage: entry a x 256 + b. Rebuilt when the percentage
// changes, so the hot loops look a blend up instead of dividing.
const uint8_t* BlendTable(int32_t percent);
// Packed 24-bit pixels, blue in the low byte: a the floating pixel, b the pixel under it.
uint32_t BlendRgbPercent(uint32_t a, uint32_t b, int32_t percent);

// The frame's rows into the undo copies with their plane bytes, the frame taken off the plane;
// Move's lift also leaves the background colour where the frame's pixels were.
void PutDownFrameRows();
void PutDownMoveFrameRows();

// Writes the target (image pixels, right and bottom exclusive) from the undo copies: (srcX,
// srcY) is the source pixel shown at the target's top-left; mirrored walks the source leftwards,
// upside down upwards. Framed pixels not of the transparent colour (when transparency is on) are
// blended in; every target plane byte takes its source byte, edge marks turned with it.
void WriteFloatingRows(int32_t srcX, int32_t srcY, const Rect& target, int mirrored,
                       int upsideDown);

// The eight put-downs at a target of the frame's size inside the image, right and bottom
// inclusive.
void PutDownCopy(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownCopyMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownCopyUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownCopyUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownMove(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownMoveMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownMoveUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom);
void PutDownMoveUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom);
