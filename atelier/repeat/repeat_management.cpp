/*
 * Runs the command strip that registers a repeat tile from the current frame and then displays,
 * shifts, views or frames that tile. The tile is kept in g_RepeatPosition, where left == -1 means
 * none is registered; the commands other than Register test this first and back out with a
 * warning. Registering copies the frame, rebuilds the neighbour table and announces the change,
 * and RepeatManagementProc answers that message by showing the Repeated View. Button states live
 * in the command records, which the handlers write directly.
 */
#include "repeat/repeat_management.h"

#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"
#include "repeat/repeat_view.h"
#include "repeat/shift_origin.h"

#include "drawarea/draw_area.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/loop.h"
#include "platform/window.h"

// Slot 0 describes the tool itself and slots 1 to 6 its buttons, so the kMgmt constants index the
// table directly.
SubCommandTable<6> RepeatManagementSubCommands;

namespace {

CommandRecord& Button(int record) {
    return RepeatManagementSubCommands[record];
}

// The sub-commands other than Register need a registered tile.
int PositionMissing(int record) {
    if (g_RepeatPosition.left != -1) return 0;
    WarnUiText(180);
    // Released here because the callers return at once when this gives 1.
    Button(record).state = 0;
    return 1;
}

} // namespace

void ShowRepeatPositionDisplayState() {
    Button(kMgmtDisplay).state = g_RepeatPositionDisplayOn;
}

void AnnounceRepeatChanged() {
    SendToMain(UM_REPEAT_CHANGED, 0, 0);
}

void ShowRepeatedView() {
    if (g_RepeatPosition.left == -1) return WarnUiText(180);
    ShowRepeatedViewWindow(g_hDrawArea, 0);
}

LRESULT RepeatManagementProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        ShowRepeatPositionDisplayState();
        return 0;
    case UM_COMMAND_END:
        for (CommandRecord& r : RepeatManagementSubCommands)
            r.state = 0;
        // The loop has also cleared the Display button, which mirrors a lasting setting, so it is
        // set again from the flag.
        ShowRepeatPositionDisplayState();
        return 0;
    case UM_REPEAT_CHANGED:
        ShowRepeatedViewWindow(g_hDrawArea, 1);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DropRepeatRegistration() {
    g_RepeatPosition = {-1, 0, 0, 0};
    g_RepeatPositionDisplayOn = 0;
    // Kind -1 is no repeat kind, so this call only zeroes the table.
    BuildNeighbourTable(0, 0, 0, 0, -1, 0);
    ShowRepeatPositionDisplayState();
    // The view's tile takes over the cleared position, left -1, before the window goes.
    g_RepeatViewTile = g_RepeatPosition;
    g_ViewPieces.count = 0;
    g_SavedViewPieces.count = 0;
    if (!g_hRepeatArea) return;
    DestroyWindow(g_hRepeatArea);
    // With the handle cleared, a second call stops at the test above instead of destroying the
    // window twice.
    g_hRepeatArea = nullptr;
}

void RegisterRepeatCmd() {
    // Released before the frame test, so a refused registration leaves the button up as well.
    Button(kMgmtRegister).state = 0;
    if (g_FrameRect.left == -1) return WarnNoFrame();
    g_RepeatPosition = g_FrameRect;
    // Reads g_RepeatPosition, so it has to follow the assignment, and it precedes the announcement
    // so that receivers find the new table.
    BuildRegisteredNeighbours();
    AnnounceRepeatChanged();
    g_RepeatPositionDisplayOn = 1;
    ShowRepeatPositionDisplayState();
    RedrawViewInPlace();
}

void RepeatPositionOnOffCmd() {
    if (PositionMissing(kMgmtDisplay)) return;
    g_RepeatPositionDisplayOn = !g_RepeatPositionDisplayOn;
    ShowRepeatPositionDisplayState();
    RedrawViewInPlace();
}

void RepeatManagementHalfDropCmd() {
    if (PositionMissing(kMgmtDropShift)) return;
    RunRegisterDropShiftDialog();
    Button(kMgmtDropShift).state = 0;
}

void RepeatViewCmd() {
    if (PositionMissing(kMgmtView)) return;
    ShowRepeatedViewWindow(g_hDrawArea, 0);
    Button(kMgmtView).state = 0;
}

void ShiftOriginCmd() {
    if (PositionMissing(kMgmtShiftOrigin)) return;
    // The end releases every button of the strip, so the state is read before it.
    CommandRecord& toggle = Button(kMgmtShiftOrigin);
    int32_t on = !toggle.state;
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    toggle.state = on;
    // The procedure is swapped between the End and the Start message. A first press turns state 0
    // into 1 and installs ShiftOriginProc; the next turns it back to 0 and returns to
    // RepeatManagementProc.
    g_ToolProc = toggle.state ? ShiftOriginProc : RepeatManagementProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 1, 0);
}

void FrameRepeatPositionCmd() {
    if (PositionMissing(kMgmtFramePosition)) return;
    TakeUndoSnapshot(2);
    const Rect& f = g_FrameRect;
    // f refers to the live frame, so its old border marks are cleared before SetFrameRect replaces
    // the corners.
    if (f.left != -1) ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    const Rect& p = g_RepeatPosition;
    SetFrameRect(p.left, p.top, p.right, p.bottom);
    MarkFrameBorder(p.left, p.top, p.right, p.bottom);
    // The frame now covers the tile's rectangle; the tile's own display goes off before the
    // redraw.
    g_RepeatPositionDisplayOn = 0;
    ShowRepeatPositionDisplayState();
    RedrawViewInPlace();
    Button(kMgmtFramePosition).state = 0;
}

void FillRepeatManagementSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 829, 647, "RepeatManagement", "RepeatManagement", kKindImmediate, 0, 0,
                     0, ToolAction(RepeatManagementProc));
    SetCommandRecord(&t[kMgmtRegister], 1099, 651, "RegisterRepeat", "RegisterRepeat",
                     kKindImmediate, 0, 0, 0, HandlerAction(RegisterRepeatCmd));
    SetCommandRecord(&t[kMgmtDisplay], 832, 653, "RepeatPositionOnOff", "RepeatPositionOnOff",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(RepeatPositionOnOffCmd));
    SetCommandRecord(&t[kMgmtDropShift], 833, 655, "HalfDrop", "HalfDrop", kKindImmediate, 0, 0, 0,
                     HandlerAction(RepeatManagementHalfDropCmd));
    SetCommandRecord(&t[kMgmtView], 858, 657, "RepeatView", "RepeatView", kKindImmediate, 0, 0, 0,
                     HandlerAction(RepeatViewCmd));
    SetCommandRecord(&t[kMgmtShiftOrigin], 810, 555, "ShiftOrigin", "ShiftOrigin",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ShiftOriginCmd));
    SetCommandRecord(&t[kMgmtFramePosition], 836, 662, "FrameRepeatPosition", "FrameRepeatPosition",
                     kKindImmediate, 0, 0, 0, HandlerAction(FrameRepeatPositionCmd));
}

void FillRepeatManagementRecord(CommandRecord* record) {
    FillRepeatManagementSubCommands(RepeatManagementSubCommands);
    SetCommandRecord(record, 829, 647, "RepeatManagement", "RepeatManagement", kKindTool, 0, 6, 0,
                     TableAction(RepeatManagementSubCommands));
}
