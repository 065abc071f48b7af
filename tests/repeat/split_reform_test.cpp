// Split & Reform through a test command set: the three split steps over normal and drop
// repeats, the question before registering, Last Frame and the typed percent.
#include "repeat_fixture.h"

#include "drawarea/overlay.h"
#include "repeat/shift_origin.h"
#include "repeat/split_reform.h"

#include "platform/dialog.h"

namespace {

// Carries the message text out of the callback below, which captures nothing.
std::string s_Text;

// Has to be called before the step that opens the box, because that step does not return until the
// box is answered. The text is read first, since the answer closes the box.
void AnswerBoxReadingIt() {
    RunInsideNextLoop([] {
        char text[256] = {};
        ReadMessageBoxText(text, sizeof text);
        s_Text = text;
        AnswerMessageBox(IDOK);
    });
}

class SplitTest : public RepeatManagementTest {
  protected:
    // Start messages pass this record's address, so it is a member and lasts through TearDown.
    CommandRecord split = {};
    void SetUp() override {
        RepeatManagementTest::SetUp();
        FillSplitRecord(&split);
        g_AskRegisterBeforeSplit = 1;
        // A left side of -1 marks a rectangle as not set. The same holds for g_RepeatPosition.
        g_LastSplitFrame = {-1, 0, 0, 0};
    }
    void TearDown() override {
        RepeatManagementTest::TearDown();
        g_AskRegisterBeforeSplit = 1;
        g_LastSplitFrame = {-1, 0, 0, 0};
    }
    void StartSplit() {
        SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&split));
        DispatchPendingMessages(1000);
    }
    // Writes the registration straight into the globals, then starts the command and presses one
    // step. The ASSERT returns from this helper only: the step is then not pressed, but the
    // calling test goes on to its own checks.
    void SplitRegistered(Rect tile, int32_t kind, int step) {
        g_RepeatPosition = tile;
        g_RepeatKind = kind;
        StartSplit();
        ASSERT_EQ(g_ToolProc, SplitProc);
        EXPECT_EQ(g_OverlayMode, 8);
        EXPECT_EQ(g_OverlayRect, tile);
        Press(step);
    }
};

TEST_F(SplitTest, EachStepMovesTheNormalTileByHalfItsSidesAsOneUndoStep) {
    struct StepCase {
        int step;
        Point to, from;
    };
    const Rect tile = {50, 50, 150, 130};
    // The tile is 100 x 80, so its halves are 50 and 40. Each step is checked in both directions,
    // because the half pushed over the edge has to come back in on the other side: (100, 60) and
    // (50, 60) trade pixels.
    const StepCase cases[] = {
        {kSplitHorizontal, {100, 60}, {50, 60}}, {kSplitHorizontal, {50, 60}, {100, 60}},
        {kSplitVertical, {60, 90}, {60, 50}},    {kSplitVertical, {60, 50}, {60, 90}},
        {kSplitFourSides, {100, 90}, {50, 50}},  {kSplitFourSides, {50, 50}, {100, 90}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " to " << c.to.x << ", " << c.to.y);
        int32_t overlayMode = g_OverlayMode;
        std::vector<uint8_t> before = ImageCopy();
        SplitRegistered(tile, REPEAT_KIND_NORMAL, c.step);
        EXPECT_EQ(At(c.to.x, c.to.y), At(before, c.from.x, c.from.y));
        // Column 49 is just outside the tile's left edge and must stay as it was.
        EXPECT_EQ(At(49, 60), At(before, 49, 60));
        EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
        // The step ends the command, which must also give back the overlay mode found before the
        // start.
        EXPECT_EQ(g_OverlayMode, overlayMode);
        EXPECT_EQ(g_LastSplitFrame, tile);
        Undo();
        EXPECT_EQ(ImageCopy(), before);
    }
}

