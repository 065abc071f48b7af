/*
 * Works out which image pixels the zoom target would show around a point, and draws or erases its
 * outline. The rectangles here have inclusive corners, unlike those of the refresh code.
 */
#include "knits2/knits2_zoom_target.h"

#include "colour/display_mode.h"
#include "colour/zoom_target.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "knits2/knits2_images.h"

#include <algorithm>
#include <cmath>

namespace {

// The target drawn is kept inside the image, like the rubber band.
int ClipToImage(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    // -1 marks no target. It is tested before the clamping, which would turn it into column 0.
    if (*left == -1 || *right == -1) return 0;
    int32_t l = std::max(std::min(*left, *right), 0);
    int32_t r = std::min(std::max(*left, *right), g_ImageWidth - 1);
    int32_t t = std::max(std::min(*top, *bottom), 0);
    int32_t b = std::min(std::max(*top, *bottom), g_ImageHeight - 1);
    *left = l, *top = t, *right = r, *bottom = b;
    // Equal corners are still one pixel, hence >= and not >.
    return r >= l && b >= t;
}

// A small image has fewer columns than the target view: the start clamps at 0 last.
int32_t PlaceSpan(int32_t centre, int32_t span, int32_t limit) {
    // Centre 50, span 21 and limit 60 give 40, then 39 at the limit, so the span covers 39 to 59.
    return std::max(std::min(std::max(centre - span / 2, 0), limit - span), 0);
}

} // namespace

Rect KnitS2GetZoomTargetRect(WindowHandle drawArea, int32_t x, int32_t y) {
    int32_t step = KnitS2StepOf(g_ZoomTargetLevel, g_ZoomTargetPercent);
    if (g_ZoomTargetLevel == -1 && step < 0) return ZoomTargetRectOnNormalGeometry(drawArea, x, y);
    // The step is tested first because a negative one must not index the tables.
    if (step < 0 || g_KnitS2CellWidths[step] < 1 || g_KnitS2CellHeights[step] < 1)
        return {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
    const Rect& box = g_DrawAreaClient;
    // Rounded up so a partly visible cell counts: 805 pixels of 8-pixel cells make 101 columns.
    int32_t columns = int32_t(std::ceil(double(box.right - box.left) / g_KnitS2CellWidths[step]));
    int32_t rows = int32_t(std::ceil(double(box.bottom - box.top) / g_KnitS2CellHeights[step]));
    columns = std::min(std::max(columns, 1), g_ImageWidth);
    rows = std::min(std::max(rows, 1), g_ImageHeight);
    int32_t left = PlaceSpan(x, columns, g_ImageWidth), top = PlaceSpan(y, rows, g_ImageHeight);
    return {left, top, left + columns - 1, top + rows - 1};
}

void KnitS2DrawZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                              int32_t bottom) {
    if (ClipToImage(&left, &top, &right, &bottom))
        DrawZoomTargetOutline(drawArea, left, top, right, bottom);
}

// Clips exactly as the drawing does, so the same corners reach the same outline.
void KnitS2EraseZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) {
    if (ClipToImage(&left, &top, &right, &bottom))
        EraseZoomTargetOutline(drawArea, left, top, right, bottom);
}
