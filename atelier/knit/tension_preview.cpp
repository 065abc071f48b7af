/*
 * Shows the drawing stretched to the knitting gauge in a modeless window with a tool strip and two
 * scroll bars. The dialog lays out and scrolls, the area inside it paints, pans and zooms, and the
 * strip switches between following the Drawing Area's zoom level and keeping its own. They share
 * the zoom step, the pending flag and the scroll limits as globals, while the scroll positions
 * live in the bar controls. A zoom change must keep its order: pending flag set, new step, new
 * ranges, then the positions, which are clamped to those ranges.
 */
#include "knit/tension_preview.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/preview_render.h"
#include "drawarea/refresh.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_tension.h"
#include "knit/tension_preview_geometry.h"
#include "shell/alloc.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_string.h"

#include "platform/app.h"
#include "platform/bars.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>

// The view's zoom step, from 0 up; a negative g_ZoomLevel is taken over as 0.
int32_t g_KnitViewZoom = 0;
// Nonzero while the view keeps its own step. It outlives the window, so the next opening starts
// with the same choice.
int32_t g_KnitViewOwnZoom = 0;
// Set during a step change, it lets AdoptZoomAndCentre run despite an own zoom and keeps that
// function from overwriting the step. After the zoom-in button it stays set until the click, and
// the target frame follows the pointer meanwhile.
int32_t g_KnitViewZoomPending = 0;
Point g_KnitViewZoomTargetPoint = {0, 0};
int32_t g_KnitViewPanning = 0;
// The highest scroll positions, worked out by AdoptZoomAndCentre; SetScroll and Scroll clamp to
// them.
int32_t g_KnitViewScrollMaxX = 0;
int32_t g_KnitViewScrollMaxY = 0;
ImageListHandle g_KnitViewImageList = nullptr;

