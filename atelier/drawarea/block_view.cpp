#include "drawarea/block_view.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay_pixels.h"
#include "file/page_guide_state.h"
#include "fill/pattern_fill.h"
#include "fill/rotate_fill.h"
#include "frame/frame_changes.h"
#include "frame/frame_state.h"
#include "frame/guide_mask.h"
#include "layer/layer_table.h"
#include "tools/align_lines_state.h"

#include "platform/pixel_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace overlay_pixels;

enum class Base { Image, Layer, Picture, PatternPosition, Nothing };
enum class Step { AlignLines, PageGuide, RepeatTile, FrameEdges, GuideMask, OverlayRect };

// Everything a zoomed view decides once per call.
struct BlockPlan {
    Base base;
    // Frame-plane bit that replaces the pixel by regionColour (modes 2 and 3), 0 = none.
    uint8_t regionBit;
    Word regionColour;
    // Layer drawing: pixels of the ground colour leave the cell (grid: its centre) unchanged.
    const LayerRecord* layer;
    Word ground;
    int groundSkips;
    // 1:1 layers in modes 2 and 3: the region colour covers transparent pixels too.
    int regionOverGround;
    int showRed;
    // 1:1 layers in mode 5: rows inside a picture of 2 or 1 bytes a pixel are left.
    int pictureRgbOnly;
    Step steps[6];
    int stepCount;
    Word rectColour;
    // Mode 7 in the cell views: frame edges only in rows of the placed picture.
    int edgesInPictureRows;
};

struct BlockTarget {
    uint8_t* buffer;
    int32_t stride;
    int32_t n;
    int32_t grid;
    int32_t x0;
    int32_t columns;
    // Scratch of one row: cell colours, marks of the cells drawn (1) and left (0), and the
    // buffer lines of a row of cells (plain, and the grid's outer, inner and centre rows).
    std::vector<Word> colours;
    std::vector<uint8_t> drawn;
    std::vector<uint8_t> lines[4];
    // The cells of the alignment columns among the drawn ones.
    std::vector<int32_t> alignColumns;
};

BlockTarget g_Block;

enum { kLinePlain = 0, kLineOuter = 1, kLineInner = 2, kLineCentre = 3 };

void AddStep(BlockPlan& p, Step s) {
    p.steps[p.stepCount++] = s;
}

void AddStandardSteps(BlockPlan& p) {
    AddStep(p, Step::AlignLines);
    AddStep(p, Step::PageGuide);
    AddStep(p, Step::RepeatTile);
    AddStep(p, Step::FrameEdges);
}

// The plain renderers' plan; answers 0 for a mode that draws nothing.
int PlainPlan(int32_t mode, int32_t n, BlockPlan& p) {
    p.base = Base::Image;
    if (mode == 1 || mode == 9) AddStandardSteps(p);
    if (mode == 9) AddStep(p, Step::GuideMask);
    if (mode == 2) p.regionBit = 0x20, p.regionColour = RegionColour();
    if (mode == 3) p.regionBit = 0x01, p.regionColour = kBlack;
    if ((mode >= 4 && mode <= 7) || mode == 10) p.base = Base::Picture;
    if (mode == 7 || mode == 11 || mode == 12) AddStep(p, Step::FrameEdges);
    if (FillPositionShown(mode)) p.base = Base::PatternPosition;
    p.edgesInPictureRows = mode == 7 && n >= 12;
    if (mode == 8) AddStep(p, Step::OverlayRect), p.rectColour = ToWord(g_OverlayColour);
    return mode >= 0 && mode <= kMaxOverlayMode;
}

// The layer renderers' plan: the table of their own rules.
int LayerPlan(int32_t mode, int32_t n, int32_t grid, const LayerRecord* layer, BlockPlan& p) {
    if (mode < 0 || mode > 8) return 0;
    p.layer = layer;
    p.ground = ToWord(g_LayerGroundColour);
    p.base = mode <= 3 ? Base::Layer : mode == 8 ? Base::Image : Base::Picture;
    p.groundSkips = mode <= 3 || (grid && mode >= 5);
    if (mode == 1) AddStep(p, Step::FrameEdges), AddStep(p, Step::RepeatTile);
    if (mode == 2) p.regionBit = 0x20, p.regionColour = RegionColour();
    if (mode == 3) p.regionBit = 0x01, p.regionColour = kBlack;
    p.regionOverGround = n == 1;
    p.showRed = 0;
    p.pictureRgbOnly = n == 1 && mode == 5;
    if (mode == 7) AddStep(p, Step::FrameEdges);
    p.edgesInPictureRows = mode == 7 && n >= 12;
    if (mode == 8) AddStep(p, Step::OverlayRect), p.rectColour = ToWord(g_FrameColour);
    return 1;
}

