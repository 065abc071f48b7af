#include "knits2/knits2_previews.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"
#include "knit/run_breaks.h"
#include "knit/split_cell_drawer.h"
#include "knit/stitch_cell.h"
#include "knit/stitch_table.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_images.h"
#include "knits2/knits2_render.h"
#include "shell/view_toggles.h"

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

int Framed(size_t i) {
    return g_FramePlane[i] & kFrameInside;
}

int IsBuiltInStitch(int32_t stitch) {
    const StitchRecord* record =
        stitch >= 0 && stitch < kStitchSlots ? g_StitchTable[stitch] : nullptr;
    return record && (record->state == kStitchJersey || record->state == kStitchReverseJersey);
}

// The pictures of one render by stitch: a stitch that is not a library stitch shows one picture
// (or none) whatever its values, found once; a library stitch's picture is found by its values.
struct CellPictures {
    uint8_t known[kStitchSlots] = {}, byValues[kStitchSlots] = {};
    const StitchPicture* fixed[kStitchSlots] = {};
    StitchPictureCache library;

    CellPictures() { library.step = KnitS2CurrentStep(); }
    const StitchPicture* Of(uint8_t s, int32_t c, int32_t r) {
        if (!known[s]) Learn(s);
        return byValues[s] ? library.Of(s, c, r) : fixed[s];
    }
    void Learn(uint8_t s) {
        const StitchRecord* record = g_StitchTable[s];
        known[s] = 1;
        // Without a step of its own the cache draws the mode's other cells.
        byValues[s] = library.step < 0 || (record && record->state == kStitchLibrary);
        fixed[s] = byValues[s] ? nullptr : KnitS2CellPicture(s, 0, 0, library.step);
    }
};

// One row of the composition as its cells draw it: colours (Blue first), stitches and values,
// and where they change (bit `columns` past the last cell).
struct ComposedRow {
    int32_t columns;
    std::vector<uint8_t> colours, stitches, values;
    std::vector<uint64_t> breaks;

