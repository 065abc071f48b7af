#include "drawarea/overlay.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "file/page_guide_state.h"
#include "frame/frame_changes.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "frame/guide_mask.h"
#include "layer/layer_table.h"
#include "repeat/repeat_state.h"
#include "tools/align_lines_state.h"

#include <algorithm>
#include <cstring>
#include <vector>

int32_t g_OverlayMode = 0;
uint8_t* g_OverlayBits = nullptr;
int32_t g_OverlayBytesPerPixel = 3;
uint8_t* g_OverlayPalette = nullptr;
int32_t g_OverlayWidth = 0;
int32_t g_OverlayHeight = 0;
Rect g_OverlayRect = {-1, 0, 0, 0};
uint8_t* g_OverlayMask = nullptr;
uint8_t g_OverlayMaskBit = 0;
Colour g_OverlayColour = 0;
int32_t g_FrameRegionColour = 0;

namespace {

// A display colour: Blue in the low byte, then Green, Red.
using Word = uint32_t;

constexpr Word kBlack = 0;
constexpr Word kGrey = 0x808080;
constexpr Word kMaskRed = 0xFF0000;
constexpr Word kMaskYellow = 0xFFFF00;
constexpr Word kMaskBlue = 0x0000FF;
constexpr uint8_t kEdgeBits = 0x1E;

Word ToWord(Colour c) {
    return Word(ColourBlue(c)) | Word(ColourGreen(c)) << 8 | Word(ColourRed(c)) << 16;
}

inline void Put(uint8_t* p, Word v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}

// A pixel of the image read as one 4-byte word: the image's spare row keeps the read of its
// last pixel inside the buffer.
inline Word LoadImagePixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v & 0xFFFFFF;
}

inline Word Get(const uint8_t* p) {
    return Word(p[0]) | Word(p[1]) << 8 | Word(p[2]) << 16;
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// 1 when none of the 64 bytes at p has a bit of wordMask: the scans skip empty stretches
// 64 bytes at a time, which keeps them at memory speed.
inline int ChunkIsEmpty(const uint8_t* p, uint64_t wordMask) {
    uint64_t a = Load64(p) | Load64(p + 8) | Load64(p + 16) | Load64(p + 24);
    uint64_t b = Load64(p + 32) | Load64(p + 40) | Load64(p + 48) | Load64(p + 56);
    return !((a | b) & wordMask);
}

// Calls paint(i) for each of the first `count` bytes of p that passes: equalOne 1 tests
// byte == 1, else byte & bits; stretches of eight empty bytes are skipped at once.
template <class Paint>
void ForEachMarked(const uint8_t* p, int32_t count, uint8_t bits, int equalOne, Paint paint) {
    uint64_t wordMask = equalOne ? ~uint64_t(0) : uint64_t(bits) * 0x0101010101010101ull;
    for (int32_t i = 0; i < count;) {
        if (i + 64 <= count && ChunkIsEmpty(p + i, wordMask)) {
            i += 64;
            continue;
        }
        if (i + 8 <= count && !(Load64(p + i) & wordMask)) {
            i += 8;
            continue;
        }
        for (int32_t end = std::min(i + 8, count); i < end; ++i) {
            if (equalOne ? p[i] == 1 : (p[i] & bits) != 0) paint(i);
        }
    }
}

Word RegionColour() {
    if (g_FrameRegionColour != -1) return Word(g_FrameRegionColour) & 0xFFFFFF;
    return Word(g_CurrentColour[0]) | Word(g_CurrentColour[1]) << 8 |
           Word(g_CurrentColour[2]) << 16;
}

int RepeatTileShown() {
    return (g_RepeatDropOn || g_RepeatPosition.displayOn) && g_RepeatNeighbourTable[0].left != -1;
}

// ---- The overlay picture -------------------------------------------------------------------

inline Word PicturePixel(int32_t x, int32_t memoryRow) {
    size_t i = size_t(memoryRow) * size_t(g_OverlayWidth) + size_t(x);
    if (g_OverlayBytesPerPixel == 3) return Get(g_OverlayBits + i * 3);
    if (g_OverlayBytesPerPixel == 2) {
        const uint8_t* p = g_OverlayBits + i * 2;
        Word v = Word(p[0]) | Word(p[1]) << 8;
        return (v & 0x1F) << 3 | ((v >> 5) & 0x1F) << 11 | ((v >> 10) & 0x1F) << 19;
    }
    if (!g_OverlayPalette) return kBlack;
    const uint8_t* e = g_OverlayPalette + size_t(g_OverlayBits[i]) * 4;
    return Word(e[2]) | Word(e[1]) << 8 | Word(e[0]) << 16;
}

// Mode 4 and 7: the picture at g_OverlayRect, black elsewhere. col(i) names the image column.
template <class Column> void PlacedPictureRow(int32_t y, Column col, int32_t count, Word* out) {
    const Rect& r = g_OverlayRect;
    int rowInside =
        g_OverlayBits && r.left != -1 && y >= r.top && y < r.bottom && y - r.top < g_OverlayHeight;
    if (!rowInside) {
        std::fill(out, out + count, kBlack);
        return;
    }
    int32_t memoryRow = g_OverlayHeight - 1 - (y - r.top);
    int32_t right = std::min(r.right, r.left + g_OverlayWidth);
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = col(i);
        out[i] = x >= r.left && x < right ? PicturePixel(x - r.left, memoryRow) : kBlack;
    }
}

