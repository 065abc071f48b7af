/*
 * Drives the stitch line tool mostly through window messages and checks what it leaves in the
 * image, the window, the panel fields and the shared settings globals. A typical test starts the
 * tool, clicks points so that each click after the first commits a segment, then compares pixels
 * worked out from the stitch and skip lengths. Previews live only on the window, so comparing it
 * with the back buffer shows whether one is still there. The type dialog runs its own message
 * loop, so its tests queue their steps before opening it.
 */
#include "../support/window_classes.h"
#include "../support/window_pixels.h"
#include "../tools/tools_window_fixture.h"

#include "drawarea/image_buffers.h"
#include "lines/line_settings.h"
#include "lines/stitch_dialog.h"
#include "lines/stitch_dotted.h"
#include "lines/stitch_panel.h"
#include "lines/stitch_styles.h"
#include "lines/stitch_tool.h"
#include "shell/settings_sections.h"
#include "shell/startup.h"

#include "platform/bars.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"

namespace {

class TopStitch : public ToolWindowTest {
  protected:
    // The settings are assigned after the base SetUp, so they hold whatever it does. Stitch 6 and
    // skip 4 give a dash period of 10 pixels, on which the pixel positions in the tests rely.
    void SetUp() override {
        ToolWindowTest::SetUp();
        g_StitchStyle = 0;
        g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4, g_StitchSpacing = 5;
        g_ZigZagSegmentWidth = 5, g_ZigZagSegmentHeight = 5;
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        g_StitchStyle = 0;
        g_StitchTracks = 1;
    }
    // Pending messages are run before the check, so work the command posts is done too. A failed
    // ASSERT here returns only from this helper; the calling test goes on.
    void StartTopStitch() {
        SendMessage(main, WM_COMMAND, 50037, 0);
        DispatchPendingMessages(1000);
        ASSERT_EQ(g_ToolProc, DotlineProc);
    }
    // 1 when every window pixel of the Drawing Area equals the back buffer's.
    static bool WindowIsBackBuffer() {
        Rect client;
        GetClientRect(g_hDrawArea, &client);
        DcHandle dc = GetWindowDc(g_hDrawArea);
        DcHandle back = CreateMemoryDc(dc);
        // The old object is selected back before the DC is deleted, which leaves the back buffer
        // free for other drawing code to select.
        GdiHandle previous = SelectObject(back, g_hBackBuffer);
        bool same = true;
        // Both loop conditions test the flag, so the comparison ends at the first pixel that
        // differs.
        for (int y = 0; y < client.bottom && same; ++y)
            for (int x = 0; x < client.right && same; ++x)
                same = GetPixelColour(dc, x, y) == GetPixelColour(back, x, y);
        SelectObject(back, previous);
        DeleteDc(back);
        ReleaseWindowDc(g_hDrawArea, dc);
        return same;
    }
    static WindowHandle Field(int id) { return FindChildById(g_hFunctionStatusArea, id); }
    static std::string Text(int id) {
        char text[16] = {};
        GetWindowText(Field(id), text, sizeof text);
        return text;
    }
};

// Runs 20 combinations. Erasing takes the same end points, spans and settings as drawing, so none
// of them may change between the two calls. The check in the middle proves that the preview drew
// something; without it, a preview that did nothing would pass.
TEST_F(TopStitch, PreviewThenEraseLeavesTheWindowAsTheBackBuffer) {
    for (int32_t tracks = 1; tracks <= 5; ++tracks) {
        for (int32_t width : {1, 7}) {
            for (int32_t stitch : {6, 1}) {
                SCOPED_TRACE(testing::Message()
                             << tracks << " tracks, width " << width << ", stitch " << stitch);
                g_StitchTracks = tracks, g_PenWidth = width, g_StitchLength = stitch;
                ASSERT_NE(AllocShapeSpans(), nullptr);
                PreviewStitchLine(g_hDrawArea, 40, 30, 330, 250, g_ShapeSpans);
                EXPECT_FALSE(WindowIsBackBuffer());
                EraseStitchLinePreview(g_hDrawArea, 40, 30, 330, 250, g_ShapeSpans);
                EXPECT_TRUE(WindowIsBackBuffer());
                FreeShapeSpans();
            }
        }
    }
}

TEST_F(TopStitch, ClicksCommitSegmentsThatOneUndoTakesBack) {
    std::vector<uint8_t> before = ImageCopy();
    StartTopStitch();
    EXPECT_EQ(g_PanelProc, TopStitchPanelProc);
    Click({20, 40});
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_TopStitchUndoTaken, 0);
    Click({20, 40}); // zero length: nothing drawn, but the run's undo level is opened
    EXPECT_EQ(g_TopStitchUndoTaken, 1);
    EXPECT_EQ(ImageCopy(), before);
    // Dashes begin every 10 pixels from x = 20: pixels 20 and 25 lie in the first dash, 27 in its
    // gap, and 30 starts the second.
    Click({120, 40});
    EXPECT_TRUE(Painted(20, 40));
    EXPECT_TRUE(Painted(25, 40));
    EXPECT_FALSE(Painted(27, 40)); // the first gap
    EXPECT_TRUE(Painted(30, 40));
    // This segment runs down from y = 40, where the last one ended. Its third dash starts at 40 +
    // 20 = 60, and 58 falls in the gap before it.
    Click({120, 150});
    EXPECT_TRUE(Painted(120, 60));
    EXPECT_FALSE(Painted(120, 58));

