/*
 * Turns a tool's colour rule into a block of window pixels and blits it straight to the window.
 * The public entry points differ in which rules they pass on, and the Render and Draw variants go
 * through RenderPreview, which clips the rectangle and picks a path by zoom level. RenderZoomed
 * enlarges image pixels into blocks, while RenderScaled samples the image through the zoom tables.
 * Both write bottom-up rows into g_ToolPreviewBuffer and report where they belong in the window;
 * DrawPreview then blits that buffer. The buffer and the scratch row are shared by these calls, so
 * each render overwrites the previous one's pixels.
 */
#include "drawarea/tool_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "shell/alloc.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>
#include <cstring>

// Width, height and stride describe the latest reservation, while capacity may be larger because a
// smaller preview reuses the block.
ToolPreviewBuffer g_ToolPreviewBuffer = {};

namespace {

constexpr uint8_t kGrey[3] = {128, 128, 128};
constexpr uint8_t kBlack[3] = {0, 0, 0};

// One image row of rule colours, kept like the output buffer.
uint8_t* g_RuleRow = nullptr;
// Counted in bytes; it must drop to 0 whenever g_RuleRow is freed, or Reserve would hand out a
// null row as if it were large enough.
size_t g_RuleRowCapacity = 0;

// Grows a block but does not shrink it. The old block is freed before the new one is allocated, so
// its contents are lost and earlier pointers into it dangle. When allocation fails, the pointer is
// null and the capacity 0, so a later call tries again.
uint8_t* Reserve(uint8_t** bits, size_t* capacity, size_t bytes) {
    if (bytes > *capacity) {
        FreeBlock(*bits);
        *bits = static_cast<uint8_t*>(AllocOrWarn(bytes, 1));
        *capacity = *bits ? bytes : 0;
    }
    return *bits;
}

// The stride from DisplayStride is in pixels, hence the multiplication by kBytesPerPixel. On
// failure the size fields keep their earlier values, so callers must test the returned pointer.
uint8_t* ReserveOutput(int32_t width, int32_t height) {
    ToolPreviewBuffer& b = g_ToolPreviewBuffer;
    int32_t stride = DisplayStride(width);
    if (!Reserve(&b.bits, &b.capacity, size_t(stride) * size_t(height) * kBytesPerPixel))
        return nullptr;
    b.width = width;
    b.height = height;
    b.stride = stride;
    return b.bits;
}

void FillRun(uint8_t* d, int32_t count, const uint8_t* c) {
    for (int32_t i = 0; i < count; ++i, d += 3)
        std::memcpy(d, c, 3);
}

// Draws an n x n cell by classing each row as outer ring, inner ring or centre. With n = 12, rows
// 0 and 11 are grey, rows 1 and 10 are grey, ten black pixels, grey, and rows 2 to 9 hold eight
// colour pixels between the rings. The pattern is symmetric, so row direction does not matter.
void DrawGridCell(uint8_t* cell, int32_t strideBytes, const uint8_t* colour, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        uint8_t* d = cell + size_t(k) * size_t(strideBytes);
        if (k == 0 || k == n - 1) {
            FillRun(d, n, kGrey);
            continue;
        }
        std::memcpy(d, kGrey, 3);
        std::memcpy(d + size_t(n - 1) * 3, kGrey, 3);
        if (k == 1 || k == n - 2) {
            FillRun(d + 3, n - 2, kBlack);
            continue;
        }
        std::memcpy(d + 3, kBlack, 3);
        std::memcpy(d + size_t(n - 2) * 3, kBlack, 3);
        FillRun(d + 6, n - 4, colour);
    }
}

// Block writer: each rule pixel of the row as a cw x ch block (grid cell at the cell levels)
// into the ch buffer rows starting at `rows`.
void WriteBlockRow(uint8_t* rows, int32_t strideBytes, const uint8_t* colours, int32_t count,
                   int32_t cw, int32_t ch, int grid) {
    // DrawGridCell fills whole squares of side cw and ignores ch, so grid may be set only when cw
    // equals ch.
    if (grid) {
        for (int32_t i = 0; i < count; ++i)
            DrawGridCell(rows + size_t(i) * size_t(cw) * 3, strideBytes, colours + size_t(i) * 3,
                         cw);
        return;
    }
    if (cw == 1) {
        std::memcpy(rows, colours, size_t(count) * 3);
    } else {
        for (int32_t i = 0; i < count; ++i)
            FillRun(rows + size_t(i) * size_t(cw) * 3, cw, colours + size_t(i) * 3);
    }
    // The first buffer row is complete by now, so the other ch - 1 rows of the block are plain
    // copies of it.
    for (int32_t k = 1; k < ch; ++k)
        std::memcpy(rows + size_t(k) * size_t(strideBytes), rows, size_t(count) * size_t(cw) * 3);
}

