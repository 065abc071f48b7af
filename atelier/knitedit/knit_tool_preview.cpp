#include "knitedit/knit_tool_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_settings.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"
#include "knit/run_breaks.h"
#include "knit/shaded_rows.h"
#include "knit/split_cell_drawer.h"
#include "knit/stitch_cell.h"
#include "knit/stitch_table.h"
#include "knit/zoom3_blocks.h"
#include "knitedit/knit_tool_preview_changes.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_previews.h"
#include "shell/view_toggles.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The rule's rows (the one drawn and the one below it) and zoom 3's colour row, kept between
// mouse moves.
std::vector<KnitShownPixel> g_ShownRows[2];
std::vector<uint8_t> g_ColourRow;

KnitShownPixel* ShownRow(int which, int32_t count) {
    std::vector<KnitShownPixel>& row = g_ShownRows[which];
    if (row.size() < size_t(count)) row.resize(size_t(count));
    return row.data();
}

void DrawBlocks(uint8_t* row0, int32_t rowBytes, const KnitShownPixel* shown, int32_t n) {
    if (g_ColourRow.size() < size_t(n) * 3 + 16) g_ColourRow.resize(size_t(n) * 3 + 16);
    uint8_t* c = g_ColourRow.data();
    for (int32_t i = 0; i < n; ++i, c += 3) {
        uint32_t v = shown[i].colour;
        c[0] = uint8_t(v), c[1] = uint8_t(v >> 8), c[2] = uint8_t(v >> 16);
    }
    uint8_t* const rows[3] = {row0, row0 + rowBytes, row0 + 2 * size_t(rowBytes)};
    PutImageBlockRows(rows, g_ColourRow.data(), n);
}

void FillFlat(uint8_t* cell, int32_t cw, int32_t ch, int32_t rowBytes, uint32_t colour) {
    for (int32_t r = 0; r < ch; ++r) {
        uint8_t* p = cell + int64_t(r) * rowBytes;
        for (int32_t x = 0; x < cw; ++x, p += 3)
            p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
    }
}

void DrawFlatRow(uint8_t* row0, int32_t rowBytes, const KnitShownPixel* shown, int32_t n,
                 int32_t cw, int32_t ch) {
    if (cw == 4 && ch == 3) return DrawBlocks(row0, rowBytes, shown, n);
    for (int32_t i = 0; i < n; ++i)
        FillFlat(row0 + int64_t(i) * cw * 3, cw, ch, rowBytes, shown[i].colour);
}

// The image's row below the area shows through the see-through pixels of the bottom cells.
void DrawRowBelow(uint8_t* block, const uint8_t* end, int32_t rowBytes, const Rect& visible,
                  int32_t cw, int32_t ch) {
    if (visible.bottom >= g_ImageHeight) return;
    size_t index = ImagePixelIndex(visible.left, visible.bottom);
    for (int32_t i = 0; i < visible.right - visible.left; ++i, ++index) {
        KnitShownPixel p = KnitImagePixel(index);
        DrawStitchCellMasked(p.stitch, block + int64_t(i) * cw * 3, end, rowBytes, ch * rowBytes,
                             p.colour, p.column, p.row);
    }
}

// The pictures of the last two shown pixels asked for with different keys: neighbours mostly
// share stitch, place and table, and a row of two stitches goes back and forth between them, so
// a row looks each picture up once for many runs of like cells. It notes whether every picture
// it found since asked has the grid's cell size.
class ShownPictureCache {
  public:
    ShownPictureCache(int32_t cellBytes, int32_t rowBytes, int32_t maskOffset)
        : cellBytes_(cellBytes), rowBytes_(rowBytes), maskOffset_(maskOffset) {}

    const StitchPicture* Of(const KnitShownPixel& p) {
        const uint32_t k = ShownKey(p);
        if (k != found_[last_].key) {
            last_ ^= 1;
            if (k != found_[last_].key) found_[last_] = Find(p, k);
        }
        return found_[last_].picture;
    }
    // 1 when every picture found since the last call fits, and the two kept ones too.
    int AllFit() {
        int all = allFit_;
        allFit_ = found_[0].fits & found_[1].fits;
        return all;
    }
    // Whether the last picture asked for, which is one, has no see-through pixels.
    int Solid() {
        Found& f = found_[last_];
        if (f.solid < 0) f.solid = solids_.Of(*f.picture);
        return f.solid;
    }