// Modes 5 and 6: the picture at the image origin with its mask colours.
template <class Column>
void MaskedPictureRow(int32_t mode, int32_t y, Column col, int32_t count, Word* out, int showRed) {
    if (!g_OverlayBits || y >= g_OverlayHeight) {
        std::fill(out, out + count, kBlack);
        return;
    }
    size_t memoryRow = size_t(g_OverlayHeight - 1 - y);
    const uint8_t* mask =
        g_OverlayMask ? g_OverlayMask + memoryRow * size_t(g_OverlayWidth) : nullptr;
    int red = showRed && g_OverlayBytesPerPixel == 3;
    Word frame = ToWord(g_FrameColour);
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = col(i);
        if (x >= g_OverlayWidth) {
            out[i] = kBlack;
            continue;
        }
        uint8_t m = mask ? mask[x] : 0;
        Word p = PicturePixel(x, int32_t(memoryRow));
        if (mode == 5) out[i] = red && (m & 0x20) ? kMaskRed : (m & g_OverlayMaskBit) ? frame : p;
        if (mode == 6) out[i] = (m & 0x01) ? kMaskYellow : (m & 0x02) ? kMaskBlue : p;
    }
}

template <class Column>
void PictureRow(int32_t mode, int32_t y, Column col, int32_t count, Word* out, int showRed) {
    if (mode == 4 || mode == 7) {
        PlacedPictureRow(y, col, count, out);
        return;
    }
    MaskedPictureRow(mode, y, col, count, out, showRed);
}

// ---- Fit-view overlay pass -----------------------------------------------------------------

struct FitTarget {
    uint8_t* buffer;
    int32_t stride;
    int32_t left;
    int32_t row;
    int32_t width;
    int32_t height;
    const uint32_t* reverseColumns;
    const uint32_t* reverseRows;
    int32_t c0, c1, r0, r1; // image range, memory rows
    std::vector<int32_t> hitColumns;
    std::vector<int32_t> hitRows;
};

FitTarget g_Fit;

// Buffer column of image column x (the sample on its left when unsampled), -1 outside.
inline int32_t FitColumn(const FitTarget& t, int32_t x) {
    int32_t c = int32_t(t.reverseColumns[x] & kWindowIndexMask) - t.left;
    return c >= 0 && c < t.width ? c : -1;
}