namespace {

constexpr const char* kTemplateName = "KnitView";
constexpr const char* kAreaClass = "KnitViewArea";
constexpr const char* kToolBarClass = "knitViewToolBar";
constexpr int kHorizontalBar = 40113, kVerticalBar = 40114, kToolbarId = 100;
constexpr int kOwnZoomCommand = 200, kZoomOutCommand = 201, kZoomInCommand = 202;
constexpr int32_t kToolStripHeight = 28, kStripWidth = 100, kStripHeight = 25;
constexpr int32_t kButtonSize = 16;
constexpr uintptr_t kPanTimer = 101;
constexpr int kPanIntervalMs = 20;
constexpr int32_t kLineStep = 5, kPageStep = 10;

WindowHandle s_ToolBar = nullptr;

// The height of a horizontal bar serves as the thickness of both bars.
int32_t ScrollBarThickness() {
    return GetSystemMetric(SM_CYHSCROLL);
}

WindowHandle Bar(int id) {
    return g_hKnitView ? GetDialogItem(g_hKnitView, id) : nullptr;
}

int32_t ScrollH() {
    return GetScrollPos(Bar(kHorizontalBar), SB_CTL);
}

int32_t ScrollV() {
    return GetScrollPos(Bar(kVerticalBar), SB_CTL);
}

void SetScroll(int32_t h, int32_t v) {
    SetScrollPos(Bar(kHorizontalBar), SB_CTL, std::clamp(h, 0, g_KnitViewScrollMaxX), true);
    SetScrollPos(Bar(kVerticalBar), SB_CTL, std::clamp(v, 0, g_KnitViewScrollMaxY), true);
}

Rect AreaClient() {
    Rect r = {0, 0, 0, 0};
    if (g_hZoomPreview) GetClientRect(g_hZoomPreview, &r);
    return r;
}

// The view's frame at the preview's step and scroll positions.
KnitViewFrame CurrentFrame() {
    Rect c = AreaClient();
    // Filled by position, so the order here must match the members of KnitViewFrame.
    return {g_KnitGauge.stitchesPerInch,
            g_KnitGauge.rowsPerInch,
            KnitViewCellFactor(g_KnitViewZoom),
            ScrollH(),
            ScrollV(),
            c.right,
            c.bottom,
            g_ImageWidth,
            g_ImageHeight};
}

void RedrawArea() {
    // No erasing, because PaintArea lays a picture of the full client size over the old one;
    // erasing first would flicker.
    if (g_hZoomPreview) InvalidateRect(g_hZoomPreview, nullptr, false);
}

void LayOut(WindowHandle dialog) {
    Rect c;
    GetClientRect(dialog, &c);
    int32_t t = ScrollBarThickness();
    // With a client of 400 x 300 and bars 17 thick, the area is 383 wide and 300 - 17 - 28 = 255
    // high. The lower limit of 0 keeps a very small window from giving negative sizes.
    int32_t below = std::max(c.bottom - t - kToolStripHeight, 0), across = std::max(c.right - t, 0);
    if (s_ToolBar) MoveWindow(s_ToolBar, 0, 0, kStripWidth, kStripHeight);
    if (g_hZoomPreview) MoveWindow(g_hZoomPreview, 0, kToolStripHeight, across, below);
    MoveWindow(Bar(kHorizontalBar), 0, std::max(c.bottom - t, 0), across, t);
    MoveWindow(Bar(kVerticalBar), across, kToolStripHeight, t, below);
}

// The ranges for the preview's step and, when linked or stepping, the Drawing Area's centre.
void AdoptZoomAndCentre(WindowHandle dialog) {
    // With an own zoom, changes in the Drawing Area must not move this view; just a step change of
    // its own gets past here.
    if (g_KnitViewOwnZoom && !g_KnitViewZoomPending) return;
    if (!g_KnitViewZoomPending) g_KnitViewZoom = std::max(g_ZoomLevel, 0);
    KnitViewFrame f = CurrentFrame();
    int32_t width, height, x, y;
    KnitViewStretchedSize(f, &width, &height);
    KnitViewStretchedCentre(f, g_VisibleRect, &x, &y);
    Rect c;
    GetClientRect(dialog, &c);
    int32_t t = ScrollBarThickness();
    // A stretched width of 1000 in a client 400 wide with a bar of 17 gives 1000 - 383 = 617; a
    // picture narrower than the view gives 0 and cannot scroll.
    g_KnitViewScrollMaxX = std::max(width - (c.right - t), 0);
    g_KnitViewScrollMaxY = std::max(height - (c.bottom - t) - 1, 0);
    SetScrollRange(Bar(kHorizontalBar), SB_CTL, 0, g_KnitViewScrollMaxX, false);
    SetScrollRange(Bar(kVerticalBar), SB_CTL, 0, g_KnitViewScrollMaxY, false);
    // Puts the centre point in the middle of the view: x 500 with 383 visible gives 500 - 191 =
    // 309. It comes after the limits are set because SetScroll clamps to them.
    SetScroll(std::max(x - (c.right - t) / 2, 0), std::max(y - (c.bottom - t) / 2, 0));
    RedrawArea();
}

void AdoptRanges() {
    // SendMessage returns when the dialog has handled the message, so the new limits are in place
    // for the SetScroll calls that follow in the zoom functions.
    if (g_hKnitView) SendMessage(g_hKnitView, UM_KNITVIEW_1109, 0, 0);
}

int32_t ScrollTarget(int code, int32_t position, int32_t thumb) {
    switch (code) {
    case SB_LINEUP:
        return position - kLineStep;
    case SB_LINEDOWN:
        return position + kLineStep;
    case SB_PAGEUP:
        return position - kPageStep;
    case SB_PAGEDOWN:
        return position + kPageStep;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        return thumb;
    }
    // Other codes, such as the end of a scroll, keep the position, and Scroll then stops without a
    // redraw.
    return position;
}

void Scroll(int id, WPARAM wParam) {
    WindowHandle bar = Bar(id);
    int32_t position = GetScrollPos(bar, SB_CTL);
    int32_t most = id == kHorizontalBar ? g_KnitViewScrollMaxX : g_KnitViewScrollMaxY;
    // A line up from position 3 aims at -2 and ends at 0.
    int32_t next = std::clamp(ScrollTarget(LowWord(wParam), position, HighWord(wParam)), 0, most);
    if (next == position) return;
    SetScrollPos(bar, SB_CTL, next, true);
    RedrawArea();
}

void OpenKnitView(WindowHandle dialog) {
    // Set before anything else because Bar finds the scroll bars through this handle, and LayOut
    // and the range code need them.
    g_hKnitView = dialog;
    g_KnitViewZoom = std::max(g_ZoomLevel, 0);
    s_ToolBar = CreateKnitViewToolBar(dialog);
    Rect c;
    GetClientRect(dialog, &c);
    int32_t t = ScrollBarThickness();
    g_hZoomPreview = CreateKnitViewArea(dialog, 0, kToolStripHeight, std::max(c.right - t, 0),
                                        std::max(c.bottom - t, kToolStripHeight));
    LayOut(dialog);
    int32_t own = g_KnitViewOwnZoom;
    // Own zoom is switched off for one call, as AdoptZoomAndCentre would otherwise return at once
    // and leave the new bars without ranges. The user's choice is put back afterwards.
    g_KnitViewOwnZoom = 0;
    AdoptZoomAndCentre(dialog);
    g_KnitViewOwnZoom = own;
}

// ---- the view area --------------------------------------------------------------------------

// The stretched picture, kept between paints: panning repaints every 20 ms.
uint8_t* s_ViewBuffer = nullptr;
size_t s_ViewBufferSize = 0;

// The block grows when needed and is never shrunk here; its old contents are not carried over.
uint8_t* ViewBuffer(size_t size) {
    if (size <= s_ViewBufferSize) return s_ViewBuffer;
    FreeBlock(s_ViewBuffer);
    s_ViewBuffer = static_cast<uint8_t*>(AllocQuiet(size, 0));
    // After a failed allocation the size is 0, so the next paint tries again, and this one gets
    // null and draws no picture.
    s_ViewBufferSize = s_ViewBuffer ? size : 0;
    return s_ViewBuffer;
}

void FreeViewBuffer() {
    FreeBlock(s_ViewBuffer);
    s_ViewBuffer = nullptr;
    s_ViewBufferSize = 0;
}

void PaintArea(WindowHandle window) {
    PaintInfo ps;
    DcHandle dc = BeginPaint(window, &ps);
    KnitViewFrame f = CurrentFrame();
    uint8_t* target = nullptr;
    // An empty client area or a gauge of 0 leaves nothing to scale. The buffer below takes 3 bytes
    // per pixel and DisplayStride(f.w) pixels per row.
    if (f.w > 0 && f.ht > 0 && f.spi > 0 && f.rpi > 0)
        target = ViewBuffer(size_t(DisplayStride(f.w)) * 3 * size_t(f.ht));
    if (target) {
        int32_t saved = g_ZoomLevel, a = 0, b = 0;
        // The region is rendered with the global zoom level set to the view's step. The saved
        // value must be back before other code reads it, hence the restore right after the call.
        g_ZoomLevel = g_KnitViewZoom;
        uint8_t* region =
            RenderRegionForPreview(window, KnitViewImageRegion(f), &a, &b, g_KnitViewZoom);
        g_ZoomLevel = saved;
        if (region) ScalePreviewRows(region, a, b, target, f.w, f.ht);
        // The region is a block for this paint alone, unlike the target buffer, which stays for
        // the next one.
        FreeBlock(region);
        BgrBuffer buffer = {target, f.w, f.ht, DisplayStride(f.w) * 3};
        BlitBgrBuffer(dc, 0, 0, buffer, nullptr);
    }
    // Drawn after the picture so that the target frame lies on top of it.
    if (g_KnitViewZoomPending && g_hDotBrush)
        FrameRect(dc,
                  GetKnitViewZoomTargetRect(g_KnitViewZoom, g_KnitViewZoomTargetPoint, f.w, f.ht),
                  g_hDotBrush);
    EndPaint(window, &ps);
}

void PanStep(WindowHandle window, Point p) {
    KnitViewFrame f = CurrentFrame();
    int32_t h = f.h, v = f.v;
    // Moves h and v according to the part of the area the pointer is in; SetScroll then holds them
    // within the limits.
    GetKnitViewPanPos(GetPanZone(p.x, p.y, f.w, f.ht), g_KnitViewZoom, &h, &v);
    SetScroll(h, v);
    InvalidateRect(window, nullptr, false);
}

// Reached from the button's release, from a move without the button and from the window's end.
// Stopping a timer that is not running does no harm.
void StopPanning(WindowHandle window) {
    KillTimer(window, kPanTimer);
    g_KnitViewPanning = 0;
}

Point CursorInArea(WindowHandle window) {
    Point p;
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    return p;
}

void PanTick(WindowHandle window) {
    Point p = CursorInArea(window);
    // The timer goes on while the pointer is outside the area, so panning resumes when it comes
    // back with the button still down.
    if (g_KnitViewZoom == 0 || !PointInRect(AreaClient(), p)) return;
    PanStep(window, p);
}

// Shift+Z and Z over the view: the drawing point under the pointer stays in place.
void KeyZoom(WindowHandle window, int32_t by) {
    int32_t to = g_KnitViewZoom + by;
    if (to < 0 || to > kKnitViewMaxZoom) return;
    Point p = CursorInArea(window);
    // Set before the ranges are adopted; otherwise a linked view would fall back to g_ZoomLevel
    // and one with its own zoom would get no new ranges.
    g_KnitViewZoomPending = 1;
    // The old positions are read now because AdoptRanges centres the bars anew.
    int32_t from = g_KnitViewZoom, h = ScrollH(), v = ScrollV();
    g_KnitViewZoom = to;
    AdoptRanges();
    SetScroll(KnitViewKeyZoomPosition(from, to, h, p.x), KnitViewKeyZoomPosition(from, to, v, p.y));
    RedrawArea();
    // A linked view takes the Drawing Area along to the same step. The centre sent is the drawing
    // point under the pointer, worked out from the frame after the new step and positions are set.
    if (!g_KnitViewOwnZoom) {
        g_ZoomLevel = to;
        Point centre = KnitViewImagePoint(CurrentFrame(), p.x, p.y);
        SendMessage(g_hMainWindow, UM_VIEW_CHANGED, 1, MakeLParam(centre.x, centre.y));
    }
    g_KnitViewZoomPending = 0;
}

void ClickZoomIn(WindowHandle window) {
    if (!g_KnitViewZoomPending || !g_KnitViewOwnZoom) return;
    // Frame and target belong to the old step and must be taken before it changes, since
    // AdoptRanges moves the bars.
    KnitViewFrame f = CurrentFrame();
    Rect target = GetKnitViewZoomTargetRect(g_KnitViewZoom, g_KnitViewZoomTargetPoint, f.w, f.ht);
    int32_t from = g_KnitViewZoom;
    // The upper limit was tested in ToolbarZoomIn, when the click was prepared.
    g_KnitViewZoom = from + 1;
    AdoptRanges();
    SetScroll(KnitViewZoomInPosition(from, target.left, f.h),
              KnitViewZoomInPosition(from, target.top, f.v));
    g_KnitViewZoomPending = 0;
    InvalidateRect(window, nullptr, false);
}

// ---- the toolbar strip ----------------------------------------------------------------------

void ShowZoomButtons(int show) {
    WindowHandle bar = s_ToolBar ? FindChildById(s_ToolBar, kToolbarId) : nullptr;
    // A nonzero last argument hides the button, hence the negation.
    SendMessage(bar, TB_HIDEBUTTON, kZoomOutCommand, !show);
    SendMessage(bar, TB_HIDEBUTTON, kZoomInCommand, !show);
}

void FlipOwnZoom() {
    g_KnitViewOwnZoom = !g_KnitViewOwnZoom;
    ShowZoomButtons(g_KnitViewOwnZoom);
    if (g_KnitViewOwnZoom) return;
    // Back to following: with the flag cleared, AdoptZoomAndCentre takes over g_ZoomLevel and its
    // centre. Switching to an own zoom returned above and leaves the picture as it is.
    g_KnitViewZoomPending = 0;
    AdoptRanges();
}

void ToolbarZoomOut() {
    if (!g_KnitViewOwnZoom || g_KnitViewZoom <= 0) return;
    // Holds the positions of the old step. The calls below combine them with the step already
    // lowered, whereas ClickZoomIn passes the step it came from.
    KnitViewFrame f = CurrentFrame();
    g_KnitViewZoom -= 1;
    g_KnitViewZoomPending = 1;
    AdoptRanges();
    SetScroll(KnitViewZoomOutPosition(g_KnitViewZoom, f.h, f.w),
              KnitViewZoomOutPosition(g_KnitViewZoom, f.v, f.ht));
    g_KnitViewZoomPending = 0;
    RedrawArea();
}

// Changes no step yet: it sets the flag, and ClickZoomIn does the zoom at the place the user
// clicks. The target starts at the top left until the pointer moves over the area.
void ToolbarZoomIn() {
    if (!g_KnitViewOwnZoom || g_KnitViewZoom >= kKnitViewMaxZoom) return;
    g_KnitViewZoomTargetPoint = {0, 0};
    g_KnitViewZoomPending = 1;
}

ImageListHandle MakeButtonImages() {
    ImageListHandle list = CreateImageList(kButtonSize, kButtonSize, ILC_COLOR24, 3, 0);
    // The loop order gives the image numbers 0 to 2 that AddButtons refers to.
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "knitViewZoom%d", i);
        BitmapHandle picture = LoadBitmapResource(g_hLanguageModule, name);
        AddToImageList(list, picture, nullptr);
        // The image list keeps its own copy of the picture, so the bitmap can go.
        if (picture) DeleteObject(picture);
    }
    return list;
}