  private:
    struct Found {
        uint32_t key = ~0u; // no shown pixel's
        const StitchPicture* picture = nullptr;
        int fits = 1;
        int solid = -1; // not yet asked
    };

    Found Find(const KnitShownPixel& p, uint32_t key) {
        const StitchPicture* pic = p.readTable ? KnitFloatingImagePicture(p.stitch, p.column, p.row)
                                               : StitchCellPicture(p.stitch, p.column, p.row);
        const int fits =
            pic && pic->width * 3 == cellBytes_ && int64_t(pic->height) * rowBytes_ == maskOffset_;
        allFit_ &= fits;
        return {key, pic, fits, -1};
    }

    Found found_[2];
    int last_ = 0; // the entry of the last picture asked for
    int allFit_ = 1;
    SolidPictures solids_;
    int32_t cellBytes_, rowBytes_, maskOffset_;
};

// The cells of an unbordered grid outside Knit S2, a row at a time from the bottom up, as
// the split drawer draws them one by one: a cell's stitch pixels in its colour, and its
// see-through pixels as the cell below laid them, that cell's picture in its colour where it
// has see-through pixels too and as they were elsewhere. So a cell over a cell of its own
// picture shows that picture in its colour over the colour below, and one without see-through
// pixels shows only its colour: both are written whole. Any other cell is written at its stitch
// pixels only, after the cell below has laid its see-through pixels where it still owes them,
// and owes its own to the cell above. A row's cells of one picture make one run, written when
// the row ends; pixels of one stitch, place and table have one picture, so only where those
// change between neighbours or from the row below is a picture looked at. From a row with a
// cell of another size on, whose pixels may reach into its neighbours, every cell is split in
// order.
class CellRowsDrawer {
  public:
    CellRowsDrawer(int32_t n, int32_t cw, int32_t rowBytes, int32_t maskOffset, const uint8_t* end)
        : pictures_(cw * 3, rowBytes, maskOffset), breaks_(size_t(n) / 64 + 1),
          changed_(breaks_.size()), stitchOnly_(breaks_.size()), n_(n), cellBytes_(cw * 3),
          rowBytes_(rowBytes), maskOffset_(maskOffset), end_(end), regular_(drawer_.unbordered) {}

    void Row(uint8_t* cell, const KnitShownPixel* shown, const KnitShownPixel* below) {
        MarkShownChanges(shown, first_ ? nullptr : below, n_, breaks_.data(), changed_.data());
        FindRuns(shown);
        if (regular_ && !pictures_.AllFit()) Settle(cell, below);
        if (regular_)
            DrawRuns(cell, shown, below);
        else
            SplitInOrder(cell, shown);
        std::swap(runs_, under_);
        first_ = 0;
    }

  private:
    static constexpr int32_t kColourStep = sizeof(KnitShownPixel) / sizeof(uint32_t);
    static_assert(sizeof(KnitShownPixel) == kColourStep * sizeof(uint32_t));
    struct CellRun {
        int32_t from, to;
        const StitchPicture* pic; // null where neither table has a usable record
        int solid;
    };

