/*
 * Paints one knit cell as 24-bit pixels, as a stitch picture shaded in the yarn colour or as a
 * flat rectangle. The drawers that take a stitch index turn to the Knit S2 drawers in that work
 * mode; otherwise they look up a picture and pass it to a picture drawer, or draw flat when there
 * is none. The picture drawers go flat from grid state 2 on and otherwise let the mask decide
 * which colour or place a pixel gets. In grid state 0, two of them hand a cell well inside the
 * buffer to row shaders instead of their own loop.
 */
#include "knit/stitch_cell.h"

#include "drawarea/draw_area.h"
#include "knit/shaded_rows.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_images.h"
#include "knits2/knits2_render.h"

namespace {

constexpr uint32_t kGridGrey = 0x808080;
constexpr uint32_t kGridBlack = 0;

struct Shade {
    const uint8_t* blue;
    const uint8_t* green;
    const uint8_t* red;
};

// Picks one table row per channel, so shading a pixel is then three lookups. For 0x102030 the rows
// are 0x30 for blue, 0x20 for green and 0x10 for red.
Shade ShadeOf(uint32_t colour) {
    return {g_ShadeTable[colour & 255], g_ShadeTable[(colour >> 8) & 255],
            g_ShadeTable[(colour >> 16) & 255]};
}

inline void PutShaded(uint8_t* at, const Shade& s, const uint8_t* pixel) {
    at[0] = s.blue[pixel[0]];
    at[1] = s.green[pixel[1]];
    at[2] = s.red[pixel[2]];
}

inline void PutFlat(uint8_t* at, uint32_t colour) {
    at[0] = uint8_t(colour);
    at[1] = uint8_t(colour >> 8);
    at[2] = uint8_t(colour >> 16);
}

// Black belongs to grid state 2 alone; state 3 gets the same grey as state 1.
uint32_t BorderColour() {
    return g_GridState == 2 ? kGridBlack : kGridGrey;
}

// The border is one pixel thick and lies inside the cell: an 8 x 5 cell keeps 6 x 3 = 18 interior
// pixels, and a cell of two rows is all border.
inline bool IsBorder(int32_t x, int32_t r, int32_t w, int32_t h) {
    return r == 0 || r == h - 1 || x == 0 || x == w - 1;
}

} // namespace

// Grid states 2 and 3, and cells without a picture; testEnd 1 tests the interior writes.
void DrawFlatCell(int32_t w, int32_t h, uint8_t* cell, const uint8_t* end, int32_t stride,
                  uint32_t colour, int testEnd) {
    uint32_t border = BorderColour();
    // In grid state 0, reached when a stitch has no picture, there is no border and the flat
    // colour fills the cell to its edges.
    int bordered = g_GridState != 0;
    for (int32_t r = 0; r < h; ++r) {
        uint8_t* p = cell + int64_t(r) * stride;
        for (int32_t x = 0; x < w; ++x, p += 3) {
            if (bordered && IsBorder(x, r, w, h))
                PutFlat(p, border);
            else if (!testEnd || p < end)
                PutFlat(p, colour);
        }
    }
}

namespace {

// Grid states 0 and 1 of the two-colour drawer, the stitch view's hot loop.
void DrawTwoColourShaded(const StitchPicture& pic, uint8_t* cell, const uint8_t* end,
                         int32_t stride, uint32_t colour, uint32_t below) {
    int bordered = g_GridState == 1;
    // One past the last byte of the cell's last row, so it may equal `end`. A 20 x 13 cell with a
    // stride of 300 ends 12 * 300 + 60 = 3660 bytes after `cell`.
    const uint8_t* last = cell + int64_t(pic.height - 1) * stride + int64_t(pic.width) * 3;
    // Grid state 0 with the whole cell inside the buffer: nothing to test per pixel.
    if (!bordered && last <= end) return ShadeTwoColourRows(pic, cell, stride, colour, below);
    Shade own = ShadeOf(colour), under = ShadeOf(below);
    const uint8_t* pixel = pic.pixels;
    const uint8_t* mask = pic.mask;
    for (int32_t r = 0; r < pic.height; ++r) {
        uint8_t* p = cell + int64_t(r) * stride;
        // Pixels and mask are packed without row padding, 3 bytes and 1 byte a pixel, so both
        // pointers must advance on border and skipped pixels too.
        for (int32_t x = 0; x < pic.width; ++x, p += 3, pixel += 3, ++mask) {
            if (bordered && IsBorder(x, r, pic.width, pic.height)) {
                PutFlat(p, kGridGrey);
            } else if (*mask == kMaskStitch) {
                if (bordered || p < end) PutShaded(p, own, pixel);
            } else if (p < end) {
                PutShaded(p, under, pixel);
            }
        }
    }
}

} // namespace

