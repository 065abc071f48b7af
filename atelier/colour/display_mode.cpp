/*
 * Turns a click on a numbered view button into an action, and works out which part of the image a
 * pending zoom would show. The choice functions read g_ZoomLevel and g_ViewPercent but change
 * nothing; the caller carries out the returned action. The rectangle side reads g_ZoomTargetLevel
 * and g_ZoomTargetPercent, so these must be set before GetZoomTargetRect is called. TargetSize
 * gives the span in image pixels, which is then cut to the image and placed around the point.
 */
#include "colour/display_mode.h"

#include <algorithm>
#include <vector>

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "drawarea/view_layout.h"
#include "knit/knit_cell_size.h"
#include "knits2/knits2_zoom_target.h"
#include "shell/startup.h"

int32_t g_ZoomTargetLevel = 0;
int32_t g_ZoomTargetPercent = 0;

namespace {

// Zooming out happens at once; zooming in goes through the target.
ZoomChoice OutOrTarget(int32_t level, int32_t percent, int zoomOut) {
    return {zoomOut ? kZoomOut : kZoomTarget, level, percent};
}

// Going down from a positive level or a higher percentage is answered before targetShown is looked
// at, so it works even while the target is up. At 70 percent, button 40 zooms out at once and
// button 90 asks for the target.
ZoomChoice PercentButtonChoice(int32_t p, int targetShown) {
    if (g_ZoomLevel > 0 || (g_ZoomLevel == -1 && g_ViewPercent > p)) return {kZoomOut, -1, p};
    if (targetShown) return {kZoomNothing, 0, 0};
    return {kZoomTarget, -1, p};
}

int32_t CeilDiv(int32_t a, int32_t b) {
    return (a + b - 1) / b;
}

// Image columns shown across `window` window columns when `shown` window columns show the image.
int32_t ImageExtent(const std::vector<uint32_t>& table, int32_t window, int32_t shown,
                    int32_t imageSize) {
    return window < shown ? int32_t(table[size_t(window)]) : imageSize;
}

Size PercentTargetSize(WindowHandle drawArea, int32_t p) {
    int32_t aw = 0, ah = 0;
    ComputeImagePlacement(drawArea, &aw, &ah, p);
    // Percentage p lies between the fitted size and the full image size: fit 400, image 1000 and p
    // 50 give 700.
    int32_t sw = g_FitViewWidth + p * (g_ImageWidth - g_FitViewWidth) / 100;
    int32_t sh = g_FitViewHeight + p * (g_ImageHeight - g_FitViewHeight) / 100;
    std::vector<uint32_t> columns(size_t(std::max(sw, 1))), rows(size_t(std::max(sh, 1)));
    BuildZoomMappingTables(sw, sh, columns.data(), rows.data(), nullptr, nullptr, 1);
    return {ImageExtent(columns, aw, sw, g_ImageWidth), ImageExtent(rows, ah, sh, g_ImageHeight)};
}

Size TargetSize(WindowHandle drawArea) {
    int32_t pw = g_DrawAreaPaneRect.right - g_DrawAreaPaneRect.left;
    int32_t ph = g_DrawAreaPaneRect.bottom - g_DrawAreaPaneRect.top;
    int32_t level = g_ZoomTargetLevel;
    if (level == -1) return PercentTargetSize(drawArea, g_ZoomTargetPercent);
    // Levels 0 and 1 span the pane's own size, level 2 half of it and level 3 a quarter: an 800
    // pixel pane gives 800, 400 and 200.
    if (level <= 3) return {pw >> std::max(level - 1, 0), ph >> std::max(level - 1, 0)};
    int32_t cw = level == 4 ? 12 : 20, ch = cw;
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2)
        KnitS1CellSize(level, &cw, &ch);
    // Rounding up counts a partly shown cell as well: 800 pixels at 12 a cell give 67.
    return {CeilDiv(pw, cw), CeilDiv(ph, ch)};
}

// Centre 95 with span 40 and limit 100 starts at 60 instead of 75, and centre 10 starts at 0.
int32_t PlaceSpan(int32_t centre, int32_t span, int32_t limit) {
    return std::max(std::min(centre - span / 2, limit - span), 0);
}

} // namespace

ZoomChoice ModeButtonChoice(int n, int targetShown) {
    if (n >= 1 && n <= 9) return PercentButtonChoice(10 * n, targetShown);
    int32_t level = n == 0 ? 0 : n - 9;
    if (targetShown || g_ZoomLevel == level) return {kZoomNothing, 0, 0};
    return OutOrTarget(level, 0, n == 0 || g_ZoomLevel > level);
}

ZoomChoice WeaveModeButtonChoice(int n, int targetShown) {
    if (targetShown || g_ZoomLevel == n) return {kZoomNothing, 0, 0};
    return OutOrTarget(n, 0, n == 0 || g_ZoomLevel > n);
}

int IsModeButtonPressed(int n) {
    if (n == 0) return g_ZoomLevel == 0;
    if (n <= 9) return g_ZoomLevel == -1 && g_ViewPercent == 10 * n;
    return g_ZoomLevel == n - 9;
}

int IsWeaveModeButtonPressed(int n) {
    return g_ZoomLevel == n;
}

std::string SubstituteButtonNumber(const std::string& text, int n) {
    std::string out = text;
    size_t at = out.find("%d");
    if (at != std::string::npos) out.replace(at, 2, std::to_string(n));
    return out;
}

Rect GetZoomTargetRect(WindowHandle drawArea, int32_t x, int32_t y) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2GetZoomTargetRect(drawArea, x, y);
    return ZoomTargetRectOnNormalGeometry(drawArea, x, y);
}

Rect ZoomTargetRectOnNormalGeometry(WindowHandle drawArea, int32_t x, int32_t y) {
    Size s = TargetSize(drawArea);
    int32_t w = std::min(s.cx, g_ImageWidth), h = std::min(s.cy, g_ImageHeight);
    int32_t left = PlaceSpan(x, w, g_ImageWidth), top = PlaceSpan(y, h, g_ImageHeight);
    return {left, top, left + w - 1, top + h - 1};
}
