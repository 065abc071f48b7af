#include "knits2/knits2_previews.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"
#include "knit/split_cell_drawer.h"
#include "knit/stitch_cell.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_images.h"
#include "knits2/knits2_render.h"

#include <algorithm>
#include <cstring>

namespace {

struct Cells {
    int32_t w, h;
    int32_t rowBytes, maskOffset;
    const uint8_t* end;
};

int MakeCells(uint8_t* block, int32_t stride, const Rect& visible, Cells* c) {
    if (!KnitS2CellView(&c->w, &c->h)) return 0;
    if (visible.right <= visible.left || visible.bottom <= visible.top) return 0;
    c->rowBytes = stride * 3;
    c->maskOffset = c->h * c->rowBytes;
    c->end = block + int64_t(visible.bottom - visible.top) * c->maskOffset;
    return 1;
}

uint32_t PixelWord(size_t i) {
    const uint8_t* p = g_ImageBits + i * kBytesPerPixel;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

int Framed(size_t i) {
    return g_FramePlane[i] & kFrameInside;
}

// The image row under the area shows through its see-through pixels into the bottom cells;
// overlay kind 3 shows the frame's pixels there black.
uint32_t ColourBelow(size_t i, int blackFrame) {
    return blackFrame && Framed(i) ? 0 : PixelWord(i);
}

int IsBuiltInStitch(int32_t stitch) {
    const StitchRecord* record =
        stitch >= 0 && stitch < kStitchSlots ? g_StitchTable[stitch] : nullptr;
    return record && (record->state == kStitchJersey || record->state == kStitchReverseJersey);
}

// KnitS2DrawStitchCell for each cell of the composition in split order over a block cleared a
// cell row at a time, with runs of like cells over cells of their picture shaded once.
struct SplitSink {
    uint8_t* block;
    const Cells& c;
    int32_t columns;
    StitchPictureCache pictures;
    SplitCellRows cells;

    SplitSink(uint8_t* block_, const Cells& cells_, int32_t columns_)
        : block(block_), c(cells_), columns(columns_),
          cells(columns_, cells_.w, cells_.rowBytes, cells_.maskOffset, cells_.end) {
        pictures.step = KnitS2CurrentStep();
    }
    // Cell row k (from the bottom) cleared just before the row below draws into it: what no
    // cell covers stays black, and the row is still cached when its own cells are drawn.
    void ClearCellRow(int32_t k) {
        uint8_t* row = block + int64_t(k) * c.maskOffset;
        for (int32_t r = 0; r < c.h && row < c.end; ++r, row += c.rowBytes)
            std::memset(row, 0, size_t(columns) * size_t(c.w) * 3);
    }
    int Begin(const Rect& visible, int blackFrame) {
        ClearCellRow(0);
        if (visible.bottom >= g_ImageHeight) return 1;
        size_t i = ImagePixelIndex(visible.left, visible.bottom);
        for (int32_t x = 0; x < columns; ++x, ++i) {
            const uint8_t* v = g_KnitValuePlane + i * 2;
            KnitS2DrawStitchCellMasked(g_KnitStitchPlane[i], block + int64_t(x) * c.w * 3, c.end,
                                       c.rowBytes, c.maskOffset, ColourBelow(i, blackFrame), v[0],
                                       v[1]);
        }
        return 1;
    }
    void StartRow(int32_t k) { ClearCellRow(k + 1); }
    int Draw(int32_t column, uint8_t* cell, int32_t stitch, uint32_t colour, int32_t stitchColumn,
             int32_t stitchRow) {
        const StitchPicture* pic = pictures.Of(stitch, stitchColumn, stitchRow);
        if (pic) return cells.Draw(column, pic, cell, colour), 1;
        cells.DrawApart(column, cell, colour,
                        [&] { DrawFlatCell(c.w, c.h, cell, c.end, c.rowBytes, colour, 1); });
        return 1;
    }
    void EndRow() { cells.EndRow(); }
};

// The same cells, each written whole once: for an unbordered grid whose pictures fit it.
struct WholeSink {
    const Cells& c;
    int32_t columns;
    StitchPictureCache pictures;
    WholeCellRows cells;

    WholeSink(const Cells& cells_, int32_t columns_)
        : c(cells_), columns(columns_),
          cells(columns_, cells_.w, cells_.rowBytes, cells_.maskOffset) {
        pictures.step = KnitS2CurrentStep();
    }
    // What the masked cells of the row below lay into the bottom cells.
    int Begin(const Rect& visible, int blackFrame) {
        if (visible.bottom >= g_ImageHeight) return 1;
        size_t i = ImagePixelIndex(visible.left, visible.bottom);
        for (int32_t x = 0; x < columns; ++x, ++i) {
            const uint8_t* v = g_KnitValuePlane + i * 2;
            int32_t stitch = g_KnitStitchPlane[i];
            const StitchPicture* pic = pictures.Of(stitch, v[0], v[1]);
            WholeCellRows::Laid laid = !pic                      ? WholeCellRows::kColour
                                       : IsBuiltInStitch(stitch) ? WholeCellRows::kSeeThrough
                                                                 : WholeCellRows::kStitch;
            if (!cells.LayBelow(x, laid, pic, ColourBelow(i, blackFrame))) return 0;
        }
        return 1;
    }
    void StartRow(int32_t) {}
    int Draw(int32_t column, uint8_t* cell, int32_t stitch, uint32_t colour, int32_t stitchColumn,
             int32_t stitchRow) {
        const StitchPicture* pic = pictures.Of(stitch, stitchColumn, stitchRow);
        if (pic) return cells.Draw(column, pic, cell, colour);
        cells.DrawFlat(column, cell, colour);
        return 1;
    }
    void EndRow() { cells.EndRow(); }
};

template <class Sink> int DrawPlane(Sink& sink, int32_t column, uint8_t* cell, size_t i) {
    const uint8_t* v = g_KnitValuePlane + i * 2;
    return sink.Draw(column, cell, g_KnitStitchPlane[i], PixelWord(i), v[0], v[1]);
}

// Answers 0 when the sink refuses a cell, having drawn part of the block.
template <int Mirrored, int UpsideDown, class Sink>
int ComposeInto(Sink& sink, uint8_t* block, const Cells& c, const Rect& visible, const Rect& whole,
                int blackFrame) {
    const Rect& f = g_FrameRect;
    const int32_t n = visible.right - visible.left, di = visible.left - whole.left;
    if (!sink.Begin(visible, blackFrame)) return 0;
    for (int32_t k = 0; k < visible.bottom - visible.top; ++k) {
        sink.StartRow(k);
        int32_t y = visible.bottom - 1 - k, j = y - whole.top;
        int32_t sy = UpsideDown ? f.bottom - 1 - j : f.top + j;
        uint8_t* cell = block + int64_t(k) * c.maskOffset;
        size_t at = ImagePixelIndex(visible.left, y);
        for (int32_t i = 0; i < n; ++i, ++at, cell += c.w * 3) {
            int32_t sx = Mirrored ? f.right - 1 - (di + i) : f.left + di + i;
            // A target larger than the frame shows the image beyond the frame's edges.
            int inFrame = sx >= f.left && sx < f.right && sy >= f.top && sy < f.bottom;
            size_t s = inFrame ? ImagePixelIndex(sx, sy) : at;
            int drawn;
            if (inFrame && Framed(s) && !KnitSkipsTransparent(g_ImageBits + s * kBytesPerPixel))
                drawn = DrawPlane(sink, i, cell, s);
            else if (blackFrame && Framed(at))
                drawn = sink.Draw(i, cell, kStitchJersey, 0, 0, 0);
            else
                drawn = DrawPlane(sink, i, cell, at);
            if (!drawn) return 0;
        }
        sink.EndRow();
    }
    return 1;
}

template <int Mirrored, int UpsideDown>
void ComposeFrameCells(uint8_t* block, int32_t stride, const Rect& visible, const Rect& whole) {
    Cells c;
    if (!MakeCells(block, stride, visible, &c)) return;
    const int32_t n = visible.right - visible.left;
    // The caller leaves the block as it was, so nothing to compose still shows black.
    if (!g_ImageBits || !g_FramePlane || !g_KnitStitchPlane || !g_KnitValuePlane ||
        g_FrameRect.left == -1)
        return ClearKnitS2PreviewBlock(block, stride, n, visible.bottom - visible.top);
    const int blackFrame = g_OverlayMode == 3;
    if (g_GridState == 0) {
        WholeSink sink(c, n);
        if (ComposeInto<Mirrored, UpsideDown>(sink, block, c, visible, whole, blackFrame)) return;
    }
    SplitSink sink(block, c, n);
    ComposeInto<Mirrored, UpsideDown>(sink, block, c, visible, whole, blackFrame);
}

// The record and picture set a floating pixel's stitch draws with.
const StitchPicture* FloatingCellPicture(int32_t stitch, int32_t column, int32_t row,
                                         int* builtIn) {
    int32_t step = KnitS2CurrentStep();
    *builtIn = stitch == kStitchJersey || stitch == kStitchReverseJersey;
    if (step < 0 || stitch < 0 || stitch >= kStitchSlots) return nullptr;
    if (*builtIn) return KnitS2CellPicture(stitch, 0, 0, step);
    int read = g_ReadStitchTable[stitch] != nullptr;
    const StitchRecord* record = read ? g_ReadStitchTable[stitch] : g_StitchTable[stitch];
    if (!record || record->state != kStitchLibrary) return nullptr;
    return KnitS2CellPicture(stitch, column, row, step, read);
}

void DrawFloatingCell(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                      int32_t maskOffset, uint32_t colour, int32_t column, int32_t row,
                      int masked) {
    int32_t w, h, builtIn;
    if (!KnitS2CellView(&w, &h)) return;
    const StitchPicture* p = FloatingCellPicture(stitch, column, row, &builtIn);
    if (!p || p->width <= 0) return DrawFlatCell(w, h, cell, end, stride, colour, 1);
    if (masked && builtIn) return DrawStitchPictureMasked(*p, cell, end, colour, stride);
    DrawStitchPicture(*p, cell, end, stride, maskOffset, colour);
}

} // namespace

void ClearKnitS2PreviewBlock(uint8_t* block, int32_t stride, int32_t columns, int32_t rows) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h)) return;
    for (int64_t r = 0; r < int64_t(rows) * h; ++r)
        std::memset(block + r * stride * 3, 0, size_t(columns) * size_t(w) * 3);
}

