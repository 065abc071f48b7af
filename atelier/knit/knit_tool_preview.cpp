#include "knit/knit_tool_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/tool_preview.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_settings.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"
#include "knit/shaded_rows.h"
#include "knit/split_cell_drawer.h"
#include "knit/stitch_cell.h"
#include "knit/stitch_table.h"
#include "knit/zoom3_blocks.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_previews.h"
#include "shell/view_toggles.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>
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

// The picture of the last shown pixel asked for: neighbours mostly share stitch, place and
// table, so a row looks each picture up once for a run of like cells.
struct ShownPictureCache {
    uint32_t key = ~0u;
    const StitchPicture* picture = nullptr;

    const StitchPicture* Of(const KnitShownPixel& p) {
        uint32_t k = uint32_t(p.readTable) << 24 | uint32_t(p.stitch) << 16 |
                     uint32_t(p.column) << 8 | p.row;
        if (k != key) {
            key = k;
            picture = p.readTable ? KnitFloatingImagePicture(p.stitch, p.column, p.row)
                                  : StitchCellPicture(p.stitch, p.column, p.row);
        }
        return picture;
    }
};

// The cells of an unbordered grid outside work mode 3, a row at a time from the bottom up, as
// the split drawer draws them one by one. A cell over a cell of its own picture shows that
// picture in its colour over the colour below, and one without see-through pixels shows only
// its colour, so both are written whole, a run of such at once.
// A cell written whole lays no see-through pixels into the cell above, so where that one is
// split, the split of the cell below comes first. From a row with a cell of another size on,
// whose pixels may reach into its neighbours, every cell is split in order.
class CellRowsDrawer {
  public:
    CellRowsDrawer(int32_t n, int32_t cw, int32_t rowBytes, int32_t maskOffset, const uint8_t* end)
        : below_(size_t(n)), pics_(size_t(n)), n_(n), cellBytes_(cw * 3), rowBytes_(rowBytes),
          maskOffset_(maskOffset), end_(end), regular_(drawer_.unbordered) {}

    void Row(uint8_t* cell, const KnitShownPixel* shown, const KnitShownPixel* below,
             ShownPictureCache& pictures) {
        for (int32_t i = 0; i < n_; ++i)
            pics_[size_t(i)] = pictures.Of(shown[i]);
        if (regular_ && !RowFits()) Settle(cell, below);
        if (!regular_) {
            for (int32_t i = 0; i < n_; ++i)
                drawer_.Draw(pics_[size_t(i)], cell + int64_t(i) * cellBytes_, end_, rowBytes_,
                             maskOffset_, shown[i].colour);
            return;
        }
        for (int32_t i = 0; i < n_;) {
            const StitchPicture* pic = pics_[size_t(i)];
            const int solid = solids_.Of(*pic);
            if (solid || below_[size_t(i)].pic == pic) {
                int32_t j = i;
                while (j < n_ && pics_[size_t(j)] == pic && (solid || below_[size_t(j)].pic == pic))
                    below_[size_t(j++)] = {pic, !solid};
                const CellRow run = {&Prepared(*pic),  cell + int64_t(i) * cellBytes_,
                                     &shown[i].colour, &below[i].colour,
                                     kColourStep,      j - i};
                ShadeCellRow(run, rowBytes_);
                i = j;
                continue;
            }
            uint8_t* at = cell + int64_t(i) * cellBytes_;
            Below& b = below_[size_t(i)];
            if (b.owes) Split(b.pic, at - maskOffset_, below[i].colour);
            Split(pic, at, shown[i].colour);
            b = {pic, 0};
            ++i;
        }
    }

  private:
    static constexpr int32_t kColourStep = sizeof(KnitShownPixel) / sizeof(uint32_t);
    static_assert(sizeof(KnitShownPixel) == kColourStep * sizeof(uint32_t));
    struct Below {
        const StitchPicture* pic = nullptr; // none under the bottom row
        int owes = 0; // written whole, its see-through pixels not laid into the cell above
    };

    void Split(const StitchPicture* pic, uint8_t* cell, uint32_t colour) const {
        drawer_.Draw(pic, cell, end_, rowBytes_, maskOffset_, colour);
    }
    int RowFits() const {
        for (const StitchPicture* pic : pics_)
            if (!pic || pic->width * 3 != cellBytes_ ||
                int64_t(pic->height) * rowBytes_ != maskOffset_)
                return 0;
        return 1;
    }
    // The see-through pixels the cells below written whole still owe this row, before the
    // cells are split in order.
    void Settle(uint8_t* cell, const KnitShownPixel* below) {
        regular_ = 0;
        for (int32_t i = 0; i < n_; ++i)
            if (below_[size_t(i)].owes)
                Split(below_[size_t(i)].pic, cell + int64_t(i) * cellBytes_ - maskOffset_,
                      below[i].colour);
    }
    const PreparedShadeRows& Prepared(const StitchPicture& pic) {
        if (last_->picture == &pic) return *last_;
        for (PreparedShadeRows& k : kept_)
            if (k.picture == &pic) return *(last_ = &k);
        last_ = &kept_[next_];
        next_ = (next_ + 1) % kKept;
        PrepareShadeRows(pic, last_);
        return *last_;
    }

    const SplitCellDrawer drawer_;
    std::vector<Below> below_;
    std::vector<const StitchPicture*> pics_;
    static constexpr int kKept = 8;
    PreparedShadeRows kept_[kKept];
    PreparedShadeRows* last_ = kept_;
    SolidPictures solids_;
    int next_ = 0;
    int32_t n_, cellBytes_, rowBytes_, maskOffset_;
    const uint8_t* end_;
    int regular_;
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
    if (g_WorkMode == 3)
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
    ShownPictureCache pictures;
    CellRowsDrawer cells(n, cw, rowBytes, maskOffset, end);
    for (int32_t k = 0; k < rows; ++k) {
        rule(visible.left, visible.bottom - 1 - k, n, shown);
        uint8_t* cell = block + int64_t(k) * maskOffset;
        if (flat) {
            DrawFlatRow(cell, rowBytes, shown, n, cw, ch);
            continue;
        }
        if (g_WorkMode != 3) {
            cells.Row(cell, shown, below, pictures);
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
    if (g_WorkMode == 3) return KnitS2RenderToolPreview(inclusive, rule, place);
    int32_t level = EffectiveZoomLevel();
    if (g_WorkMode != 2 || level < 3 || inclusive.left == -1 || !g_ImageBits) return 0;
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
    if (g_WorkMode == 3 ? !KnitS2CellView(&cw, &ch) : g_WorkMode != 2 || level < 3) return 0;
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
