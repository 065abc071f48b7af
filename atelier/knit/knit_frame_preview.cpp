/*
 * Draws the frame's pixels as knit cells where the frame floats over the image: straight,
 * mirrored, upside down or both. The four entry points differ only in the template flags they give
 * RenderKnitFrame, which in work mode 3 hands over to the Knit S2 drawers and otherwise picks, for
 * a visible cell, a frame pixel or the image pixel beneath it. What passes on to DrawPixelCell is
 * just a pixel index, from which colour, stitch and place are read together. CellSink carries the
 * block's geometry and the picture cache through one call.
 */
#include "knit/knit_frame_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "knit/knit_planes.h"
#include "knit/split_cell_drawer.h"
#include "knit/stitch_cell.h"
#include "knits2/knits2_previews.h"

namespace {

// The first byte lands in the low bits, so bytes 0x10, 0x20, 0x30 give 0x302010; FillBlock unpacks
// in the same order.
uint32_t PixelWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// Kept out of line, so that the stitch cells' loop stays lean.
[[gnu::noinline]] void FillBlock(uint8_t* cell, int32_t cw, int32_t ch, int32_t rowBytes,
                                 uint32_t colour) {
    for (int32_t r = 0; r < ch; ++r) {
        uint8_t* p = cell + int64_t(r) * rowBytes;
        for (int32_t x = 0; x < cw; ++x, p += 3)
            p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
    }
}

struct CellSink {
    uint8_t* end;
    int32_t rowBytes;
    // Bytes in one row of cells, ch * rowBytes; RenderKnitFrame also steps by it from one cell row
    // to the next.
    int32_t maskOffset;
    int flat;
    StitchPictureCache pictures;
    SplitCellRows cells;
};

inline void DrawPixelCell(CellSink& s, uint8_t* cell, int32_t column, size_t index, int32_t cw,
                          int32_t ch) {
    uint32_t colour = PixelWord(g_ImageBits + index * kBytesPerPixel);
    // Flat cells need the colour alone, so the stitch and value planes are not read for them.
    if (s.flat) return FillBlock(cell, cw, ch, s.rowBytes, colour);
    const uint8_t* value = g_KnitValuePlane + index * 2;
    // DrawStitchCell with the picture looked up once for a run of like cells.
    s.cells.Draw(column, s.pictures.Of(g_KnitStitchPlane[index], value[0], value[1]), cell, colour);
}

// The image row under the area shows through its see-through pixels into the bottom cells:
// the image's pixels there, whatever the float holds.
void DrawRowBelow(const CellSink& s, uint8_t* block, const Rect& visible, int32_t cw) {
    // Flat cells have no see-through pixels, and an area ending on the image's last row has no row
    // under it: with height 100 and visible.bottom 100, the index would pass the planes' end.
    if (s.flat || visible.bottom >= g_ImageHeight) return;
    size_t index = ImagePixelIndex(visible.left, visible.bottom);
    for (int32_t i = 0; i < visible.right - visible.left; ++i, ++index) {
        const uint8_t* value = g_KnitValuePlane + index * 2;
        DrawStitchCellMasked(g_KnitStitchPlane[index], block + int64_t(i) * cw * 3, s.end,
                             s.rowBytes, s.maskOffset,
                             PixelWord(g_ImageBits + index * kBytesPerPixel), value[0], value[1]);
    }
}

template <int Mirrored, int UpsideDown>
void RenderKnitFrame(uint8_t* block, int32_t stride, const Rect& visible, const Rect& whole,
                     int32_t cw, int32_t ch) {
    if (g_WorkMode == 3) {
        constexpr void (*kKnitS2Cells[4])(uint8_t*, int32_t, const Rect&, const Rect&, int32_t,
                                          int32_t, int32_t) = {
            KnitS2DrawFloatingFrameCells, KnitS2DrawMirroredFrameCells,
            KnitS2DrawUpsideDownFrameCells, KnitS2DrawUpsideDownMirroredFrameCells};
        return kKnitS2Cells[Mirrored + 2 * UpsideDown](block, stride, visible, whole, cw, ch, 0);
    }
    // With a plane missing the block is left as it came.
    if (!g_ImageBits || !g_FramePlane || !g_KnitStitchPlane || !g_KnitValuePlane) return;
    const Rect& f = g_FrameRect;
    const FloatingRule rule = CurrentFloatingRule(Mirrored);
    const int32_t n = visible.right - visible.left, rows = visible.bottom - visible.top;
    const int32_t rowBytes = stride * 3;
    uint8_t* end = block + int64_t(rows) * ch * rowBytes;
    CellSink sink = {end,
                     rowBytes,
                     ch * rowBytes,
                     EffectiveZoomLevel() == 3,
                     {},
                     SplitCellRows(n, cw, rowBytes, ch * rowBytes, end)};
    // Must come before the area's own cells, which are drawn over it; afterwards it would cover
    // the bottom row.
    DrawRowBelow(sink, block, visible, cw);
    // With f.left 10, f.right 20 and visible starting 3 columns into whole, the straight source
    // column is 13 and the mirrored one 16, going down from there. Nothing is clipped here:
    // visible must lie within whole, and whole must match the frame's size.
    const int32_t sx =
        Mirrored ? f.right - 1 - (visible.left - whole.left) : f.left + (visible.left - whole.left);
    for (int32_t k = 0; k < rows; ++k) {
        // The block is filled bottom row first: k = 0 is row visible.bottom - 1.
        int32_t y = visible.bottom - 1 - k, j = y - whole.top;
        int32_t sy = UpsideDown ? f.bottom - 1 - j : f.top + j;
        size_t at = ImagePixelIndex(visible.left, y), from = ImagePixelIndex(sx, sy);
        uint8_t* cell = block + int64_t(k) * sink.maskOffset;
        for (int32_t i = 0; i < n; ++i, cell += cw * 3) {
            // Mirroring reverses the order of the columns only; a pixel's stitch and place are
            // used as stored.
            size_t s = Mirrored ? from - size_t(i) : from + size_t(i);
            int floats = FloatsAt(g_ImageBits + s * kBytesPerPixel, g_FramePlane + s, 0, rule);
            // A pixel that does not float shows the image's own pixel at the destination, with
            // that pixel's stitch.
            DrawPixelCell(sink, cell, i, floats ? s : at + size_t(i), cw, ch);
        }
        sink.cells.EndRow();
    }
}

} // namespace

void KnitDrawFloatingFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                const Rect& whole, int32_t cw, int32_t ch, int32_t) {
    RenderKnitFrame<0, 0>(block, stride, visible, whole, cw, ch);
}

void KnitDrawMirroredFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                const Rect& whole, int32_t cw, int32_t ch, int32_t) {
    RenderKnitFrame<1, 0>(block, stride, visible, whole, cw, ch);
}

void KnitDrawUpsideDownFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                  const Rect& whole, int32_t cw, int32_t ch, int32_t) {
    RenderKnitFrame<0, 1>(block, stride, visible, whole, cw, ch);
}

// Both flips make a half turn: the frame's bottom right pixel shows at whole's top left.
void KnitDrawUpsideDownMirroredFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                          const Rect& whole, int32_t cw, int32_t ch, int32_t) {
    RenderKnitFrame<1, 1>(block, stride, visible, whole, cw, ch);
}
