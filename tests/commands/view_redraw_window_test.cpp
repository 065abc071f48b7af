// What the view and the panel host show at once, through the real main window: the grid
// button at a cell zoom, and a panel painter's drawing after the host's own paint.
#include "shell_windows.h"

#include "shell/command_records.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ViewRedrawWindowTest : ::testing::Test {
    WindowHandle main = nullptr;

    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        RegisterTestMainClass("ViewRedrawTestMain");
        CreateMainUiFont();
    }
    static void TearDownTestSuite() {
        DeleteMainUiFont();
        FreeLanguageModule();
    }
    void SetUp() override {
        SetUiMetrics(1024, 768);
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
            g_ImageBits[i] = uint8_t(i * 7 % 251);
        main = CreateMainWithPanes("ViewRedrawTestMain");
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        ResetViewToggles();
        DestroyMainWithPanes(main);
        FreeTestImage();
    }
    static std::vector<Colour> Shown(WindowHandle window) {
        Rect client;
        GetClientRect(window, &client);
        std::vector<Colour> shown;
        DcHandle dc = GetWindowDc(window);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                shown.push_back(GetPixelColour(dc, x, y));
        ReleaseWindowDc(window, dc);
        return shown;
    }
    static void Click(WindowHandle window, Point p) {
        InjectMouse(window, InjectedMouse::Down, MK_LBUTTON, p, MK_LBUTTON);
        InjectMouse(window, InjectedMouse::Up, MK_LBUTTON, p, 0);
        DispatchPendingMessages(1000);
    }
};

// At a cell zoom the grid shows the moment its button turns it on, and goes when it turns off.
TEST_F(ViewRedrawWindowTest, TheGridButtonRedrawsTheViewAtOnce) {
    CommandRecord* grid = nullptr;
    for (CommandRecord& r : NormalCard1)
        if (r.action == intptr_t(GridOnOffProc)) grid = &r;
    ASSERT_NE(grid, nullptr);
    for (int32_t level : {4, 5}) {
        SCOPED_TRACE(level);
        g_ZoomLevel = level;
        SendMessage(main, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
        std::vector<Colour> without = Shown(g_hDrawArea);
        Click(g_hCommandArea,
              {(grid->rect.left + grid->rect.right) / 2, (grid->rect.top + grid->rect.bottom) / 2});
        ASSERT_EQ(g_GridState, 1);
        std::vector<Colour> clicked = Shown(g_hDrawArea);
        SendMessage(main, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
        EXPECT_TRUE(clicked == Shown(g_hDrawArea)) << "the click showed what a redraw shows";
        EXPECT_FALSE(clicked == without) << "the grid is drawn";
        Click(g_hCommandArea,
              {(grid->rect.left + grid->rect.right) / 2, (grid->rect.top + grid->rect.bottom) / 2});
        ASSERT_EQ(g_GridState, 0);
        EXPECT_TRUE(Shown(g_hDrawArea) == without);
    }
}

// A painter that leaves its area in the clip region, as a simple one does.
void PaintMarks(WindowHandle, DcHandle dc, int left, int top, int, int) {
    BrushHandle brush = CreateSolidBrush(MakeColour(200, 0, 0));
    FillRect(dc, {left + 4, top + 4, left + 20, top + 20}, brush);
    DeleteObject(brush);
}

// The host fills the panel area first and the painter draws last, with sub-commands shown or
// not; without a painter the open panel's area is the plain background.
TEST_F(ViewRedrawWindowTest, ThePanelHostFillsFirstAndThePainterDrawsLast) {
    static SubCommandTable<8> table = {};
    for (int count : {0, 2, 5}) {
        SCOPED_TRACE(count);
        SendMessage(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, WPARAM(count),
                    count ? LPARAM(table) : 0);
        SendMessage(g_hFunctionStatusArea, UM_SET_PANEL_PAINTER, 0, LPARAM(PaintMarks));
        Rect r = {0, 0, 0, 0};
        SendMessage(g_hFunctionStatusArea, UM_PANEL_RECT, 0, LPARAM(&r));
        InvalidateRect(g_hFunctionStatusArea, nullptr, true);
        UpdateWindow(g_hFunctionStatusArea);
        DcHandle dc = GetWindowDc(g_hFunctionStatusArea);
        EXPECT_EQ(GetPixelColour(dc, r.left + 10, r.top + 10), MakeColour(200, 0, 0));
        EXPECT_EQ(GetPixelColour(dc, r.left + 30, r.top + 30), kUiBackground);
        ReleaseWindowDc(g_hFunctionStatusArea, dc);
        SendMessage(g_hFunctionStatusArea, UM_SET_PANEL_PAINTER, 0, 0);
        dc = GetWindowDc(g_hFunctionStatusArea);
        EXPECT_EQ(GetPixelColour(dc, r.left + 10, r.top + 10), kUiBackground);
        ReleaseWindowDc(g_hFunctionStatusArea, dc);
    }
    SendMessage(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, 0, 0);
}

} // namespace