inline int32_t FitRow(const FitTarget& t, int32_t m) {
    int32_t r = int32_t(t.reverseRows[m] & kWindowIndexMask) - t.row;
    return r >= 0 && r < t.height ? r : -1;
}

inline void FitPaint(const FitTarget& t, int32_t c, int32_t r, Word colour) {
    Put(t.buffer + (size_t(r) * size_t(t.stride) + size_t(c)) * 3, colour);
}

// The distinct buffer columns and rows that the image range reaches.
void CollectHits(FitTarget& t) {
    t.hitColumns.clear();
    t.hitRows.clear();
    for (int32_t x = t.c0, last = -1; x <= t.c1; ++x) {
        int32_t c = FitColumn(t, x);
        if (c >= 0 && c != last) t.hitColumns.push_back(c);
        last = c;
    }
    for (int32_t m = t.r0, last = -1; m <= t.r1; ++m) {
        int32_t r = FitRow(t, m);
        if (r >= 0 && r != last) t.hitRows.push_back(r);
        last = r;
    }
}

// Test A from the flag arrays: a flagged column paints every row the range reaches.
void FitAlignLines(const FitTarget& t) {
    if (!AlignmentLinesVisible() || !g_AlignColumnFlags || !g_AlignRowFlags) return;
    Word colour = ToWord(g_AlignLineColour);
    for (int32_t x = t.c0; x <= t.c1; ++x) {
        int32_t c = g_AlignColumnFlags[x] == 1 ? FitColumn(t, x) : -1;
        if (c < 0) continue;
        for (int32_t r : t.hitRows)
            FitPaint(t, c, r, colour);
    }
    for (int32_t m = t.r0; m <= t.r1; ++m) {
        int32_t r = g_AlignRowFlags[g_ImageHeight - 1 - m] == 1 ? FitRow(t, m) : -1;
        if (r < 0) continue;
        for (int32_t c : t.hitColumns)
            FitPaint(t, c, r, colour);
    }
}

void FitColumnSegment(const FitTarget& t, int32_t x, int32_t m0, int32_t m1, Word colour) {
    if (x < t.c0 || x > t.c1) return;
    int32_t c = FitColumn(t, x);
    if (c < 0) return;
    for (int32_t m = std::max(m0, t.r0), last = -1; m <= std::min(m1, t.r1); ++m) {
        int32_t r = FitRow(t, m);
        if (r >= 0 && r != last) FitPaint(t, c, r, colour);
        last = r;
    }
}

void FitRowSegment(const FitTarget& t, int32_t m, int32_t x0, int32_t x1, Word colour) {
    if (m < t.r0 || m > t.r1) return;
    int32_t r = FitRow(t, m);
    if (r < 0) return;
    for (int32_t x = std::max(x0, t.c0), last = -1; x <= std::min(x1, t.c1); ++x) {
        int32_t c = FitColumn(t, x);
        if (c >= 0 && c != last) FitPaint(t, c, r, colour);
        last = c;
    }
}

// The border of a rectangle computed directly: two column and two row segments.
void FitRectBorder(const FitTarget& t, const Rect& rc, Word colour) {
    int32_t h = g_ImageHeight;
    int32_t mTop = h - 1 - rc.top, mBottom = h - rc.bottom;
    FitColumnSegment(t, rc.left, mBottom, mTop, colour);
    FitColumnSegment(t, rc.right - 1, mBottom, mTop, colour);
    FitRowSegment(t, mTop, rc.left, rc.right - 1, colour);
    FitRowSegment(t, mBottom, rc.left, rc.right - 1, colour);
}

// Paints each byte of columns x .. end - 1 of one plane row that passes: equalOne 1 tests
// byte == 1, else byte & bits.
void FitScanBytes(const FitTarget& t, const uint8_t* p, int32_t x, int32_t end, int32_t r,
                  uint8_t bits, int equalOne, Word colour) {
    for (; x < end; ++x) {
        int hit = equalOne ? p[x] == 1 : (p[x] & bits) != 0;
        int32_t c = hit ? FitColumn(t, x) : -1;
        if (c >= 0) FitPaint(t, c, r, colour);
    }
}