    // The move draws a preview from (120, 150), so pixel 121 lies in its first dash. The hover
    // message must recolour that preview while the current colour keeps its value.
    Mouse(WM_MOUSEMOVE, {280, 150});
    uint32_t red = 0x0000FF;
    SendMessage(g_hDrawArea, UM_COLOUR_HOVER, 0, LPARAM(&red));
    EXPECT_EQ(WindowPixel(g_hDrawArea, 121, 150), MakeColour(255, 0, 0));
    EXPECT_EQ(g_CurrentColour[2], 30);

    // Leaving the tool must also remove the preview. A single undo then takes back both segments,
    // since the run opened one undo level at its second click.
    SendMessage(main, WM_COMMAND, 40015, 0); // Esc
    DispatchPendingMessages(1000);
    EXPECT_NE(g_ToolProc, DotlineProc);
    EXPECT_TRUE(WindowIsBackBuffer());
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
}

// From (50, 50) to (90, 90) both distances are 40. The tie goes to the horizontal, so y stays 50
// and the next segment starts at (90, 50). Pixel 85 is in the dash that starts at 80.
TEST_F(TopStitch, ShiftTurnsATieIntoAHorizontalSegment) {
    StartTopStitch();
    Click({50, 50});
    InjectKey(VK_SHIFT, true, MK_SHIFT);
    Click({90, 90});
    InjectKey(VK_SHIFT, false, 0);
    EXPECT_TRUE(Same(g_TopStitchStart, {90, 50}));
    EXPECT_TRUE(Painted(85, 50));
    EXPECT_FALSE(Painted(90, 90));
}

TEST_F(TopStitch, PointsOffTheWindowStaySignedAndOffImageDashesAreClipped) {
    StartTopStitch();
    Click({10, 10});
    Mouse(WM_RBUTTONDOWN, {10, 10}, MK_RBUTTON);
    // The coordinates travel as two 16-bit halves of one value, so -40 and -3 survive only if each
    // half is read back as signed.
    SendMessage(g_hDrawArea, WM_RBUTTONUP, 0, MakeLParam(-40, -3));
    EXPECT_TRUE(Same(g_TopStitchEnd, {-40, -3}));
    g_PenWidth = 9;
    Click({-60, 100});
    // Counted in periods of 10 from x = -60, one dash starts at 0 and another at 390, which covers
    // 395. Both must appear although the segment begins and ends off the image.
    Click({460, 100});
    Click({460, 400});
    EXPECT_TRUE(Painted(0, 100));
    EXPECT_TRUE(Painted(395, 100));
}