    explicit ComposedRow(int32_t n)
        : columns(n), colours(size_t(n) * 3), stitches(size_t(n)), values(size_t(n) * 2),
          breaks(size_t(n) / 64 + 1) {}
    void Take(int32_t i, size_t pixel) {
        std::memcpy(&colours[size_t(i) * 3], g_ImageBits + pixel * kBytesPerPixel, 3);
        stitches[size_t(i)] = g_KnitStitchPlane[pixel];
        std::memcpy(&values[size_t(i) * 2], g_KnitValuePlane + pixel * 2, 2);
    }
    // Pixels from..from + count - 1 of the image into cells i on.
    void TakeSpan(int32_t i, size_t from, int32_t count) {
        std::memcpy(&colours[size_t(i) * 3], g_ImageBits + from * kBytesPerPixel,
                    size_t(count) * 3);
        std::memcpy(&stitches[size_t(i)], g_KnitStitchPlane + from, size_t(count));
        std::memcpy(&values[size_t(i) * 2], g_KnitValuePlane + from * 2, size_t(count) * 2);
    }
    void TakeBlackJersey(int32_t i) {
        std::memset(&colours[size_t(i) * 3], 0, 3);
        stitches[size_t(i)] = uint8_t(kStitchJersey);
        std::memset(&values[size_t(i) * 2], 0, 2);
    }
    uint32_t Colour(int32_t i) const {
        const uint8_t* p = &colours[size_t(i) * 3];
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    void FindBreaks() {
        std::fill(breaks.begin(), breaks.end(), 0);
        breaks[size_t(columns) / 64] |= uint64_t(1) << (columns % 64);
        MarkRunBreaks(stitches.data(), 1, columns, breaks.data());
        MarkRunBreaks(values.data(), 2, columns, breaks.data());
        MarkRunBreaks(colours.data(), 3, columns, breaks.data());
    }
};

// The image row under the area shows through its see-through pixels into the bottom cells;
// overlay kind 3 shows the frame's pixels there black.
void TakeRowBelow(ComposedRow* row, const Rect& visible, int blackFrame) {
    size_t at = ImagePixelIndex(visible.left, visible.bottom);
    for (int32_t i = 0; i < row->columns; ++i) {
        row->Take(i, at + size_t(i));
        if (blackFrame && Framed(at + size_t(i))) std::memset(&row->colours[size_t(i) * 3], 0, 3);
    }
}

// Row k (from the bottom) of the composition: the frame's pixel where it floats, framed and
// shown; else black jersey on the frame's own place for overlay kind 3; else the image's.
template <int Mirrored, int UpsideDown>
void TakeRow(ComposedRow* row, const Rect& visible, const Rect& whole, int32_t k, int blackFrame) {
    const Rect& f = g_FrameRect;
    const int32_t di = visible.left - whole.left;
    int32_t y = visible.bottom - 1 - k, j = y - whole.top;
    int32_t sy = UpsideDown ? f.bottom - 1 - j : f.top + j;
    // A target larger than the frame shows the image beyond the frame's edges.
    const int rowInFrame = sy >= f.top && sy < f.bottom;
    const size_t at = ImagePixelIndex(visible.left, y);
    const size_t frameRow = rowInFrame ? ImagePixelIndex(0, sy) : 0;
    const int transparency = g_TransparencyOn;
    // The image's row first, then what overrides it: the frame's place black, the frame over all.
    row->TakeSpan(0, at, row->columns);
    for (int32_t i = 0; blackFrame && i < row->columns; ++i)
        if (Framed(at + size_t(i))) row->TakeBlackJersey(i);
    if (!rowInFrame) return;
    const int32_t first = std::max(0, -di), last = std::min(row->columns, f.right - f.left - di);
    for (int32_t i = first; i < last; ++i) {
        size_t s = frameRow + size_t(Mirrored ? f.right - 1 - (di + i) : f.left + di + i);
        if (Framed(s) && !(transparency && KnitSkipsTransparent(g_ImageBits + s * kBytesPerPixel)))
            row->Take(i, s);
    }
}

// KnitS2DrawStitchCell for each cell of the composition in split order over a block cleared a
// cell row at a time, with runs of like cells over cells of their picture shaded once.
struct SplitSink {
    uint8_t* block;
    const Cells& c;
    CellPictures pictures;
    SplitCellRows cells;

    SplitSink(uint8_t* block_, const Cells& cells_, int32_t columns)
        : block(block_), c(cells_),
          cells(columns, cells_.w, cells_.rowBytes, cells_.maskOffset, cells_.end) {}
    // Cell row k (from the bottom) cleared just before the row below draws into it: what no
    // cell covers stays black, and the row is still cached when its own cells are drawn.
    void ClearCellRow(int32_t k, int32_t columns) {
        uint8_t* row = block + int64_t(k) * c.maskOffset;
        for (int32_t r = 0; r < c.h && row < c.end; ++r, row += c.rowBytes)
            std::memset(row, 0, size_t(columns) * size_t(c.w) * 3);
    }
    int Begin(ComposedRow* below, int32_t columns) {
        ClearCellRow(0, columns);
        for (int32_t i = 0; below && i < columns; ++i) {
            const uint8_t* v = &below->values[size_t(i) * 2];
            KnitS2DrawStitchCellMasked(below->stitches[size_t(i)], block + int64_t(i) * c.w * 3,
                                       c.end, c.rowBytes, c.maskOffset, below->Colour(i), v[0],
                                       v[1]);
        }
        return 1;
    }
    int DrawRow(int32_t k, ComposedRow& row, const ComposedRow*) {
        ClearCellRow(k + 1, row.columns);
        uint8_t* cell = block + int64_t(k) * c.maskOffset;
        for (int32_t i = 0; i < row.columns; ++i, cell += c.w * 3) {
            const uint8_t* v = &row.values[size_t(i) * 2];
            uint32_t colour = row.Colour(i);
            if (const StitchPicture* pic = pictures.Of(row.stitches[size_t(i)], v[0], v[1])) {
                cells.Draw(i, pic, cell, colour);
                continue;
            }
            cells.DrawApart(i, cell, colour,
                            [&] { DrawFlatCell(c.w, c.h, cell, c.end, c.rowBytes, colour, 1); });
        }
        cells.EndRow();
        return 1;
    }
};

// The same cells, each written whole once, a run of like cells over like cells at a time: for
// an unbordered grid whose pictures fit it.
struct WholeSink {
    uint8_t* block;
    const Cells& c;
    CellPictures pictures;
    WholeCellRows cells;
    std::vector<uint64_t> breaks;