uint8_t* CellAt(const BlockTarget& t, int32_t j, int32_t i) {
    size_t row = size_t(j) * size_t(t.n);
    return t.buffer + (row * size_t(t.stride) + size_t(i) * size_t(t.n)) * 3;
}

const uint8_t* LayerRow(const LayerRecord& layer, int32_t x0, int32_t y) {
    const Rect& b = layer.bounds;
    int32_t bw = b.right - b.left, bh = b.bottom - b.top;
    size_t at = size_t(bh - 1 - (y - b.top)) * size_t(bw) + size_t(x0 - b.left);
    return layer.bits + at * 3;
}

// Layer pixels or image pixels as words.
void SourceRow(const BlockPlan& p, int32_t x0, int32_t y, int32_t count, Word* out) {
    if (p.base == Base::PatternPosition) {
        const Rect& last = g_LastFillRect;
        const uint8_t* s = g_ImageBits + ImagePixelIndex(x0, y) * 3;
        int inRows = y >= last.top && y < last.bottom;
        for (int32_t i = 0, x = x0; i < count; ++i, ++x, s += 3)
            out[i] = inRows && x >= last.left && x < last.right ? FillPositionPixel(x, y)
                                                                : LoadImagePixel(s);
        return;
    }
    const uint8_t* s = p.base == Base::Image ? g_ImageBits + ImagePixelIndex(x0, y) * 3
                                             : LayerRow(*p.layer, x0, y);
    SpreadRow24(out, s, size_t(count), 0);
}

// Marks the cells whose colour is not the ground colour; answers 1 when some cell is left.
int MarkNotGround(const Word* colours, int32_t count, Word ground, uint8_t* drawn) {
    uint8_t all = 1;
    for (int32_t i = 0; i < count; ++i) {
        drawn[i] = colours[i] != ground;
        all &= drawn[i];
    }
    return !all;
}

// The base colour of every cell of image row y; answers 1 when some cell is left (its mark is
// then 0; the marks mean nothing while the answer is 0).
int BaseRow(const BlockPlan& p, BlockTarget& t, int32_t y) {
    Word* out = t.colours.data();
    uint8_t* drawn = t.drawn.data();
    int32_t x0 = t.x0, count = t.columns;
    if (p.base == Base::Picture) {
        if (p.pictureRgbOnly && g_OverlayBits && g_OverlayBytesPerPixel != 3 &&
            y < g_OverlayHeight) {
            std::fill(drawn, drawn + count, uint8_t(0));
            return 1;
        }
        PictureRow(
            g_OverlayMode, y, [x0](int32_t i) { return x0 + i; }, count, out, p.showRed);
    } else {
        SourceRow(p, x0, y, count, out);
    }
    int anyLeft = p.groundSkips && MarkNotGround(out, count, p.ground, drawn);
    if (!p.regionBit) return anyLeft;
    const uint8_t* f = g_FramePlane + ImagePixelIndex(x0, y);
    int keepLeft = p.groundSkips && !p.regionOverGround;
    for (int32_t i = 0; i < count; ++i) {
        if (!(f[i] & p.regionBit) || (keepLeft && !drawn[i])) continue;
        out[i] = p.regionColour;
        drawn[i] = 1;
    }
    return anyLeft;
}

void FillLine(uint8_t* d, int32_t pixels, Word v) {
    for (int32_t k = 0; k < pixels; ++k, d += 3)
        Put(d, v);
}

// The same with 4-byte stores, for the scratch lines: each store's fourth byte is rewritten by
// the next pixel, the last one falls on the line's spare bytes.
void FillScratch(uint8_t* d, int32_t pixels, Word v) {
    for (int32_t k = 0; k < pixels; ++k, d += 3)
        std::memcpy(d, &v, 4);
}

