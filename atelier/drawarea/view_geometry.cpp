/*
 * Maps between window pixels and image pixels and steps the zoom state. The mapping follows
 * EffectiveZoomLevel: 0 stretches the whole image over the client area, -1 shows a scaled image
 * sampled in 16.16 fixed-point steps, and 1 to 5 give an image pixel a cell of whole window
 * pixels. Results depend on shared globals such as g_ZoomLevel, g_ViewPercent, the fit size and
 * g_VisibleRect, so a zoom step must be stored before a rectangle is asked for at the new level.
 * ViewRectAt is where a wanted origin is limited to the image.
 */
#include "drawarea/view_geometry.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "knit/knit_view.h"
#include "knits2/knits2_geometry.h"
#include "knits2/knits2_images.h"
#include "shell/alloc.h"

#include <algorithm>

int32_t g_ViewPercent = 10;
int32_t g_FitViewWidth = 0;
int32_t g_FitViewHeight = 0;

namespace {

constexpr int32_t kMaxZoomLevel = 5;
constexpr int32_t kScaleTop = 14; // positions: 0 fit, 1 .. 9 percentages, 10 .. 14 levels 1 .. 5

// Capacities count entries, not bytes, and may exceed what the present tables use; the sizes
// inside tables tell how much is valid.
struct TableBuffers {
    ZoomTables tables;
    size_t columnCapacity;
    size_t rowCapacity;
    size_t reverseColumnCapacity;
    size_t reverseRowCapacity;
};

// One cache per row mode: the pointer mapping uses mode 1, the renderers mode 2.
TableBuffers g_TableCache[2];

// A smaller request keeps the larger block. Growing frees the old block first and loses its
// contents, so the caller must refill the table afterwards.
void Reserve(uint32_t*& table, size_t& capacity, size_t entries) {
    if (entries <= capacity) return;
    FreeBlock(table);
    table = static_cast<uint32_t*>(AllocOrWarn(entries * sizeof(uint32_t), 0));
    capacity = entries;
}

// The 16.16 step that spreads n samples from index 0 to size - 1: 4 samples of 10 pixels give 9 /
// 3 = 3.0, hence indices 0, 3, 6 and 9. Fewer than two samples have no step, which also avoids a
// division by zero.
uint64_t SampleStep(int32_t n, int32_t size) {
    if (n < 2) return 0;
    return (uint64_t(size - 1) << 16) / uint64_t(n - 1);
}

// One axis: table[i] = sampled index x multiplier; reverse[image index] = window index.
void BuildAxis(int32_t n, int32_t size, uint32_t multiplier, uint32_t* table, uint32_t* reverse) {
    if (n < 1 || size < 1) return;
    uint64_t step = SampleStep(n, size);
    // A single sample is the last pixel, and the gap loop below does nothing for i = 0, so the
    // pixels before it are marked here.
    if (reverse && n == 1) std::fill(reverse, reverse + size - 1, kUnsampled);
    uint32_t previous = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint32_t s = i == n - 1 ? uint32_t(size - 1) : uint32_t((uint64_t(i) * step) >> 16);
        if (table) table[i] = s * multiplier;
        if (!reverse) continue;
        // Pixels between two samples take the earlier window index: with samples 0, 3, 6 and 9,
        // entries 1 and 2 become 0 plus the unsampled bit. If the window has more pixels than the
        // image, s repeats and reverse[s] keeps the last window index showing it.
        for (uint32_t c = previous + 1; i > 0 && c < s; ++c)
            reverse[c] = uint32_t(i - 1) | kUnsampled;
        reverse[s] = uint32_t(i);
        previous = s;
    }
}

Point ViewOrigin() {
    return {g_VisibleRect.left, g_VisibleRect.top};
}
int32_t ClientWidth() {
    return g_ViewClient.right - g_ViewClient.left;
}
int32_t ClientHeight() {
    return g_ViewClient.bottom - g_ViewClient.top;
}

