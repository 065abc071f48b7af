#include "knitedit/knit_frame_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "knit/knit_planes.h"
#include "knit/run_breaks.h"
#include "knit/split_cell_drawer.h"
#include "knit/stitch_cell.h"
#include "knits2/knits2_previews.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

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
    int32_t maskOffset;
    int flat;
    StitchPictureCache pictures;
    SplitCellRows cells;
};

// The image row under the area shows through its see-through pixels into the bottom cells:
// the image's pixels there, whatever the float holds.
void DrawRowBelow(const CellSink& s, uint8_t* block, const Rect& visible, int32_t cw) {
    if (s.flat || visible.bottom >= g_ImageHeight) return;
    size_t index = ImagePixelIndex(visible.left, visible.bottom);
    for (int32_t i = 0; i < visible.right - visible.left; ++i, ++index) {
        const uint8_t* value = g_KnitValuePlane + index * 2;
        DrawStitchCellMasked(g_KnitStitchPlane[index], block + int64_t(i) * cw * 3, s.end,
                             s.rowBytes, s.maskOffset,
                             PixelWord(g_ImageBits + index * kBytesPerPixel), value[0], value[1]);
    }
}

// One row of shown pixels in target order, its planes side by side as the run finder reads
// them; flat cells show only the colours.
class ShownPlanes {
  public:
    std::vector<uint8_t> colour, stitch, value;

    ShownPlanes(int32_t n, int coloursOnly)
        : colour(size_t(n) * 3), stitch(coloursOnly ? 0 : size_t(n)),
          value(coloursOnly ? 0 : size_t(n) * 2), coloursOnly_(coloursOnly) {}
    void Copy(int32_t i, size_t s, int32_t count) {
        std::memcpy(&colour[size_t(i) * 3], g_ImageBits + s * kBytesPerPixel, size_t(count) * 3);
        if (coloursOnly_) return;
        std::memcpy(&stitch[size_t(i)], g_KnitStitchPlane + s, size_t(count));
        std::memcpy(&value[size_t(i) * 2], g_KnitValuePlane + s * 2, size_t(count) * 2);
    }
    // Plane by plane, eight bytes a step where the plane allows.
    void CopyReversed(int32_t i, size_t s, int32_t count) {
        ReverseColours(&colour[size_t(i) * 3], g_ImageBits + s * kBytesPerPixel, count);
        if (coloursOnly_) return;
        ReverseStitches(&stitch[size_t(i)], g_KnitStitchPlane + s, count);
        ReverseValues(&value[size_t(i) * 2], g_KnitValuePlane + s * 2, count);
    }

  private:
    int coloursOnly_;

    // Pixel `last` and the count - 1 before it, into out in reverse order. Between the ends a
    // pixel is moved as four bytes: the extra byte read is the pixel after it in the source,
    // the extra byte written is the next one's, which the next step writes over.
    static void ReverseColours(uint8_t* out, const uint8_t* last, int32_t count) {
        for (int32_t k = 0; k < count; ++k) {
            const uint8_t* from = last - 3 * k;
            if (k > 0 && k + 1 < count) {
                std::memcpy(out + 3 * k, from, 4);
                continue;
            }
            out[3 * k] = from[0], out[3 * k + 1] = from[1], out[3 * k + 2] = from[2];
        }
    }
    static void ReverseStitches(uint8_t* out, const uint8_t* last, int32_t count) {
        int32_t k = 0;
        for (uint64_t w; k + 8 <= count; k += 8) {
            std::memcpy(&w, last - k - 7, 8);
            w = __builtin_bswap64(w);
            std::memcpy(out + k, &w, 8);
        }
        for (; k < count; ++k)
            out[k] = last[-k];
    }
    static void ReverseValues(uint8_t* out, const uint8_t* last, int32_t count) {
        constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
        int32_t k = 0;
        for (uint64_t w; k + 4 <= count; k += 4) {
            std::memcpy(&w, last - 2 * (k + 3), 8);
            w = __builtin_bswap64(w); // the four values reversed, each one's bytes too
            w = (w >> 8 & kLowBytes) | (w & kLowBytes) << 8;
            std::memcpy(out + 2 * k, &w, 8);
        }
        for (; k < count; ++k)
            std::memcpy(out + 2 * k, last - 2 * k, 2);
    }
};

// Target row `at` over source row `from`: the image's own pixels, the floating ones over them.
template <int Mirrored>
void GatherRow(ShownPlanes* row, size_t at, size_t from, int32_t n, const FloatingRule& rule) {
    row->Copy(0, at, n);
    ForEachFloatingRun(g_ImageBits + from * kBytesPerPixel, g_FramePlane + from, n, rule,
                       [&](int32_t first, int32_t count) {
                           if (Mirrored)
                               row->CopyReversed(first, from - size_t(first), count);
                           else
                               row->Copy(first, from + size_t(first), count);
                       });
}

