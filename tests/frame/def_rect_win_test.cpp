/*
 * Checks the rectangular frame command: two corners by clicks, sides and whole frames by dragging,
 * the full drawing by a command and exact sizes by a dialog. g_ToolState holds 1 before the first
 * corner, 2 once it is set and 3 while an existing frame can be dragged. Corners are pixels that
 * belong to the frame, so g_FrameRect ends one past them.
 */
#include "../support/window_pixels.h"
#include "frame_fixture.h"

#include "frame/def_rect_win.h"
#include "frame/frame_dimension.h"
#include "frame/frame_size_readout.h"

#include "frame/frame_settings.h"
#include "platform/bitmap.h"
#include "tools/measure_units.h"

namespace {

using DefRectWin = FrameWindowTest;

// Looks at opposite corner pixels. 0x13 is the inside bit with the top and left marks, 0x0D the
// same bit with bottom and right. The frame must be at least two pixels each way, as a single
// pixel carries all of them, 0x1F.
void ExpectFrameRect(const Rect& r) {
    EXPECT_EQ(g_FrameRect, r);
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(r.left, r.top)] & kFrameMarkBits, 0x13);
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(r.right - 1, r.bottom - 1)] & kFrameMarkBits, 0x0D);
}

TEST_F(DefRectWin, TwoClicksFrameInEitherOrderAndEndTheCommand) {
    StartTool(DefRectWinProc);
    EXPECT_EQ(g_ToolState, 1);
    Click({40, 50});
    EXPECT_EQ(g_ToolState, 2);
    Mouse(WM_MOUSEMOVE, {30, 60});
    EXPECT_EQ(WindowPixel(area, 30, 60), g_FrameColour); // the band follows the mouse
    Click({10, 20});
    ExpectFrameRect({10, 20, 41, 51});
    EXPECT_EQ(g_FrameTestCommandEnds, 1);

    // The same pixel twice: one pixel; corners beyond the image are brought inside.
    StartTool(DefRectWinProc);
    Click({5, 5});
    Click({5, 5});
    EXPECT_EQ(g_FrameRect, (Rect{5, 5, 6, 6}));
    EXPECT_EQ(Plane(5, 5) & kFrameMarkBits, 0x1F);
    ShowLevel(1, {40, 30});
    StartTool(DefRectWinProc);
    // The view's offset is added: 90 + 40 = 130 and 60 + 30 = 90. The second click gives 210, 160,
    // which is brought back to 199, 149.
    Click({90, 60});
    Click({170, 130});                    // a point beyond the image
    ExpectFrameRect({130, 90, 200, 150}); // the view shows from (40, 30)
}

TEST_F(DefRectWin, BackStepStartsAgainAndEndingDropsTheBand) {
    StartTool(DefRectWinProc);
    SendMessage(area, UM_TOOL_BACKSTEP, 0, 0); // nothing in state 1
    EXPECT_EQ(g_ToolState, 1);
    Click({40, 50});
    SendMessage(area, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 1);
    Click({20, 20});
    Mouse(WM_MOUSEMOVE, {30, 30});
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_FrameRect.left, -1);
    EXPECT_NE(WindowPixel(area, 30, 30), g_FrameColour);
}

TEST_F(DefRectWin, DraggedSidesCornersAndTheWholeFrameAreEachOneUndoStep) {
    StartTool(DefRectWinProc);
    Click({20, 20});
    Click({59, 49});
    ASSERT_EQ(g_FrameRect, (Rect{20, 20, 60, 50}));
    StartTool(DefRectWinProc);
    DragSidesCmd();
    EXPECT_EQ(g_ToolState, 3);
    // Level with the left side but far above: still the left side, west-east cursor.
    Mouse(WM_MOUSEMOVE, {15, 2});
    EXPECT_EQ(g_DefRectDragPart, 0);
    EXPECT_EQ(g_FrameTestCursor, 5);
    Click({15, 2});
    Mouse(WM_MOUSEMOVE, {80, 30}, MK_LBUTTON); // past the right side: the frame turns over
    Click({80, 30});
    // Column 59, the last one of the side that stays, becomes the left edge. The dragged side goes
    // to the mouse's own column, 80, without keeping the 5 pixels between the grab at 15 and the
    // old side at 20.
    EXPECT_EQ(g_FrameRect, (Rect{59, 20, 81, 50}));
    EXPECT_EQ(g_ToolState, 3);
    // The whole frame pushed against the left edge stops there, and comes back at once.
    Mouse(WM_MOUSEMOVE, {70, 30});
    EXPECT_EQ(g_DefRectDragPart, 8);
    Click({70, 30});
    Mouse(WM_MOUSEMOVE, {0, 30});
    Mouse(WM_MOUSEMOVE, {5, 30});
    Click({5, 30});
    // The frame moves on from where it was stopped: left was held at 0, and 5 pixels to the right
    // give 5. Keeping the grab distance of 70 - 59 = 11 would have left it at 0.
    EXPECT_EQ(g_FrameRect, (Rect{5, 20, 27, 50}));
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    SendMessage(parent, UM_UNDO, 0, 0);
    ExpectFrameRect({59, 20, 81, 50});
    SendMessage(parent, UM_UNDO, 0, 0);
    ExpectFrameRect({20, 20, 60, 50});
}

