/*
 * Checks the rules that turn a zoom button into a new view, and the rectangle that marks where a
 * zoom in would land. A button either zooms out at once, asks for a target rectangle to be placed
 * first, or does nothing, depending on the current view and on whether a target is already shown.
 * The functions read the view, work mode, image size and pane from globals, so the fixture saves
 * and restores them around each test.
 */
#include <gtest/gtest.h>

#include <array>

#include "colour/display_mode.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "shell/startup.h"

namespace {

// At level -1 the view is given by percent; at the other levels the tests leave percent at 0.
// Level 0 is the fit view.
struct ViewState {
    int32_t level, percent;
};

class DisplayModeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // TearDown reads these back by position, so the order here and there must stay the same.
        saved_ = {g_ZoomLevel, g_ViewPercent, g_WorkMode, g_ImageWidth, g_ImageHeight};
        savedPane_ = g_DrawAreaPaneRect;
        savedTarget_ = {g_ZoomTargetLevel, g_ZoomTargetPercent};
        g_WorkMode = kWorkModeNormal;
    }
    void TearDown() override {
        g_ZoomLevel = saved_[0];
        g_ViewPercent = saved_[1];
        g_WorkMode = saved_[2];
        g_ImageWidth = saved_[3];
        g_ImageHeight = saved_[4];
        g_DrawAreaPaneRect = savedPane_;
        g_ZoomTargetLevel = savedTarget_.level;
        g_ZoomTargetPercent = savedTarget_.percent;
    }
    std::array<int32_t, 5> saved_;
    Rect savedPane_;
    ViewState savedTarget_;
};

TEST_F(DisplayModeTest, ButtonsZoomOutAtOnceAndZoomInThroughTheTarget) {
    // Buttons 2, 3 and 4 stand for 20, 30 and 40 percent; 11 and 12 stand for levels 2 and 3, the
    // button number less 9. The last two columns are the expected view.
    struct Case {
        ViewState view;
        int button, targetShown;
        ZoomAction action;
        int32_t level, percent;
    } cases[] = {
        {{0, 0}, 12, 0, kZoomTarget, 3, 0}, // fit, four times: target
        {{3, 0}, 11, 0, kZoomOut, 2, 0},    // twice from four times: at once
        {{-1, 30}, 2, 0, kZoomOut, -1, 20}, // 20 % from 30 %
        {{-1, 30}, 4, 0, kZoomTarget, -1, 40},
        {{-1, 30}, 3, 0, kZoomTarget, -1, 30}, // the same percentage targets again
        {{2, 0}, 0, 0, kZoomOut, 0, 0},
        {{0, 0}, 0, 0, kZoomNothing, 0, 0},
        {{2, 0}, 11, 0, kZoomNothing, 0, 0}, // already there
        // While the target is shown only the percentage buttons act, and only outwards.
        {{2, 0}, 4, 1, kZoomOut, -1, 40},
        {{0, 0}, 4, 1, kZoomNothing, 0, 0},
        {{3, 0}, 10, 1, kZoomNothing, 0, 0},
        {{3, 0}, 0, 1, kZoomNothing, 0, 0},
    };
    for (const Case& c : cases) {
        g_ZoomLevel = c.view.level;
        g_ViewPercent = c.view.percent;
        ZoomChoice z = ModeButtonChoice(c.button, c.targetShown);
        SCOPED_TRACE(testing::Message() << "level " << c.view.level << " button " << c.button);
        EXPECT_EQ(z.action, c.action);
        // With kZoomNothing the returned level and percentage carry no meaning, and the percentage
        // counts just at level -1.
        if (c.action != kZoomNothing) {
            EXPECT_EQ(z.level, c.level);
            if (c.level == -1) {
                EXPECT_EQ(z.percent, c.percent);
            }
        }
    }
}

