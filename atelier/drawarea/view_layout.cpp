/*
 * Places the drawing window and its rulers inside the pane g_DrawAreaClient, paints the pane
 * around them and scrolls the view. LayoutDrawArea paints the pane first, then compares the
 * window's present rectangle with the wanted one and, if they differ, moves the windows and
 * recomputes g_VisibleRect. Both knit modes leave the placing to LayoutKnitDrawArea. For
 * percentage views ScaledBox stores the fit size that ShownImageSize reads, so it must run before
 * the shown size is used. ScrollPlainView moves the pixels shared by two visible rectangles and
 * repaints the rest.
 */
#include "drawarea/view_layout.h"

#include "knits2/knits2_geometry.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_layout.h"
#include "shell/ui_painters.h"
#include "shell/view_toggles.h"
#include "weave/weave_windows.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>

int32_t g_RulerThickness = 20;
// With these starting values the weaving rulers take 20 + 15 + 15 = 50 pixels on the left and top,
// and 70 with the ordinary ruler.
int32_t g_WeaveDummyRulerSize = 20;
int32_t g_WeaveDragRulerSize = 15;
int32_t g_WeavePourRulerSize = 15;

namespace {

struct Placement {
    Rect window; // position and size in the parent's client coordinates
    int32_t fit; // 1 in the fit view: the outlines are drawn
};

// Answers 0 with the rulers off, so the layout sums need no separate case.
int32_t RulerThickness() {
    return g_RulersOn ? g_RulerThickness : 0;
}

int32_t PaneWidth() {
    return g_DrawAreaClient.right - g_DrawAreaClient.left;
}

int32_t PaneHeight() {
    return g_DrawAreaClient.bottom - g_DrawAreaClient.top;
}

// The fit size keeps the image's physical proportions on the screen.
Size FitSize(WindowHandle window, int32_t availableWidth, int32_t availableHeight) {
    DcHandle dc = GetWindowDc(window);
    double dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    double dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseWindowDc(window, dc);
    // A missing or unusable resolution on either axis resets both, which keeps the proportions
    // square.
    if (dpiX <= 0 || dpiY <= 0) dpiX = dpiY = 96;
    // The scale is in inches per image pixel, and the tighter axis decides. At 96 dpi a 200 x 200
    // image in 960 x 480 pixels gets min(0.05, 0.025) = 0.025, so 480 x 480.
    double s =
        std::min(availableWidth / dpiX / g_ImageWidth, availableHeight / dpiY / g_ImageHeight);
    return {int32_t(g_ImageWidth * s * dpiX), int32_t(g_ImageHeight * s * dpiY)};
}

// The scaled views' box (w x h) centred in the area right of and below the rulers.
Size ScaledBox(WindowHandle window, int32_t level) {
    int32_t t = RulerThickness();
    int32_t aw = PaneWidth() - t, ah = PaneHeight() - t;
    Size fit = FitSize(window, aw, ah);
    if (level == 0) return fit;
    // The fit size must be stored before ShownImageSize is called, because that interpolates from
    // it. The fit view returns above and leaves the stored values alone.
    g_FitViewWidth = fit.cx;
    g_FitViewHeight = fit.cy;
    Size shown = ShownImageSize();
    // A scaled image larger than the free area is cut to that area; the rest is reached by
    // panning.
    return {std::min(aw, shown.cx), std::min(ah, shown.cy)};
}

// The three weaving rulers on each side, outermost first: dummy (c), drag (a), pour (b).
int32_t WeaveMargin() {
    return g_WeaveDummyRulerSize + g_WeaveDragRulerSize + g_WeavePourRulerSize;
}

// Takes a position relative to the pane's corner and a size, and answers parent client
// coordinates.
Rect PaneRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const Rect& p = g_DrawAreaClient;
    return {p.left + x, p.top + y, p.left + x + width, p.top + y + height};
}

Rect WeaveDrawAreaRect() {
    int32_t m = WeaveMargin() + RulerThickness();
    return PaneRect(m, m, PaneWidth() - m, PaneHeight() - m);
}