// The origin (x, y) limited so that the view stays on the image where the image allows.
Rect CellViewRect(int32_t x, int32_t y, int32_t level) {
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    // Rounded up, so a partly visible cell at the right or bottom edge counts as visible.
    int32_t vw = (ClientWidth() + cw - 1) / cw;
    int32_t vh = (ClientHeight() + ch - 1) / ch;
    // The far limit is applied last and wins: an image of 100 columns in a view with room for 120
    // gives left -20 and right 100.
    int32_t left = std::min(std::max(x, 0), g_ImageWidth - vw);
    int32_t top = std::min(std::max(y, 0), g_ImageHeight - vh);
    return {left, top, left + vw, top + vh};
}

// The percentage view's rectangle for window origin (wx, wy) in the scaled image.
Rect PercentViewRect(int32_t wx, int32_t wy) {
    Size shown = ShownImageSize();
    int32_t cw0 = ClientWidth(), ch0 = ClientHeight();
    // Here the limit at 0 wins, so a scaled image smaller than the client area starts at its first
    // pixel.
    wx = std::max(std::min(wx, shown.cx - cw0), 0);
    wy = std::max(std::min(wy, shown.cy - ch0), 0);
    int32_t lastColumn = std::min(wx + cw0 - 1, shown.cx - 1);
    // Rows are sampled from the bottom of the image, as in row mode 2, so the view's last row is
    // turned into a count from the bottom. With 50 rows shown, 20 visible and wy 10, it is 50 - 10
    // - 20 = 20.
    int32_t lowestRow = std::max(shown.cy - wy - ch0, 0);
    Rect r;
    r.left = SampleImageIndex(wx, shown.cx, g_ImageWidth);
    r.right = SampleImageIndex(lastColumn, shown.cx, g_ImageWidth) + 1;
    r.top = g_ImageHeight - 1 - SampleImageIndex(shown.cy - 1 - wy, shown.cy, g_ImageHeight);
    r.bottom = g_ImageHeight - SampleImageIndex(lowestRow, shown.cy, g_ImageHeight);
    return r;
}

// Window origin in the scaled image of image point (x, y), clamped into the image first.
Point PercentWindowPoint(int32_t x, int32_t y) {
    Size shown = ShownImageSize();
    const ZoomTables& t = GetZoomTables(shown.cx, shown.cy, 2);
    x = std::clamp(x, 0, g_ImageWidth - 1);
    y = std::clamp(y, 0, g_ImageHeight - 1);
    // An unsampled column falls back to the sample on its left. Rows count from the bottom, so
    // rounding up picks the sample above; either way the point moves towards the top left.
    int32_t wx = int32_t(t.reverseColumns[x] & kWindowIndexMask);
    int32_t wy = shown.cy - 1 - int32_t(RoundUp(t.reverseRows[g_ImageHeight - 1 - y]));
    return {wx, wy};
}

Rect ViewRectAt(int32_t x, int32_t y, int centred) {
    int32_t level = EffectiveZoomLevel();
    if (level == 0) return {0, 0, g_ImageWidth, g_ImageHeight};
    if (level == -1) {
        Point w = PercentWindowPoint(x, y);
        if (centred) {
            // Centring is done in scaled window pixels, before PercentViewRect applies the limits.
            w.x -= ClientWidth() / 2;
            w.y -= ClientHeight() / 2;
        }
        return PercentViewRect(w.x, w.y);
    }
    if (centred) {
        // Called for the size alone; the centred origin gets its limits in the last call.
        Rect size = CellViewRect(0, 0, level);
        x -= (size.right - size.left) / 2;
        y -= (size.bottom - size.top) / 2;
    }
    return CellViewRect(x, y, level);
}

int32_t PanStep(int32_t level) {
    switch (level) {
    case -1:
        // The step is in image pixels and grows as the view shrinks: 400 at 10 %, 44 at 90 %. The
        // fixed steps below cover 40 to 60 window pixels with the plain square cells. The fit view
        // gets 0 because it has nowhere to pan.
        return 4000 / g_ViewPercent;
    case 1:
        return 40;
    case 2:
        return 20;
    case 3:
        return 10;
    case 4:
        return 5;
    case 5:
        return 2;
    default:
        return 0;
    }
}