// Blocks of 2 and 4 pixels, the views that redraw most pixels, without the loop.
inline void FillPlainCell(uint8_t* d, int32_t n, Word v) {
    if (n == 2) {
        std::memcpy(d, &v, 4);
        std::memcpy(d + 3, &v, 4);
        return;
    }
    if (n == 4) {
        std::memcpy(d, &v, 4);
        std::memcpy(d + 3, &v, 4);
        std::memcpy(d + 6, &v, 4);
        std::memcpy(d + 9, &v, 4);
        return;
    }
    FillScratch(d, n, v);
}

// The buffer lines of one row of cells in their colours.
void BuildLines(BlockTarget& t) {
    int32_t n = t.n, count = t.columns;
    const Word* c = t.colours.data();
    size_t cellBytes = size_t(n) * 3;
    if (!t.grid && n == 1) return PackRow24(t.lines[kLinePlain].data(), c, size_t(count));
    if (!t.grid) {
        uint8_t* d = t.lines[kLinePlain].data();
        for (int32_t i = 0; i < count; ++i, d += cellBytes)
            FillPlainCell(d, n, c[i]);
        return;
    }
    uint8_t* d = t.lines[kLineCentre].data();
    for (int32_t i = 0; i < count; ++i, d += cellBytes) {
        Put(d, kGrey);
        Put(d + 3, kBlack);
        FillScratch(d + 6, n - 4, c[i]);
        Put(d + cellBytes - 6, kBlack);
        Put(d + cellBytes - 3, kGrey);
    }
}

// The colour-independent ring lines of the grid.
void BuildRingLines(BlockTarget& t) {
    int32_t n = t.n;
    FillLine(t.lines[kLineOuter].data(), t.columns * n, kGrey);
    uint8_t* inner = t.lines[kLineInner].data();
    for (int32_t i = 0; i < t.columns; ++i) {
        uint8_t* d = inner + size_t(i) * size_t(n) * 3;
        Put(d, kGrey);
        FillLine(d + 3, n - 2, kBlack);
        Put(d + size_t(n - 1) * 3, kGrey);
    }
}

int LineKind(const BlockTarget& t, int32_t k) {
    if (!t.grid) return kLinePlain;
    if (k == 0 || k == t.n - 1) return kLineOuter;
    if (k == 1 || k == t.n - 2) return kLineInner;
    return kLineCentre;
}

// Copies the lines into the n buffer rows of cell row j; cells left keep their pixels (with the
// grid only their centre does).
void WriteCells(const BlockTarget& t, int32_t j, int anyLeft) {
    size_t cellBytes = size_t(t.n) * 3;
    for (int32_t k = 0; k < t.n; ++k) {
        int kind = LineKind(t, k);
        const uint8_t* s = t.lines[kind].data();
        uint8_t* d = CellAt(t, j, 0) + size_t(k) * size_t(t.stride) * 3;
        if (!anyLeft) {
            std::memcpy(d, s, cellBytes * size_t(t.columns));
            continue;
        }
        if (t.n == 1) {
            CopyMarkedRow24(d, s, t.drawn.data(), 1, size_t(t.columns));
            continue;
        }
        for (int32_t i = 0; i < t.columns; ++i, s += cellBytes, d += cellBytes) {
            if (t.drawn[size_t(i)]) {
                std::memcpy(d, s, cellBytes);
            } else if (t.grid && kind != kLineCentre) {
                std::memcpy(d, s, cellBytes);
            } else if (t.grid) {
                std::memcpy(d, s, 6);
                std::memcpy(d + cellBytes - 6, s + cellBytes - 6, 6);
            }
        }
    }
}

// A whole cell in one colour (with the grid: the grid cell with that centre).
void FillCell(const BlockTarget& t, int32_t j, int32_t i, Word colour) {
    uint8_t* base = CellAt(t, j, i);
    for (int32_t k = 0; k < t.n; ++k) {
        uint8_t* d = base + size_t(k) * size_t(t.stride) * 3;
        int kind = LineKind(t, k);
        if (kind == kLinePlain) {
            FillLine(d, t.n, colour);
            continue;
        }
        std::memcpy(d, t.lines[kind == kLineCentre ? kLineInner : kind].data(), size_t(t.n) * 3);
        if (kind == kLineCentre) FillLine(d + 6, t.n - 4, colour);
    }
}

