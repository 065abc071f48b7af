#include "../support/window_classes.h"
#include "frame_fixture.h"

#include "frame/magic_wand.h"
#include "shell/ui_metrics.h"

namespace {

using MagicWand = FrameWindowTest;

// A 10 x 10 square of (100, 100, 100) at (20, 20) with one pixel of the given difference at
// (25, 25); everything else far from it.
void PaintSquare(int db, int dg, int dr) {
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            FrameWindowTest::SetPixel(x, y, 0, 0, 0);
    for (int32_t y = 20; y < 30; ++y)
        for (int32_t x = 20; x < 30; ++x)
            FrameWindowTest::SetPixel(x, y, 100, 100, 100);
    FrameWindowTest::SetPixel(25, 25, uint8_t(100 + db), uint8_t(100 + dg), uint8_t(100 + dr));
}

// The tool's options panel, 200 x 80, open in `parent`.
void OpenOptionsPanel(WindowHandle parent, WindowHandle* panel) {
    ASSERT_TRUE(EnsureWindowClass("WandPanelTest", MagicWandOptionsProc));
    WindowParams p;
    p.className = "WandPanelTest";
    p.style = WS_CHILD | WS_VISIBLE;
    p.width = 200;
    p.height = 80;
    p.parent = parent;
    *panel = CreateWindow(p);
    ASSERT_NE(*panel, nullptr);
    SendMessage(*panel, UM_PANEL_OPEN, 0, 0);
}

TEST_F(MagicWand, DeviationTable) {
    struct Case {
        int db, dg, dr;
        const char* deviation;
        int framed; // the odd pixel inside the frame
        Rect rect;
    } cases[] = {
        {1, 0, 0, "0", 1, {20, 20, 30, 30}},    {1, 1, 0, "0", 1, {20, 20, 30, 30}},
        {1, 1, 1, "0", 1, {20, 20, 30, 30}},    // rejected, but a hole lies inside the frame
        {100, 0, 0, "44", 1, {20, 20, 30, 30}}, // the odd pixel is a hole
        {0, 0, 0, "255", 1, {0, 0, 200, 150}},
    };
    StartTool(MagicWandProc);
    g_WandStep = 1; // the clicked pixel alone is sampled
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviation);
        PaintSquare(c.db, c.dg, c.dr);
        EXPECT_EQ(SetWandDeviationText(c.deviation), 1);
        Click({22, 22});
        EXPECT_EQ(g_FrameRect, c.rect);
        EXPECT_EQ((Plane(25, 25) & kFrameInside) != 0, c.framed != 0);
    }
    for (const char* refused : {"300", "256", "-5", "abc", "12x", ""}) {
        EXPECT_EQ(SetWandDeviationText(refused), 0) << refused;
        EXPECT_EQ(g_WandDeviation, 255) << refused;
    }
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    g_WandDeviation = 30;
}

TEST_F(MagicWand, OddPixelOutsideTheToleranceMakesAHoleAndStepLimits) {
    PaintSquare(1, 1, 1);
    // With the odd pixel on the square's edge it lies outside the region.
    SetPixel(25, 25, 100, 100, 100);
    SetPixel(29, 25, 101, 101, 101);
    StartTool(MagicWandProc);
    g_WandStep = 1;
    SetWandDeviationText("0");
    Click({22, 22});
    EXPECT_EQ(Plane(29, 25) & kFrameInside, 0);
    EXPECT_NE(Plane(28, 25) & kFrameInside, 0);
    SendMessage(parent, UM_UNDO, 0, 0); // one undo step of the plane
    EXPECT_EQ(Plane(28, 25) & kFrameInside, 0);
    EXPECT_EQ(SetWandStepText("0"), 0);
    EXPECT_EQ(SetWandStepText("41"), 0);
    EXPECT_EQ(g_WandStep, 1);
    EXPECT_EQ(SetWandStepText("40"), 1);
    EXPECT_EQ(g_WandStep, 40);
    // A click near a corner samples only the part of the circle inside the image.
    g_WandStep = 3;
    ASSERT_EQ(CollectWandColours(0, 0, g_WandStep), 1);
    EXPECT_EQ(g_WandColours.size(), 1u);
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    g_WandStep = 5;
    g_WandDeviation = 30;
}

} // namespace

namespace {

// A typed Deviation that is no number from 0 to 255 is refused as the other fields refuse
// theirs: the message, the old value back in the field, and no framing.
TEST_F(MagicWand, TheDeviationFieldRefusesInvalidInput) {
    SetUiMetrics(1024, 768);
    PaintSquare(0, 0, 0);
    StartTool(MagicWandProc);
    g_WandStep = 1;
    Click({22, 22});
    const Rect framed = g_FrameRect;
    WindowHandle panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenOptionsPanel(parent, &panel));
    WindowHandle field = GetDialogItem(panel, 100);
    for (const char* typed : {"abc", "300", "-5", ""}) {
        SCOPED_TRACE(typed);
        g_FrameRect = {-1, 0, 0, 0};
        SetFocus(field);
        SetWindowText(field, typed);
        EXPECT_EQ(AnsweringBoxes([&] { SendMessage(panel, WM_COMMAND, IDOK, 0); }), 1);
        EXPECT_EQ(g_FrameTestBoxText, UiText(5));
        EXPECT_EQ(g_WandDeviation, 30);
        EXPECT_EQ(g_FrameRect.left, -1) << "the wand did not run";
        char text[8] = {};
        GetWindowText(field, text, sizeof text);
        EXPECT_STREQ(text, "30");
    }
    SetFocus(field);
    SetWindowText(field, "12");
    EXPECT_EQ(AnsweringBoxes([&] { SendMessage(panel, WM_COMMAND, IDOK, 0); }), 0);
    EXPECT_EQ(g_WandDeviation, 12);
    EXPECT_EQ(g_FrameRect, framed);
    DestroyWindow(panel);
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    g_WandDeviation = 30;
    g_WandStep = 5;
}

TEST_F(MagicWand, StepArrowsStopAtSixtyByClicksAndAtFortyWhenHeld) {
    SetUiMetrics(1024, 768);
    WindowHandle panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenOptionsPanel(parent, &panel));
    const Point stepUp = {180, 50};
    g_WandStep = 59;
    SendMessage(panel, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(stepUp.x, stepUp.y));
    SendMessage(panel, WM_LBUTTONUP, 0, MakeLParam(stepUp.x, stepUp.y));
    EXPECT_EQ(g_WandStep, 60);
    SendMessage(panel, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(stepUp.x, stepUp.y));
    EXPECT_EQ(g_WandStep, 60); // at the click limit: a beep
    g_WandStep = 39;
    Point screen = stepUp;
    ClientToScreen(panel, &screen);
    SetCursorPos(screen);
    SendMessage(panel, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(stepUp.x, stepUp.y));
    for (int tick = 0; tick < 3; ++tick)
        SendMessage(panel, WM_TIMER, 101, 0);
    SendMessage(panel, WM_LBUTTONUP, 0, MakeLParam(stepUp.x, stepUp.y));
    EXPECT_EQ(g_WandStep, 40);
    char text[8] = {};
    GetWindowText(GetDialogItem(panel, 102), text, sizeof text);
    EXPECT_STREQ(text, "40");
    DestroyWindow(panel);
    g_WandStep = 5;
}

} // namespace