// Here the button number is the level itself. From level 3, button 1 goes out at once, 5 asks for
// a target and 3 is the view already shown; with a target up, 5 is ignored.
TEST_F(DisplayModeTest, WeavingButtonsStandForTheLevels) {
    g_ZoomLevel = 3;
    EXPECT_EQ(WeaveModeButtonChoice(1, 0).action, kZoomOut);
    EXPECT_EQ(WeaveModeButtonChoice(5, 0).action, kZoomTarget);
    EXPECT_EQ(WeaveModeButtonChoice(3, 0).action, kZoomNothing);
    EXPECT_EQ(WeaveModeButtonChoice(5, 1).action, kZoomNothing);
    EXPECT_TRUE(IsWeaveModeButtonPressed(3));
}

TEST_F(DisplayModeTest, PressedButtonIsTheCurrentMode) {
    g_ZoomLevel = -1;
    g_ViewPercent = 70;
    // Going through all fifteen buttons shows that 70 percent presses button 7 and no other.
    for (int n = 0; n < 15; ++n)
        EXPECT_EQ(IsModeButtonPressed(n), n == 7) << n;
    g_ZoomLevel = 5;
    EXPECT_TRUE(IsModeButtonPressed(14));
    g_ZoomLevel = 0;
    EXPECT_TRUE(IsModeButtonPressed(0));
}

TEST_F(DisplayModeTest, HelpTextNumberIsSubstitutedNotFormatted) {
    EXPECT_EQ(SubstituteButtonNumber("Go To Knit S1 Mode %d", 13), "Go To Knit S1 Mode 13");
    // The first %d is replaced and the rest stays as it is. Given to a printf-style function, %s,
    // %n and the second %d would ask for arguments that are not there.
    EXPECT_EQ(SubstituteButtonNumber("100 %s %n %d %d", 4), "100 %s %n 4 %d");
    EXPECT_EQ(SubstituteButtonNumber("Full View", 0), "Full View");
}

TEST_F(DisplayModeTest, TargetRectangleStaysInsideTheImage) {
    g_ImageWidth = 1000;
    g_ImageHeight = 800;
    g_DrawAreaPaneRect = {0, 0, 400, 300};
    g_ZoomTargetLevel = 3; // 100 x 75
    // Level 3 shows a pixel four times enlarged, so the pane covers 400 / 4 by 300 / 4 pixels. The
    // edges are inclusive, and centring on (0, 0) would begin at -50, so the rectangle is pushed
    // back to 0.
    Rect r = GetZoomTargetRect(nullptr, 0, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 99);
    EXPECT_EQ(r.bottom, 74);
    r = GetZoomTargetRect(nullptr, 990, 400); // moved left to end at the last column
    EXPECT_EQ(r.left, 900);
    EXPECT_EQ(r.right, 999);
    // Centring puts 75 / 2 = 37 rows above the point; this axis needs no shift.
    EXPECT_EQ(r.top, 400 - 37);
    g_ZoomTargetLevel = 4; // ceil(400 / 12) x ceil(300 / 12)
    r = GetZoomTargetRect(nullptr, 500, 400);
    EXPECT_EQ(r.right - r.left + 1, 34);
    EXPECT_EQ(r.bottom - r.top + 1, 25);
    g_WorkMode = kWorkModeKnitS1; // Knit S1 cells of 20 x 13 at level 5
    g_ZoomTargetLevel = 5;
    r = GetZoomTargetRect(nullptr, 500, 400);
    EXPECT_EQ(r.right - r.left + 1, 20);
    // A cell cut off by the pane still counts: 300 / 13 is a little over 23, so 24 rows.
    EXPECT_EQ(r.bottom - r.top + 1, 24);
    g_WorkMode = kWorkModeNormal;
    g_ZoomTargetLevel = 1; // a pane wider than the image shows it whole
    g_ImageWidth = 300;
    r = GetZoomTargetRect(nullptr, 10, 10);
    // 400 pixels would fit but the image has 300, so the width is cut to the image and the point
    // has no effect.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 299);
}

} // namespace
