/*
 * Paints the overlays of the fit view over a sampled image, or fills the buffer from the overlay
 * picture instead. RenderFitOverlay puts the buffer, the reverse tables and the clipped image
 * range into g_Fit, and its helpers map image columns and memory rows through them, dropping what
 * falls outside the buffer. Image rectangles count rows from the top, planes and tables from the
 * bottom, hence the repeated height - 1 - y. Frame edges come from a list kept between calls and
 * updated from g_FrameChanges. RenderFitPicture uses the forward tables and not g_Fit.
 */
#include "drawarea/overlay.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay_pixels.h"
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

using namespace overlay_pixels;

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
    // Both ends are included and clipped to the image, so that an x or m taken from them is a
    // valid index into the reverse tables and the planes.
    int32_t c0, c1, r0, r1; // image range, memory rows
    std::vector<int32_t> hitColumns;
    std::vector<int32_t> hitRows;
};

// Kept between calls so that the two hit vectors keep their capacity; the passes therefore share
// one target and cannot overlap.
FitTarget g_Fit;

// Buffer column of image column x (the sample on its left when unsampled), -1 outside.
inline int32_t FitColumn(const FitTarget& t, int32_t x) {
    // The mask keeps the window index of the entry. With left 40, index 45 gives column 5, while
    // index 38 gives -2 and is returned as -1.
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
    // In a reduced view neighbouring image columns fall on one buffer column. Comparing with the
    // previous result drops such repeats, so 5, 5, 6 is stored as 5, 6; this relies on equal
    // results being adjacent.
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
    // A segment partly outside the range is shortened to it; last avoids painting a buffer row
    // twice in succession.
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
    // Right and bottom are exclusive and the rows turn over: at height 100, top 10 and bottom 30
    // become memory rows 89 and 70. mBottom is the lower number and goes first, as
    // FitColumnSegment walks upwards from m0.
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
    // For a bit test the bits are copied into all eight bytes, 0x20 giving 0x2020202020202020. The
    // equal-to-1 test takes all ones, so that a chunk is skipped only when wholly zero;
    // FitScanBytes then makes the exact test.
    uint64_t wordMask = equalOne ? ~uint64_t(0) : uint64_t(bits) * 0x0101010101010101ull;
    for (int32_t m = r0; m <= r1; ++m) {
        int32_t r = FitRow(t, m);
        if (r < 0) continue;
        const uint8_t* p = plane + size_t(m) * size_t(g_ImageWidth);
        int32_t x = c0;
        // Only whole chunks are taken, so ChunkIsEmpty does not read past c1, and up to 63
        // remaining columns are tested singly. With c0 0 and c1 129, two chunks run and columns
        // 128 and 129 remain.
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
    // Both searches need the row in ascending order. With 3, 8, 12 listed, left 5 and right 10,
    // first stops at 8 and last at 12, so only 8 is dropped and the new columns go in between 3
    // and 12.
    auto first = std::lower_bound(row.begin(), row.end(), left);
    auto last = std::lower_bound(first, row.end(), right);
    auto at = row.erase(first, last);
    if (cleared) return;
    std::vector<int32_t> found;
    const uint8_t* p = e.plane + size_t(m) * size_t(e.imageWidth) + size_t(left);
    ForEachMarked(p, right - left, kEdgeBits, 0, [&](int32_t i) { found.push_back(left + i); });
    row.insert(at, found.begin(), found.end());
}

// Goes by the plane's present byte, not by how the pixel changed, so a pixel named twice or turned
// back still ends up listed correctly. p counts rows from the top and must lie inside the image.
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

// Leaves the list alone when plane, version and size agree, patches it when the change summary
// starts at the list's version, and otherwise lists everything anew. The result refers to
// g_FrameEdges, which a later call may change.
const FrameEdgeList& FrameEdgesOf(const uint8_t* plane) {
    FrameEdgeList& e = g_FrameEdges;
    if (e.plane == plane && e.version == g_FramePlaneVersion && e.imageWidth == g_ImageWidth &&
        e.imageHeight == g_ImageHeight)
        return e;
    const FrameChangeSummary& s = g_FrameChanges;
    // A plane that moved to another buffer still counts as the same one if the list was made from
    // movedFrom and the caller passes movedTo.
    int samePlane = s.movedTo ? e.plane == s.movedFrom && plane == s.movedTo : e.plane == plane;
    // Changes can be replayed only from the state they start at. With the list at version 7 and a
    // summary based on 9, the changes between would be missed, so the whole plane is read again.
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
    // Turns the frame into inclusive memory rows clipped to the image: at height 100, top 10 and
    // bottom 105 give rows 0 to 89.
    Rect box = {std::max(f.left, 0), std::max(h - f.bottom, 0), std::min(f.right, g_ImageWidth) - 1,
                std::min(h - 1 - f.top, h - 1)};
    if (box.right < box.left || box.bottom < box.top) return;
    Word colour = ToWord(g_FrameColour);
    // Reached only while the outline is to be shown; frame changes made in the meantime are not
    // worked into the list until this call.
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
        // The box needs no clipping here, as FitScanPlane cuts it to the target's range.
        FitScanPlane(t, g_OverlayMask, b.left, b.right - 1, h - b.bottom, h - 1 - b.top, 0, 1,
                     colour);
    }
}