// Scans the plane bytes of the box (image columns, memory rows, inclusive).
void FitScanPlane(const FitTarget& t, const uint8_t* plane, int32_t c0, int32_t c1, int32_t r0,
                  int32_t r1, uint8_t bits, int equalOne, Word colour) {
    c0 = std::max(c0, t.c0);
    c1 = std::min(c1, t.c1);
    r0 = std::max(r0, t.r0);
    r1 = std::min(r1, t.r1);
    uint64_t wordMask = equalOne ? ~uint64_t(0) : uint64_t(bits) * 0x0101010101010101ull;
    for (int32_t m = r0; m <= r1; ++m) {
        int32_t r = FitRow(t, m);
        if (r < 0) continue;
        const uint8_t* p = plane + size_t(m) * size_t(g_ImageWidth);
        int32_t x = c0;
        for (; x + 64 <= c1 + 1; x += 64) {
            if (!ChunkIsEmpty(p + x, wordMask))
                FitScanBytes(t, p, x, x + 64, r, bits, equalOne, colour);
        }
        FitScanBytes(t, p, x, c1 + 1, r, bits, equalOne, colour);
    }
}

void FitScanWhole(const FitTarget& t, const uint8_t* plane, uint8_t bits, Word colour) {
    FitScanPlane(t, plane, t.c0, t.c1, t.r0, t.r1, bits, 0, colour);
}

// ---- The frame's edge list ------------------------------------------------------------------
// The edge pixels of the whole plane, per memory row in ascending columns. It is listed once
// per plane and then kept in step with the writers' change summary (frame/frame_changes.h), so
// that a frame change reads only what the writer touched.
struct FrameEdgeList {
    const uint8_t* plane;
    uint32_t version;
    int32_t imageWidth, imageHeight;
    std::vector<std::vector<int32_t>> rows;
};

FrameEdgeList g_FrameEdges;

// Drops the listed columns left .. right - 1 of memory row m and, unless `cleared`, lists what
// the plane holds there now.
void RelistRowColumns(FrameEdgeList& e, int32_t m, int32_t left, int32_t right, int cleared) {
    std::vector<int32_t>& row = e.rows[size_t(m)];
    auto first = std::lower_bound(row.begin(), row.end(), left);
    auto last = std::lower_bound(first, row.end(), right);
    auto at = row.erase(first, last);
    if (cleared) return;
    std::vector<int32_t> found;
    const uint8_t* p = e.plane + size_t(m) * size_t(e.imageWidth) + size_t(left);
    ForEachMarked(p, right - left, kEdgeBits, 0, [&](int32_t i) { found.push_back(left + i); });
    row.insert(at, found.begin(), found.end());
}

void RelistPixel(FrameEdgeList& e, Point p) {
    int32_t m = e.imageHeight - 1 - p.y;
    std::vector<int32_t>& row = e.rows[size_t(m)];
    auto at = std::lower_bound(row.begin(), row.end(), p.x);
    int listed = at != row.end() && *at == p.x;
    int edge = (e.plane[size_t(m) * size_t(e.imageWidth) + size_t(p.x)] & kEdgeBits) != 0;
    if (listed && !edge) row.erase(at);
    if (!listed && edge) row.insert(at, p.x);
}

void ApplyFrameChange(FrameEdgeList& e, const FrameChange& c) {
    if (c.kind == kFrameEdgePixels) {
        for (int32_t i = 0; i < c.count; ++i)
            RelistPixel(e, g_FrameChangePixels[size_t(c.first + i)]);
        return;
    }
    int32_t left = std::max(c.box.left, 0), right = std::min(c.box.right, e.imageWidth);
    int32_t top = std::max(c.box.top, 0), bottom = std::min(c.box.bottom, e.imageHeight);
    if (right <= left) return;
    for (int32_t y = top; y < bottom; ++y)
        RelistRowColumns(e, e.imageHeight - 1 - y, left, right, c.kind == kFrameEdgesCleared);
}