void AddButtons(WindowHandle bar) {
    // The two zoom buttons start hidden unless an own zoom was left on when the view was last
    // closed.
    uint8_t zoomState = g_KnitViewOwnZoom ? TBSTATE_ENABLED : TBSTATE_ENABLED | TBSTATE_HIDDEN;
    ToolbarButton buttons[3] = {
        {0, kOwnZoomCommand, uint8_t(TBSTATE_ENABLED | (g_KnitViewOwnZoom ? TBSTATE_CHECKED : 0)),
         TBSTYLE_CHECK},
        {1, kZoomOutCommand, zoomState, TBSTYLE_BUTTON},
        {2, kZoomInCommand, zoomState, TBSTYLE_BUTTON}};
    SendMessage(bar, TB_SETBUTTONSIZE, 0, MakeLParam(kButtonSize, kButtonSize));
    SendMessage(bar, TB_SETIMAGELIST, 0, LPARAM(g_KnitViewImageList));
    SendMessage(bar, TB_ADDBUTTONS, 3, LPARAM(buttons));
}

} // namespace

LRESULT KnitViewWindowProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_START) {
        // There is one view at a time; starting the command again leaves the open one alone. The
        // command ends at once although the modeless window stays.
        if (!g_hKnitView)
            CreateModelessDialogByName(g_hLanguageModule, kTemplateName, g_hMainWindow,
                                       KnitViewDlgProc, 0);
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        return 0;
    }
    if (message == UM_COMMAND_END) return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t KnitViewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OpenKnitView(dialog);
        return 1;
    case WM_SIZE:
        LayOut(dialog);
        return 1;
    case UM_REDRAW_VIEW:
        RedrawArea();
        return 1;
    case UM_KNITVIEW_1109:
        AdoptZoomAndCentre(dialog);
        return 1;
    case WM_HSCROLL:
        Scroll(kHorizontalBar, wParam);
        return 1;
    case WM_VSCROLL:
        Scroll(kVerticalBar, wParam);
        return 1;
    case WM_CLOSE:
        CloseKnitView();
        return 1;
    }
    return 0;
}

