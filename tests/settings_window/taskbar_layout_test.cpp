// The task-bar choice of the System Settings window, applied to a running main window.
#include "drawarea/draw_area.h"
#include "drawarea/view_layout.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/settings_sections.h"
#include "shell/startup.h"
#include "shell/status_area.h"
#include "shell/system_settings_window.h"
#include "shell/ui_metrics.h"
#include "shell/view_toggles.h"

#include "platform/app.h"
#include "platform/controls.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

WindowProc s_mainProc = nullptr;
std::vector<std::pair<WPARAM, LPARAM>> s_redraws;

// Notes the main window's view redraws and leaves everything to its own procedure.
LRESULT WatchingProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m == UM_REDRAW_VIEW) s_redraws.push_back({wp, lp});
    return s_mainProc(w, m, wp, lp);
}

// A pane's rectangle in the main window's client coordinates.
Rect PaneRect(WindowHandle pane) {
    Rect r;
    GetWindowRect(pane, &r);
    Point origin = {0, 0};
    ClientToScreen(g_hMainWindow, &origin);
    return {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

void Place(WindowHandle pane, const Rect& r) {
    MoveWindow(pane, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The main window at a smaller size with its panes laid out for it, as a start on a smaller
// screen would have left them.
void ShrinkMainWindow(WindowHandle main) {
    MoveWindow(main, 30, 20, 640, 480);
    Rect client;
    GetClientRect(main, &client);
    PaneRects panes = ComputePaneRects(client);
    g_DrawAreaPaneRect = g_DrawAreaClient = panes.drawArea;
    g_StatusAreaRect = panes.statusArea;
    g_CommandAreaRect = panes.commandArea;
    Place(g_hStatusArea, panes.statusArea);
    Place(g_hColourBoxArea, panes.colourBoxArea);
    Place(g_hCommandArea, panes.commandArea);
    SendMessage(main, UM_REDRAW_VIEW, 2, 0);
}

void ToggleTaskbarAndPressOk(WindowHandle main) {
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(FindNormalRecord("SysSetting")));
    ASSERT_NE(g_hSystemSettingsWnd, nullptr);
    SendMessage(FindChildById(g_hSystemSettingsWnd, kSettingsHideTaskbar), BM_CLICK, 0, 0);
    s_redraws.clear();
    SendMessage(g_hSystemSettingsWnd, WM_COMMAND, kSettingsOk, 0);
    EXPECT_EQ(g_hSystemSettingsWnd, nullptr);
}

// The Status Area along the client's bottom, the Drawing Area's pane and the Command Area down
// to it, the Drawing Area window laid out in its new pane and the view redrawn at its origin.
void ExpectPanesRelaid(WindowHandle main, const Rect& statusBefore, const Rect& commandBefore) {
    Rect client;
    GetClientRect(main, &client);
    int32_t statusTop = client.bottom - (g_UiFontHeight + 8);
    Rect status = PaneRect(g_hStatusArea);
    EXPECT_EQ(status.top, statusTop);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.left, statusBefore.left);
    EXPECT_EQ(status.right, statusBefore.right);
    Rect command = PaneRect(g_hCommandArea);
    EXPECT_EQ(command.bottom, statusTop);
    EXPECT_EQ(command.left, commandBefore.left);
    EXPECT_EQ(command.top, commandBefore.top);
    EXPECT_EQ(command.right, commandBefore.right);
    EXPECT_EQ(g_DrawAreaClient.bottom, statusTop);
    EXPECT_EQ(g_DrawAreaPaneRect.bottom, statusTop);
    // The fit view is centred in the pane below the ruler.
    int32_t ruler = g_RulersOn ? g_RulerThickness : 0;
    Rect view = PaneRect(g_hDrawAreaPane);
    EXPECT_GE(view.top, g_DrawAreaClient.top + ruler);
    EXPECT_LE(view.bottom, statusTop);
    EXPECT_NEAR(view.top + view.bottom, g_DrawAreaClient.top + ruler + statusTop, 2);
    ASSERT_EQ(s_redraws.size(), 1u);
    EXPECT_EQ(s_redraws[0].first, WPARAM(2));
    EXPECT_EQ(s_redraws[0].second, MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

TEST(TaskbarLayout, TogglingTheChoiceRestylesTheMainWindowAndRelaysItsPanes) {
    fs::path dir = fs::temp_directory_path() / ("atelier-taskbar-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WindowHandle main = StartAtelier((dir.string() + "/").c_str(), 0, "");
    ASSERT_NE(main, nullptr);
    s_mainProc = SetWindowProc(main, WatchingProc);
    ASSERT_EQ(g_HideTaskbar, 1);

    // Off: an overlapped window shown maximised over the work area.
    ShrinkMainWindow(main);
    Rect statusBefore = PaneRect(g_hStatusArea), commandBefore = PaneRect(g_hCommandArea);
    ToggleTaskbarAndPressOk(main);
    EXPECT_EQ(g_HideTaskbar, 0);
    uint32_t style = GetWindowStyle(main);
    EXPECT_TRUE(style & WS_MAXIMIZE);
    EXPECT_FALSE(style & WS_MINIMIZE) << "showing it maximised ends the minimised bit";
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    Rect r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetric(SM_CXFULLSCREEN));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetric(SM_CYFULLSCREEN));
    ExpectPanesRelaid(main, statusBefore, commandBefore);

    // On: the whole screen, task bar included.
    ShrinkMainWindow(main);
    statusBefore = PaneRect(g_hStatusArea);
    commandBefore = PaneRect(g_hCommandArea);
    ToggleTaskbarAndPressOk(main);
    EXPECT_EQ(g_HideTaskbar, 1);
    style = GetWindowStyle(main);
    EXPECT_FALSE(style & (WS_MAXIMIZE | WS_THICKFRAME));
    EXPECT_TRUE(style & WS_VISIBLE);
    GetWindowRect(main, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, GetSystemMetric(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetric(SM_CYSCREEN));
    ExpectPanesRelaid(main, statusBefore, commandBefore);

    // An OK that leaves the choice as it was lays nothing out.
    SendMessage(main, UM_COMMAND_START, 0, LPARAM(FindNormalRecord("SysSetting")));
    s_redraws.clear();
    SendMessage(g_hSystemSettingsWnd, WM_COMMAND, kSettingsOk, 0);
    EXPECT_TRUE(s_redraws.empty());

    PostMessage(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(RunMessageLoop(), 0);
    fs::remove_all(dir);
}

} // namespace