void ListAllFrameEdges(FrameEdgeList& e) {
    e.rows.assign(size_t(e.imageHeight), {});
    for (int32_t m = 0; m < e.imageHeight; ++m)
        RelistRowColumns(e, m, 0, e.imageWidth, 0);
}

const FrameEdgeList& FrameEdgesOf(const uint8_t* plane) {
    FrameEdgeList& e = g_FrameEdges;
    if (e.plane == plane && e.version == g_FramePlaneVersion && e.imageWidth == g_ImageWidth &&
        e.imageHeight == g_ImageHeight)
        return e;
    const FrameChangeSummary& s = g_FrameChanges;
    int samePlane = s.movedTo ? e.plane == s.movedFrom && plane == s.movedTo : e.plane == plane;
    int inStep = samePlane && e.imageWidth == g_ImageWidth && e.imageHeight == g_ImageHeight &&
                 !s.whole && s.base == e.version;
    e.plane = plane;
    e.imageWidth = g_ImageWidth;
    e.imageHeight = g_ImageHeight;
    if (inStep) {
        for (int32_t i = 0; i < s.count; ++i)
            ApplyFrameChange(e, s.changes[i]);
    } else {
        ListAllFrameEdges(e);
    }
    e.version = g_FramePlaneVersion;
    TakeFrameChanges();
    return e;
}

// The listed edges of the frame's box (image columns, memory rows, inclusive).
void FitPaintEdges(const FitTarget& t, const FrameEdgeList& e, const Rect& box, Word colour) {
    int32_t c0 = std::max(t.c0, box.left), c1 = std::min(t.c1, box.right);
    for (int32_t m = std::max(t.r0, box.top); m <= std::min(t.r1, box.bottom); ++m) {
        int32_t r = FitRow(t, m);
        if (r < 0) continue;
        const std::vector<int32_t>& row = e.rows[size_t(m)];
        for (auto x = std::lower_bound(row.begin(), row.end(), c0); x != row.end() && *x <= c1;
             ++x) {
            int32_t c = FitColumn(t, *x);
            if (c >= 0) FitPaint(t, c, r, colour);
        }
    }
}
// ---- End of the frame's edge list ----------------------------------------------------------

// Test D: only while a frame is defined, and only inside its box.
void FitFrameOutline(const FitTarget& t, const uint8_t* framePlane) {
    const Rect& f = g_FrameRect;
    if (!g_FrameHighlightOn || f.left == -1 || !framePlane) return;
    int32_t h = g_ImageHeight;
    Rect box = {std::max(f.left, 0), std::max(h - f.bottom, 0), std::min(f.right, g_ImageWidth) - 1,
                std::min(h - 1 - f.top, h - 1)};
    if (box.right < box.left || box.bottom < box.top) return;
    Word colour = ToWord(g_FrameColour);
    FitPaintEdges(t, FrameEdgesOf(framePlane), box, colour);
}

// Test E: the guide mask inside its tracked boxes (a box scanned twice paints the same pixels
// again); any other mask over the whole range.
void FitGuideMask(const FitTarget& t) {
    if (!g_OverlayMask) return;
    Word colour = ToWord(g_OverlayColour);
    if (g_OverlayMask != g_GuideMask) {
        FitScanPlane(t, g_OverlayMask, t.c0, t.c1, t.r0, t.r1, 0, 1, colour);
        return;
    }
    int32_t h = g_ImageHeight;
    for (int32_t i = 0; i < g_GuideMaskBoxes.count; ++i) {
        const Rect& b = g_GuideMaskBoxes.boxes[i];
        FitScanPlane(t, g_OverlayMask, b.left, b.right - 1, h - b.bottom, h - 1 - b.top, 0, 1,
                     colour);
    }
}

