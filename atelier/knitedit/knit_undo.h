// Knit undo: one level over the colour, stitch and value planes, saved span by span before
// they change, with the same row spans as the colour-only undo.
#pragma once

#include "drawarea/undo.h"

#include <cstdint>

// The stitch and value planes of a frame rectangle, rows bottom-up, (right - left) pixels a row;
// both null outside the knit modes.
struct FrameKnitCopy {
    uint8_t* stitch;
    uint8_t* value;
};

extern FrameKnitCopy g_FrameKnitCopy;

// Before columns left..right of image row y change in any plane, saves those not yet saved in
// this level and widens the row's entry.
void KnitSaveUndoRowSpan(RowSpanPair* entry, int32_t left, int32_t right, int32_t y);
// Saves every row of the three planes whole before a change that writes every colour and stitch
// pixel anew (and every value with rewritesValues 1): those planes trade buffers with their undo
// copies instead of being copied, so the caller then writes each of their pixels, copying from
// the undo copy what stays. With rewritesValues 0 the caller leaves the value plane alone, and
// its copy waits until a later save of the level or a revert needs it. Only while this level
// holds nothing yet and no layer shares the colour buffer; 0, saving nothing, otherwise.
int KnitSaveEveryRowForRewrite(int rewritesValues);
// After KnitSaveEveryRowForRewrite(0) and before any value is written: the caller rewrites every
// value after all, as if it had passed 1.
void KnitRewriteValuesToo();
// Columns left..right of image row y copied from each source into its plane.
void KnitRestoreSpanFromUndo(uint8_t* colour, const uint8_t* colourSource, uint8_t* stitch,
                             const uint8_t* stitchSource, uint8_t* value,
                             const uint8_t* valueSource, int32_t left, int32_t right, int32_t y);
// Undo and Redo alike: exchanges the recorded spans of the three planes, the frame plane and the
// header, then redraws.
void KnitSwapUndo();
// Throws away the changes of the current level; the caller redraws.
void KnitRevertToUndo();
// New copies of the rectangle's stitch and value planes into g_FrameKnitCopy; whoever takes
// them over frees them.
void CopyFrameKnitPlanes(int32_t left, int32_t top, int32_t right, int32_t bottom);