// Moves one place along fit, 10 % to 90 %, levels 1 to 5. There is no upper stop here:
// ApplyZoomStep must refuse zooming in at the top level first.
void StepZoomByKey(int32_t zoomIn) {
    if (zoomIn) {
        if (g_ZoomLevel == 0 && g_WorkMode == kWorkModeWeaving) {
            g_ZoomLevel = 1;
        } else if (g_ZoomLevel == 0) {
            g_ZoomLevel = -1;
            g_ViewPercent = 10;
        } else if (g_ZoomLevel == -1 && g_ViewPercent < 90) {
            g_ViewPercent += 10;
        } else {
            g_ZoomLevel = g_ZoomLevel == -1 ? 1 : g_ZoomLevel + 1;
        }
        return;
    }
    if (g_ZoomLevel > 1) {
        --g_ZoomLevel;
    } else if (g_ZoomLevel == 1) {
        // Weaving has no percentage views, so zooming out ends at level 1.
        if (g_WorkMode == kWorkModeWeaving) return;
        g_ZoomLevel = -1;
        g_ViewPercent = 90;
    } else if (g_ZoomLevel == -1) {
        if (g_ViewPercent > 10) {
            g_ViewPercent -= 10;
        } else {
            g_ZoomLevel = 0;
        }
    }
}

} // namespace

int32_t EffectiveZoomLevel() {
    return g_WorkMode == kWorkModeWeaving && g_ZoomLevel == 0 ? 1 : g_ZoomLevel;
}

void ZoomCellSize(int32_t level, int32_t* cellWidth, int32_t* cellHeight) {
    int32_t w = 1, h = 1;
    if (level == 2) w = h = 2;
    if (level == 3) {
        w = 4;
        h = KnitWorkMode() ? 3 : 4;
    }
    if (level == 4) w = h = 12;
    if (level == 5) w = h = 20;
    // The knit modes replace the sizes chosen above: Knit S1 at levels 4 and 5, Knit S2 at levels
    // 1 to 5 from table entries 5 to 9. The final minimum of 1 lets callers divide by the result.
    if (g_WorkMode == kWorkModeKnitS1 && (level == 4 || level == 5)) {
        w = g_KnitCellWidth;
        h = g_KnitCellHeight;
    }
    if (g_WorkMode == kWorkModeKnitS2 && level >= 1 && level <= 5) {
        w = g_KnitS2CellWidths[level + 4];
        h = g_KnitS2CellHeights[level + 4];
    }
    *cellWidth = std::max(w, 1);
    *cellHeight = std::max(h, 1);
}

int CellViewSize(int32_t* cellWidth, int32_t* cellHeight) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2CellView(cellWidth, cellHeight);
    int32_t level = EffectiveZoomLevel();
    // The outputs stay untouched when the answer is 0.
    if (level < 1) return 0;
    ZoomCellSize(level, cellWidth, cellHeight);
    return 1;
}

// Interpolates between the fit size and the full image size: fit width 200 and image width 1000 at
// 50 % give 200 + 400 = 600. It reads g_ViewPercent and the fit size, so both must be current.
Size ShownImageSize() {
    int32_t w = g_FitViewWidth + int32_t((g_ImageWidth - g_FitViewWidth) * g_ViewPercent * 0.01);
    int32_t h = g_FitViewHeight + int32_t((g_ImageHeight - g_FitViewHeight) * g_ViewPercent * 0.01);
    return {std::max(w, 1), std::max(h, 1)};
}

int32_t SampleImageIndex(int64_t i, int32_t n, int32_t size) {
    // The step is rounded down, so the product can fall short at the end: 8 samples of 11 pixels
    // would finish at 9 instead of 10.
    if (i == n - 1) return size - 1;
    return int32_t((i * int64_t(SampleStep(n, size))) >> 16);
}