TEST_F(SplitTest, AnOddWidthMovesByTheSmallerHalf) {
    std::vector<uint8_t> before = ImageCopy();
    SplitRegistered({10, 10, 111, 20}, REPEAT_KIND_NORMAL, kSplitHorizontal);
    // The width is 101, so the content moves right by 50. Offset 51 reaches 101, which wraps to 0,
    // and offset 0 lands on 50.
    EXPECT_EQ(At(10, 15), At(before, 10 + 51, 15));
    EXPECT_EQ(At(10 + 50, 15), At(before, 10, 15));
}

TEST_F(SplitTest, TheWrappedPartOfADropRepeatMovesByTheDrop) {
    std::vector<uint8_t> before = ImageCopy();
    SplitRegistered({200, 200, 300, 280}, REPEAT_KIND_DROP, kSplitHorizontal);
    EXPECT_EQ(At(260, 210), At(before, 210, 210));
    // The tile is 100 x 80 and the drop is 40. The part that wraps takes its pixels 40 rows
    // further down: row 10 comes from row 50, and row 70 from 110 - 80 = 30. The part that stays
    // inside, checked above, keeps its row.
    EXPECT_EQ(At(200, 210), At(before, 250, 250));
    EXPECT_EQ(At(200, 270), At(before, 250, 230));
}