WindowHandle CreateKnitViewArea(WindowHandle dialog, int32_t left, int32_t top, int32_t right,
                                int32_t bottom) {
    WindowClass cls;
    cls.name = kAreaClass;
    cls.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    cls.proc = KnitViewAreaWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    WindowClass existing;
    // The class stays registered after the view closes, so a later opening must not register it
    // again.
    if (!GetWindowClassInfo(kAreaClass, &existing)) RegisterWindowClass(cls);
    return CreateWindowInRect(kAreaClass, WS_CHILD | WS_VISIBLE, dialog,
                              {left, top, std::max(right, left), std::max(bottom, top)});
}

LRESULT KnitViewAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        PaintArea(window);
        return 0;
    case WM_RBUTTONDOWN:
        // The first step comes with the press itself, the following ones from the timer while the
        // button is held.
        PanStep(window, {LowWord(lParam), HighWord(lParam)});
        g_KnitViewPanning = 1;
        SetTimer(window, kPanTimer, kPanIntervalMs);
        return 0;
    case WM_RBUTTONUP:
        StopPanning(window);
        return 0;
    case WM_MOUSEMOVE:
        // The mouse is not captured, so a release outside the area is not reported here; the next
        // move without the button ends the panning instead.
        if (!(wParam & MK_RBUTTON) && g_KnitViewPanning) StopPanning(window);
        if (g_KnitViewZoomPending) {
            g_KnitViewZoomTargetPoint = {LowWord(lParam), HighWord(lParam)};
            InvalidateRect(window, nullptr, false);
        }
        return 0;
    case WM_LBUTTONDOWN:
        ClickZoomIn(window);
        return 0;
    case WM_TIMER:
        if (wParam == kPanTimer) PanTick(window);
        return 0;
    case UM_ZOOM_IN:
        KeyZoom(window, 1);
        return 0;
    case UM_ZOOM_OUT:
        KeyZoom(window, -1);
        return 0;
    case WM_DESTROY:
        StopPanning(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

WindowHandle CreateKnitViewToolBar(WindowHandle dialog) {
    WindowClass cls;
    cls.name = kToolBarClass;
    cls.proc = KnitViewToolBarWndProc;
    cls.background = MakeColour(192, 192, 192);
    WindowClass existing;
    if (!GetWindowClassInfo(kToolBarClass, &existing)) RegisterWindowClass(cls);
    WindowHandle strip = CreateWindowInRect(kToolBarClass, WS_CHILD | WS_VISIBLE, dialog,
                                            {0, 0, kStripWidth, kStripHeight});
    if (!strip) return nullptr;
    // Made before AddButtons, which hands the list to the toolbar.
    g_KnitViewImageList = MakeButtonImages();
    WindowParams p;
    p.className = kToolbarClass;
    p.style = WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NODIVIDER | TBSTYLE_FLAT;
    p.parent = strip;
    p.id = kToolbarId;
    p.width = kStripWidth;
    p.height = kStripHeight;
    // The toolbar is a child of the strip, so its button commands arrive in
    // KnitViewToolBarWndProc.
    AddButtons(CreateWindow(p));
    return strip;
}

LRESULT KnitViewToolBarWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    if (message == WM_COMMAND) {
        switch (LowWord(wParam)) {
        case kOwnZoomCommand:
            FlipOwnZoom();
            return 0;
        case kZoomOutCommand:
            ToolbarZoomOut();
            return 0;
        case kZoomInCommand:
            ToolbarZoomIn();
            return 0;
        }
    }
    if (message == WM_DESTROY) {
        // A toolbar does not destroy the image list it was given, so the strip does it when it
        // goes.
        if (g_KnitViewImageList) DestroyImageList(g_KnitViewImageList);
        g_KnitViewImageList = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void CloseKnitView() {
    if (!g_hKnitView) return;
    if (g_hZoomPreview) DestroyWindow(g_hZoomPreview);
    g_hZoomPreview = nullptr;
    WindowHandle view = g_hKnitView;
    // The handles are cleared before the window is destroyed, so that Bar, RedrawArea and
    // AdoptRanges find no view if they are called meanwhile.
    g_hKnitView = nullptr;
    s_ToolBar = nullptr;
    DestroyWindow(view);
    // Last, when the area that paints from this buffer no longer exists.
    FreeViewBuffer();
}
