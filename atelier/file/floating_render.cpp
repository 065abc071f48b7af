/*
 * Draws a floating picture straight onto a window as a commit would leave it, without writing to
 * the image itself. DrawFloatingPreview clips the target to what can be seen and chooses by work
 * mode and zoom between the fit path, the cell path and knit cells. Both paths reserve the shared
 * display buffer, let a renderer fill it bottom-up and copy it to the window in one transfer.
 * DrawFloatingImage supplies the renderers for the loaded floating image; other previews can pass
 * their own.
 */
#include "file/floating_render.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "frame/frame_settings.h"
#include "knitedit/knit_floating_image.h"
#include "knitedit/knit_frame_preview.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_previews.h"
#include "shell/view_toggles.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kGridGrey = 128;

// The pixel rule every zoom level shares: the drawing's pixel where the commit would skip the
// floating one.
struct PixelRule {
    // Zero switches the colour test off, and the three bytes are then ignored.
    int transparency;
    uint8_t blue, green, red;
};

PixelRule CurrentRule() {
    return {g_TransparencyOn, ColourBlue(g_TransparentColour), ColourGreen(g_TransparentColour),
            ColourRed(g_TransparentColour)};
}

// The match is exact in all three bytes, so a colour one step away from the transparent one is
// still shown.
inline int SkipsPixel(const PixelRule& rule, const uint8_t* f) {
    return rule.transparency && f[0] == rule.blue && f[1] == rule.green && f[2] == rule.red;
}

// n shown pixels of one image row: floating pixels from f (shape bytes from s), the drawing's
// from d.
void ComposeRow(uint8_t* out, const uint8_t* d, const uint8_t* f, const uint8_t* s, int32_t n,
                const PixelRule& rule) {
    // With neither a shape nor transparency no pixel can be skipped, so the row is copied whole
    // and d is not read.
    if (!s && !rule.transparency) {
        std::memcpy(out, f, size_t(n) * 3);
        return;
    }
    for (int32_t j = 0; j < n; ++j, out += 3, d += 3, f += 3) {
        // A zero shape byte means outside the shape. With shape bytes 1, 0, 1 and the third
        // floating pixel of the transparent colour, the output is floating, drawing, drawing.
        const uint8_t* shown = (s && !s[j]) || SkipsPixel(rule, f) ? d : f;
        out[0] = shown[0], out[1] = shown[1], out[2] = shown[2];
    }
}

inline void CopyPixel(uint8_t* out, const uint8_t* p) {
    out[0] = p[0], out[1] = p[1], out[2] = p[2];
}

inline void Put(uint8_t* p, uint8_t b, uint8_t g, uint8_t r) {
    p[0] = b, p[1] = g, p[2] = r;
}

// One screen row of cells: row kind 0 plain, 1 all grey, 2 grey and black, 3 the colour ringed.
void ExpandRow(uint8_t* out, const uint8_t* shown, int32_t n, int32_t sx, int kind) {
    // For sx 8 a kind 3 row gives columns 0 and 7 grey, 1 and 6 black, and 2 to 5 the colour. In
    // kind 2 the colour gives way to black. A ringed cell needs sx of at least 5 to show any
    // colour.
    for (int32_t j = 0; j < n; ++j, shown += 3) {
        for (int32_t c = 0; c < sx; ++c, out += 3) {
            int edge = c == 0 || c == sx - 1, ring = c == 1 || c == sx - 2;
            if (kind == 0 || (kind == 3 && !edge && !ring)) {
                Put(out, shown[0], shown[1], shown[2]);
            } else if (kind == 1 || edge) {
                Put(out, kGridGrey, kGridGrey, kGridGrey);
            } else {
                Put(out, 0, 0, 0);
            }
        }
    }
}

int GridRowKind(int32_t row, int32_t sy, int32_t grid) {
    if (!grid) return 0;
    // The outer rows are tested first, so they win where a small cell makes both rings meet. For
    // sy 8 the kinds run 1, 2, 3, 3, 3, 3, 2, 1.
    if (row == 0 || row == sy - 1) return 1;
    if (row == 1 || row == sy - 2) return 2;
    return 3;
}

int IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Copies the display buffer's lower left width x height pixels to the window at (x, y), so the
// block must have been reserved and rendered before. The stride is kept in pixels and the transfer
// wants bytes.
void ShowBlock(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height) {
    DcHandle dc = GetWindowDc(window);
    if (!dc) return;
    const DisplayBuffer& d = g_DisplayBuffer;
    BlitBgrBuffer(dc, x, y, {d.bits, width, height, d.stride * kBytesPerPixel}, nullptr);
    ReleaseWindowDc(window, dc);
}