    void FindRuns(const KnitShownPixel* shown) {
        runs_.clear();
        for (int32_t i = 0; i < n_;) {
            const int32_t j = NextRunBreak(breaks_.data(), i);
            const StitchPicture* pic = pictures_.Of(shown[i]);
            if (!runs_.empty() && runs_.back().pic == pic)
                runs_.back().to = j;
            else
                runs_.push_back({i, j, pic, pic && pictures_.Solid()});
            i = j;
        }
    }
    void DrawRuns(uint8_t* cell, const KnitShownPixel* shown, const KnitShownPixel* below) {
        size_t under = 0;
        for (const CellRun& run : runs_) {
            if (!run.solid) MarkStitchOnly(run, cell, below, &under);
            shaded_.push_back(
                {{run.pic, cell + int64_t(run.from) * cellBytes_, &shown[run.from].colour,
                  &below[run.from].colour, kColourStep, run.to - run.from},
                 stitchOnly_.data(),
                 run.from});
        }
        Flush();
        std::fill(stitchOnly_.begin(), stitchOnly_.end(), 0);
    }
    // The run's cells over a cell of another picture, which first lays its see-through pixels
    // where it owes them. Runs come left to right, and `under` walks the row below's with them.
    void MarkStitchOnly(const CellRun& run, uint8_t* cell, const KnitShownPixel* below,
                        size_t* under) {
        for (int32_t w = run.from / 64; w * 64 < run.to; ++w) {
            uint64_t bits = changed_[size_t(w)] & RangeBits(run.from - w * 64, run.to - w * 64);
            for (; bits; bits &= bits - 1) {
                const int32_t x = w * 64 + std::countr_zero(bits);
                const CellRun* u = first_ ? nullptr : UnderAt(x, under);
                if (u && u->pic == run.pic) continue;
                if (u && !u->solid)
                    Split(u->pic, cell + int64_t(x) * cellBytes_ - maskOffset_, below[x].colour);
                stitchOnly_[size_t(w)] |= uint64_t(1) << (x % 64);
            }
        }
    }
    // Bits from .. to - 1 of a word, each bound cut to 0 .. 64.
    static uint64_t RangeBits(int32_t from, int32_t to) {
        auto upTo = [](int32_t n) {
            return n >= 64 ? ~uint64_t(0) : n <= 0 ? 0 : (uint64_t(1) << n) - 1;
        };
        return upTo(to) & ~upTo(from);
    }
    const CellRun* UnderAt(int32_t x, size_t* at) const {
        while (under_[*at].to <= x)
            ++*at;
        return &under_[*at];
    }
    void SplitInOrder(uint8_t* cell, const KnitShownPixel* shown) const {
        for (const CellRun& run : runs_)
            for (int32_t i = run.from; i < run.to; ++i)
                drawer_.Draw(run.pic, cell + int64_t(i) * cellBytes_, end_, rowBytes_, maskOffset_,
                             shown[i].colour);
    }
    void Split(const StitchPicture* pic, uint8_t* cell, uint32_t colour) const {
        drawer_.Draw(pic, cell, end_, rowBytes_, maskOffset_, colour);
    }
    void Flush() {
        ShadeMaskedCellRows(shaded_.data(), int32_t(shaded_.size()), rowBytes_);
        shaded_.clear();
    }
    // The see-through pixels the cells below still owe this row, before the cells are split in
    // order.
    void Settle(uint8_t* cell, const KnitShownPixel* below) {
        regular_ = 0;
        if (first_) return;
        for (const CellRun& u : under_)
            for (int32_t i = u.from; !u.solid && i < u.to; ++i)
                Split(u.pic, cell + int64_t(i) * cellBytes_ - maskOffset_, below[i].colour);
    }
    const SplitCellDrawer drawer_;
    ShownPictureCache pictures_;
    std::vector<CellRun> runs_, under_; // this row's, and the row below's
    std::vector<uint64_t> breaks_, changed_, stitchOnly_;
    std::vector<MaskedCellRow> shaded_;
    int32_t n_, cellBytes_, rowBytes_, maskOffset_;
    const uint8_t* end_;
    int regular_;
    int first_ = 1; // the bottom row, which nothing below owes anything
};

} // namespace

KnitShownPixel KnitPlanePixel(const uint8_t* colourPlane, size_t i) {
    const uint8_t* c = colourPlane + i * kBytesPerPixel;
    const uint8_t* v = g_KnitValuePlane + i * 2;
    return {uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16, g_KnitStitchPlane[i], v[0],
            v[1], 0};
}

KnitShownPixel KnitImagePixel(size_t i) {
    return KnitPlanePixel(g_ImageBits, i);
}

int KnitSkipsTransparent(const uint8_t* bgr) {
    Colour t = g_TransparentColour;
    return g_TransparencyOn && bgr[0] == ColourBlue(t) && bgr[1] == ColourGreen(t) &&
           bgr[2] == ColourRed(t);
}

const StitchPicture* KnitFloatingImagePicture(int32_t stitch, int32_t column, int32_t row) {
    const StitchRecord* record = nullptr;
    if (stitch >= 0 && stitch < kStitchSlots) {
        record = stitch >= kStitchLibrary ? g_ReadStitchTable[stitch] : nullptr;
        if (!record) record = g_StitchTable[stitch];
    }
    return StitchRecordCellPicture(record, column, row);
}