// The rule's rows as blocks of cw x ch pixels (grid cells at the cell levels).
void ZoomedRows(const Rect& r, int32_t cw, int32_t ch, int grid, PreviewRowRule rule, uint8_t* row,
                uint8_t* out, int32_t strideBytes) {
    int32_t count = r.right - r.left;
    // Walks the image upwards because the buffer is bottom-up: the last image row lands at the
    // start of out, and each row above it ch buffer rows further on.
    for (int32_t y = r.bottom - 1; y >= r.top; --y) {
        uint8_t* rows = out + size_t(r.bottom - 1 - y) * size_t(ch) * size_t(strideBytes);
        // At 1:1 the rule's row is the output row.
        if (cw == 1 && ch == 1) {
            rule(r.left, y, count, rows);
            continue;
        }
        rule(r.left, y, count, row);
        WriteBlockRow(rows, strideBytes, row, count, cw, ch, grid);
    }
}

// Enlarges every image pixel to cw x ch window pixels. With cells of 12 x 12, a rectangle 5
// columns wide and 3 rows high needs a buffer of 60 x 36.
int RenderZoomed(const Rect& r, int32_t level, PreviewRowRule rule, PreviewBlockRule block,
                 Rect* place) {
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    int32_t count = r.right - r.left, width = count * cw, height = (r.bottom - r.top) * ch;
    uint8_t* out = ReserveOutput(width, height);
    uint8_t* row = Reserve(&g_RuleRow, &g_RuleRowCapacity, size_t(count) * 3);
    if (!out || !row) return 0;
    // Knit S1 cells are not square and carry no grid of this kind.
    int grid = g_GridState && level >= 4 && cw == ch;
    int32_t strideBytes = g_ToolPreviewBuffer.stride * kBytesPerPixel;
    // A block rule can write the output directly only at 1:1; at larger cells the colours must
    // pass through the scratch row to be enlarged.
    if (block && cw == 1 && ch == 1)
        block(r, out, strideBytes);
    else
        ZoomedRows(r, cw, ch, grid, rule, row, out, strideBytes);
    // The window position counts cells from the visible rectangle's corner: with r.left 14, a
    // visible left of 10 and cw 12, x is 48.
    int32_t x = (r.left - g_VisibleRect.left) * cw, y = (r.top - g_VisibleRect.top) * ch;
    *place = {x, y, x + width, y + height};
    return 1;
}

// The image columns a window row samples: the span a run of the rule covers.
struct SampledSpan {
    int32_t first, count;
};
// Takes both minimum and maximum because the column table need not ascend. Columns 9, 7, 4 give
// first 4 and count 6. The width must be at least 1, which RenderScaled ensures by returning early
// on an empty rectangle.
SampledSpan SampledColumns(const uint32_t* columns, int32_t width) {
    uint32_t low = columns[0], high = columns[0];
    for (int32_t i = 1; i < width; ++i) {
        low = std::min(low, columns[i]);
        high = std::max(high, columns[i]);
    }
    return {int32_t(low), int32_t(high - low + 1)};
}

// One window row of the scaled views: the rule per pixel, or one run of it over the sampled
// span (`run` non-null) read through the column table.
void ScaledRow(int32_t y, const uint32_t* columns, int32_t width, const SampledSpan* run,
               uint8_t* runRow, PreviewRowRule rule, uint8_t* d) {
    // Without a span, the rule is asked for one pixel at a time, and runRow may be null.
    if (!run) {
        for (int32_t i = 0; i < width; ++i)
            rule(int32_t(columns[i]), y, 1, d + size_t(i) * 3);
        return;
    }
    // The run is indexed relative to its first column: with first 40, a window column that samples
    // image column 43 reads from byte 9.
    rule(run->first, y, run->count, runRow);
    for (int32_t i = 0; i < width; ++i)
        std::memcpy(d + size_t(i) * 3, runRow + size_t(int32_t(columns[i]) - run->first) * 3, 3);
}