TEST_F(DefRectWin, WholeDrawingAndDragSidesWithoutAFrame) {
    StartTool(DefRectWinProc);
    EXPECT_EQ(AnsweringBoxes([] { DragSidesCmd(); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(1));
    EXPECT_EQ(g_ToolState, 1);
    FullRWCmd();
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 200, 150}));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
}

} // namespace

namespace {

TEST_F(DefRectWin, TypedSizesAreConvertedAndCheckedBeforeTheDialogEnds) {
    g_Resolution = 300;
    // At 300 pixels per inch, 2.54 centimetres are 300 pixels. In unit 2, millimetres, 0.1 is 1.18
    // pixels and becomes 1, while 0.01 is 0.118 and becomes 0, the same result as for text without
    // a number.
    g_MeasureUnit = 1;
    EXPECT_EQ(TypedFramePixels("2.54"), 300);
    g_MeasureUnit = 2;
    EXPECT_EQ(TypedFramePixels("0.1"), 1);
    EXPECT_EQ(TypedFramePixels("0.01"), 0);
    EXPECT_EQ(TypedFramePixels("abc"), 0);

    StartTool(DefRectWinProc);
    EXPECT_EQ(AnsweringBoxes([] { FrameDimensionCmd(); }), 1); // before the first corner
    EXPECT_EQ(g_FrameTestBoxText, UiText(96));
    Click({10, 10});
    g_MeasureUnit = 1;
    bool stayedSmall = false, stayedLarge = false;
    g_FrameTestPosted = [&] {
        WindowHandle d = FindWindowByClass(kDialogClassName, nullptr);
        ASSERT_NE(d, nullptr);
        auto type = [&](const char* w, const char* h) {
            SetDialogItemText(d, 1152, w);
            SetDialogItemText(d, 1153, h);
            SendMessage(d, WM_COMMAND, IDOK, 0);
        };
        type("2.54", "x"); // no number: 0, a beep
        stayedSmall = IsWindowVisible(d);
        // Posted first, because the warning box holds up the SendMessage inside type until it is
        // answered.
        PostMessage(parent, kAnswerBox, 0, 0);
        type("2.54", "1"); // 300 pixels from column 10: past the edge
        stayedLarge = IsWindowVisible(d);
        type("0.5", "0.254"); // 59 x 30
    };
    PostMessage(parent, kRunPosted, 0, 0);
    FrameDimensionCmd();
    // The function refers to locals of this test and must not outlive them.
    g_FrameTestPosted = nullptr;
    EXPECT_TRUE(stayedSmall);
    EXPECT_TRUE(stayedLarge);
    EXPECT_EQ(g_FrameTestBoxText, UiText(288));
    EXPECT_EQ(g_FrameRect, (Rect{10, 10, 69, 40}));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    g_MeasureUnit = 0;
}

} // namespace

namespace {

TEST_F(DefRectWin, ReadOutShowsPixelsAndTheUnit) {
    g_Resolution = 300;
    StartTool(DefRectWinProc);
    Click({10, 10});
    g_DefRectSecondCorner = {309, 10}; // a band 300 pixels wide
    DcHandle window = GetWindowDc(area);
    DcHandle dc = CreateMemoryDc(window);
    BitmapHandle bitmap = CreateCompatibleBitmap(window, 300, 150);
    GdiHandle previous = SelectObject(dc, bitmap);
    // In the order of the units, 300 pixels are 1 inch, 2.54 centimetres, 25.4 millimetres and 300
    // pixels.
    const char* expected[4] = {"1.00", "2.5", "25", "300"};
    for (int unit = 0; unit < 4; ++unit) {
        g_MeasureUnit = unit;
        PaintFrameSizeReadout(area, dc, 0, 0, 300, 150);
        char texts[4][32];
        FrameSizeReadoutTexts(texts);
        EXPECT_STREQ(texts[0], "300");
        EXPECT_STREQ(texts[1], "1");
        EXPECT_STREQ(texts[2], expected[unit]);
    }
    // The bitmap has to be selected out of the context before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDc(dc);
    ReleaseWindowDc(area, window);
    g_MeasureUnit = 0;
    SendMessage(parent, UM_COMMAND_END, 0, 0);
}

} // namespace