void DrawFit(WindowHandle window, const Rect& visible, const Rect& whole, int32_t level,
             FloatingFitRenderer render) {
    Size extent = level == -1 ? ShownImageSize()
                              : Size{g_ViewClient.right - g_ViewClient.left,
                                     g_ViewClient.bottom - g_ViewClient.top};
    if (extent.cx < 1 || extent.cy < 1) return;
    const ZoomTables& t = GetZoomTables(extent.cx, extent.cy, 2);
    Rect all = {0, 0, extent.cx, extent.cy};
    Rect w = ImageRectToWindowRect(all, visible, t.reverseColumns, t.reverseRows);
    // When the view is reduced, a thin part can fall between the sampled columns or rows and cover
    // no screen pixel.
    if (IsEmpty(w)) return;
    int32_t width = w.right - w.left, height = w.bottom - w.top;
    uint8_t* block = ReserveDisplayBuffer(width, height);
    // The tables cover the whole extent, so they are entered at the part's own corner. Row entries
    // start at the lowest row: with an extent 400 high and w.bottom 300, the block's first row
    // uses entry 100.
    render(block, width, height, g_DisplayBuffer.stride, t.columns + w.left,
           t.rows + (extent.cy - w.bottom), whole);
    Point at = {w.left, w.top};
    // In a percentage view w is measured from the corner of the whole scaled image, while the
    // window begins at g_VisibleRect, so that rectangle's scaled corner is taken off.
    if (level == -1) {
        Rect o = ImageRectToWindowRect(all, g_VisibleRect, t.reverseColumns, t.reverseRows);
        at = {w.left - o.left, w.top - o.top};
    }
    ShowBlock(window, at.x, at.y, width, height);
}

// Knit S2's frame composers write every byte of their block; the other cell renderers leave
// what no cell covers as the block held it.
int WritesWholeKnitS2Block(FloatingBlockRenderer render) {
    return render == KnitDrawFloatingFrameCells || render == KnitDrawMirroredFrameCells ||
           render == KnitDrawUpsideDownFrameCells || render == KnitDrawUpsideDownMirroredFrameCells;
}

void DrawCells(WindowHandle window, const Rect& visible, const Rect& whole, int32_t sx, int32_t sy,
               int32_t grid, FloatingBlockRenderer render) {
    int32_t width = (visible.right - visible.left) * sx;
    int32_t height = (visible.bottom - visible.top) * sy;
    uint8_t* block = ReserveDisplayBuffer(width, height);
    // The clearing has to stand between reserving and rendering, since the buffer still holds an
    // earlier picture.
    if (g_WorkMode == kWorkModeKnitS2 && !WritesWholeKnitS2Block(render))
        ClearKnitS2PreviewBlock(block, g_DisplayBuffer.stride, visible.right - visible.left,
                                visible.bottom - visible.top);
    render(block, g_DisplayBuffer.stride, visible, whole, sx, sy, grid);
    // The distance from the visible corner is counted in cells: visible.left 40 with
    // g_VisibleRect.left 30 and sx 4 puts the block at x 40.
    ShowBlock(window, (visible.left - g_VisibleRect.left) * sx,
              (visible.top - g_VisibleRect.top) * sy, width, height);
}

void DrawZoomed(WindowHandle window, const Rect& visible, const Rect& whole, int32_t level,
                FloatingBlockRenderer render) {
    int32_t sx, sy;
    ZoomCellSize(level, &sx, &sy);
    // The grid is asked for from level 4 up, and then only while g_GridState is on.
    DrawCells(window, visible, whole, sx, sy, level >= 4 && g_GridState, render);
}

} // namespace

// The buffer grows but never shrinks, and its old contents remain. There is one for all callers,
// so a row must be used up before the next is composed, and a larger request may move it.
uint8_t* ShownRowBuffer(int32_t pixels) {
    static std::vector<uint8_t> row;
    if (row.size() < size_t(pixels) * 3) row.resize(size_t(pixels) * 3);
    return row.data();
}

void ExpandShownRow(uint8_t* groupRow, size_t rowBytes, const uint8_t* shown, int32_t n, int32_t sx,
                    int32_t sy, int32_t grid) {
    int32_t width = n * sx;
    for (int32_t r = 0; r < sy; ++r) {
        uint8_t* out = groupRow + size_t(r) * rowBytes;
        int kind = GridRowKind(r, sy, grid);
        // Neighbouring screen rows of one kind are equal, so they are copied from the row before.
        // For sy 8 with the grid, rows 3 to 5 are copies; without it, all but row 0.
        if (r > 0 && kind == GridRowKind(r - 1, sy, grid)) {
            std::memcpy(out, out - rowBytes, size_t(width) * 3);
        } else {
            ExpandRow(out, shown, n, sx, kind);
        }
    }
}