// Later passes paint over earlier ones, so where lines cross, the frame outline wins over the
// repeat tile, the page guide and the alignment lines.
void FitStandard(const FitTarget& t, const uint8_t* framePlane, int withTile) {
    FitAlignLines(t);
    if (IsPageGuideShown()) FitRectBorder(t, g_PageGuideRect, ToWord(g_PageGuideColour));
    if (withTile && RepeatTileShown())
        FitRectBorder(t, g_RepeatNeighbourTable[0], ToWord(g_RepeatOutlineColour));
    FitFrameOutline(t, framePlane);
}

} // namespace

void RenderFitOverlay(uint8_t* buffer, const uint8_t* framePlane, int32_t firstColumn,
                      int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t windowLeft,
                      int32_t windowRow, int32_t width, int32_t height, int32_t stride,
                      const uint32_t* reverseColumns, const uint32_t* reverseRows) {
    int32_t mode = g_OverlayMode;
    // Mode 7 is also a picture mode, yet it takes the standard overlays, without the repeat tile.
    // Modes 4, 5 and 6 get no overlay and return at the next test.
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
    // Follows the standard overlays, so the guide mask covers them where they meet.
    if (mode == 9) FitGuideMask(t);
    if (mode == 2 && framePlane) FitScanWhole(t, framePlane, 0x20, RegionColour());
    if (mode == 3 && framePlane) FitScanWhole(t, framePlane, 0x01, kBlack);
    if (mode == 8 && g_OverlayRect.left != -1)
        FitRectBorder(t, g_OverlayRect, ToWord(g_OverlayColour));
}

int IsPictureMode(int32_t mode) {
    return mode >= 4 && mode <= 7;
}

// PictureRow first fills a row of four-byte words, which are then packed into three bytes a pixel.
// g_ImageWidth must not be zero, as the row table entries are divided by it.
void RenderFitPicture(uint8_t* buffer, int32_t width, int32_t height, int32_t stride,
                      const uint32_t* columnTable, const uint32_t* rowTable, int showRed) {
    // Grown for a wider buffer and never shrunk, so that repeated draws need no new allocation.
    static std::vector<Word> row;
    if (row.size() < size_t(width)) row.resize(size_t(width));
    int32_t mode = g_OverlayMode;
    auto pictureRow = [&](int32_t j) {
        // The table entry is a pixel offset into the image; dividing by the width gives its memory
        // row, which is then counted from the top. At 200 by 100 pixels, entry 1400 is memory row
        // 7 and y 92.
        return g_ImageHeight - 1 - int32_t(rowTable[j] / uint32_t(g_ImageWidth));
    };
    for (int32_t j = 0; j < height; ++j) {
        int32_t y = pictureRow(j);
        // The first test keeps the look-ahead inside rowTable, the second keeps width - 1 a valid
        // index. The first and last column entries are taken as the ends of the span to fetch.
        if (j + kFetchAheadRows < height && width > 0)
            FetchPictureRowAhead(mode, pictureRow(j + kFetchAheadRows), int32_t(columnTable[0]),
                                 int32_t(columnTable[width - 1]));
        PictureRow(
            mode, y, [columnTable](int32_t i) { return int32_t(columnTable[i]); }, width,
            row.data(), showRed);
        // Four bytes a pixel from left to right: the fourth lands on the next pixel, which is
        // written after it. The last pixel takes three, as the target may go on past the row.
        uint8_t* d = buffer + size_t(j) * size_t(stride) * 3;
        for (int32_t i = 0; i + 1 < width; ++i, d += 3)
            std::memcpy(d, &row[size_t(i)], 4);
        if (width > 0) Put(d, row[size_t(width - 1)]);
    }
}