void BuildZoomMappingTables(int32_t n, int32_t m, uint32_t* columnTable, uint32_t* rowTable,
                            uint32_t* reverseColumns, uint32_t* reverseRows, int32_t rowMode) {
    BuildAxis(n, g_ImageWidth, 1, columnTable, reverseColumns);
    // The multiplier applies to the forward row table; the reverse table holds plain window
    // indices in both modes.
    uint32_t rowMultiplier = rowMode == 1 ? 1 : uint32_t(g_ImageWidth);
    BuildAxis(m, g_ImageHeight, rowMultiplier, rowTable, reverseRows);
}

const ZoomTables& GetZoomTables(int32_t n, int32_t m, int32_t rowMode) {
    rowMode = rowMode == 1 ? 1 : 2;
    TableBuffers& c = g_TableCache[rowMode - 1];
    ZoomTables& t = c.tables;
    // The row mode needs no comparison, as each mode has its own cache slot. The returned
    // reference shows new contents after a later call with the same mode and other sizes.
    if (t.columns && t.windowColumns == n && t.windowRows == m && t.imageWidth == g_ImageWidth &&
        t.imageHeight == g_ImageHeight) {
        return t;
    }
    Reserve(t.columns, c.columnCapacity, size_t(std::max(n, 1)));
    Reserve(t.rows, c.rowCapacity, size_t(std::max(m, 1)));
    Reserve(t.reverseColumns, c.reverseColumnCapacity, size_t(g_ImageWidth));
    Reserve(t.reverseRows, c.reverseRowCapacity, size_t(g_ImageHeight));
    BuildZoomMappingTables(n, m, t.columns, t.rows, t.reverseColumns, t.reverseRows, rowMode);
    t.windowColumns = n;
    t.windowRows = m;
    t.imageWidth = g_ImageWidth;
    t.imageHeight = g_ImageHeight;
    t.rowMode = rowMode;
    return t;
}

void FreeZoomTables() {
    for (TableBuffers& c : g_TableCache) {
        FreeBlock(c.tables.columns);
        FreeBlock(c.tables.rows);
        FreeBlock(c.tables.reverseColumns);
        FreeBlock(c.tables.reverseRows);
        // Clearing the pointers and capacities with the blocks makes the next GetZoomTables call
        // allocate and build again.
        c = TableBuffers{};
    }
}

Point WindowToImagePoint(WindowHandle window, int32_t x, int32_t y) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2WindowToImagePoint(window, x, y);
    return WindowToPlainImagePoint(window, x, y);
}

Point WindowToPlainImagePoint(WindowHandle, int32_t x, int32_t y) {
    int32_t level = EffectiveZoomLevel();
    Point o = ViewOrigin();
    if (level == -1) {
        Size shown = ShownImageSize();
        // The offset is sampled as if it began at the scaled image's first pixel, then added to
        // the view origin.
        return {o.x + SampleImageIndex(x, shown.cx, g_ImageWidth),
                o.y + SampleImageIndex(y, shown.cy, g_ImageHeight)};
    }
    if (level == 0) {
        // The whole image is stretched over the client area, so the view origin plays no part.
        return {SampleImageIndex(x, ClientWidth(), g_ImageWidth),
                SampleImageIndex(y, ClientHeight(), g_ImageHeight)};
    }
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    return {o.x + (x - g_ViewClient.left) / cw, o.y + (y - g_ViewClient.top) / ch};
}

Rect GetVisibleImageRect(WindowHandle window, int32_t x, int32_t y) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2GetVisibleImageRect(window, x, y);
    return ViewRectAt(x, y, 0);
}

Rect GetViewRectCentredOn(WindowHandle window, int32_t x, int32_t y) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2GetViewRectCentredOn(window, x, y);
    return ViewRectAt(x, y, 1);
}

Rect GetPlainVisibleImageRect(WindowHandle, int32_t x, int32_t y, int centred) {
    return ViewRectAt(x, y, centred);
}

int32_t GetPanZone(int32_t x, int32_t y) {
    // The minimum of 1 keeps the divisor valid for a tiny pane, and the clamp puts the pixels left
    // over by the division in the last zone. In a 900 x 600 pane, point (700, 100) gives 2 + 3 * 0
    // = 2, the top right.
    int32_t zw = std::max((g_DrawAreaClient.right - g_DrawAreaClient.left) / 3, 1);
    int32_t zh = std::max((g_DrawAreaClient.bottom - g_DrawAreaClient.top) / 3, 1);
    return std::clamp(x / zw, 0, 2) + 3 * std::clamp(y / zh, 0, 2);
}