void DrawFloatingPreview(WindowHandle window, const Rect& whole, FloatingBlockRenderer zoomed,
                         FloatingFitRenderer fit, FloatingBlockRenderer knitCells) {
    const Rect& v = g_VisibleRect;
    // Clipping to the image as well as to the view keeps the renderers from reading drawing pixels
    // outside g_ImageBits.
    Rect visible = {std::max({whole.left, v.left, 0}), std::max({whole.top, v.top, 0}),
                    std::min({whole.right, v.right, g_ImageWidth}),
                    std::min({whole.bottom, v.bottom, g_ImageHeight})};
    if (IsEmpty(visible)) return;
    int32_t level = EffectiveZoomLevel();
    int32_t cw, ch;
    // This test precedes those of the level, because a cell view would otherwise be taken by one
    // of the branches below.
    if (g_WorkMode == kWorkModeKnitS2 && KnitS2CellView(&cw, &ch)) {
        // Knit S2's cell views (its 50 to 90 % too) lay the knit renderer's cells out in the
        // step's size; its fit and small percentage views show plain colours as here.
        if (knitCells) DrawCells(window, visible, whole, cw, ch, 0, knitCells);
    } else if (level == 0 || level == -1) {
        DrawFit(window, visible, whole, level, fit);
    } else if (g_WorkMode == kWorkModeKnitS1 && level >= 3) {
        // Knit S1 draws levels 3 to 5 as knit cells; a preview without knit renderers shows
        // nothing there.
        if (knitCells) DrawZoomed(window, visible, whole, level, knitCells);
    } else {
        DrawZoomed(window, visible, whole, level, zoomed);
    }
}

void RenderFloatingBlock(uint8_t* block, int32_t stride, const Rect& visible, const Rect& whole,
                         int32_t sx, int32_t sy, int32_t grid) {
    if (!g_FloatBitmap.bits) return;
    int32_t n = visible.right - visible.left;
    int32_t fx = visible.left - whole.left;
    size_t rowBytes = size_t(stride) * 3;
    PixelRule rule = CurrentRule();
    uint8_t* shown = ShownRowBuffer(n);
    // The block is bottom-up, so image rows are taken from the lowest: a visible part from 10 to
    // 13 fills groups 0, 1, 2 from y 12, 11, 10.
    for (int32_t y = visible.bottom - 1, k = 0; y >= visible.top; --y, ++k) {
        int32_t fy = y - whole.top;
        const uint8_t* s = FloatShapeRow(fy);
        uint8_t* groupRow = block + size_t(k) * size_t(sy) * rowBytes;
        // At one to one the row is composed straight into the block.
        uint8_t* out = sx == 1 && sy == 1 ? groupRow : shown;
        ComposeRow(out, g_ImageBits + ImagePixelIndex(visible.left, y) * 3, FloatRow(fy) + fx * 3,
                   s ? s + fx : nullptr, n, rule);
        if (out == shown) ExpandShownRow(groupRow, rowBytes, shown, n, sx, sy, grid);
    }
}

void RenderFloatingFit(uint8_t* block, int32_t width, int32_t height, int32_t stride,
                       const uint32_t* columns, const uint32_t* rows, const Rect& whole) {
    // At least one column is needed, since the first and last entries of columns are read below.
    if (!g_FloatBitmap.bits || width < 1) return;
    PixelRule rule = CurrentRule();
    int32_t fw = g_FloatBitmap.width, fh = g_FloatBitmap.height;
    // Added to an image position these give the position in the floating picture: source left 20
    // and target left 100 make dx -80, so image column 130 shows floating column 50.
    int32_t dx = g_FloatSourceRect.left - whole.left, dy = g_FloatSourceRect.top - whole.top;
    // Columns grow from left to right, so the ends tell whether every one hits the picture.
    int columnsInside = int32_t(columns[0]) + dx >= 0 && int32_t(columns[width - 1]) + dx < fw;
    for (int32_t k = 0; k < height; ++k) {
        // rows[k] is the pixel offset at which a memory row starts, and memory rows count from the
        // bottom. With an image 800 wide and 600 high, 1600 is memory row 2, which is y 597.
        int32_t y = g_ImageHeight - 1 - int32_t(rows[k] / uint32_t(g_ImageWidth));
        int32_t fy = y + dy;
        const uint8_t* d = g_ImageBits + size_t(rows[k]) * 3;
        uint8_t* out = block + size_t(k) * size_t(stride) * 3;
        const uint8_t* f = fy >= 0 && fy < fh ? FloatRow(fy) : nullptr;
        const uint8_t* s = f ? FloatShapeRow(fy) : nullptr;
        if (f && columnsInside && !s && !rule.transparency) {
            const uint8_t* shifted = f + size_t(dx) * 3;
            for (int32_t j = 0; j < width; ++j, out += 3)
                CopyPixel(out, shifted + size_t(columns[j]) * 3);
            continue;
        }
        for (int32_t j = 0; j < width; ++j, out += 3) {
            int32_t c = int32_t(columns[j]), x = c + dx;
            const uint8_t* shown = d + size_t(c) * 3;
            // The bounds are tested first, so that neither the shape nor the floating row is read
            // outside its width.
            if (f && x >= 0 && x < fw && !(s && !s[x]) && !SkipsPixel(rule, f + x * 3))
                shown = f + size_t(x) * 3;
            CopyPixel(out, shown);
        }
    }
}

void DrawFloatingImage(WindowHandle window, int32_t left, int32_t top, int32_t right,
                       int32_t bottom) {
    if (!window || !g_FloatBitmap.bits || !g_ImageBits) return;
    // The inclusive corners become exclusive ones: columns 3 to 7 are passed as 3 and 8.
    DrawFloatingPreview(window, {left, top, right + 1, bottom + 1}, RenderFloatingBlock,
                        RenderFloatingFit, KnitDrawFloatingImageCells);
}