enum { kSideLeft = 0x10, kSideRight = 0x04, kSideTop = 0x02, kSideBottom = 0x08 };

// One-pixel lines along the cell's sides: left and bottom sit one pixel inside with the grid.
void PaintSides(const BlockTarget& t, int32_t j, int32_t i, uint8_t sides, Word colour) {
    uint8_t* base = CellAt(t, j, i);
    size_t rowBytes = size_t(t.stride) * 3;
    int32_t n = t.n, inset = t.grid ? 1 : 0;
    if (sides & kSideLeft) {
        for (int32_t k = 0; k < n; ++k)
            Put(base + size_t(k) * rowBytes + size_t(inset) * 3, colour);
    }
    if (sides & kSideRight) {
        for (int32_t k = 0; k < n; ++k)
            Put(base + size_t(k) * rowBytes + size_t(n - 1) * 3, colour);
    }
    if (sides & kSideTop) FillLine(base + size_t(n - 1) * rowBytes, n, colour);
    if (sides & kSideBottom) FillLine(base + size_t(inset) * rowBytes, n, colour);
}

void OutlineRow(const BlockTarget& t, int32_t j, int32_t y, const Rect& rc, Word colour) {
    if (rc.left == -1 || y < rc.top || y >= rc.bottom) return;
    int32_t end = t.x0 + t.columns;
    if (rc.left >= t.x0 && rc.left < end) PaintSides(t, j, rc.left - t.x0, kSideLeft, colour);
    if (rc.right - 1 >= t.x0 && rc.right - 1 < end)
        PaintSides(t, j, rc.right - 1 - t.x0, kSideRight, colour);
    uint8_t across = uint8_t((y == rc.top ? kSideTop : 0) | (y == rc.bottom - 1 ? kSideBottom : 0));
    if (!across) return;
    for (int32_t x = std::max(rc.left, t.x0); x < std::min(rc.right, end); ++x)
        PaintSides(t, j, x - t.x0, across, colour);
}

void AlignLinesRow(const BlockTarget& t, int32_t j, int32_t y) {
    Word colour = ToWord(g_AlignLineColour);
    if (g_AlignRowFlags[y] == 1) {
        for (int32_t i = 0; i < t.columns; ++i)
            FillCell(t, j, i, colour);
        return;
    }
    for (int32_t i : t.alignColumns)
        FillCell(t, j, i, colour);
}

// A row found without an edge pixel is remembered, as the 1:1 view's rows are, so that the next
// refresh does not read its plane bytes again.
void FrameEdgesRow(const BlockTarget& t, int32_t j, int32_t y) {
    int32_t end = t.x0 + t.columns;
    if (EdgeFreeColumnsKnown(y, t.x0, end)) return;
    const uint8_t* f = g_FramePlane + ImagePixelIndex(t.x0, y);
    Word colour = ToWord(g_FrameColour);
    int found = 0;
    ForEachMarked(f, t.columns, kEdgeBits, 0, [&](int32_t i) {
        PaintSides(t, j, i, f[i] & kEdgeBits, colour);
        found = 1;
    });
    if (!found) KeepEdgeFreeColumns(y, t.x0, end);
}

void GuideMaskRow(const BlockTarget& t, int32_t j, int32_t y) {
    const uint8_t* m = g_OverlayMask + ImagePixelIndex(t.x0, y);
    Word colour = ToWord(g_OverlayColour);
    ForEachMarked(m, t.columns, 0, 1, [&](int32_t i) { FillCell(t, j, i, colour); });
}

