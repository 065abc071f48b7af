/*
 * Drives the line tool with simulated clicks, mouse moves, commands and messages, then checks the
 * tool's global state, its segment list, the image bytes and the pixels in the window. The fixture
 * starts the tool before each test; the first click sets the start point and moves the state from
 * 1 to 2, and each later click adds a segment from the last point. Image and window are checked
 * separately because the rubber band is drawn on the screen but is not part of the image. The
 * state is global and outlives a test, so tests that set a line type or alignment flags reset them
 * at their end.
 */
#include "tools_window_fixture.h"

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/module.h"

namespace {

class LineTool : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        Start(DrawLineProc);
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
    // (95, 150) is the midpoint of the third segment, from (150, 140) to (40, 160).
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
    // The third cancel removed the last segment, so this fourth one has only the start point to
    // give up, which brings the state back to 1.
    DrawLineCancelLastPointCmd();
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_PanelProc, LineTypePanelProc);

    Click({30, 200});
    Click({200, 210});
    Click({220, 280});
    Click({300, 100});
    EXPECT_NE(ImageCopy(), before);
    // Unlike a cancel, which takes one segment, a single undo has to take all three.
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_LineSegmentCount, 0);
}

// Window pixels that differ from the image under them, at 1:1 from the origin.
int PixelsOffTheImage(Rect r) {
    DcHandle dc = GetWindowDc(g_hDrawArea);
    int off = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            // Image pixels are stored blue first, so the bytes are passed to MakeColour in
            // reverse.
            const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
            off += GetPixelColour(dc, x, y) != MakeColour(p[2], p[1], p[0]);
        }
    ReleaseWindowDc(g_hDrawArea, dc);
    return off;
}

// Every way the rubber band is taken away leaves the screen showing the image, for the line
// types painted whole and for arrows at both ends, painted in halves.
TEST_F(LineTool, TakingTheRubberBandAwayLeavesNothingOfItOnTheScreen) {
    const Rect around = {0, 0, 260, 200};
    for (int32_t type : {0, 3}) {
        SCOPED_TRACE(type);
        g_LineType = type;
        g_PenWidth = 11;
        Click({20, 20});
        Click({120, 40});
        Click({150, 140});
        Mouse(WM_MOUSEMOVE, {100, 200});
        SendMessage(main, UM_TOOL_BACKSTEP, 0, 0);
        // Painting may still be queued, so pending messages are dispatched before the window is
        // read. The segments that remain are in the image too and do not count as differences;
        // only remains of the band would.
        DispatchPendingMessages(1000);
        EXPECT_EQ(PixelsOffTheImage(around), 0) << "back step";
        Mouse(WM_MOUSEMOVE, {60, 180});
        SendMessage(main, UM_UNDO, 0, 0);
        DispatchPendingMessages(1000);
        EXPECT_EQ(PixelsOffTheImage(around), 0) << "undo";
        Click({30, 30});
        Mouse(WM_MOUSEMOVE, {90, 120});
        SendMessage(g_hDrawArea, UM_TOOL_STEP, 0, 0);
        DispatchPendingMessages(1000);
        Mouse(WM_MOUSEMOVE, {90, 120}); // the snapped point drawn, the band moved on
        SendMessage(main, UM_UNDO, 0, 0);
        DispatchPendingMessages(1000);
        EXPECT_EQ(PixelsOffTheImage(around), 0) << "snap";
        EXPECT_EQ(g_ToolState, 1);
    }
    g_LineType = 0;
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
    // The two segments share (150, 50). Only the second one's start is rounded, so the joint gets
    // its cap from one segment while both free ends stay square.
    EXPECT_EQ(g_LineSegments[1].startRound, 1);
    EXPECT_EQ(g_LineSegments[1].endRound, 0);
    EXPECT_FALSE(Painted(47, 50)); // a square free end
    RoundedEndPointsCmd();
    EXPECT_EQ(g_LineEndsRounded, 1);
    EXPECT_EQ(DrawLineSubCommands[7].state, 1);
}

TEST_F(LineTool, ALongPolylineOutgrowsTheFirstList) {
    Click({10, 10});
    // Successive points always differ, so each click adds a segment: 1005 after the starting
    // click. The last has i = 1004, which is even, so its x is 10.
    for (int i = 0; i < 1005; ++i)
        Click({10 + (i % 2) * 5, 11 + i % 200});
    EXPECT_EQ(g_LineSegmentCount, 1005);
    EXPECT_EQ(g_LineSegments[1004].x1, 10);
}