// Works out where the window belongs without moving it, though a percentage view also updates the
// stored fit size through ScaledBox. Weaving is decided first because its margins apply at any
// level; levels 1 to 5 fill the pane beside the rulers.
Placement TargetPlacement(WindowHandle window) {
    int32_t t = RulerThickness();
    const Rect& p = g_DrawAreaClient;
    if (g_WorkMode == kWorkModeWeaving) return {WeaveDrawAreaRect(), 0};
    int32_t level = EffectiveZoomLevel();
    if (level != -1 && level != 0) {
        return {{p.left + t, p.top + t, p.right, p.bottom}, 0};
    }
    Size box = ScaledBox(window, level);
    // The window sits 2 pixels inside the centred box on each side, hence the 4 taken from its
    // size. In a pane 800 wide without rulers, a box of 600 gives a window from 102 to 698.
    int32_t x = p.left + t + (PaneWidth() - t - box.cx) / 2 + 2;
    int32_t y = p.top + t + (PaneHeight() - t - box.cy) / 2 + 2;
    return {{x, y, x + box.cx - 4, y + box.cy - 4}, level == 0};
}

void PlaceWindow(WindowHandle window, const Rect& r) {
    if (!window) return;
    // A pane smaller than its margins would give a negative size, which becomes 0 here.
    SetWindowPos(window, kPlaceOnTop, r.left, r.top, std::max(r.right - r.left, 0),
                 std::max(r.bottom - r.top, 0), SWP_SHOWWINDOW);
}

void PlaceRulers(const Rect& w, WindowHandle horizontal, WindowHandle vertical, WindowHandle unit) {
    if (!g_RulersOn) return;
    int32_t t = g_RulerThickness;
    // The rulers lie outside the window's rectangle, along its top and left, and the unit window
    // fills the corner between them.
    PlaceWindow(horizontal, {w.left, w.top - t, w.right, w.top});
    PlaceWindow(vertical, {w.left - t, w.top, w.left, w.bottom});
    PlaceWindow(unit, {w.left - t, w.top - t, w.left, w.top});
}

void PlaceWeaveWindows(WindowHandle horizontalRuler, WindowHandle verticalRuler,
                       WindowHandle unit) {
    int32_t a = g_WeaveDragRulerSize, b = g_WeavePourRulerSize, c = g_WeaveDummyRulerSize;
    int32_t t = RulerThickness();
    // With sizes 20, 15, 15 and ruler 20, square is 50 and m is 70. From the top the strips are
    // dummy 0 to 20, drag 20 to 35, pour 35 to 50 and ruler 50 to 70; the drawing window starts at
    // 70. The left side mirrors this.
    int32_t square = a + b + c, m = square + t;
    int32_t w = PaneWidth() - m, h = PaneHeight() - m;
    // The buttons end at a + b + t + c = m, exactly where the dummy rulers begin.
    PlaceWindow(g_hHorizontalWeaveButton, PaneRect(a + b + t, 0, c, c));
    PlaceWindow(g_hVerticalWeaveButton, PaneRect(0, a + b + t, c, c));
    PlaceWindow(g_hHorizontalWeaveDummyRuler, PaneRect(m, 0, w, c));
    PlaceWindow(g_hVerticalWeaveDummyRuler, PaneRect(0, m, c, h));
    PlaceWindow(g_hHorizontalWeaveDragRuler, PaneRect(m, c, w, a));
    PlaceWindow(g_hVerticalWeaveDragRuler, PaneRect(c, m, a, h));
    PlaceWindow(g_hHorizontalWeavePourRuler, PaneRect(m, c + a, w, b));
    PlaceWindow(g_hVerticalWeavePourRuler, PaneRect(c + a, m, b, h));
    if (!g_RulersOn) return;
    PlaceWindow(horizontalRuler, PaneRect(m, square, w, t));
    PlaceWindow(verticalRuler, PaneRect(square, m, t, h));
    PlaceWindow(unit, PaneRect(square, square, t, t));
}

Rect CurrentPlacement(WindowHandle window) {
    Rect r;
    GetWindowRect(window, &r);
    Point origin = {r.left, r.top};
    // GetWindowRect answers screen coordinates. Converting the corner to the parent's client area
    // makes the result comparable with TargetPlacement; the size needs no conversion.
    ScreenToClient(GetParent(window), &origin);
    return {origin.x, origin.y, origin.x + r.right - r.left, origin.y + r.bottom - r.top};
}

