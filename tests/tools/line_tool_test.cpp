#include "../commands/shell_windows.h"

#include "colour/colour_state.h"
#include "drawarea/shape_spans.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "tools/align_lines_state.h"
#include "tools/line_tool.h"
#include "tools/pen_state.h"
#include "tools/thick_line.h"
#include "tools/tool_settings.h"

#include "shell/line_grid_mask.h"
#include "shell/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool Same(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

std::vector<uint8_t> ImageCopy() {
    return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
}

// The main window with its panes over a 400 x 300 image shown 1:1 from the origin, so that a
// client point is the image point; the Line tool running.
class LineTool : public ::testing::Test {
  protected:
    WindowHandle main = nullptr;
    std::string root;

    void SetUp() override {
        // The end-point choice writes the user's settings: into a folder of the test's own.
        char name[] = "/tmp/line-tool-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        SetProgramDir(root.c_str());
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        SetUiMetrics(1024, 768);
        ASSERT_EQ(AllocTestImage(400, 300, 3), 1);
        AllocAlignFlags();
        for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
            g_ImageBits[i] = uint8_t(i * 7 % 251);
        RegisterTestMainClass("LineToolMain");
        main = CreateMainWithPanes("LineToolMain");
        ASSERT_NE(main, nullptr);
        g_ZoomLevel = 1;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
        g_CurrentColour[0] = 10, g_CurrentColour[1] = 200, g_CurrentColour[2] = 30;
        g_PenWidth = 5;
        g_LineType = 0;
        g_LineEndsRounded = 1;
        Start();
    }
    void TearDown() override {
        SendMessage(main, UM_COMMAND_END, 0, 0);
        DestroyMainWithPanes(main);
        FreeAlignFlags();
        FreeTestImage();
        FreeLanguageModule();
        std::filesystem::remove_all(root);
        g_PenWidth = 1;
        g_LineEndsRounded = 1;
        g_LineVerticalOnly = g_LineHorizontalOnly = 0;
    }
    void Start() {
        g_ToolProc = DrawLineProc;
        SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
    }
    static void Mouse(uint32_t message, Point p, WPARAM keys = 0) {
        SendMessage(g_hDrawArea, message, keys, MakeLParam(p.x, p.y));
    }
    static void Click(Point p) {
        Mouse(WM_MOUSEMOVE, p);
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, p);
    }
    static bool Painted(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        return p[0] == 10 && p[1] == 200 && p[2] == 30;
    }
};

TEST_F(LineTool, CancelLastPointRepaintsTheRestAndOneUndoRemovesThePolyline) {
    std::vector<uint8_t> before = ImageCopy();
    Click({20, 20});
    EXPECT_EQ(g_ToolState, 2);
    Click({120, 40});
    std::vector<uint8_t> one = ImageCopy();
    Click({150, 140});
    std::vector<uint8_t> two = ImageCopy();
    Click({40, 160});
    ASSERT_EQ(g_LineSegmentCount, 3);
    EXPECT_TRUE(Painted(95, 150));

    DrawLineCancelLastPointCmd();
    EXPECT_EQ(g_LineSegmentCount, 2);
    EXPECT_EQ(ImageCopy(), two);
    EXPECT_TRUE(Same(g_LineStart, {150, 140}));
    EXPECT_EQ(g_ToolState, 2);
    DrawLineCancelLastPointCmd();
    EXPECT_EQ(ImageCopy(), one);
    DrawLineCancelLastPointCmd();
    EXPECT_EQ(ImageCopy(), before);
    DrawLineCancelLastPointCmd();
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_PanelProc, LineTypePanelProc);

    Click({30, 200});
    Click({200, 210});
    Click({220, 280});
    Click({300, 100});
    EXPECT_NE(ImageCopy(), before);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_LineSegmentCount, 0);
}