void DrawStitchPicture(const StitchPicture& pic, uint8_t* cell, const uint8_t* end, int32_t stride,
                       int32_t maskOffset, uint32_t colour) {
    if (g_GridState >= 2) return DrawFlatCell(pic.width, pic.height, cell, end, stride, colour, 0);
    int bordered = g_GridState == 1;
    // Grid state 0 with the cell and the one above inside the buffer: nothing to test per pixel.
    const uint8_t* last = cell + int64_t(pic.height - 1) * stride + int64_t(pic.width) * 3;
    // The first size test keeps the cell and its shifted copy from overlapping: 13 rows of stride
    // 300 need a maskOffset of at least 3900. The second makes sure the shifted copy ends inside
    // the buffer, and compares distances so that no pointer past the buffer is formed.
    if (!bordered && maskOffset >= int64_t(pic.height) * stride && end - last >= maskOffset)
        return ShadeSplitRows(pic, cell, stride, maskOffset, colour);
    Shade own = ShadeOf(colour);
    const uint8_t* pixel = pic.pixels;
    const uint8_t* mask = pic.mask;
    for (int32_t r = 0; r < pic.height; ++r) {
        uint8_t* p = cell + int64_t(r) * stride;
        for (int32_t x = 0; x < pic.width; ++x, p += 3, pixel += 3, ++mask) {
            // The border goes before the mask: a see-through pixel on the outline becomes grid
            // grey here and is not passed on to the cell above.
            if (bordered && IsBorder(x, r, pic.width, pic.height)) {
                PutFlat(p, kGridGrey);
            } else if (*mask == kMaskStitch) {
                if (bordered || p < end) PutShaded(p, own, pixel);
            } else if (p + maskOffset < end) {
                PutShaded(p + maskOffset, own, pixel);
            }
        }
    }
}

// Stitch pixels are left as they are in the buffer. Here `colour` comes before `stride`, the
// reverse of the other picture drawers; both are integers, so swapped arguments would still
// compile.
void DrawStitchPictureMasked(const StitchPicture& pic, uint8_t* cell, const uint8_t* end,
                             uint32_t colour, int32_t stride) {
    if (g_GridState >= 2) return DrawFlatCell(pic.width, pic.height, cell, end, stride, colour, 1);
    Shade own = ShadeOf(colour);
    int bordered = g_GridState == 1;
    const uint8_t* pixel = pic.pixels;
    const uint8_t* mask = pic.mask;
    for (int32_t r = 0; r < pic.height; ++r) {
        uint8_t* p = cell + int64_t(r) * stride;
        for (int32_t x = 0; x < pic.width; ++x, p += 3, pixel += 3, ++mask) {
            if (bordered && IsBorder(x, r, pic.width, pic.height))
                PutFlat(p, kGridGrey);
            else if (*mask != kMaskStitch && p < end)
                PutShaded(p, own, pixel);
        }
    }
}

// The unnamed parameter is maskOffset, which has no use here because neither colour is moved to
// another cell.
void DrawStitchPictureTwoColour(const StitchPicture& pic, uint8_t* cell, const uint8_t* end,
                                int32_t stride, int32_t, uint32_t colour, uint32_t below) {
    if (g_GridState >= 2) return DrawFlatCell(pic.width, pic.height, cell, end, stride, colour, 0);
    DrawTwoColourShaded(pic, cell, end, stride, colour, below);
}

