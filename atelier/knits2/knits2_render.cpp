/*
 * Draws rectangles of the knit image as stitch cells of the current zoom step. A refresh cuts its
 * rectangle to the view and the image, widens it by a row above and below, has the cells rendered
 * into g_DisplayBuffer and shows that buffer at the matching window area. The four cell drawers
 * share ChooseCell, which finds the picture or leaves a flat cell to be drawn. Window positions
 * count from g_VisibleRect and cell sizes come from the step tables, so both must be current
 * before a refresh. Without a step the refresh and back buffer calls pass to the plain image
 * routines.
 */
#include "knits2/knits2_render.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "knit/knit_stitch_view.h"
#include "knit/stitch_cell.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_images.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"

#include <algorithm>

namespace {

// Rectangles that do not meet give an inverted result, so callers test it with IsEmpty before
// using its size.
Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Inverted rectangles count as empty too, which is how a failed Intersect shows.
int IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

Rect InsideView(const Rect& r) {
    return Intersect(Intersect(r, g_VisibleRect), {0, 0, g_ImageWidth, g_ImageHeight});
}

// The window area of image rectangle r in a cell view.
Rect CellArea(const Rect& r, int32_t w, int32_t h) {
    // With the view starting at column 10 and cells 8 wide, columns 12 to 15 (exclusive) give x =
    // 16 and a right edge of 40.
    int32_t x = (r.left - g_VisibleRect.left) * w, y = (r.top - g_VisibleRect.top) * h;
    return {x, y, x + (r.right - r.left) * w, y + (r.bottom - r.top) * h};
}

// What the cell drawers draw with: the current step's picture, or a flat cell of its size.
struct CellChoice {
    // Null when the stitch has no picture at this step; the size below still holds then.
    const StitchPicture* picture;
    int32_t width, height;
    int builtIn;
};

// Answers 0 when there is no step or the cell has no size. A missing picture still answers 1, so
// each drawer must test c->picture itself.
int ChooseCell(int32_t stitch, int32_t column, int32_t row, CellChoice* c) {
    int32_t step = KnitS2CurrentStep();
    if (step < 0) return 0;
    c->picture = KnitS2CellPicture(stitch, column, row, step);
    c->width = g_KnitS2CellWidths[step];
    c->height = g_KnitS2CellHeights[step];
    const StitchRecord* record =
        stitch >= 0 && stitch < kStitchSlots ? g_StitchTable[stitch] : nullptr;
    // Built-in is decided by the record's state, not by the slot number; an empty or out-of-range
    // slot is not built-in.
    c->builtIn =
        record && (record->state == kStitchJersey || record->state == kStitchReverseJersey);
    return c->width > 0 && c->height > 0;
}

} // namespace

int KnitS2RenderImageRect(Rect r, Rect* windowRect) {
    int32_t step = KnitS2CurrentStep();
    if (step < 0 || !g_ImageBits) return 0;
    // A cell's see-through pixels show the pixel below, so the row above changes with it.
    r = InsideView({r.left, r.top - 1, r.right, r.bottom + 1});
    // The test follows the widening. With a view ending at row 20, a change in rows 20 to 25
    // arrives cut to nothing, is widened to 19 to 21 and leaves row 19, whose cells show row 20.
    if (IsEmpty(r)) return 0;
    int32_t w = g_KnitS2CellWidths[step], h = g_KnitS2CellHeights[step];
    Rect area = CellArea(r, w, h);
    int32_t width = area.right - area.left, height = area.bottom - area.top;
    uint8_t* buffer = ReserveDisplayBuffer(width, height);
    int32_t stride = g_DisplayBuffer.stride;
    // The grid states are the picture drawers' business, so both cell renderers come here.
    RenderKnitS2StitchView(buffer, width, height, g_ImageWidth, stride, r.left, r.top, r.right,
                           r.bottom, nullptr);
    *windowRect = area;
    return 1;
}

