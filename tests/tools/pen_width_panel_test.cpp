/*
 * Runs the pen width panel in the function status area inside a main window with real panes, while
 * a small message window takes the place of the Colour Box Area. Starting the pencil opens the
 * panel; the tests then send it clicks, typed text and timer ticks, and compare presets, boxes and
 * the applied width. Radios 202 and 204 belong to boxes 206 and 208, and a preset changes the pen
 * width only while its radio is checked.
 */
#include "../commands/shell_windows.h"
#include "../support/window_classes.h"

#include "colour/colour_box_area.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_string.h"
#include "tools/pen_state.h"
#include "tools/pen_width_panel.h"
#include "tools/pencil.h"
#include "tools/tool_settings.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/timer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stands where the Colour Box Area receives the pen width the panel applies.
int32_t s_shownWidth = 0;
// Records the width for the tests and also makes it the current one, so a test can tell that the
// panel applied a width by sending it on.
LRESULT PenWidthReceiverProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COLOURBOX_SHOW_PEN_WIDTH) {
        s_shownWidth = int32_t(wParam);
        g_PenWidth = s_shownWidth;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class PenWidthPanel : public ::testing::Test {
  protected:
    WindowHandle main = nullptr;
    WindowHandle receiver = nullptr;

    void SetUp() override {
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        SetUiMetrics(1024, 768);
        ASSERT_EQ(AllocTestImage(200, 150, 3), 1);
        EnsureWindowClass("PenPanelMain", MainWndProc);
        main = CreateMainWithPanes("PenPanelMain");
        ASSERT_NE(main, nullptr);
        // The receiver must be in place before the command starts, because opening the panel
        // already sends the width of the checked preset.
        receiver = CreateMessageWindow("PenWidthReceiver", PenWidthReceiverProc);
        g_hColourBoxArea = receiver;
        // Type 2 checks the second preset, so the panel opens with width 10.
        g_PenType = 2;
        const int32_t presets[4] = {1, 10, 20, 30};
        std::copy(presets, presets + 4, g_PenWidthPresets);
        g_ToolProc = PencilProc;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
        // Handles whatever the start has queued before a test looks at the panel.
        DispatchPendingMessages(1000);
    }
    void TearDown() override {
        // The command and the panel are closed while their windows still exist.
        SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
        SendMessage(g_hFunctionStatusArea, UM_PANEL_CLOSE, 0, 0);
        // The handle is cleared before its window is destroyed, so nothing more can be sent to it.
        g_hColourBoxArea = nullptr;
        DestroyWindow(receiver);
        DestroyMainWithPanes(main);
        FreeTestImage();
        FreeLanguageModule();
        g_PenType = 1;
        g_PenWidth = 1;
    }

    static WindowHandle Child(int id) { return FindChildById(g_hFunctionStatusArea, id); }
    static std::string Text(int id) {
        char text[64] = {};
        GetWindowText(Child(id), text, sizeof text);
        return text;
    }
    // Acts like Enter pressed in a box. The IDOK message names no box, so the focus is put there
    // first.
    static void Enter(int id, const char* text) {
        SetFocus(Child(id));
        SetWindowText(Child(id), text);
        SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDOK, 0);
    }
    // Gives a point inside an arrow, in client coordinates. Arrows count from 1, with entry 0
    // unused; odd ones step up and even ones down, two for each preset, so 7 raises preset 4 and 4
    // lowers preset 2.
    static Point ArrowPoint(int arrow) {
        const int tops[9] = {0, 22, 33, 45, 56, 68, 79, 91, 102};
        return {ScaleX(180), ScaleY(tops[arrow] + 4)};
    }
};