TEST_F(LineTool, ToolStepSnapsToTheNearestLinesWithoutConstraints) {
    g_AlignColumnFlags[100] = g_AlignColumnFlags[240] = 1;
    g_AlignRowFlags[60] = 1;
    DrawVLCmd();
    // Column 100 is 4 pixels away and row 60 is 3. From (230, 75) below, column 240 is nearer than
    // 100, so x becomes 240 and y 60 again.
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
    // The first point is the joint, the next two are the far ends of its arms. With the arms in
    // line both angles are 180, and current2 lies 21 pixels from c along the second arm: 100 + 21
    // = 121.
    EXPECT_EQ(ComputeLineJointAngles({50, 50}, {10, 50}, {90, 50}, c, 10, 21, &j), 1);
    EXPECT_EQ(j.a, 180);
    EXPECT_EQ(j.b, 180);
    EXPECT_TRUE(Same(j.current2, {121, 100}));
    EXPECT_EQ(ComputeLineJointAngles({50, 50}, {10, 50}, {50, 10}, c, 10, 21, &j), 1);
    EXPECT_EQ(j.a + j.b, 360);
    // Only the smaller angle is checked, so either side of the corner may hold the 90.
    EXPECT_EQ(std::min(j.a, j.b), 90);
    // An arm of no length has no direction, so the result is 0 whichever arm it is.
    EXPECT_EQ(ComputeLineJointAngles({50, 50}, {50, 50}, {90, 50}, c, 10, 21, &j), 0);
    EXPECT_EQ(ComputeLineJointAngles({50, 50}, {10, 50}, {50, 50}, c, 10, 21, &j), 0);
}

TEST_F(LineTool, CSwitchesToTheCurveFromTheLastPointAndNDoesNothing) {
    // Switching to the Curve depends on an installed command set; without one SwitchToCurveCmd
    // only beeps and the Line stays.
    BuildCommandTable();
    InstallCommandSet(&NormalCommandSet, 2);
    InstallToolRecord(&NormalCard1[8]);
    Click({60, 60});
    SendMessage(main, WM_COMMAND, 40109, 0); // N: the Line runs already
    EXPECT_EQ(g_ToolProc, DrawLineProc);
    EXPECT_EQ(g_ToolState, 2);
    SendMessage(main, WM_COMMAND, 40110, 0); // C
    EXPECT_EQ(g_ToolProc, CurveProc);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_CurveStartPoint, {60, 60}));
    EXPECT_EQ(g_ContinueFromLastPoint, 0);
    EXPECT_EQ(g_LineOrCurveActive, 1);
}

TEST_F(LineTool, SwitchToCurveBeepsWithoutACurveOnTheCard) {
    int beeps = BeepCount();
    CommandSet* set = g_CommandSet;
    g_CommandSet = nullptr;
    SwitchToCurveCmd();
    g_CommandSet = set;
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_ToolProc, DrawLineProc);
}

} // namespace

namespace {

TEST_F(LineTool, TheComboPicksTheLineTypeAndShowsItsPictures) {
    for (const char* name : {"lineType0", "lineType1", "lineType2", "lineType3"}) {
        BitmapHandle picture = LoadBitmapResource(GetProgramModule(), name);
        EXPECT_NE(picture, nullptr) << name;
        if (picture) DeleteObject(picture);
    }
    Click({50, 50});
    WindowHandle combo = FindChildById(g_hFunctionStatusArea, 104);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(g_PanelPainter, PaintLineReadout);
    SendMessage(combo, CB_SETCURSEL, 3, 0);
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent by hand.
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, MakeWParam(104, CBN_SELCHANGE), LPARAM(combo));
    EXPECT_EQ(g_LineType, 3);
    Mouse(WM_MOUSEMOVE, {150, 60});
    Click({150, 60});
    // Halfway from (50, 50) to (150, 60) the line is at y = 55; the row below is accepted as well
    // to allow for rounding.
    EXPECT_TRUE(Painted(100, 55) || Painted(100, 56)); // the body between the two heads
    g_LineType = 0;
}

} // namespace
