// Drawing one knit cell into a 24-bit bottom-up buffer: a stitch picture shaded in the yarn
// colour, with the grid state's border. Colours are packed Blue (low byte), Green, Red. Writes
// the drawers test are skipped at or beyond `end`.
#pragma once

#include "knit/stitch_picture.h"

#include <cstdint>

// Stitch pixels at their place, see-through pixels at their place + maskOffset (the cell above).
void DrawStitchPicture(const StitchPicture& picture, uint8_t* cell, const uint8_t* end,
                       int32_t stride, int32_t maskOffset, uint32_t colour);
// Only the see-through pixels, at their own place.
void DrawStitchPictureMasked(const StitchPicture& picture, uint8_t* cell, const uint8_t* end,
                             uint32_t colour, int32_t stride);
// Stitch pixels in `colour`, see-through pixels in `below`, both at their own place.
void DrawStitchPictureTwoColour(const StitchPicture& picture, uint8_t* cell, const uint8_t* end,
                                int32_t stride, int32_t maskOffset, uint32_t colour,
                                uint32_t below);

// A w x h cell in the flat colour with the grid state's border; testEnd 1 keeps the interior
// writes before `end`.
void DrawFlatCell(int32_t w, int32_t h, uint8_t* cell, const uint8_t* end, int32_t stride,
                  uint32_t colour, int testEnd);

// By stitch index and the pixel's column and row inside its stitch. A free slot, an unusable
// stitch or a place outside the stitch draws the cell flat with its grid border, since the
// display buffer is reused and an undrawn cell would show stale pixels.
void DrawStitchCell(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                    int32_t maskOffset, uint32_t colour, int32_t column, int32_t row);
// A picture found by the caller; null draws the cell flat, as DrawStitchCell does.
void DrawStitchCellPicture(const StitchPicture* pic, uint8_t* cell, const uint8_t* end,
                           int32_t stride, int32_t maskOffset, uint32_t colour);
void DrawStitchCellMasked(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                          int32_t maskOffset, uint32_t colour, int32_t column, int32_t row);
void DrawStitchCellTwoColour(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                             int32_t maskOffset, uint32_t colour, uint32_t below, int32_t column,
                             int32_t row);
void DrawStitchCellTwoColourMasked(int32_t stitch, uint8_t* cell, const uint8_t* end,
                                   int32_t stride, int32_t maskOffset, uint32_t colour,
                                   uint32_t below, int32_t column, int32_t row);

// StitchCellPicture of the last cell asked for, or with `step` 0..9 Knit S2's KnitS2CellPicture
// of that step: neighbouring cells mostly share their stitch and place, so a renderer looks
// each picture up once for a run of like cells.
struct StitchPictureCache {
    int32_t stitch = -1, column = 0, row = 0;
    int32_t step = -1;
    const StitchPicture* picture = nullptr;

    const StitchPicture* Of(int32_t s, int32_t c, int32_t r) {
        if (s != stitch || c != column || r != row) LookUp(s, c, r);
        return picture;
    }
    void LookUp(int32_t s, int32_t c, int32_t r);
};
