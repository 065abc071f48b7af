/*
 * Opens the main window with its panes, starts the copy command and checks the panel where the
 * blend percentage is set. Stepping and typing both end in g_CopyBlendPercent, which the trackbar
 * and the text field show. Commands go to the main window or the panel by message, and pending
 * messages are dispatched before the new percentage is read.
 */
#include "../commands/shell_windows.h"
#include "../support/window_classes.h"

#include "frame/copy_move.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/pen_state.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/paint.h"

#include <gtest/gtest.h>

namespace {

constexpr int kTrackbar = 105, kField = 106;

class CopyPanel : public ::testing::Test {
  protected:
    WindowHandle main = nullptr;

    // A frame must exist before UM_COMMAND_START, as a copy without one warns and ends. The
    // percentage is set before it too, so the panel opens showing 99.
    void SetUp() override {
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        SetUiMetrics(1024, 768);
        ASSERT_EQ(AllocTestImage(200, 150, 3), 1);
        EnsureWindowClass("CopyPanelMain", MainWndProc);
        main = CreateMainWithPanes("CopyPanelMain");
        ASSERT_NE(main, nullptr);
        MarkFrameBorder(10, 10, 20, 20);
        g_FrameRect = {10, 10, 20, 20};
        g_CopyBlendPercent = 99;
        g_ToolProc = CopyProc;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
        DispatchPendingMessages(1000);
    }
    // The command ends and the panel closes while their windows still exist; the image and the
    // texts go after the windows.
    void TearDown() override {
        SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
        SendMessage(g_hFunctionStatusArea, UM_PANEL_CLOSE, 0, 0);
        DestroyMainWithPanes(main);
        FreeTestImage();
        FreeLanguageModule();
        g_CopyBlendPercent = 0;
    }

    static WindowHandle Child(int id) { return FindChildById(g_hFunctionStatusArea, id); }
    static int32_t Position() { return int32_t(SendMessage(Child(kTrackbar), TBM_GETPOS, 0, 0)); }
    static std::string Text() {
        char text[16] = {};
        GetWindowText(Child(kField), text, sizeof text);
        return text;
    }
    void Key(int command) {
        SendMessage(main, WM_COMMAND, WPARAM(command), 0);
        DispatchPendingMessages(1000);
    }
};

TEST_F(CopyPanel, PlusAndMinusStepThePercentageWithinItsRangeAndLeaveThePen) {
    ASSERT_NE(Child(kTrackbar), nullptr);
    EXPECT_EQ(Position(), 99);
    EXPECT_EQ(Text(), "99");
    int32_t pen = g_PenWidth;
    // 99 goes to 100, and the second step stays there.
    Key(50035);
    Key(50035);
    EXPECT_EQ(Position(), 100);
    EXPECT_EQ(g_CopyBlendPercent, 100);
    EXPECT_EQ(Text(), "100");
    Key(50036);
    EXPECT_EQ(g_CopyBlendPercent, 99);
    EXPECT_EQ(g_PenWidth, pen);
}

TEST_F(CopyPanel, TypedPercentagesAreClamped) {
    // Each wanted value differs from the one before it, starting from 99, so an ignored entry
    // would show. 4x counts by its leading digit.
    for (auto [typed, want] : {std::pair{"150", 100}, std::pair{"-3", 0}, std::pair{"4x", 4}}) {
        SetFocus(Child(kField));
        SetWindowText(Child(kField), typed);
        SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDOK, 0);
        DispatchPendingMessages(1000);
        EXPECT_EQ(g_CopyBlendPercent, want) << typed;
    }
}

TEST_F(CopyPanel, ThePercentFieldHasASunkenEdgeAndThePanelColours) {
    WindowHandle panel = g_hFunctionStatusArea, field = Child(kField);
    Rect r;
    ASSERT_TRUE(GetWindowRect(field, &r));
    Point corner = {r.left, r.top};
    ScreenToClient(panel, &corner);
    InvalidateRect(panel, nullptr, false);
    UpdateWindow(panel);
    DcHandle dc = GetWindowDc(panel);
    // The edge lies outside the field's own rectangle. Both probes hit two pixels out, since
    // adding the width alone already gives the first column beyond the field: dark at top left,
    // white at bottom right.
    EXPECT_EQ(GetPixelColour(dc, corner.x - 2, corner.y - 2), kBevelShadow);
    EXPECT_EQ(
        GetPixelColour(dc, corner.x + (r.right - r.left) + 1, corner.y + (r.bottom - r.top) + 1),
        MakeColour(255, 255, 255));
    ReleaseWindowDc(panel, dc);
    DcHandle fieldDc = GetWindowDc(field);
    EXPECT_EQ(SendMessage(panel, WM_CTLCOLOREDIT, WPARAM(fieldDc), LPARAM(field)),
              LRESULT(g_hBackgroundBrush));
    ReleaseWindowDc(field, fieldDc);
}

} // namespace