// The rule's window rows: per pixel, or one run over the sampled span per row (`byRows`).
int RuleRows(const ZoomTables& t, int32_t extentHeight, const Rect& w, PreviewRowRule rule,
             int byRows, uint8_t* out, int32_t strideBytes) {
    int32_t width = w.right - w.left;
    const uint32_t* columns = t.columns + w.left;
    // The span depends only on the columns, so it is found once and serves every window row.
    SampledSpan span = SampledColumns(columns, width);
    uint8_t* runRow = nullptr;
    if (byRows) {
        runRow = Reserve(&g_RuleRow, &g_RuleRowCapacity, size_t(span.count) * 3);
        if (!runRow) return 0;
    }
    for (int32_t k = 0; k < w.bottom - w.top; ++k) {
        // Row table entries are pixel offsets, so dividing by the image width gives a stored row,
        // counted from the bottom. The table is bottom-up too: with extentHeight 200 and w.bottom
        // 150, k = 0 reads entry 50.
        uint32_t storageRow = t.rows[extentHeight - w.bottom + k] / uint32_t(g_ImageWidth);
        // Flips the stored row to a top-down image row: in an image 100 rows high, stored row 3 is
        // y 96.
        int32_t y = g_ImageHeight - 1 - int32_t(storageRow);
        uint8_t* d = out + size_t(k) * size_t(strideBytes);
        ScaledRow(y, columns, width, byRows ? &span : nullptr, runRow, rule, d);
    }
    return 1;
}

// The sampled rule's window rows; one of the same image row as the row before it copies it.
int SampledRows(const ZoomTables& t, int32_t extentHeight, const Rect& w,
                const PreviewSampledRule& rule, uint8_t* out, int32_t strideBytes) {
    int32_t width = w.right - w.left;
    if (!rule.columns(t.columns + w.left, width)) return 0;
    // A value no stored row takes, so the first window row is computed and never copied from
    // before the start of the buffer.
    uint32_t previous = UINT32_MAX;
    for (int32_t k = 0; k < w.bottom - w.top; ++k) {
        uint32_t storageRow = t.rows[extentHeight - w.bottom + k] / uint32_t(g_ImageWidth);
        uint8_t* d = out + size_t(k) * size_t(strideBytes);
        if (storageRow == previous) {
            std::memcpy(d, d - strideBytes, size_t(width) * 3);
            continue;
        }
        previous = storageRow;
        rule.row(g_ImageHeight - 1 - int32_t(storageRow), d);
    }
    return 1;
}

// Fit and percentage views: each window pixel takes the rule's colour of the image point it
// samples.
int RenderScaled(const Rect& r, int32_t level, PreviewRowRule rule, Rect* place, int byRows,
                 const PreviewSampledRule* sampled, const PreviewScaledOverlay* overlay) {
    // Level -1 scales to the shown image's size and level 0 to the view's client area; the tables
    // and the window rectangle must use the same extent.
    Size extent = level == -1 ? ShownImageSize()
                              : Size{g_ViewClient.right - g_ViewClient.left,
                                     g_ViewClient.bottom - g_ViewClient.top};
    if (extent.cx < 1 || extent.cy < 1) return 0;
    const ZoomTables& t = GetZoomTables(extent.cx, extent.cy, 2);
    Rect whole = {0, 0, extent.cx, extent.cy};
    Rect w = ImageRectToWindowRect(whole, r, t.reverseColumns, t.reverseRows);
    if (w.right <= w.left || w.bottom <= w.top) return 0;
    int32_t width = w.right - w.left, height = w.bottom - w.top;
    uint8_t* out = ReserveOutput(width, height);
    if (!out) return 0;
    int32_t strideBytes = g_ToolPreviewBuffer.stride * kBytesPerPixel;
    // A sampled rule takes precedence, and rule and byRows then go unused.
    int rendered = sampled ? SampledRows(t, extent.cy, w, *sampled, out, strideBytes)
                           : RuleRows(t, extent.cy, w, rule, byRows, out, strideBytes);
    if (!rendered) return 0;
    // Runs after the rows, which would otherwise overwrite it, and receives w before the shift
    // below, measured within the whole extent.
    if (overlay) overlay->draw(w, extent, overlay->context);
    *place = w;
    if (level == -1) {
        // At level -1, w is measured from the whole shown image's corner, so the visible part's
        // origin is subtracted: w.left 300 with o.left 250 gives 50.
        Rect o = ImageRectToWindowRect(whole, g_VisibleRect, t.reverseColumns, t.reverseRows);
        *place = {w.left - o.left, w.top - o.top, w.right - o.left, w.bottom - o.top};
    }
    return 1;
}