TEST_F(TopStitch, StepsSnapToTheNearestAlignmentLines) {
    // The step message carries no point and acts at the last mouse position. (31, 72) snaps to
    // column 30 and row 70, and (88, 69) to column 90 and the same row. TearDown in this class
    // leaves these flags alone, so the test clears them at its end.
    g_AlignColumnFlags[30] = g_AlignColumnFlags[90] = g_AlignRowFlags[70] = 1;
    StartTopStitch();
    Mouse(WM_MOUSEMOVE, {31, 72});
    SendMessage(g_hDrawArea, UM_TOOL_STEP, 0, 0);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_TopStitchStart, {30, 70}));
    Mouse(WM_MOUSEMOVE, {88, 69});
    SendMessage(g_hDrawArea, UM_TOOL_STEP, 0, 0);
    EXPECT_TRUE(Same(g_TopStitchStart, {90, 70}));
    EXPECT_EQ(g_TopStitchUndoTaken, 1);
    EXPECT_TRUE(Painted(32, 70));
    EXPECT_TRUE(WindowIsBackBuffer()) << "the rubber band was taken away before the commit";
    g_AlignColumnFlags[30] = g_AlignColumnFlags[90] = g_AlignRowFlags[70] = 0;
}

// With stitch 1 and skip 3 a dash starts every 4 pixels, so the second is at x = 104. It is one
// pixel long and as tall as the pen: width 5 around y = 100 covers 98 to 102. No tool is running,
// so the test allocates the spans and takes the undo snapshot itself.
TEST_F(TopStitch, AZeroLengthDashOfAWidePenIsABarAcrossTheLine) {
    g_StitchLength = 1, g_SkipLength = 3, g_PenWidth = 5;
    ASSERT_NE(AllocShapeSpans(), nullptr);
    TakeUndoSnapshot(1);
    CommitDottedLine(g_hDrawArea, 100, 100, 140, 100, g_ShapeSpans);
    FreeShapeSpans();
    for (int y = 98; y <= 102; ++y)
        EXPECT_TRUE(Painted(104, y)) << y;
    EXPECT_FALSE(Painted(104, 103));
    EXPECT_FALSE(Painted(105, 100));
}

TEST_F(TopStitch, HeldArrowsStepAndBeepAtTheLimits) {
    // Four tracks is one step below the limit of 5, so the press succeeds and the timer's repeat
    // is refused with a beep.
    g_StitchTracks = 4;
    StartTopStitch();
    Click({50, 50});
    Mouse(WM_MOUSEMOVE, {200, 60});
    Point up = {ScaleX(205), ScaleY(12)};
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(up.x, up.y));
    EXPECT_EQ(g_StitchTracks, 5);
    EXPECT_EQ(Text(101), "5");
    EXPECT_EQ(g_TopStitchPanelArrow, 1);
    Point screen = up;
    ClientToScreen(g_hFunctionStatusArea, &screen);
    SetCursorPos(screen);
    int beeps = BeepCount();
    SendMessage(g_hFunctionStatusArea, WM_TIMER, TOP_STITCH_PANEL_TIMER, 0);
    EXPECT_EQ(g_StitchTracks, 5);
    EXPECT_EQ(BeepCount(), beeps + 1);
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(g_TopStitchPanelArrow, 0);

    g_SkipLength = 1;
    // This is the lower arrow of the third row: 19 for a lower arrow, 60 for two rows of 30, and 4
    // to land inside the cell.
    Point down = {ScaleX(205), ScaleY(19 + 60 + 4)};
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(down.x, down.y));
    EXPECT_EQ(g_SkipLength, 1);
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_EQ(g_TopStitchPanelArrow, 0) << "a step at the limit holds no arrow";
    // The preview follows the stepped values: erasing it with them restores the window.
    g_SkipLength = 4;
    EraseStitchLinePreview(g_hDrawArea, g_TopStitchStart.x, g_TopStitchStart.y, g_TopStitchEnd.x,
                           g_TopStitchEnd.y, g_TopStitchSpans);
    EXPECT_TRUE(WindowIsBackBuffer());
}

// An arrow's cell on the panel.
ArrowHead HeadOfArrow(int arrow) {
    // Odd arrows point up and even ones down, two to a row, with rows 30 apart. Arrow 4, for
    // example, is at 19 + 30 * 1 = 49.
    int top = (arrow % 2 ? 8 : 19) + 30 * ((arrow - 1) / 2);
    return HeadOfArrowIn({ScaleX(200), ScaleY(top), ScaleX(215), ScaleY(top + 9)});
}