TEST_F(LineTool, SquareEndsGetRoundCapsOnlyAtJointsAndTheChoiceIsSaved) {
    RectangularEndPointsCmd();
    EXPECT_EQ(g_LineEndsRounded, 0);
    EXPECT_EQ(DrawLineSubCommands[8].state, 1);
    EXPECT_EQ(DrawLineSubCommands[7].state, 0);
    Click({50, 50});
    Click({150, 50});
    Click({150, 120});
    ASSERT_EQ(g_LineSegmentCount, 2);
    EXPECT_EQ(g_LineSegments[0].startRound, 0);
    EXPECT_EQ(g_LineSegments[0].endRound, 0);
    EXPECT_EQ(g_LineSegments[1].startRound, 1);
    EXPECT_EQ(g_LineSegments[1].endRound, 0);
    EXPECT_FALSE(Painted(47, 50)); // a square free end
    RoundedEndPointsCmd();
    EXPECT_EQ(g_LineEndsRounded, 1);
    EXPECT_EQ(DrawLineSubCommands[7].state, 1);
}

TEST_F(LineTool, ALongPolylineOutgrowsTheFirstList) {
    Click({10, 10});
    for (int i = 0; i < 1005; ++i)
        Click({10 + (i % 2) * 5, 11 + i % 200});
    EXPECT_EQ(g_LineSegmentCount, 1005);
    EXPECT_EQ(g_LineSegments[1004].x1, 10);
}

TEST_F(LineTool, ToolStepSnapsToTheNearestLinesWithoutConstraints) {
    g_AlignColumnFlags[100] = g_AlignColumnFlags[240] = 1;
    g_AlignRowFlags[60] = 1;
    DrawVLCmd();
    Mouse(WM_MOUSEMOVE, {104, 57});
    SendMessage(main, WM_COMMAND, 50032, 0);
    EXPECT_TRUE(Same(g_LineStart, {100, 60}));
    EXPECT_EQ(g_ToolState, 2);
    Mouse(WM_MOUSEMOVE, {230, 75});
    SendMessage(main, WM_COMMAND, 50032, 0);
    ASSERT_EQ(g_LineSegmentCount, 1);
    EXPECT_EQ(g_LineSegments[0].x1, 240); // the vertical-only constraint is not applied
    EXPECT_EQ(g_LineSegments[0].y1, 60);
    g_AlignColumnFlags[100] = g_AlignColumnFlags[240] = g_AlignRowFlags[60] = 0;
}

TEST_F(LineTool, JointAngles) {
    JointAngles j;
    Point c = {100, 100};
    EXPECT_EQ(ComputeLineJointAngles({50, 50}, {10, 50}, {90, 50}, c, 10, 21, &j), 1);
    EXPECT_EQ(j.a, 180);
    EXPECT_EQ(j.b, 180);
    EXPECT_TRUE(Same(j.current2, {121, 100}));
    EXPECT_EQ(ComputeLineJointAngles({50, 50}, {10, 50}, {50, 10}, c, 10, 21, &j), 1);
    EXPECT_EQ(j.a + j.b, 360);
    EXPECT_EQ(std::min(j.a, j.b), 90);
    EXPECT_EQ(ComputeLineJointAngles({50, 50}, {50, 50}, {90, 50}, c, 10, 21, &j), 0);
    EXPECT_EQ(ComputeLineJointAngles({50, 50}, {10, 50}, {50, 50}, c, 10, 21, &j), 0);
}

TEST_F(LineTool, CSwitchesToTheCurveFromTheLastPointAndNDoesNothing) {
    BuildCommandTable();
    InstallCommandSet(&NormalCommandSet, 2);
    InstallToolRecord(&NormalCard1[8]);
    Click({60, 60});
    LineOrCurveKey(0);
    EXPECT_EQ(g_ToolProc, DrawLineProc);
    LineOrCurveKey(1);
    EXPECT_EQ(g_ContinueFromLastPoint, 1);
    EXPECT_EQ(g_LineOrCurveActive, 0);
    EXPECT_NE(g_ToolProc, DrawLineProc);
    g_ContinueFromLastPoint = 0;
}

} // namespace
