// The knit repeats: the regular repeat and the drop/shift repeat carry each tile pixel's colour,
// stitch and value together, in the Knit S1 previews at zoom levels 3 to 5 and in the commits.
// Tile phase, drop and shift come from the repeat's own mapping, so preview and commit agree.
#pragma once

#include "knitedit/knit_tool_preview.h"

#include <cstddef>
#include <cstdint>

// The source rules of the two previews over the current frame.
void KnitRepeatRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out);
void KnitRepeatAreaRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out);

// Inclusive target rectangles inside the image; one undo level each, and the target becomes the
// frame. The caller redraws.
void KnitCommitRepeat(int32_t left, int32_t top, int32_t right, int32_t bottom);
void KnitCommitRepeatArea(int32_t left, int32_t top, int32_t right, int32_t bottom);

// The frame rectangle of the three planes copied into their undo copies, so that writes that
// overlap the frame read it whole.
void KnitCopyFrameToUndo();
// The Repeated View's put-down of one piece: columns x rows from the undo copies at plane index
// `from` into the image planes at `to` (bottom-left pixels, rows upwards), where the frame plane
// at the source has 0x01 and the colour is not the transparent one.
void KnitCopyMaskedUndoRows(size_t from, size_t to, int32_t columns, int32_t rows);