// Up arrows have their head at the top, down arrows at the bottom, also while one is held.
TEST_F(TopStitch, EveryArrowOfThePanelShowsItsHead) {
    g_hInstance = GetProgramModule(); // the arrow pictures
    // Three tracks leaves room both ways: the up press makes it 4 and the down press 3 again. At a
    // limit the arrow would not be held, and its pressed picture would go untested.
    g_StitchTracks = 3;
    StartTopStitch();
    InvalidateRect(g_hFunctionStatusArea, nullptr, true);
    UpdateWindow(g_hFunctionStatusArea);
    auto expectHeads = [] {
        for (int arrow = 1; arrow <= 8; ++arrow) {
            SCOPED_TRACE(arrow);
            ArrowHead head = HeadOfArrow(arrow);
            EXPECT_GE(head.width, 3);
            if (arrow % 2)
                EXPECT_LT(head.at, 0.5);
            else
                EXPECT_GT(head.at, 0.5);
        }
    };
    expectHeads();
    for (int arrow : {1, 2}) {
        SCOPED_TRACE(arrow == 1 ? "up held" : "down held");
        Point p = {ScaleX(205), ScaleY(arrow == 1 ? 12 : 23)};
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(p.x, p.y));
        expectHeads();
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, 0);
    }
    g_hInstance = nullptr;
}

// Tracks must be a number from 1 to 5. One bad field rejects the whole panel, so the valid 9 in
// field 102 is dropped as well and both fields show the stored values again. Cancel likewise
// restores field 103.
TEST_F(TopStitch, EnterRefusesBadFieldsAndRestoresThemAll) {
    StartTopStitch();
    for (const char* bad : {"0", "6", "x"}) {
        SCOPED_TRACE(bad);
        SetWindowText(Field(102), "9");
        SetWindowText(Field(101), bad);
        AnswerNextBox();
        SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(g_StitchTracks, 1);
        EXPECT_EQ(g_StitchLength, 6);
        EXPECT_EQ(Text(101), "1");
        EXPECT_EQ(Text(102), "6");
    }
    SetWindowText(Field(101), "3");
    SetWindowText(Field(104), "12");
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(g_StitchTracks, 3);
    EXPECT_EQ(g_StitchSpacing, 12);
    SetWindowText(Field(103), "44");
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(Text(103), "4");
}

// Acts inside the dialog's own loop: a posted message runs `s_dialogSteps` on the active
// dialog.
void (*s_dialogSteps)(WindowHandle dialog) = nullptr;
constexpr uint32_t kRunDialogSteps = WM_USER + 720;
LRESULT DialogDriverProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != kRunDialogSteps) return DefWindowProc(window, message, wParam, lParam);
    s_dialogSteps(GetActiveWindow());
    return 0;
}
// Call this right before the command that opens the dialog. The posted message waits in the queue
// until the dialog's loop dispatches it, when the dialog is the active window. If messages were
// run in between, the steps would act on some other window. There is one step pointer, so only one
// dialog can be prepared at a time.
void DriveNextDialog(void (*steps)(WindowHandle dialog)) {
    static WindowHandle driver = nullptr;
    if (!IsWindow(driver)) driver = CreateMessageWindow("StitchDialogDriver", DialogDriverProc);
    s_dialogSteps = steps;
    PostMessage(driver, kRunDialogSteps, 0, 0);
}

