/*
 * Works out where the drawing window belongs in its pane at the current zoom level and moves the
 * window and its rulers there. LayoutKnitDrawArea gets the target from KnitDrawAreaRect, moves
 * things when it differs from the present rectangle, and then outlines the view. The calculation
 * has side effects: level -1 stores the fit size and levels 4 and 5 store the cell size in
 * globals. Ruler thickness counts as 0 while the rulers are off.
 */
#include "knit/knit_layout.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "drawarea/view_layout.h"
#include "knit/knit_cell_size.h"
#include "knit/knit_view.h"
#include "knits2/knits2_geometry.h"
#include "shell/view_toggles.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

namespace {

int32_t Ruler() {
    return g_RulersOn ? g_RulerThickness : 0;
}

Size KnitFitSize(int32_t dpiX, int32_t dpiY, int32_t paneWidth, int32_t paneHeight) {
    int32_t r = Ruler();
    if (dpiX <= 0 || dpiY <= 0) dpiX = dpiY = 96;
    // The smaller scale wins, so the whole image fits in both directions. Working in inches keeps
    // its proportions when dpiX and dpiY differ. At 96 dpi, a 200 x 100 image in 800 x 600 free
    // pixels comes out about 800 x 400.
    double s = std::min(double(paneWidth - r) / dpiX / g_ImageWidth,
                        double(paneHeight - r) / dpiY / g_ImageHeight);
    return {int32_t(dpiX * g_ImageWidth * s), int32_t(dpiY * g_ImageHeight * s)};
}

// A w x h window centred in the pane right of and below the rulers; `inset` 2 for the fit views.
Rect Centred(int32_t w, int32_t h, int32_t inset) {
    const Rect& p = g_DrawAreaClient;
    int32_t r = Ruler();
    // The inset moves the origin in and takes twice as much off the size, so the centre stays put.
    // For a pane 1000 wide, ruler 20, w 800 and inset 2, x is 90 + 20 + 2 = 112 and the right edge
    // 908.
    int32_t x = p.left + (p.right - p.left - r - w) / 2 + r + inset;
    int32_t y = p.top + (p.bottom - p.top - r - h) / 2 + r + inset;
    return {x, y, x + w - 2 * inset, y + h - 2 * inset};
}

Rect CellLevelRect(int32_t cellWidth, int32_t cellHeight) {
    const Rect& p = g_DrawAreaClient;
    int32_t r = Ruler();
    // Division rounds down to whole cells after 4 pixels are set aside: (1000 - 20 - 4) / 15 gives
    // 65 cells, 975 pixels. A pane narrower than its ruler gives 0, not a negative width.
    int32_t w = cellWidth * std::max((p.right - p.left - r - 4) / cellWidth, 0);
    int32_t h = cellHeight * std::max((p.bottom - p.top - r - 4) / cellHeight, 0);
    return Centred(w, h, 0);
}

void Place(WindowHandle window, const Rect& r) {
    if (window)
        SetWindowPos(window, kPlaceOnTop, r.left, r.top, std::max(r.right - r.left, 0),
                     std::max(r.bottom - r.top, 0), SWP_SHOWWINDOW);
}

void PlaceKnitRulers(const Rect& w, WindowHandle horizontal, WindowHandle vertical,
                     WindowHandle unit) {
    if (!g_RulersOn) return;
    int32_t t = g_RulerThickness;
    Place(horizontal, {w.left, w.top - t, w.right, w.top});
    Place(vertical, {w.left - t, w.top, w.left, w.bottom});
    Place(unit, {w.left - t, w.top - t, w.left, w.top});
}

void Outline(DcHandle dc, const Rect& r, Colour colour) {
    PenHandle pen = CreatePen(PS_SOLID, 1, colour);
    GdiHandle previousPen = SelectObject(dc, pen);
    GdiHandle previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // The old objects go back first, because a pen still selected in a device context must not be
    // deleted.
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

void OutlineKnitView(WindowHandle pane, const Rect& w) {
    DcHandle dc = GetWindowDc(pane);
    if (!dc) return;
    int32_t r = Ruler();
    Outline(dc, {w.left - r - 1, w.top - r - 1, w.right + 1, w.bottom + 1}, MakeColour(255, 0, 0));
    Outline(dc, g_DrawAreaClient, MakeColour(0, 0, 255));
    ReleaseWindowDc(pane, dc);
}

void ScreenDpi(WindowHandle window, int32_t* dpiX, int32_t* dpiY) {
    DcHandle dc = GetWindowDc(window);
    *dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    *dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseWindowDc(window, dc);
}

} // namespace

Rect KnitDrawAreaRect(int32_t dpiX, int32_t dpiY) {
    const Rect& p = g_DrawAreaClient;
    int32_t r = Ruler(), pw = p.right - p.left, ph = p.bottom - p.top;
    int32_t level = g_ZoomLevel;
    Rect cells;
    if (g_WorkMode == kWorkModeKnitS2 && KnitS2CellLayoutRect(&cells, r)) return cells;
    if (level == 0) {
        Size fit = KnitFitSize(dpiX, dpiY, pw, ph);
        return Centred(fit.cx, fit.cy, 2);
    }
    if (level == -1) {
        Size fit = KnitFitSize(dpiX, dpiY, pw, ph);
        g_FitViewWidth = fit.cx;
        g_FitViewHeight = fit.cy;
        // The percentage runs from the fit size at 0 to the image's own size at 100: fit 800,
        // image 2000 and 25 percent give 1100. The product is taken in 64 bits so that it cannot
        // overflow.
        int32_t w = fit.cx + int32_t(int64_t(g_ViewPercent) * (g_ImageWidth - fit.cx) / 100);
        int32_t h = fit.cy + int32_t(int64_t(g_ViewPercent) * (g_ImageHeight - fit.cy) / 100);
        return Centred(std::min(w, pw - r), std::min(h, ph - r), 2);
    }
    if (level == 3) return CellLevelRect(4, 3);
    if (level == 4 || level == 5) {
        KnitS1CellSize(level, &g_KnitCellWidth, &g_KnitCellHeight);
        return CellLevelRect(g_KnitCellWidth, g_KnitCellHeight);
    }
    return {p.left + r, p.top + r, p.right, p.bottom};
}

void LayoutKnitDrawArea(WindowHandle window, int32_t w0, int32_t h0, int32_t, int32_t, int32_t x0,
                        int32_t y0, WindowHandle horizontalRuler, WindowHandle verticalRuler,
                        WindowHandle rulerUnit) {
    int32_t dpiX, dpiY;
    ScreenDpi(window, &dpiX, &dpiY);
    Rect target = KnitDrawAreaRect(dpiX, dpiY);
    Rect now = {x0, y0, x0 + w0, y0 + h0};
    if (!(now == target)) {
        Place(window, target);
        PlaceKnitRulers(target, horizontalRuler, verticalRuler, rulerUnit);
        // This must follow the move, since the visible part depends on the window's new size.
        g_VisibleRect = GetVisibleImageRect(window, g_VisibleRect.left, g_VisibleRect.top);
    }
    if (g_WorkMode == kWorkModeKnitS2 || (g_ZoomLevel != 1 && g_ZoomLevel != 2))
        OutlineKnitView(GetParent(window), target);
}