// Drops the steps whose switches are off, once per call.
void KeepLiveSteps(BlockPlan& p) {
    int32_t kept = 0;
    for (int32_t s = 0; s < p.stepCount; ++s) {
        Step st = p.steps[s];
        int live = 1;
        if (st == Step::AlignLines)
            live = AlignmentLinesVisible() && g_AlignColumnFlags && g_AlignRowFlags;
        if (st == Step::PageGuide) live = IsPageGuideShown();
        if (st == Step::RepeatTile) live = RepeatTileShown();
        if (st == Step::FrameEdges) live = g_FrameHighlightOn && g_FramePlane;
        if (st == Step::GuideMask) live = g_OverlayMask != nullptr;
        if (st == Step::OverlayRect) live = g_OverlayRect.left != -1;
        if (live) p.steps[kept++] = st;
    }
    p.stepCount = kept;
}

void StepRow(const BlockPlan& p, const BlockTarget& t, Step s, int32_t j, int32_t y) {
    switch (s) {
    case Step::AlignLines:
        AlignLinesRow(t, j, y);
        break;
    case Step::PageGuide:
        OutlineRow(t, j, y, g_PageGuideRect, ToWord(g_PageGuideColour));
        break;
    case Step::RepeatTile:
        OutlineRow(t, j, y, g_RepeatNeighbourTable[0], ToWord(g_RepeatOutlineColour));
        break;
    case Step::FrameEdges:
        if (!p.edgesInPictureRows ||
            (g_OverlayBits && y >= g_OverlayRect.top && y < g_OverlayRect.bottom))
            FrameEdgesRow(t, j, y);
        break;
    case Step::GuideMask:
        GuideMaskRow(t, j, y);
        break;
    case Step::OverlayRect:
        OutlineRow(t, j, y, g_OverlayRect, p.rectColour);
        break;
    }
}

// The plain image expanded straight into the line, without the colour pass.
void BuildImageLine(BlockTarget& t, int32_t y) {
    const uint8_t* s = g_ImageBits + ImagePixelIndex(t.x0, y) * 3;
    uint8_t* d = t.lines[kLinePlain].data();
    int32_t n = t.n, count = t.columns;
    size_t cellBytes = size_t(n) * 3;
    for (int32_t i = 0; i < count; ++i, s += 3, d += cellBytes)
        FillPlainCell(d, n, LoadImagePixel(s));
}

// A layer's row at 1:1 without a region: its pixels that are not of the ground colour.
void WriteLayerRow(const BlockPlan& p, const BlockTarget& t, int32_t j, int32_t y) {
    CopyOpaqueRow24(CellAt(t, j, 0), LayerRow(*p.layer, t.x0, y), size_t(t.columns), p.ground);
}

void WriteBaseRow(const BlockPlan& p, BlockTarget& t, int32_t j, int32_t y) {
    if (p.base == Base::Image && !p.regionBit && !t.grid) {
        BuildImageLine(t, y);
        WriteCells(t, j, 0);
        return;
    }
    if (p.base == Base::Layer && t.n == 1 && !p.regionBit) return WriteLayerRow(p, t, j, y);
    int anyLeft = BaseRow(p, t, y);
    BuildLines(t);
    WriteCells(t, j, anyLeft);
}

void PrepareTarget(BlockTarget& t, uint8_t* buffer, int32_t stride, int32_t n, int32_t grid,
                   int32_t x0, int32_t columns) {
    t.buffer = buffer;
    t.stride = stride;
    t.n = n;
    t.grid = grid;
    t.x0 = x0;
    t.columns = columns;
    size_t lineBytes = size_t(columns) * size_t(n) * 3 + 4;
    if (t.colours.size() < size_t(columns)) t.colours.resize(size_t(columns));
    if (t.drawn.size() < size_t(columns)) t.drawn.resize(size_t(columns));
    for (auto& line : t.lines) {
        if (line.size() < lineBytes) line.resize(lineBytes);
    }
    if (grid) BuildRingLines(t);
    t.alignColumns.clear();
    // The flags have the normal image's size, which is the image shown only where the lines
    // can show.
    if (!g_AlignColumnFlags || !AlignmentLinesVisible()) return;
    for (int32_t i = 0; i < columns; ++i) {
        if (g_AlignColumnFlags[x0 + i] == 1) t.alignColumns.push_back(i);
    }
}

int ShowsFrameEdges(const BlockPlan& p) {
    return std::count(p.steps, p.steps + p.stepCount, Step::FrameEdges) > 0;
}