TEST_F(PenWidthPanel, OpensOnTheCheckedPresetAndRadiosPickAnother) {
    EXPECT_EQ(s_shownWidth, 10);
    EXPECT_EQ(g_PenWidth, 10);
    EXPECT_EQ(Text(205), "1");
    EXPECT_EQ(Text(208), "30");
    EXPECT_EQ(SendMessage(Child(202), BM_GETCHECK, 0, 0), BST_CHECKED);
    // Sent by hand in the form a radio button notifies its parent: id and code in wParam, the
    // button's handle in lParam.
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, MakeWParam(204, BN_CLICKED), LPARAM(Child(204)));
    EXPECT_EQ(g_PenType, 4);
    EXPECT_EQ(g_PenWidth, 30);
    EXPECT_EQ(SendMessage(Child(202), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(Child(204), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(PenWidthPanel, TypedPresetsAreCheckedAndEscRewritesTheBoxes) {
    struct Case {
        const char* typed;
        int32_t preset; // of box 206 (preset 2) afterwards
        const char* shown;
    };
    // The cases build on each other. Only whole numbers from 1 to 99 are taken: "07" is stored as
    // 7 and rewritten, while "12x" leaves both the 99 of an earlier case and the typed text
    // standing.
    const Case cases[] = {{"0", 10, "0"},   {"100", 10, "100"}, {"abc", 10, "abc"}, {"07", 7, "7"},
                          {"99", 99, "99"}, {"", 99, ""},       {"12x", 99, "12x"}, {"1", 1, "1"}};
    for (const Case& c : cases) {
        Enter(206, c.typed);
        EXPECT_EQ(g_PenWidthPresets[1], c.preset) << c.typed;
        EXPECT_EQ(Text(206), c.shown) << c.typed;
        EXPECT_EQ(g_PenWidth, c.preset) << c.typed;
    }
    // A preset that is not the checked one changes alone.
    Enter(208, "44");
    EXPECT_EQ(g_PenWidthPresets[3], 44);
    // The width stays at 1, the last value typed for the checked preset 2.
    EXPECT_EQ(g_PenWidth, 1);
    SetWindowText(Child(205), "junk");
    SetWindowText(Child(207), "5");
    // Cancel discards both unconfirmed texts, even the valid 5, and gives the focus back to the
    // drawing area.
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Text(205), "1");
    EXPECT_EQ(Text(207), "20");
    EXPECT_EQ(g_PenWidthPresets[2], 20);
    EXPECT_EQ(GetFocus(), g_hDrawArea);
}

TEST_F(PenWidthPanel, HeldArrowsStepAtOnceThenPerTickAndStopAtTheLimits) {
    // One below the limit: the press itself steps to 99, and the tick that follows must not go
    // beyond it.
    g_PenWidthPresets[3] = 98;
    Point up4 = ArrowPoint(7);
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(up4.x, up4.y));
    EXPECT_EQ(g_PenWidthPresets[3], 99);
    EXPECT_EQ(g_PenWidthArrowPressed, 7);
    Point screen = up4;
    ClientToScreen(g_hFunctionStatusArea, &screen);
    // A tick acts only while the cursor is over the pressed arrow, so the real cursor is moved
    // there in screen coordinates. The ticks are sent by hand, so the test need not wait for the
    // timer.
    SetCursorPos(screen);
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 101, 0);
    EXPECT_EQ(g_PenWidthPresets[3], 99);
    EXPECT_EQ(Text(208), "99");
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, MakeLParam(up4.x, up4.y));
    EXPECT_EQ(g_PenWidthArrowPressed, 0);

    Point down2 = ArrowPoint(4);
    // The press steps from 3 to 2 and the first tick to 1; the second tick must leave it there.
    g_PenWidthPresets[1] = 3;
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(down2.x, down2.y));
    screen = down2;
    ClientToScreen(g_hFunctionStatusArea, &screen);
    SetCursorPos(screen);
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 101, 0);
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 101, 0);
    EXPECT_EQ(g_PenWidthPresets[1], 1);
    EXPECT_EQ(g_PenWidth, 1);
    // The cursor off the arrow: the tick does nothing.
    g_PenWidthPresets[1] = 5;
    SetCursorPos({0, 0});
    SendMessage(g_hFunctionStatusArea, WM_TIMER, 101, 0);
    EXPECT_EQ(g_PenWidthPresets[1], 5);
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, 0);
}

// Each arrow's own cell.
ArrowHead HeadOfArrow(int arrow) {
    const int tops[9] = {0, 22, 33, 45, 56, 68, 79, 91, 102};
    // A cell ends where the next arrow begins. The eighth has no successor, so it gets a height of
    // 11 units before scaling.
    int bottom = arrow < 8 ? ScaleY(tops[arrow + 1]) : ScaleY(tops[arrow] + 11);
    return HeadOfArrowIn({ScaleX(175), ScaleY(tops[arrow]), ScaleX(190), bottom});
}

TEST_F(PenWidthPanel, EveryArrowShowsItsHeadInItsOwnCellAlsoWhilePressed) {
    g_hInstance = GetProgramModule(); // the pictures of classes 2 and 3
    for (Point screen : {Point{1024, 768}, Point{1280, 1024}}) {
        SCOPED_TRACE(screen.x);
        // The panes laid out for the screen, as the program lays them out at start-up.
        SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
        DestroyMainWithPanes(main);
        // The metrics are set before the panes are created, since the arrow positions are scaled
        // by them.
        SetUiMetrics(screen.x, screen.y);
        main = CreateMainWithPanes("PenPanelMain");
        ASSERT_NE(main, nullptr);
        g_ToolProc = PencilProc;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
        DispatchPendingMessages(1000);
        // Draws the panel with no arrow pressed, then with the up and the down arrow of the first
        // preset pressed.
        for (int pressed : {0, 1, 2}) {
            g_PenWidthArrowPressed = pressed;
            InvalidateRect(g_hFunctionStatusArea, nullptr, true);
            // Paints at once, so the heads are measured on the new picture and not on the one
            // before.
            UpdateWindow(g_hFunctionStatusArea);
            for (int arrow = 1; arrow <= 8; ++arrow) {
                SCOPED_TRACE(arrow);
                ArrowHead head = HeadOfArrow(arrow);
                EXPECT_GE(head.width, 3);
                // An up arrow's head is at its top, a down arrow's at its bottom.
                if (arrow % 2)
                    EXPECT_LT(head.at, 0.5);
                else
                    EXPECT_GT(head.at, 0.5);
            }
        }
    }
    g_PenWidthArrowPressed = 0;
    // Puts back the metrics of set-up; the panes created last are left for tear-down.
    SetUiMetrics(1024, 768);
    g_hInstance = nullptr;
}

TEST_F(PenWidthPanel, PlusAndMinusReachTheCheckedPreset) {
    // Plays the part of the key command: the new width is already set when the message arrives,
    // and wParam carries the former 10. The panel must copy 11 into the checked preset and its
    // box.
    g_PenWidth = 11;
    SendMessage(g_hDrawArea, UM_PEN_WIDTH_CHANGED, 10, 0);
    EXPECT_EQ(g_PenWidthPresets[1], 11);
    EXPECT_EQ(Text(206), "11");
}

} // namespace
