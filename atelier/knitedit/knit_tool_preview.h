// The knit preview engine of the repeat, resize, rotate, rotate fill and floating-image previews
// at zoom levels 3 to 5 of Knit S1: a tool's source rule says, per image pixel, which colour,
// stitch and cell position it shows (a source pixel, or the image's own pixel beneath); the
// engine lays them out as flat 4 x 3 blocks at level 3 and as stitch cells at 4 and 5, from the
// bottom row up, after a pass that lets the row below the area show through its see-through
// pixels.
#pragma once

#include "knit/stitch_picture.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// One shown pixel: colour Blue | Green << 8 | Red << 16, its stitch index and its column and row
// inside the stitch; readTable 1 looks the stitch up in the read pattern's table first.
struct KnitShownPixel {
    uint32_t colour;
    uint8_t stitch;
    uint8_t column;
    uint8_t row;
    uint8_t readTable;
};

// A shown pixel's stitch, column, row and table as one word: what picks its picture.
inline uint32_t ShownKey(const KnitShownPixel& p) {
    static_assert(offsetof(KnitShownPixel, readTable) == offsetof(KnitShownPixel, stitch) + 3);
    uint32_t key;
    std::memcpy(&key, &p.stitch, sizeof key);
    return key;
}

// Writes the shown pixels of image columns left .. left + count - 1 of image row y.
using KnitPixelRule = void (*)(int32_t left, int32_t y, int32_t count, KnitShownPixel* out);

// The pixel at plane index i of a colour plane and the image's stitch and value planes.
KnitShownPixel KnitPlanePixel(const uint8_t* colourPlane, size_t i);
// The image's own pixel at plane index i.
KnitShownPixel KnitImagePixel(size_t i);
// 1 when a source colour is the transparent colour while transparency is on.
int KnitSkipsTransparent(const uint8_t* bgr);

// Renders the area `visible` (image pixels, right and bottom exclusive) into a bottom-up block of
// `stride` pixels a row, cells cw x ch; flat 1 draws colour blocks without stitches.
void RenderKnitCells(uint8_t* block, int32_t stride, const Rect& visible, int32_t cw, int32_t ch,
                     int flat, KnitPixelRule rule);
// Renders an inclusive image rectangle cut to the view into the tool preview buffer and blits
// it. 0, drawing nothing, outside zoom levels 3 to 5 of Knit S1 and the cell views of Knit S2:
// the caller's own preview runs.
int DrawKnitToolPreview(WindowHandle window, Rect inclusive, KnitPixelRule rule);
// The same without the blit, for the Repeated View and the tests; place gets the window
// rectangle. 0 when nothing shows.
int RenderKnitToolPreview(Rect inclusive, KnitPixelRule rule, Rect* place);
// The picture of a floating-image pixel: stitches 2 to 255 from the read pattern's table first;
// null where neither table has a usable record.
const StitchPicture* KnitFloatingImagePicture(int32_t stitch, int32_t column, int32_t row);
// The cell of a floating-image pixel: stitches 2 to 255 from the read pattern's table first.
// A stitch with no usable record in either table draws flat in its colour.
void KnitDrawFloatingImageCell(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                               int32_t maskOffset, uint32_t colour, int32_t column, int32_t row);