// A layer's rows and the plane's lie far apart, each on pages of its own: the next row's bytes
// are asked for while this one is drawn, so that their misses overlap the work.
void FetchRow(const BlockPlan& p, const BlockTarget& t, int32_t y, int edges) {
    if (p.base == Base::Layer) FetchBytes(LayerRow(*p.layer, t.x0, y), size_t(t.columns) * 3);
    if (p.regionBit || (edges && !EdgeFreeColumnsKnown(y, t.x0, t.x0 + t.columns)))
        FetchBytes(g_FramePlane + ImagePixelIndex(t.x0, y), size_t(t.columns));
}

int CopiesImageRows(const BlockPlan& p, int32_t n) {
    return n == 1 && p.base == Base::Image && !p.regionBit && !p.groundSkips;
}

} // namespace

int BlockViewCopiesImageRows(int32_t n) {
    BlockPlan p = {};
    if (!PlainPlan(g_OverlayMode, n, p)) return 0;
    KeepLiveSteps(p);
    return CopiesImageRows(p, n) && p.stepCount == 0;
}

int BlockViewCopiesImageRowsUnderEdges() {
    BlockPlan p = {};
    if (!PlainPlan(g_OverlayMode, 1, p)) return 0;
    KeepLiveSteps(p);
    return CopiesImageRows(p, 1) && p.stepCount == 1 && p.steps[0] == Step::FrameEdges &&
           !p.edgesInPictureRows;
}

// Stops at the first edge pixel: the caller paints the row's edges in a second pass.
int FrameEdgesInRow(int32_t x0, int32_t count, int32_t y) {
    const uint8_t* f = g_FramePlane + ImagePixelIndex(x0, y);
    constexpr uint64_t kWordMask = uint64_t(kEdgeBits) * 0x0101010101010101ull;
    int32_t i = 0;
    for (; i + 64 <= count; i += 64) {
        if (!ChunkIsEmpty(f + i, kWordMask)) return 1;
    }
    for (; i < count; ++i) {
        if (f[i] & kEdgeBits) return 1;
    }
    return 0;
}

void PrefetchFrameRow(int32_t x0, int32_t count, int32_t y) {
    const uint8_t* f = g_FramePlane + ImagePixelIndex(x0, y);
    for (int32_t i = 0; i < count; i += 64)
        __builtin_prefetch(f + i);
}

void PaintFrameEdgesOfRow(uint8_t* row, int32_t x0, int32_t count, int32_t y) {
    const uint8_t* f = g_FramePlane + ImagePixelIndex(x0, y);
    Word colour = ToWord(g_FrameColour);
    ForEachMarked(f, count, kEdgeBits, 0, [&](int32_t i) { Put(row + size_t(i) * 3, colour); });
}

void RenderBlockView(uint8_t* buffer, int32_t width, int32_t height, int32_t stride, const Rect& r,
                     int32_t n, int32_t grid, const LayerRecord* layer) {
    BlockPlan p = {};
    p.showRed = 1;
    int32_t mode = g_OverlayMode;
    if (!(layer ? LayerPlan(mode, n, grid, layer, p) : PlainPlan(mode, n, p))) return;
    int32_t columns = std::min(width / n, r.right - r.left);
    int32_t rows = std::min(height / n, r.bottom - r.top);
    if (columns < 1 || rows < 1) return;
    KeepLiveSteps(p);
    BlockTarget& t = g_Block;
    PrepareTarget(t, buffer, stride, n, grid, r.left, columns);
    int direct = CopiesImageRows(p, n), edges = ShowsFrameEdges(p);
    if (edges) BeginEdgeFreeRows(g_FramePlane, g_ImageWidth, g_ImageHeight);
    for (int32_t j = 0; j < rows; ++j) {
        int32_t y = r.bottom - 1 - j;
        if (j + 1 < rows) FetchRow(p, t, y - 1, edges);
        if (direct) {
            std::memcpy(CellAt(t, j, 0), g_ImageBits + ImagePixelIndex(r.left, y) * 3,
                        size_t(columns) * 3);
        } else {
            WriteBaseRow(p, t, j, y);
        }
        for (int32_t s = 0; s < p.stepCount; ++s)
            StepRow(p, t, p.steps[s], j, y);
    }
}