void KnitS2RefreshImageRect(WindowHandle window, Rect r) {
    if (r.left == -1) return;
    if (KnitS2CurrentStep() < 0) return RefreshPlainImageRect(window, r);
    Rect place;
    // The render comes first in the test because place is set only when it answers 1; a null
    // window still gets the buffer rendered.
    if (KnitS2RenderImageRect(InsideView(r), &place) && window) ShowDisplayBuffer(window, place);
    if (window) FillKnitS2Margins(window);
    // Sent even when nothing of r was in view, since the repeat area is a window of its own.
    if (g_hRepeatArea) SendMessage(g_hRepeatArea, UM_REDRAW_VIEW, 0, 0);
}

void KnitS2UpdateBackBufferRect(WindowHandle window, Rect r) {
    if (IsEmpty(r)) return;
    int32_t step = KnitS2CurrentStep();
    if (step < 0) return UpdatePlainBackBufferRect(window, r);
    int32_t w = g_KnitS2CellWidths[step], h = g_KnitS2CellHeights[step];
    // Takes the same extra rows as KnitS2RenderImageRect, or the back buffer would keep old cells
    // above the change.
    CopyWindowToBackBuffer(window, CellArea({r.left, r.top - 1, r.right, r.bottom + 1}, w, h));
}

// The unnamed parameters are ignored: the extent follows from width and height, counted from
// column left and up from row bottom - 1.
void RenderKnitS2StitchView(uint8_t* buffer, int32_t width, int32_t height, int32_t, int32_t stride,
                            int32_t left, int32_t, int32_t, int32_t bottom, const uint8_t*) {
    int32_t step = KnitS2CurrentStep();
    if (step < 0) return;
    // The cell size comes from the tables, never from a picture that may have failed.
    RenderKnitCells(buffer, width, height, stride, left, bottom, g_KnitS2CellWidths[step],
                    g_KnitS2CellHeights[step]);
}

void KnitS2DrawStitchCell(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                          int32_t maskOffset, uint32_t colour, int32_t column, int32_t row) {
    CellChoice c;
    if (!ChooseCell(stitch, column, row, &c)) return;
    if (!c.picture) return DrawFlatCell(c.width, c.height, cell, end, stride, colour, 1);
    DrawStitchPicture(*c.picture, cell, end, stride, maskOffset, colour);
}

// Only built-in stitches go through the mask drawer; others are drawn as in KnitS2DrawStitchCell.
void KnitS2DrawStitchCellMasked(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                                int32_t maskOffset, uint32_t colour, int32_t column, int32_t row) {
    CellChoice c;
    if (!ChooseCell(stitch, column, row, &c)) return;
    if (!c.picture) return DrawFlatCell(c.width, c.height, cell, end, stride, colour, 1);
    if (c.builtIn)
        DrawStitchPictureMasked(*c.picture, cell, end, colour, stride);
    else
        DrawStitchPicture(*c.picture, cell, end, stride, maskOffset, colour);
}

// The second colour, below, reaches only the picture drawer; a flat cell is filled with colour
// alone.
void KnitS2DrawStitchCellTwoColour(int32_t stitch, uint8_t* cell, const uint8_t* end,
                                   int32_t stride, int32_t maskOffset, uint32_t colour,
                                   uint32_t below, int32_t column, int32_t row) {
    CellChoice c;
    if (!ChooseCell(stitch, column, row, &c)) return;
    if (!c.picture) return DrawFlatCell(c.width, c.height, cell, end, stride, colour, 1);
    DrawStitchPictureTwoColour(*c.picture, cell, end, stride, maskOffset, colour, below);
}

void KnitS2DrawStitchCellTwoColourMasked(int32_t stitch, uint8_t* cell, const uint8_t* end,
                                         int32_t stride, int32_t maskOffset, uint32_t colour,
                                         uint32_t below, int32_t column, int32_t row) {
    CellChoice c;
    if (!ChooseCell(stitch, column, row, &c)) return;
    if (!c.picture) return DrawFlatCell(c.width, c.height, cell, end, stride, colour, 1);
    // A built-in drawn through its mask uses neither below nor maskOffset, so both matter only for
    // other stitches.
    if (c.builtIn)
        DrawStitchPictureMasked(*c.picture, cell, end, colour, stride);
    else
        DrawStitchPictureTwoColour(*c.picture, cell, end, stride, maskOffset, colour, below);
}