void KnitDrawFloatingImageCell(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                               int32_t maskOffset, uint32_t colour, int32_t column, int32_t row) {
    if (g_WorkMode == kWorkModeKnitS2)
        return KnitS2DrawFloatingImageCell(stitch, cell, end, stride, maskOffset, colour, column,
                                           row);
    DrawStitchCellPicture(KnitFloatingImagePicture(stitch, column, row), cell, end, stride,
                          maskOffset, colour);
}

void RenderKnitCells(uint8_t* block, int32_t stride, const Rect& visible, int32_t cw, int32_t ch,
                     int flat, KnitPixelRule rule) {
    if (!g_ImageBits || !g_KnitStitchPlane || !g_KnitValuePlane) return;
    const int32_t n = visible.right - visible.left, rows = visible.bottom - visible.top;
    if (n < 1 || rows < 1) return;
    const int32_t rowBytes = stride * 3, maskOffset = ch * rowBytes;
    const uint8_t* end = block + int64_t(rows) * maskOffset;
    if (!flat) DrawRowBelow(block, end, rowBytes, visible, cw, ch);
    KnitShownPixel* shown = ShownRow(0, n);
    KnitShownPixel* below = ShownRow(1, n);
    CellRowsDrawer cells(n, cw, rowBytes, maskOffset, end);
    for (int32_t k = 0; k < rows; ++k) {
        rule(visible.left, visible.bottom - 1 - k, n, shown);
        uint8_t* cell = block + int64_t(k) * maskOffset;
        if (flat) {
            DrawFlatRow(cell, rowBytes, shown, n, cw, ch);
            continue;
        }
        if (g_WorkMode != kWorkModeKnitS2) {
            cells.Row(cell, shown, below);
            std::swap(shown, below);
            continue;
        }
        for (int32_t i = 0; i < n; ++i, cell += cw * 3) {
            const KnitShownPixel& p = shown[i];
            auto draw = p.readTable ? KnitDrawFloatingImageCell : DrawStitchCell;
            draw(p.stitch, cell, end, rowBytes, maskOffset, p.colour, p.column, p.row);
        }
    }
}

int RenderKnitToolPreview(Rect inclusive, KnitPixelRule rule, Rect* place) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2RenderToolPreview(inclusive, rule, place);
    int32_t level = EffectiveZoomLevel();
    if (g_WorkMode != kWorkModeKnitS1 || level < 3 || inclusive.left == -1 || !g_ImageBits)
        return 0;
    const Rect& v = g_VisibleRect;
    Rect r = {std::max({inclusive.left, v.left, 0}), std::max({inclusive.top, v.top, 0}),
              std::min({inclusive.right + 1, v.right, g_ImageWidth}),
              std::min({inclusive.bottom + 1, v.bottom, g_ImageHeight})};
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    int32_t width = (r.right - r.left) * cw, height = (r.bottom - r.top) * ch;
    uint8_t* block = ReserveToolPreviewBuffer(width, height);
    if (!block) return 0;
    RenderKnitCells(block, g_ToolPreviewBuffer.stride, r, cw, ch, level == 3, rule);
    int32_t x = (r.left - v.left) * cw, y = (r.top - v.top) * ch;
    *place = {x, y, x + width, y + height};
    return 1;
}

int DrawKnitToolPreview(WindowHandle window, Rect inclusive, KnitPixelRule rule) {
    int32_t level = EffectiveZoomLevel(), cw, ch;
    // Knit S2 takes every cell view, its 50 to 90 % included; its other views stay plain.
    if (g_WorkMode == kWorkModeKnitS2 ? !KnitS2CellView(&cw, &ch)
                                      : g_WorkMode != kWorkModeKnitS1 || level < 3)
        return 0;
    Rect place;
    if (!RenderKnitToolPreview(inclusive, rule, &place)) return 1;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return 1;
    const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
    BlitBgrBuffer(dc, place.left, place.top, {b.bits, b.width, b.height, b.stride * kBytesPerPixel},
                  nullptr);
    ReleaseWindowDc(window, dc);
    return 1;
}