// Bit i set where a run of cells of equal shown pixels over equal shown pixels starts, and
// bit n past the last run.
void FindRuns(const ShownPlanes& row, const ShownPlanes* below, int32_t n,
              std::vector<uint64_t>* breaks) {
    std::fill(breaks->begin(), breaks->end(), 0);
    uint64_t* words = breaks->data();
    words[0] = 1;
    for (const ShownPlanes* p : {&row, below}) {
        if (!p) continue;
        MarkRunBreaks(p->colour.data(), 3, n, words);
        MarkRunBreaks(p->stitch.data(), 1, n, words);
        MarkRunBreaks(p->value.data(), 2, n, words);
    }
    words[n / 64] |= uint64_t(1) << (n % 64);
}

void DrawFlatRow(const CellSink& s, uint8_t* cell, const ShownPlanes& row, int32_t n, int32_t cw,
                 int32_t ch) {
    for (int32_t i = 0; i < n; ++i, cell += cw * 3)
        FillBlock(cell, cw, ch, s.rowBytes, PixelWord(&row.colour[size_t(i) * 3]));
}

// A row's runs of like cells handed to the cell drawer a run at a time.
void DrawCellRow(CellSink& s, uint8_t* cell, const ShownPlanes& row, const uint64_t* breaks,
                 int32_t n, int32_t cw) {
    for (int32_t i = 0; i < n;) {
        int32_t next = NextRunBreak(breaks, i);
        const uint8_t* value = &row.value[size_t(i) * 2];
        const StitchPicture* pic = s.pictures.Of(row.stitch[size_t(i)], value[0], value[1]);
        s.cells.DrawRun(i, next - i, pic, cell + int64_t(i) * cw * 3,
                        PixelWord(&row.colour[size_t(i) * 3]));
        i = next;
    }
    s.cells.EndRow();
}

template <int Mirrored, int UpsideDown>
void RenderKnitFrame(uint8_t* block, int32_t stride, const Rect& visible, const Rect& whole,
                     int32_t cw, int32_t ch) {
    if (g_WorkMode == kWorkModeKnitS2) {
        constexpr void (*kKnitS2Cells[4])(uint8_t*, int32_t, const Rect&, const Rect&, int32_t,
                                          int32_t, int32_t) = {
            KnitS2DrawFloatingFrameCells, KnitS2DrawMirroredFrameCells,
            KnitS2DrawUpsideDownFrameCells, KnitS2DrawUpsideDownMirroredFrameCells};
        return kKnitS2Cells[Mirrored + 2 * UpsideDown](block, stride, visible, whole, cw, ch, 0);
    }
    if (!g_ImageBits || !g_FramePlane || !g_KnitStitchPlane || !g_KnitValuePlane) return;
    const Rect& f = g_FrameRect;
    const FloatingRule rule = CurrentFloatingRule(Mirrored);
    const int32_t n = visible.right - visible.left, rows = visible.bottom - visible.top;
    if (n < 1 || rows < 1) return;
    const int32_t rowBytes = stride * 3;
    uint8_t* end = block + int64_t(rows) * ch * rowBytes;
    CellSink sink = {end,
                     rowBytes,
                     ch * rowBytes,
                     EffectiveZoomLevel() == 3,
                     {},
                     SplitCellRows(n, cw, rowBytes, ch * rowBytes, end)};
    DrawRowBelow(sink, block, visible, cw);
    const int32_t sx =
        Mirrored ? f.right - 1 - (visible.left - whole.left) : f.left + (visible.left - whole.left);
    ShownPlanes row(n, sink.flat), below(n, sink.flat);
    std::vector<uint64_t> breaks(size_t(n) / 64 + 1);
    for (int32_t k = 0; k < rows; ++k) {
        int32_t y = visible.bottom - 1 - k, j = y - whole.top;
        int32_t sy = UpsideDown ? f.bottom - 1 - j : f.top + j;
        GatherRow<Mirrored>(&row, ImagePixelIndex(visible.left, y), ImagePixelIndex(sx, sy), n,
                            rule);
        uint8_t* cell = block + int64_t(k) * sink.maskOffset;
        if (sink.flat) {
            DrawFlatRow(sink, cell, row, n, cw, ch);
            continue;
        }
        // The bottom row's cells have no cell of the grid below them.
        FindRuns(row, k ? &below : nullptr, n, &breaks);
        DrawCellRow(sink, cell, row, breaks.data(), n, cw);
        std::swap(row, below);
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

void KnitDrawUpsideDownMirroredFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                          const Rect& whole, int32_t cw, int32_t ch, int32_t) {
    RenderKnitFrame<1, 1>(block, stride, visible, whole, cw, ch);
}