    WholeSink(uint8_t* block_, const Cells& cells_, int32_t columns)
        : block(block_), c(cells_), cells(columns, cells_.w, cells_.rowBytes, cells_.maskOffset),
          breaks(size_t(columns) / 64 + 1) {}
    // What the masked cells of the row below lay into the bottom cells.
    int Begin(ComposedRow* below, int32_t columns) {
        if (!below) return 1;
        below->FindBreaks();
        for (int32_t i = 0; i < columns;) {
            int32_t next = NextRunBreak(below->breaks.data(), i);
            const uint8_t* v = &below->values[size_t(i) * 2];
            int32_t stitch = below->stitches[size_t(i)];
            const StitchPicture* pic = pictures.Of(stitch, v[0], v[1]);
            WholeCellRows::Laid laid = !pic                      ? WholeCellRows::kColour
                                       : IsBuiltInStitch(stitch) ? WholeCellRows::kSeeThrough
                                                                 : WholeCellRows::kStitch;
            for (; i < next; ++i)
                if (!cells.LayBelow(i, laid, pic, below->Colour(i))) return 0;
        }
        return 1;
    }
    // Runs break where the row's planes or those of the row below change, so that each run's
    // cells lie over like cells.
    int DrawRow(int32_t k, ComposedRow& row, const ComposedRow* below) {
        row.FindBreaks();
        for (size_t w = 0; w < breaks.size(); ++w)
            breaks[w] = row.breaks[w] | (below ? below->breaks[w] : 0);
        uint8_t* cells0 = block + int64_t(k) * c.maskOffset;
        for (int32_t i = 0; i < row.columns;) {
            int32_t next = NextRunBreak(breaks.data(), i);
            const uint8_t* v = &row.values[size_t(i) * 2];
            const StitchPicture* pic = pictures.Of(row.stitches[size_t(i)], v[0], v[1]);
            if (!cells.DrawRun(i, next - i, pic, cells0 + int64_t(i) * c.w * 3, row.Colour(i)))
                return 0;
            i = next;
        }
        return 1;
    }
};

// Answers 0 when the sink refuses a cell, having drawn part of the block.
template <int Mirrored, int UpsideDown, class Sink>
int ComposeInto(Sink& sink, const Rect& visible, const Rect& whole, int blackFrame) {
    const int32_t n = visible.right - visible.left;
    ComposedRow row(n), below(n);
    int hasBelow = visible.bottom < g_ImageHeight;
    if (hasBelow) TakeRowBelow(&below, visible, blackFrame);
    if (!sink.Begin(hasBelow ? &below : nullptr, n)) return 0;
    for (int32_t k = 0; k < visible.bottom - visible.top; ++k) {
        TakeRow<Mirrored, UpsideDown>(&row, visible, whole, k, blackFrame);
        if (!sink.DrawRow(k, row, hasBelow ? &below : nullptr)) return 0;
        std::swap(row, below);
        hasBelow = 1;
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
        WholeSink sink(block, c, n);
        if (ComposeInto<Mirrored, UpsideDown>(sink, visible, whole, blackFrame)) return;
    }
    SplitSink sink(block, c, n);
    ComposeInto<Mirrored, UpsideDown>(sink, visible, whole, blackFrame);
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