void KnitS2DrawFloatingFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                  const Rect& whole, int32_t, int32_t, int32_t) {
    ComposeFrameCells<0, 0>(block, stride, visible, whole);
}

void KnitS2DrawMirroredFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                  const Rect& whole, int32_t, int32_t, int32_t) {
    ComposeFrameCells<1, 0>(block, stride, visible, whole);
}

void KnitS2DrawUpsideDownFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                    const Rect& whole, int32_t, int32_t, int32_t) {
    ComposeFrameCells<0, 1>(block, stride, visible, whole);
}

void KnitS2DrawUpsideDownMirroredFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                            const Rect& whole, int32_t, int32_t, int32_t) {
    ComposeFrameCells<1, 1>(block, stride, visible, whole);
}

void KnitS2DrawFloatingImageCell(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                                 int32_t maskOffset, uint32_t colour, int32_t column, int32_t row) {
    DrawFloatingCell(stitch, cell, end, stride, maskOffset, colour, column, row, 0);
}

void KnitS2DrawFloatingImageCellMasked(int32_t stitch, uint8_t* cell, const uint8_t* end,
                                       int32_t stride, int32_t maskOffset, uint32_t colour,
                                       int32_t column, int32_t row) {
    DrawFloatingCell(stitch, cell, end, stride, maskOffset, colour, column, row, 1);
}

int KnitS2RenderToolPreview(Rect inclusive, KnitPixelRule rule, Rect* place) {
    int32_t w, h;
    if (!KnitS2CellView(&w, &h) || inclusive.left == -1 || !g_ImageBits) return 0;
    const Rect& v = g_VisibleRect;
    Rect r = {std::max({inclusive.left, v.left, 0}), std::max({inclusive.top, v.top, 0}),
              std::min({inclusive.right + 1, v.right, g_ImageWidth}),
              std::min({inclusive.bottom + 1, v.bottom, g_ImageHeight})};
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    int32_t width = (r.right - r.left) * w, height = (r.bottom - r.top) * h;
    uint8_t* block = ReserveToolPreviewBuffer(width, height);
    if (!block) return 0;
    // The cell drawers of Knit S2 take over inside RenderKnitCells.
    ClearKnitS2PreviewBlock(block, g_ToolPreviewBuffer.stride, r.right - r.left, r.bottom - r.top);
    RenderKnitCells(block, g_ToolPreviewBuffer.stride, r, w, h, 0, rule);
    int32_t x = (r.left - v.left) * w, y = (r.top - v.top) * h;
    *place = {x, y, x + width, y + height};
    return 1;
}