void FitStandard(const FitTarget& t, const uint8_t* framePlane, int withTile) {
    FitAlignLines(t);
    if (IsPageGuideShown()) FitRectBorder(t, g_PageGuideRect, ToWord(g_PageGuideColour));
    if (withTile && RepeatTileShown())
        FitRectBorder(t, g_RepeatNeighbourTable[0], ToWord(g_RepeatOutlineColour));
    FitFrameOutline(t, framePlane);
}

// ---- Block views ---------------------------------------------------------------------------

enum class Base { Image, Layer, Picture, Nothing };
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
    // Scratch of one row: cell colours, skip marks and the buffer lines of a row of cells
    // (plain, and the grid's outer, inner and centre rows).
    std::vector<Word> colours;
    std::vector<uint8_t> skip;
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
    if (mode >= 4 && mode <= 7) p.base = Base::Picture;
    if (mode == 7 || mode == 11 || mode == 12) AddStep(p, Step::FrameEdges);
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

// Layer pixels, or image pixels as 4-byte words (the image's spare row keeps the last read in).
void SourceRow(const BlockPlan& p, int32_t x0, int32_t y, int32_t count, Word* out) {
    if (p.base == Base::Image) {
        const uint8_t* s = g_ImageBits + ImagePixelIndex(x0, y) * 3;
        for (int32_t i = 0; i < count; ++i, s += 3)
            out[i] = LoadImagePixel(s);
        return;
    }
    const Rect& b = p.layer->bounds;
    int32_t bw = b.right - b.left, bh = b.bottom - b.top;
    size_t at = size_t(bh - 1 - (y - b.top)) * size_t(bw) + size_t(x0 - b.left);
    const uint8_t* s = p.layer->bits + at * 3;
    for (int32_t i = 0; i < count; ++i, s += 3)
        out[i] = Get(s);
}