void FillPaneRect(DcHandle dc, const Rect& r) {
    // Strips can be empty, for example above a window that touches the pane's top.
    if (r.right > r.left && r.bottom > r.top)
        PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
}

// The part of the pane that the window covers before and after this layout: the parent's pixels
// there are never seen. The knit layouts place the window themselves, so nothing is known there.
Rect CoveredPart(WindowHandle window) {
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) return {};
    // Must run before the window is moved, as the present placement is read from the window
    // itself.
    Rect a = CurrentPlacement(window), b = TargetPlacement(window).window;
    const Rect& p = g_DrawAreaClient;
    Rect c = {std::max({a.left, b.left, p.left}), std::max({a.top, b.top, p.top}),
              std::min({a.right, b.right, p.right}), std::min({a.bottom, b.bottom, p.bottom})};
    if (c.right <= c.left || c.bottom <= c.top) return {};
    return c;
}

// Fills the pane but for what the window covers: the parent's surface is not clipped by its
// children here, and every paint of a pan would otherwise repaint the whole pane behind it.
void PaintPane(DcHandle dc, WindowHandle window) {
    BrushHandle brush = CreateSolidBrush(kUiBackground);
    GdiHandle previous = SelectObject(dc, brush);
    const Rect& p = g_DrawAreaClient;
    Rect c = CoveredPart(window);
    // CoveredPart answers an all-zero rectangle when nothing is covered, so testing one axis is
    // enough.
    if (c.right <= c.left) {
        FillPaneRect(dc, p);
    } else {
        // The top and bottom strips span the full pane width; the left and right ones fill just
        // the height between them, so no pixel is painted twice.
        FillPaneRect(dc, {p.left, p.top, p.right, c.top});
        FillPaneRect(dc, {p.left, c.bottom, p.right, p.bottom});
        FillPaneRect(dc, {p.left, c.top, c.left, c.bottom});
        FillPaneRect(dc, {c.right, c.top, p.right, c.bottom});
    }
    // The brush has to be out of the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(brush);
}

void OutlineRect(DcHandle dc, const Rect& r, Colour colour) {
    PenHandle pen = CreatePen(PS_SOLID, 1, colour);
    GdiHandle previousPen = SelectObject(dc, pen);
    // The empty brush makes Rectangle draw the border alone and leave the inside as it was.
    GdiHandle previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

// The red box one pixel outside the window (and its rulers), the blue one along the pane.
void OutlineFitView(DcHandle dc, const Rect& w) {
    int32_t t = RulerThickness();
    // Rectangle excludes its right and bottom coordinates, so the + 1 puts those lines on the
    // first pixel beyond the window.
    OutlineRect(dc, {w.left - t - 1, w.top - t - 1, w.right + 1, w.bottom + 1},
                MakeColour(255, 0, 0));
    OutlineRect(dc, g_DrawAreaClient, MakeColour(0, 0, 255));
}

void ScrollBy(WindowHandle window, const Rect& oldRect, const Rect& newRect) {
    int32_t level = EffectiveZoomLevel();
    if (level != -1) {
        int32_t cw, ch;
        ZoomCellSize(level, &cw, &ch);
        // Old minus new moves the pixels against the view: going from column 10 to 14 with cells
        // of 12 gives -48, a shift to the left.
        ScrollDrawArea(window, (oldRect.left - newRect.left) * cw,
                       (oldRect.top - newRect.top) * ch);
        return;
    }
    Size shown = ShownImageSize();
    // Scaled image pixels have no fixed cell size, so both rectangles are mapped into the whole
    // scaled image and the shift is the difference of their corners.
    const ZoomTables& t = GetZoomTables(shown.cx, shown.cy, 2);
    Rect whole = {0, 0, shown.cx, shown.cy};
    Rect a = ImageRectToWindowRect(whole, oldRect, t.reverseColumns, t.reverseRows);
    Rect b = ImageRectToWindowRect(whole, newRect, t.reverseColumns, t.reverseRows);
    ScrollDrawArea(window, a.left - b.left, a.top - b.top);
}

} // namespace