TEST_F(SplitTest, NoWithTheBoxCheckedSplitsThePlainFrameAndNeverAsksAgain) {
    Frame({20, 20, 60, 40});
    RunInsideNextLoop([] {
        WindowHandle dialog = GetActiveWindow();
        // The box is checked before IDCANCEL, the No answer, because that closes the dialog.
        SendDialogItemMessage(dialog, 1040, BM_SETCHECK, BST_CHECKED, 0);
        SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    StartSplit();
    EXPECT_EQ(g_AskRegisterBeforeSplit, 0);
    // No leaves nothing registered, so the split works on the plain frame instead.
    EXPECT_EQ(g_RepeatPosition.left, -1);
    EXPECT_EQ(g_SplitFrame, (Rect{20, 20, 60, 40}));
    std::vector<uint8_t> before = ImageCopy();
    Press(kSplitHorizontal);
    EXPECT_EQ(At(40, 25), At(before, 20, 25));
    // Asked again, the test would hang in the dialog.
    StartSplit();
    EXPECT_EQ(g_ToolProc, SplitProc);
}

TEST_F(SplitTest, YesRegistersTheFrame) {
    Frame({20, 20, 60, 40});
    RunInsideNextLoop([] { SendMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
    StartSplit();
    EXPECT_EQ(g_RepeatPosition, (Rect{20, 20, 60, 40}));
    // Yes also ends the asking, although the box was not checked.
    EXPECT_EQ(g_AskRegisterBeforeSplit, 0);
}

TEST_F(SplitTest, WithoutFrameOrRegistrationEveryStepSaysNoFrameIsDefined) {
    // Turns the question off, so that the start opens no dialog and the step itself has to report
    // the lack of a frame.
    g_AskRegisterBeforeSplit = 0;
    std::vector<uint8_t> before = ImageCopy();
    for (int step : {kSplitHorizontal, kSplitVertical, kSplitFourSides}) {
        StartSplit();
        // Emptied on each round, so that the text of the previous step cannot pass for a new
        // message.
        s_Text.clear();
        AnswerBoxReadingIt();
        Press(step);
        // rfind from position 0 matches only at the start, so text after this sentence is allowed.
        EXPECT_EQ(s_Text.rfind("Frame has not been defined !", 0), 0u) << step;
        EXPECT_EQ(g_CurrentCommand, &DefaultRecord) << step;
    }
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(SplitTest, LastFrameNeedsASplitAndThenFramesItAgain) {
    g_RepeatPosition = {30, 30, 70, 60};
    StartSplit();
    s_Text.clear();
    AnswerBoxReadingIt();
    Press(kSplitLastFrame);
    EXPECT_EQ(s_Text, "No last window !");
    // The refused Last Frame left the command running. This split works on (30, 30) to (70, 60)
    // and makes it the last frame.
    Press(kSplitFourSides);
    // Without the registration and with another frame set, the rectangle found below can only come
    // from the remembered split.
    g_RepeatPosition = {-1, 0, 0, 0};
    Frame({100, 100, 120, 120});
    g_AskRegisterBeforeSplit = 0;
    StartSplit();
    Press(kSplitLastFrame);
    EXPECT_EQ(g_FrameRect, (Rect{30, 30, 70, 60}));
    EXPECT_EQ(g_SplitFrame, (Rect{30, 30, 70, 60}));
    EXPECT_EQ(g_ToolProc, SplitProc);
    // Last Frame wrote no pixels but is still an undo step: it gives back the earlier frame.
    Undo();
    EXPECT_EQ(g_FrameRect, (Rect{100, 100, 120, 120}));
}

TEST_F(SplitTest, TheDropToggleAndATypedPercentChangeTheRegistrationAndTheView) {
    Register({20, 30, 120, 90});
    Press(kMgmtView);
    // Ends the registering command while the view stays open, so that its label can be checked
    // after the split changes the percentage.
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    StartSplit();
    Press(kSplitDrop);
    EXPECT_EQ(g_RepeatKind, REPEAT_KIND_DROP);
    WindowHandle box = FindChildById(g_hFunctionStatusArea, kSplitPercentBoxId);
    ASSERT_NE(box, nullptr);
    SetWindowText(box, "25");
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDOK, 0);
    DispatchPendingMessages(1000);
    EXPECT_DOUBLE_EQ(g_RegisteredDropPercent, 25.0);
    // The tile is 60 high, so 25 % is 15 rows. The neighbour checked next starts that much above
    // the tile's top, at 15.
    EXPECT_EQ(g_SplitDropShiftValue, 15);
    EXPECT_EQ(g_RepeatNeighbourTable[2].top, 30 - 15);
    char label[64] = {};
    GetWindowText(FindChildById(g_hRepeatViewStrip, 108), label, sizeof label);
    EXPECT_STREQ(label, "Drop : 25.00%");
    // The limits and text that is no number are refused, and the box shows the last accepted value
    // again.
    for (const char* refused : {"100", "0", "x"}) {
        SetWindowText(box, refused);
        SendMessage(g_hFunctionStatusArea, WM_COMMAND, IDOK, 0);
        EXPECT_DOUBLE_EQ(g_RegisteredDropPercent, 25.0) << refused;
        char text[16] = {};
        GetWindowText(box, text, sizeof text);
        EXPECT_STREQ(text, "25.00") << refused;
    }
}

} // namespace

namespace {

TEST_F(RepeatManagementTest, TheSecondShiftOriginStripSetsTheKindAndRegistersTheFrame) {
    Register({20, 30, 120, 90});
    // The table is filled before the strip's record refers to it.
    FillShiftOriginSubCommands(ShiftOriginSubCommands);
    CommandRecord strip = {};
    SetCommandRecord(&strip, 810, 660, "ShiftOrigin", "ShiftOrigin", kKindTool, 0, 4, 0,
                     TableAction(ShiftOriginSubCommands));
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&strip));
    DispatchPendingMessages(1000);
    ASSERT_EQ(g_ToolProc, ShiftOriginProc);
    Press(kOriginDrop);
    EXPECT_EQ(g_RepeatKind, REPEAT_KIND_DROP);
    Press(kOriginShift);
    EXPECT_EQ(g_RepeatKind, REPEAT_KIND_SHIFT);
    // The two kinds exclude each other, so choosing shift puts out the drop toggle. Pressing shift
    // a second time returns to the normal kind.
    EXPECT_EQ(ShiftOriginSubCommands[kOriginDrop].state, 0);
    Press(kOriginShift);
    EXPECT_EQ(g_RepeatKind, REPEAT_KIND_NORMAL);
    Frame({200, 200, 240, 230});
    Press(kOriginRegister);
    EXPECT_EQ(g_RepeatPosition, (Rect{200, 200, 240, 230}));
    // Register acts once and does not stay lit like the kind toggles.
    EXPECT_EQ(ShiftOriginSubCommands[kOriginRegister].state, 0);
}

} // namespace