// Answers 0 without touching place when the rectangle's left is -1, no image is loaded or nothing
// remains after clipping.
int RenderPreview(Rect inclusive, PreviewRowRule rule, Rect* place, int byRows,
                  const PreviewSampledRule* sampled = nullptr, PreviewBlockRule block = nullptr,
                  const PreviewScaledOverlay* overlay = nullptr) {
    if (inclusive.left == -1 || !g_ImageBits) return 0;
    const Rect& v = g_VisibleRect;
    // Adding 1 turns the inclusive edges into exclusive ones: columns 5 to 9 become 5 to 10, and a
    // visible right edge of 8 cuts that to three columns.
    Rect r = {std::max({inclusive.left, v.left, 0}), std::max({inclusive.top, v.top, 0}),
              std::min({inclusive.right + 1, v.right, g_ImageWidth}),
              std::min({inclusive.bottom + 1, v.bottom, g_ImageHeight})};
    if (r.right <= r.left || r.bottom <= r.top) return 0;
    int32_t level = EffectiveZoomLevel();
    if (level == -1 || level == 0)
        return RenderScaled(r, level, rule, place, byRows, sampled, overlay);
    return RenderZoomed(r, level, rule, block, place);
}

void DrawPreview(WindowHandle window, Rect inclusive, PreviewRowRule rule, int byRows,
                 const PreviewSampledRule* sampled = nullptr, PreviewBlockRule block = nullptr,
                 const PreviewScaledOverlay* overlay = nullptr) {
    // The knit modes' cell views never come here: DrawKnitToolPreview draws them first.
    Rect place;
    // place is uninitialised until rendering succeeds, so it must not be read after a 0. The
    // device context is taken only afterwards, so this return has none to release.
    if (!RenderPreview(inclusive, rule, &place, byRows, sampled, block, overlay)) return;
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
    BlitBgrBuffer(dc, place.left, place.top, {b.bits, b.width, b.height, b.stride * kBytesPerPixel},
                  nullptr);
    ReleaseWindowDc(window, dc);
}

} // namespace

int RenderToolPreview(Rect inclusive, PreviewRowRule rule, Rect* place) {
    return RenderPreview(inclusive, rule, place, 0);
}

int RenderToolPreviewByRows(Rect inclusive, PreviewRowRule rule, Rect* place) {
    return RenderPreview(inclusive, rule, place, 1);
}

// Hands on rule.run as the row rule for the zoomed levels, which do not look at the sampled part.
int RenderToolPreviewSampled(Rect inclusive, const PreviewSampledRule& rule, Rect* place) {
    return RenderPreview(inclusive, rule.run, place, 0, &rule);
}

void DrawToolPreviewSampled(WindowHandle window, Rect inclusive, const PreviewSampledRule& rule) {
    DrawPreview(window, inclusive, rule.run, 0, &rule);
}

void DrawToolPreview(WindowHandle window, Rect inclusive, PreviewRowRule rule) {
    DrawPreview(window, inclusive, rule, 0);
}

void DrawToolPreviewByRows(WindowHandle window, Rect inclusive, PreviewRowRule rule) {
    DrawPreview(window, inclusive, rule, 1);
}

void DrawToolPreviewByRowsOver(WindowHandle window, Rect inclusive, PreviewRowRule rule,
                               const PreviewScaledOverlay& overlay) {
    DrawPreview(window, inclusive, rule, 1, nullptr, nullptr, &overlay);
}

void DrawToolPreviewBlocks(WindowHandle window, Rect inclusive, PreviewRowRule run,
                           PreviewBlockRule block) {
    DrawPreview(window, inclusive, run, 0, nullptr, block);
}

void DrawToolPreviewSampledBlocks(WindowHandle window, Rect inclusive,
                                  const PreviewSampledRule& sampled, PreviewBlockRule block) {
    DrawPreview(window, inclusive, sampled.run, 0, &sampled, block);
}

// Growing the block discards the last preview's pixels, and even a reservation that fits changes
// the recorded size.
uint8_t* ReserveToolPreviewBuffer(int32_t width, int32_t height) {
    return ReserveOutput(width, height);
}

// Clears pointers and capacities together, so the next preview allocates afresh and a second call
// finds null pointers.
void FreeToolPreviewBuffer() {
    FreeBlock(g_ToolPreviewBuffer.bits);
    g_ToolPreviewBuffer = {};
    FreeBlock(g_RuleRow);
    g_RuleRow = nullptr;
    g_RuleRowCapacity = 0;
}

// Leaves an 8 x 8 centre of the colour inside the two rings.
void DrawGridCell12(uint8_t* cell, int32_t strideBytes, const uint8_t* colour) {
    DrawGridCell(cell, strideBytes, colour, 12);
}

// Leaves a 16 x 16 centre of the colour inside the two rings.
void DrawGridCell20(uint8_t* cell, int32_t strideBytes, const uint8_t* colour) {
    DrawGridCell(cell, strideBytes, colour, 20);
}