void PressOk(WindowHandle dialog) {
    SendMessage(dialog, WM_COMMAND, 50005, 0);
}
void ChooseZigzagAndOk(WindowHandle dialog) {
    SendDialogItemMessage(dialog, 50002, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification is sent by hand.
    SendMessage(dialog, WM_COMMAND, MakeWParam(50002, CBN_SELCHANGE), 0);
    SetDialogItemText(dialog, 50023, "12");
    PressOk(dialog);
}
// Uses only non-fatal checks, because an early return would skip the Cancel at the end and leave
// the dialog's loop waiting.
void BadTracksThenCancel(WindowHandle dialog) {
    SetDialogItemText(dialog, 50015, "7");
    SetDialogItemText(dialog, 50017, "9");
    SendDialogItemMessage(dialog, 50002, CB_SETCURSEL, 3, 0);
    SendMessage(dialog, WM_COMMAND, MakeWParam(50002, CBN_SELCHANGE), 0);
    AnswerNextBox();
    PressOk(dialog);
    char text[8] = {};
    GetDialogItemText(dialog, 50015, text, sizeof text);
    EXPECT_STREQ(text, "1");
    GetDialogItemText(dialog, 50017, text, sizeof text);
    EXPECT_STREQ(text, "9") << "a good field keeps its new working copy";
    EXPECT_TRUE(IsWindowVisible(dialog)) << "bad input keeps the dialog open";
    // The up arrow at the top of the range stays there.
    UpDownNotify n;
    n.header.code = UDN_DELTAPOS;
    n.header.id = 50016;
    n.delta = -1;
    // A delta of -1 raises the value. From 1, four steps reach 5 and the last two must change
    // nothing.
    for (int i = 0; i < 6; ++i)
        SendMessage(dialog, WM_NOTIFY, 50016, LPARAM(&n));
    GetDialogItemText(dialog, 50015, text, sizeof text);
    EXPECT_STREQ(text, "5");
    SendMessage(dialog, WM_COMMAND, 50006, 0);
}

TEST_F(TopStitch, ChangeStitchTypeOkToZigzagRebuildsATwoFieldPanel) {
    StartTopStitch();
    Click({50, 50});
    ASSERT_NE(Field(104), nullptr);
    DriveNextDialog(ChooseZigzagAndOk);
    ChangeStitchTypeCmd();
    EXPECT_EQ(g_StitchStyle, 1);
    EXPECT_EQ(g_ZigZagSegmentWidth, 12);
    EXPECT_EQ(g_ToolState, 2);
    // The started line survives the change of style, but the panel's fields are checked only after
    // pending messages have run.
    DispatchPendingMessages(1000);
    EXPECT_EQ(Field(101), nullptr);
    EXPECT_NE(Field(106), nullptr);
    EXPECT_NE(Field(107), nullptr);
    EXPECT_EQ(Text(106), "12");
}

TEST_F(TopStitch, DialogRefusesBadInputAndCancelChangesNothing) {
    StartTopStitch();
    DriveNextDialog(BadTracksThenCancel);
    ChangeStitchTypeCmd();
    EXPECT_EQ(g_StitchStyle, 0);
    EXPECT_EQ(g_StitchTracks, 1);
    EXPECT_EQ(g_StitchLength, 6);
}

TEST_F(TopStitch, SettingsRoundTripThroughTheDialogsOk) {
    ASSERT_EQ(MakeUserFolder("stitcher"), 1);
    std::string user = g_UserName;
    g_UserName = "stitcher";
    g_StitchTracks = 3, g_StitchLength = 8, g_SkipLength = 2, g_StitchSpacing = 7;
    g_ZigZagSegmentWidth = 9, g_ZigZagSegmentHeight = 11;
    StartTopStitch();
    DriveNextDialog(PressOk);
    ChangeStitchTypeCmd();
    // Zeroing the globals ensures that the values checked below come from the saved settings. The
    // zigzag sizes must be saved too, although the dotted style is the one selected.
    g_StitchTracks = g_StitchLength = g_SkipLength = g_StitchSpacing = 0;
    g_ZigZagSegmentWidth = g_ZigZagSegmentHeight = 0;
    ReadStitchLineSettings(g_UserName);
    ReadZigZagLineSettings(g_UserName);
    EXPECT_EQ(g_StitchTracks, 3);
    EXPECT_EQ(g_StitchLength, 8);
    EXPECT_EQ(g_SkipLength, 2);
    EXPECT_EQ(g_StitchSpacing, 7);
    EXPECT_EQ(g_ZigZagSegmentWidth, 9);
    EXPECT_EQ(g_ZigZagSegmentHeight, 11);
    g_UserName = user;
}

} // namespace
