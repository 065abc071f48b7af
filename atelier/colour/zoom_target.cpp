/*
 * Shows which part of the image a chosen display mode would bring into view, as an outline that
 * follows the pointer, and zooms there on a left click. InstallZoomTarget keeps the procedure in
 * g_ToolProc and puts ZoomTargetToolProc in its place; UM_COMMAND_END puts the kept one back. In
 * between, the mouse messages move a single outline. Its rectangle stays in g_ZoomTargetDrawn so
 * that it can be erased before the next one is drawn, with left -1 when there is none.
 */
#include "colour/zoom_target.h"

#include "colour/colour_box_area.h"
#include "colour/display_mode.h"
#include "colour/display_mode_buttons.h"
#include "drawarea/draw_area.h"
#include "drawarea/rubber_band.h"
#include "drawarea/view_geometry.h"
#include "knits2/knits2_zoom_target.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/startup.h"

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

WindowProc g_ZoomTargetKeptProc = nullptr;
Rect g_ZoomTargetDrawn = {-1, -1, -1, -1};

namespace {

constexpr Rect kNoTarget = {-1, -1, -1, -1};

void EraseDrawnTarget(WindowHandle window) {
    const Rect& r = g_ZoomTargetDrawn;
    EraseZoomTargetRect(window, r.left, r.top, r.right, r.bottom);
    g_ZoomTargetDrawn = kNoTarget;
}

// The erase comes first because g_ZoomTargetDrawn is the only record of where the old outline
// stands.
void FollowPointer(WindowHandle window, LPARAM lParam) {
    Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
    EraseDrawnTarget(window);
    Rect r = GetZoomTargetRect(window, p.x, p.y);
    DrawZoomTargetRect(window, r.left, r.top, r.right, r.bottom);
    g_ZoomTargetDrawn = r;
}

void ZoomToTarget(WindowHandle window, LPARAM lParam) {
    // A click without a move before it zooms to the target under the click.
    if (g_ZoomTargetDrawn.left == -1) {
        Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
        g_ZoomTargetDrawn = GetZoomTargetRect(window, p.x, p.y);
    }
    g_ZoomLevel = g_ZoomTargetLevel;
    // Level -1 means a free percentage: with -1 and 150, g_ViewPercent becomes 150. Other levels
    // leave g_ViewPercent alone.
    if (g_ZoomLevel == -1) g_ViewPercent = g_ZoomTargetPercent;
    if (g_hColourBoxArea) InvalidateRect(g_hColourBoxArea, nullptr, false);
    if (!g_hMainWindow) return;
    Point origin = {g_ZoomTargetDrawn.left, g_ZoomTargetDrawn.top};
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, MakeLParam(origin.x, origin.y));
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

// The command that ran before goes on: its tool is current again and its button stays.
LRESULT Remove(WindowHandle window) {
    EraseDrawnTarget(window);
    // The kept procedure is back before the buttons are repainted, so ZoomTargetShown already
    // answers 0 by then.
    g_ToolProc = g_ZoomTargetKeptProc;
    RepaintDisplayModeButtons(g_hColourBoxArea);
    return 1;
}

} // namespace

void InstallZoomTarget(int32_t level, int32_t percent) {
    g_ZoomTargetLevel = level;
    g_ZoomTargetPercent = percent;
    // The running tool gets this message while it is still current. g_ToolProc is read only
    // afterwards, so a change the tool makes in reply is what gets kept.
    if (g_ToolProc) g_ToolProc(g_hDrawArea, WM_RBUTTONDOWN, 0, 0);
    g_ZoomTargetKeptProc = g_ToolProc;
    g_ToolProc = ZoomTargetToolProc;
    if (g_hDrawArea) SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

int ZoomTargetShown() {
    return g_ToolProc == ZoomTargetToolProc;
}

LRESULT ZoomTargetToolProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_ZoomTargetDrawn = kNoTarget;
        return 0;
    // wParam is compared as a whole, so the right button held together with Shift still moves the
    // outline.
    case WM_MOUSEMOVE:
        // The right button alone pans the Drawing Area.
        if (wParam != MK_RBUTTON) FollowPointer(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        // The outline stays off while the right button pans; WM_RBUTTONUP draws it again at the
        // release point.
        EraseDrawnTarget(window);
        return 0;
    case WM_RBUTTONUP:
        FollowPointer(window, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        ZoomToTarget(window, lParam);
        return 0;
    case UM_COMMAND_END:
        return Remove(window);
    case WM_CHAR:
        return -1;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                        int32_t bottom) {
    if (g_WorkMode == kWorkModeKnitS2)
        return KnitS2DrawZoomTargetRect(drawArea, left, top, right, bottom);
    DrawZoomTargetOutline(drawArea, left, top, right, bottom);
}

void EraseZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                         int32_t bottom) {
    if (g_WorkMode == kWorkModeKnitS2)
        return KnitS2EraseZoomTargetRect(drawArea, left, top, right, bottom);
    EraseZoomTargetOutline(drawArea, left, top, right, bottom);
}

void DrawZoomTargetOutline(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                           int32_t bottom) {
    // kNoTarget ends here, as does a call before the dotted brush exists.
    if (left == -1 || right == -1 || !g_hDotBrush) return;
    Rect r = ImageRectOutlineBounds(drawArea, left, top, right, bottom);
    DcHandle dc = GetWindowDc(drawArea);
    if (!dc) return;
    FrameRect(dc, r, g_hDotBrush);
    ReleaseWindowDc(drawArea, dc);
}

void EraseZoomTargetOutline(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) {
    EraseImageRectOutline(drawArea, left, top, right, bottom);
}