namespace {

// The cell size of a cell without a picture: the jersey picture's at the current level.
void DrawMissingCell(uint8_t* cell, const uint8_t* end, int32_t stride, uint32_t colour) {
    // The jersey picture gives the size, so a flat cell fills the same place as its neighbours.
    // Without one, the sizes are those the stitch file reader cuts its grids to: 8 x 5 and 20 x
    // 13.
    const StitchPicture* jersey = StitchCellPicture(kStitchJersey, 0, 0);
    int32_t w = jersey ? jersey->width : g_ZoomLevel == 4 ? 8 : 20;
    int32_t h = jersey ? jersey->height : g_ZoomLevel == 4 ? 5 : 13;
    DrawFlatCell(w, h, cell, end, stride, colour, 1);
}

// Library stitches have no see-through pixels, so the masked drawers draw them whole.
bool IsBuiltIn(int32_t stitch) {
    // The slot must hold a record. The callers make sure by returning first when StitchCellPicture
    // finds no picture.
    const StitchRecord* record = g_StitchTable[stitch];
    return record->state == kStitchJersey || record->state == kStitchReverseJersey;
}

} // namespace

void DrawStitchCell(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                    int32_t maskOffset, uint32_t colour, int32_t column, int32_t row) {
    if (g_WorkMode == kWorkModeKnitS2)
        return KnitS2DrawStitchCell(stitch, cell, end, stride, maskOffset, colour, column, row);
    DrawStitchCellPicture(StitchCellPicture(stitch, column, row), cell, end, stride, maskOffset,
                          colour);
}

void DrawStitchCellPicture(const StitchPicture* pic, uint8_t* cell, const uint8_t* end,
                           int32_t stride, int32_t maskOffset, uint32_t colour) {
    if (!pic) return DrawMissingCell(cell, end, stride, colour);
    DrawStitchPicture(*pic, cell, end, stride, maskOffset, colour);
}

void DrawStitchCellMasked(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                          int32_t maskOffset, uint32_t colour, int32_t column, int32_t row) {
    if (g_WorkMode == kWorkModeKnitS2)
        return KnitS2DrawStitchCellMasked(stitch, cell, end, stride, maskOffset, colour, column,
                                          row);
    const StitchPicture* pic = StitchCellPicture(stitch, column, row);
    if (!pic) return DrawMissingCell(cell, end, stride, colour);
    if (IsBuiltIn(stitch))
        DrawStitchPictureMasked(*pic, cell, end, colour, stride);
    else
        DrawStitchPicture(*pic, cell, end, stride, maskOffset, colour);
}

void DrawStitchCellTwoColour(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                             int32_t maskOffset, uint32_t colour, uint32_t below, int32_t column,
                             int32_t row) {
    if (g_WorkMode == kWorkModeKnitS2)
        return KnitS2DrawStitchCellTwoColour(stitch, cell, end, stride, maskOffset, colour, below,
                                             column, row);
    const StitchPicture* pic = StitchCellPicture(stitch, column, row);
    if (!pic) return DrawMissingCell(cell, end, stride, colour);
    DrawStitchPictureTwoColour(*pic, cell, end, stride, maskOffset, colour, below);
}

void DrawStitchCellTwoColourMasked(int32_t stitch, uint8_t* cell, const uint8_t* end,
                                   int32_t stride, int32_t maskOffset, uint32_t colour,
                                   uint32_t below, int32_t column, int32_t row) {
    if (g_WorkMode == kWorkModeKnitS2)
        return KnitS2DrawStitchCellTwoColourMasked(stitch, cell, end, stride, maskOffset, colour,
                                                   below, column, row);
    const StitchPicture* pic = StitchCellPicture(stitch, column, row);
    if (!pic) return DrawMissingCell(cell, end, stride, colour);
    // A built-in stitch uses `colour` alone here; `below` matters only for library stitches.
    if (IsBuiltIn(stitch))
        DrawStitchPictureMasked(*pic, cell, end, colour, stride);
    else
        DrawStitchPictureTwoColour(*pic, cell, end, stride, maskOffset, colour, below);
}

// Keeps the key even when the picture is null, so a run of missing cells costs one look-up. `step`
// is not part of the key: set it before the first Of, since changing it later would not refresh a
// picture already kept.
void StitchPictureCache::LookUp(int32_t s, int32_t c, int32_t r) {
    stitch = s, column = c, row = r;
    picture = step < 0 ? StitchCellPicture(s, c, r) : KnitS2CellPicture(s, c, r, step);
}