// The base colour of every cell of image row y; answers 1 when some cell is skipped (its skip
// mark is then set; the marks mean nothing while the answer is 0).
int BaseRow(const BlockPlan& p, BlockTarget& t, int32_t y) {
    Word* out = t.colours.data();
    uint8_t* skip = t.skip.data();
    int32_t x0 = t.x0, count = t.columns;
    if (p.base == Base::Picture) {
        if (p.pictureRgbOnly && g_OverlayBits && g_OverlayBytesPerPixel != 3 &&
            y < g_OverlayHeight) {
            std::fill(skip, skip + count, uint8_t(1));
            return 1;
        }
        PictureRow(
            g_OverlayMode, y, [x0](int32_t i) { return x0 + i; }, count, out, p.showRed);
    } else {
        SourceRow(p, x0, y, count, out);
    }
    int any = 0;
    if (p.groundSkips) {
        Word ground = p.ground;
        for (int32_t i = 0; i < count; ++i) {
            skip[i] = out[i] == ground;
            any |= skip[i];
        }
    }
    if (!p.regionBit) return any;
    const uint8_t* f = g_FramePlane + ImagePixelIndex(x0, y);
    int keepSkips = p.groundSkips && !p.regionOverGround;
    for (int32_t i = 0; i < count; ++i) {
        if (!(f[i] & p.regionBit) || (keepSkips && skip[i])) continue;
        out[i] = p.regionColour;
        skip[i] = 0;
    }
    return any;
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

// Copies the lines into the n buffer rows of cell row j; skipped cells keep their pixels
// (with the grid only their centre does).
void WriteCells(const BlockTarget& t, int32_t j, int anySkip) {
    size_t cellBytes = size_t(t.n) * 3;
    for (int32_t k = 0; k < t.n; ++k) {
        int kind = LineKind(t, k);
        const uint8_t* s = t.lines[kind].data();
        uint8_t* d = CellAt(t, j, 0) + size_t(k) * size_t(t.stride) * 3;
        if (!anySkip) {
            std::memcpy(d, s, cellBytes * size_t(t.columns));
            continue;
        }
        for (int32_t i = 0; i < t.columns; ++i, s += cellBytes, d += cellBytes) {
            if (!t.skip[size_t(i)]) {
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

void FrameEdgesRow(const BlockTarget& t, int32_t j, int32_t y) {
    const uint8_t* f = g_FramePlane + ImagePixelIndex(t.x0, y);
    Word colour = ToWord(g_FrameColour);
    ForEachMarked(f, t.columns, kEdgeBits, 0,
                  [&](int32_t i) { PaintSides(t, j, i, f[i] & kEdgeBits, colour); });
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

void WriteBaseRow(const BlockPlan& p, BlockTarget& t, int32_t j, int32_t y) {
    if (p.base == Base::Image && !p.regionBit && !t.grid) {
        BuildImageLine(t, y);
        WriteCells(t, j, 0);
        return;
    }
    int anySkip = BaseRow(p, t, y);
    BuildLines(t);
    WriteCells(t, j, anySkip);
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
    if (t.skip.size() < size_t(columns)) t.skip.resize(size_t(columns));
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

} // namespace

void RenderFitOverlay(uint8_t* buffer, const uint8_t* framePlane, int32_t firstColumn,
                      int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t windowLeft,
                      int32_t windowRow, int32_t width, int32_t height, int32_t stride,
                      const uint32_t* reverseColumns, const uint32_t* reverseRows) {
    int32_t mode = g_OverlayMode;
    int standard = mode == 1 || mode == 9 || mode == 7;
    if (!standard && mode != 2 && mode != 3 && mode != 8) return;
    FitTarget& t = g_Fit;
    t.buffer = buffer;
    t.stride = stride;
    t.left = windowLeft;
    t.row = windowRow;
    t.width = width;
    t.height = height;
    t.reverseColumns = reverseColumns;
    t.reverseRows = reverseRows;
    t.c0 = std::max(firstColumn, 0);
    t.c1 = std::min(lastColumn, g_ImageWidth - 1);
    t.r0 = std::max(firstRow, 0);
    t.r1 = std::min(lastRow, g_ImageHeight - 1);
    if (t.c1 < t.c0 || t.r1 < t.r0) return;
    if (standard) {
        CollectHits(t);
        FitStandard(t, framePlane, mode != 7);
    }
    if (mode == 9) FitGuideMask(t);
    if (mode == 2 && framePlane) FitScanWhole(t, framePlane, 0x20, RegionColour());
    if (mode == 3 && framePlane) FitScanWhole(t, framePlane, 0x01, kBlack);
    if (mode == 8 && g_OverlayRect.left != -1)
        FitRectBorder(t, g_OverlayRect, ToWord(g_OverlayColour));
}

int IsPictureMode(int32_t mode) {
    return mode >= 4 && mode <= 7;
}

void RenderFitPicture(uint8_t* buffer, int32_t width, int32_t height, int32_t stride,
                      const uint32_t* columnTable, const uint32_t* rowTable, int showRed) {
    std::vector<Word>& row = g_Block.colours;
    if (row.size() < size_t(width)) row.resize(size_t(width));
    int32_t mode = g_OverlayMode;
    for (int32_t j = 0; j < height; ++j) {
        int32_t y = g_ImageHeight - 1 - int32_t(rowTable[j] / uint32_t(g_ImageWidth));
        PictureRow(
            mode, y, [columnTable](int32_t i) { return int32_t(columnTable[i]); }, width,
            row.data(), showRed);
        uint8_t* d = buffer + size_t(j) * size_t(stride) * 3;
        for (int32_t i = 0; i < width; ++i, d += 3)
            Put(d, row[size_t(i)]);
    }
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
    int direct = n == 1 && p.base == Base::Image && !p.regionBit && !p.groundSkips;
    for (int32_t j = 0; j < rows; ++j) {
        int32_t y = r.bottom - 1 - j;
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