void LayoutDrawArea(WindowHandle window, WindowHandle horizontalRuler, WindowHandle verticalRuler,
                    WindowHandle rulerUnit) {
    WindowHandle parent = GetParent(window);
    DcHandle dc = GetWindowDc(parent);
    // The pane is painted while the window still has its old place, which CoveredPart needs to
    // leave out the area covered before and after.
    if (dc) PaintPane(dc, window);
    Rect now = CurrentPlacement(window);
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) {
        // The parent's device context is released before the knit layout takes over, since this
        // branch returns early.
        if (dc) ReleaseWindowDc(parent, dc);
        LayoutKnitDrawArea(window, now.right - now.left, now.bottom - now.top, PaneWidth(),
                           PaneHeight(), now.left, now.top, horizontalRuler, verticalRuler,
                           rulerUnit);
        return;
    }
    Placement target = TargetPlacement(window);
    int moved = !(now == target.window);
    if (moved) {
        PlaceWindow(window, target.window);
        if (g_WorkMode == kWorkModeWeaving) {
            PlaceWeaveWindows(horizontalRuler, verticalRuler, rulerUnit);
        } else {
            PlaceRulers(target.window, horizontalRuler, verticalRuler, rulerUnit);
        }
        // The old origin is kept as the wish, and the limits for the new layout are applied to it.
        g_VisibleRect = GetVisibleImageRect(window, g_VisibleRect.left, g_VisibleRect.top);
    }
    // Drawn even if nothing moved, because PaintPane has just filled over the earlier outlines.
    if (dc && target.fit) OutlineFitView(dc, target.window);
    if (dc) ReleaseWindowDc(parent, dc);
}

void ComputeImagePlacement(WindowHandle window, int32_t* width, int32_t* height, int32_t percent) {
    int32_t saved = g_ViewPercent;
    // ShownImageSize reads the percentage from the global, so the asked one is put there for the
    // calculation and the old one restored below. The stored fit size is not restored.
    g_ViewPercent = percent;
    // Needed in Weaving too, where the box is replaced: this call stores the fit size that
    // ShownImageSize uses next.
    Size box = ScaledBox(window, -1);
    if (g_WorkMode == kWorkModeWeaving) {
        // The weaving rulers take their margin from the box, not from the fit.
        Size shown = ShownImageSize();
        int32_t t = RulerThickness(), m = WeaveMargin();
        box = g_RulersOn
                  ? Size{std::min(PaneWidth() - (m + t), shown.cx),
                         std::min(PaneHeight() - (m + t), shown.cy)}
                  : Size{std::min(PaneWidth(), shown.cx) - m, std::min(PaneHeight(), shown.cy) - m};
    }
    g_ViewPercent = saved;
    *width = box.cx - 4;
    *height = box.cy - 4;
}

void ScrollDrawArea(WindowHandle window, int32_t dx, int32_t dy) {
    ExposedArea exposed;
    // Nothing is repainted when the scroll is refused.
    if (!ScrollWindowSurface(window, dx, dy, nullptr, nullptr, &exposed)) return;
    // Strips are painted one at a time. A diagonal scroll exposes one along each axis, and
    // invalidating them together could give a paint rectangle as large as the window.
    for (int i = 0; i < exposed.count; ++i) {
        InvalidateRect(window, &exposed.rects[i], false);
        UpdateWindow(window);
    }
}

void ScrollView(WindowHandle window, const Rect& oldRect, const Rect& newRect) {
    if (g_WorkMode == kWorkModeKnitS2) return KnitS2ScrollView(window, oldRect, newRect);
    ScrollPlainView(window, oldRect, newRect);
}

void ScrollPlainView(WindowHandle window, const Rect& oldRect, const Rect& newRect) {
    const Rect& o = oldRect;
    const Rect& n = newRect;
    if (o == n) return;
    // Right and bottom are exclusive, so rectangles that merely touch share nothing. No pixel can
    // be reused then, and the whole window is repainted.
    if (o.right <= n.left || o.left >= n.right || o.bottom <= n.top || o.top >= n.bottom) {
        InvalidateRect(window, nullptr, false);
        UpdateWindow(window);
        return;
    }
    ScrollBy(window, o, n);
    if (!g_BackBufferSync) return;
    // Passes the overlap in image coordinates, the part that was moved on screen instead of
    // painted. For columns 0 to 100 becoming 10 to 110 that is 10 to 100.
    UpdateBackBufferRect(window, {std::max(o.left, n.left), std::max(o.top, n.top),
                                  std::min(o.right, n.right), std::min(o.bottom, n.bottom)});
}
