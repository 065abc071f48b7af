/*
 * Fits the main window and its panes to the current g_HideTaskbar. The window's style and size are
 * set first, because the resulting client area decides where the Status Area strip lies and where
 * the panes above it end. The shared rectangles are then updated before the panes are placed from
 * them and the view is redrawn.
 */
#include "drawarea/main_window_layout.h"

#include "drawarea/draw_area.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/settings_sections.h"
#include "shell/startup.h"
#include "shell/status_area.h"
#include "shell/ui_metrics.h"

#include "platform/app.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

namespace {

constexpr uint32_t kFullScreenStyle = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr uint32_t kOverlappedStyle =
    WS_MINIMIZE | WS_VISIBLE | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;

void ApplyTaskbarChoice(WindowHandle main) {
    if (g_HideTaskbar) {
        SetWindowStyle(main, kFullScreenStyle);
        // The style just set has no WS_VISIBLE, so SWP_SHOWWINDOW is what keeps the window on
        // screen.
        SetWindowPos(main, nullptr, 0, 0, GetSystemMetric(SM_CXSCREEN),
                     GetSystemMetric(SM_CYSCREEN), SWP_NOZORDER | SWP_SHOWWINDOW);
        return;
    }
    SetWindowStyle(main, kOverlappedStyle);
    ShowWindow(main, SW_SHOWMAXIMIZED);
}

void PlacePane(WindowHandle pane, const Rect& r) {
    if (!pane) return;
    MoveWindow(pane, r.left, r.top, r.right - r.left, r.bottom - r.top);
    ShowWindow(pane, SW_SHOW);
}

} // namespace

void RelayoutMainWindow() {
    WindowHandle main = g_hMainWindow;
    if (!main) return;
    ApplyTaskbarChoice(main);
    Rect client;
    GetClientRect(main, &client);
    // The strip is the font height plus 8 pixels: font height 16 and client bottom 1000 give a top
    // of 976.
    int32_t statusHeight = g_UiFontHeight + 8;
    int32_t statusTop = client.bottom - statusHeight;
    g_StatusAreaRect.top = statusTop;
    g_StatusAreaRect.bottom = statusTop + statusHeight;
    g_DrawAreaPaneRect.bottom = statusTop;
    g_DrawAreaClient.bottom = statusTop;
    g_CommandAreaRect.bottom = statusTop;
    PlacePane(g_hStatusArea, g_StatusAreaRect);
    PlacePane(g_hCommandArea, g_CommandAreaRect);
    InvalidateRect(main, nullptr, true);
    SendMessage(main, UM_REDRAW_VIEW, 2, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}