Point GetPanOrigin(int32_t x, int32_t y) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2GetPanOrigin(x, y);
    int32_t s = PanStep(EffectiveZoomLevel());
    int32_t zone = GetPanZone(x, y);
    Point o = ViewOrigin();
    // Column and row of the zone become -1, 0 or 1 steps, so corner zones pan diagonally. The far
    // edge is not checked here; ViewRectAt limits it.
    return {std::max(o.x + (zone % 3 - 1) * s, 0), std::max(o.y + (zone / 3 - 1) * s, 0)};
}

void StepZoomLevel(int32_t n) {
    if (g_WorkMode == kWorkModeWeaving) {
        g_ZoomLevel = std::clamp(g_ZoomLevel + n, 0, kMaxZoomLevel);
        return;
    }
    // Turns the state into a position on one scale, adds n and converts back: 70 % is 7, and 4
    // steps more give 11, which is level 2.
    int32_t p = g_ZoomLevel == 0 ? 0 : g_ZoomLevel == -1 ? g_ViewPercent / 10 : g_ZoomLevel + 9;
    int32_t q = p + n;
    if (q > kScaleTop) {
        g_ZoomLevel = kMaxZoomLevel;
    } else if (q <= 0) {
        g_ZoomLevel = 0;
    } else if (q >= 10) {
        g_ZoomLevel = q - 9;
    } else {
        g_ZoomLevel = -1;
        g_ViewPercent = 10 * q;
    }
}

Point ZoomOriginAtCursor(int32_t level, Point p, Point anchor) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2ZoomOriginAtCursor(level, p, anchor);
    return PlainZoomOriginAtCursor(level, p, anchor);
}

Point PlainZoomOriginAtCursor(int32_t level, Point p, Point anchor) {
    // The level is passed in rather than read through EffectiveZoomLevel, so Weaving's level 0 is
    // mapped again here.
    if (g_WorkMode == kWorkModeWeaving && level == 0) level = 1;
    if (level == 0) return p;
    if (level == -1) {
        Size shown = ShownImageSize();
        // Scales the cursor offset back to image pixels, in 64 bits because the product can exceed
        // 32. g_ViewPercent must already hold the new percentage.
        int64_t dx = int64_t(g_ImageWidth - 1) * p.x / std::max(shown.cx - 1, 1);
        int64_t dy = int64_t(g_ImageHeight - 1) * p.y / std::max(shown.cy - 1, 1);
        return {int32_t(std::clamp<int64_t>(anchor.x - dx, 0, g_ImageWidth - 1)),
                int32_t(std::clamp<int64_t>(anchor.y - dy, 0, g_ImageHeight - 1))};
    }
    int32_t cw, ch;
    ZoomCellSize(level, &cw, &ch);
    // With cells of 12, anchor 50 under client x 120 gives origin 50 - 10 = 40. The result may lie
    // outside the image until CellViewRect limits it.
    return {anchor.x - p.x / cw, anchor.y - p.y / ch};
}

// 120 is one wheel notch. A sum of -240 gives zoomIn 1 with 2 steps, and 120 gives zoomIn 0 with
// -1; less than a notch gives 0 steps.
ZoomRequest WheelZoomRequest(int32_t deltaSum) {
    return {deltaSum <= 0, -deltaSum / 120};
}

int ApplyZoomStep(int32_t zoomIn, int32_t steps, int32_t cursorInside) {
    if (zoomIn && g_ZoomLevel == kMaxZoomLevel) return 0;
    if (!zoomIn && g_ZoomLevel == 0) return 0;
    // steps carries its own sign, while the one-place move takes its direction from zoomIn.
    if (cursorInside) {
        StepZoomLevel(steps);
    } else {
        StepZoomByKey(zoomIn);
    }
    return 1;
}
