// Repeat Management through the main window: registering, the display, Register Drop/Shift,
// Frame Repeat Position, Shift Origin and the key R.
#include "repeat_fixture.h"

#include "drawarea/undo.h"
#include "repeat/repeat_neighbours.h"
#include "repeat/shift_origin.h"

#include "platform/dialog.h"

namespace {

// Drives Repeat Management by messages to the main window and the function status area, then
// checks the registered tile, the neighbour table, the sub-command states and the image. Message
// boxes and the drop and shift dialog run loops of their own, so the steps that answer them are
// queued with RunInsideNextLoop before the command is sent. The text of the last box read is kept
// here for the checks that follow. Cases that need a tile get it from Register or by framing one
// and pressing the sub-command.
std::string s_BoxText;

void ReadAndAnswerNextBox() {
    RunInsideNextLoop([] {
        char text[256] = {};
        ReadMessageBoxText(text, sizeof text);
        s_BoxText = text;
        AnswerMessageBox(IDOK);
    });
}

TEST_F(RepeatManagementTest, KeyRWithNothingRegisteredSaysSoAndOpensNoView) {
    // The text outlives a test, so it is cleared to keep an earlier box from satisfying the check.
    s_BoxText.clear();
    ReadAndAnswerNextBox();
    SendMessage(g_hMainWindow, WM_COMMAND, 40102, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(s_BoxText, "Please \"Register\" a \"Repeat Position\" before using this command.");
    EXPECT_EQ(FindWindowByClass("RepeatArea", nullptr), nullptr);
    EXPECT_EQ(g_hRepeatArea, nullptr);
}

TEST_F(RepeatManagementTest, RegisteringAnIrregularFrameTakesItsBoundsAndShowsTheOutline) {
    Frame({20, 30, 60, 50}, true);
    StartManagement();
    ASSERT_EQ(g_ToolProc, RepeatManagementProc);
    Press(kMgmtRegister);
    EXPECT_EQ(g_RepeatPosition, (Rect{20, 30, 60, 50}));
    EXPECT_EQ(g_RepeatNeighbourTable[0], (Rect{20, 30, 60, 50}));
    // Entry 5 is the copy to the right: the tile is 40 wide, so its left edge moves from 20 to 60
    // while the rows stay.
    EXPECT_EQ(g_RepeatNeighbourTable[5], (Rect{60, 30, 100, 50}));
    EXPECT_EQ(g_RepeatPositionDisplayOn, 1);
    EXPECT_EQ(RepeatManagementSubCommands[kMgmtDisplay].state, 1);
    EXPECT_EQ(RepeatManagementSubCommands[kMgmtRegister].state, 0);
    Press(kMgmtDisplay);
    EXPECT_EQ(g_RepeatPositionDisplayOn, 0);
    EXPECT_EQ(RepeatManagementSubCommands[kMgmtDisplay].state, 0);
}

TEST_F(RepeatManagementTest, FrameRepeatPositionFramesTheTileAgainAsOneUndoStep) {
    Register({20, 30, 60, 50});
    Frame({100, 100, 120, 130});
    Press(kMgmtFramePosition);
    EXPECT_EQ(g_FrameRect, (Rect{20, 30, 60, 50}));
    EXPECT_EQ(g_RepeatPositionDisplayOn, 0);
    EXPECT_EQ(RepeatManagementSubCommands[kMgmtDisplay].state, 0);
    Undo();
    EXPECT_EQ(g_FrameRect, (Rect{100, 100, 120, 130}));
}

TEST_F(RepeatManagementTest, SubCommandsOtherThanRegisterNeedARegisteredTile) {
    StartManagement();
    for (int k : {kMgmtDisplay, kMgmtView, kMgmtShiftOrigin, kMgmtFramePosition}) {
        s_BoxText.clear();
        ReadAndAnswerNextBox();
        Press(k);
        EXPECT_NE(s_BoxText.find("Repeat Position"), std::string::npos) << k;
        EXPECT_EQ(RepeatManagementSubCommands[k].state, 0) << k;
    }
    EXPECT_EQ(g_ToolProc, RepeatManagementProc);
    EXPECT_EQ(g_RepeatPositionDisplayOn, 0);
}

// The dialog's steps, each run inside its modal loop.
void TypeInto(WindowHandle dialog, int edit, const char* text) {
    // The edit gets the focus as well as the text, so that an IDOK sent next acts like Enter
    // pressed in that edit.
    SetDialogItemText(dialog, edit, text);
    SetFocus(GetDialogItem(dialog, edit));
}

void Command(WindowHandle dialog, int id) {
    SendMessage(dialog, WM_COMMAND, WPARAM(id), 0);
}

std::string EditText(WindowHandle dialog, int edit) {
    char text[32] = {};
    GetDialogItemText(dialog, edit, text, sizeof text);
    return text;
}

TEST_F(RepeatManagementTest, RegisterDropShiftTakesTypedPercentsByEnterAndByItsRadios) {
    Register({20, 30, 120, 90});
    Press(kMgmtView);
    WindowHandle view = FindWindowByClass("RepeatArea", nullptr);
    ASSERT_NE(view, nullptr);
    // The values are copied out while the dialog is open, since later steps overwrite the drop
    // percent and its edit; the checks run after the dialog has closed.
    struct Seen {
        std::string dropEdit, label, afterWide, afterRadio;
        double drop = -1, wide = -1, radio = -1;
        int32_t kind = -1, neighbourTop = 0;
    } seen;
    RunInsideNextLoop([&] {
        WindowHandle dialog = GetActiveWindow();
        Command(dialog, 10061); // Drop
        TypeInto(dialog, 1152, "33.33");
        Command(dialog, IDOK);
        seen.drop = g_RegisteredDropPercent;
        seen.kind = g_RepeatKind;
        seen.dropEdit = EditText(dialog, 1152);
        seen.neighbourTop = g_RepeatNeighbourTable[2].top;
        char label[64] = {};
        GetWindowText(FindChildById(g_hRepeatViewStrip, 108), label, sizeof label);
        seen.label = label;
        // A percent out of range counts as 0 instead of being limited to 100, and the edit is
        // rewritten to match.
        TypeInto(dialog, 1152, "150");
        Command(dialog, IDOK);
        seen.wide = g_RegisteredDropPercent;
        seen.afterWide = EditText(dialog, 1152);
        // Typed but not confirmed: the Shift radio takes its own edit, out of range as 0.
        TypeInto(dialog, 1153, "150");
        Command(dialog, 10062);
        seen.radio = g_RegisteredShiftPercent;
        // 10057 ends the dialog and keeps the last choice, which is why the kind is still shift
        // after Press returns.
        Command(dialog, 10057);
    });
    Press(kMgmtDropShift);
    EXPECT_DOUBLE_EQ(seen.drop, 33.33);
    EXPECT_EQ(seen.kind, REPEAT_KIND_DROP);
    EXPECT_EQ(seen.dropEdit, "33.33");
    EXPECT_EQ(seen.neighbourTop, 30 - 19); // truncate(60 x 0.3333)
    EXPECT_EQ(seen.label, "Drop : 33.33%");
    EXPECT_DOUBLE_EQ(seen.wide, 0.0);
    EXPECT_EQ(seen.afterWide, "0.00");
    EXPECT_DOUBLE_EQ(seen.radio, 0.0);
    EXPECT_EQ(g_RepeatKind, REPEAT_KIND_SHIFT);
    EXPECT_EQ(RepeatManagementSubCommands[kMgmtDropShift].state, 0);
}

TEST_F(RepeatManagementTest, CancelPutsBackTheKindAndPercentsOfTheOpening) {
    Register({20, 30, 120, 90});
    // Set directly, so that the values at the opening differ from the defaults left by
    // ResetRegistration.
    g_RepeatKind = REPEAT_KIND_SHIFT;
    g_RegisteredShiftPercent = 25.0;
    RunInsideNextLoop([] {
        WindowHandle dialog = GetActiveWindow();
        TypeInto(dialog, 1152, "10");
        Command(dialog, 10061);
        TypeInto(dialog, 1153, "70");
        Command(dialog, 10062);
        Command(dialog, 10063);
        Command(dialog, IDCANCEL);
    });
    Press(kMgmtDropShift);
    EXPECT_EQ(g_RepeatKind, REPEAT_KIND_SHIFT);
    EXPECT_DOUBLE_EQ(g_RegisteredShiftPercent, 25.0);
    EXPECT_DOUBLE_EQ(g_RegisteredDropPercent, 50.0);
    // The table follows the restored values too: 25 percent of the 100 wide tile is 25, which
    // gives -5, whereas the abandoned 70 percent would give -50.
    EXPECT_EQ(g_RepeatNeighbourTable[2].left, 20 - 25);
}

// Moving the clicked corner to the centre shifts the content by (49, 39), and what leaves one side
// enters at the other. In the drop cases the tile is 80 high at 50 percent, so the copy on the
// left starts at y = 160: the pixel shown at (248, 238) comes from (199, 199), which is 39 rows
// into that copy and so (299, 239) in the tile.
TEST_F(RepeatManagementTest, ShiftOriginMovesTheClickedPointToTheTilesCentre) {
    struct OriginCase {
        int32_t kind;
        Rect tile;
        Point click;
        Point to, from; // the pixel at `to` shows what was at `from`
    };
    const OriginCase cases[] = {
        {REPEAT_KIND_NORMAL, {0, 0, 100, 80}, {0, 0}, {49, 39}, {0, 0}},
        {REPEAT_KIND_NORMAL, {0, 0, 100, 80}, {0, 0}, {48, 38}, {99, 79}},
        {REPEAT_KIND_DROP, {200, 200, 300, 280}, {200, 200}, {249, 239}, {200, 200}},
        {REPEAT_KIND_DROP, {200, 200, 300, 280}, {200, 200}, {248, 238}, {299, 239}},
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " to " << c.to.x);
        Register(c.tile);
        g_RepeatKind = c.kind;
        Press(kMgmtShiftOrigin);
        ASSERT_EQ(g_ToolProc, ShiftOriginProc);
        std::vector<uint8_t> before = ImageCopy();
        Click(c.click);
        EXPECT_EQ(At(c.to.x, c.to.y), At(before, c.from.x, c.from.y));
        Undo();
        EXPECT_EQ(ImageCopy(), before);
        // A second press of the sub-command ends Shift Origin and hands the tool back, so the next
        // case can start from Repeat Management.
        Press(kMgmtShiftOrigin);
        EXPECT_EQ(g_ToolProc, RepeatManagementProc);
    }
}

TEST_F(RepeatManagementTest, ShiftOriginIgnoresClicksOutsideTheTileAndTheCentreMovesNothing) {
    Register({10, 10, 50, 40});
    Press(kMgmtShiftOrigin);
    std::vector<uint8_t> before = ImageCopy();
    Click({60, 60});
    EXPECT_EQ(ImageCopy(), before);
    // For this 40 x 30 tile the centre is (10 + 19, 10 + 14), the smaller half of an even size, so
    // the offset is zero.
    Click({29, 24});
    EXPECT_EQ(ImageCopy(), before);
}

} // namespace
