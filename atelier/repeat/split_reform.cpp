/*
 * Runs the split tool. A start message picks the split frame, switches the overlay to outline it
 * and builds its neighbour table; a step command then moves the tile's content, remembers the
 * frame and sends the end command. SplitProc takes the start and end messages, while the strip's
 * handlers work on the same globals, chiefly g_SplitFrame, g_RepeatPosition and g_RepeatKind. The
 * neighbour table depends on the split frame and the repeat kind together, so a handler that
 * changes either one also has the table built again.
 */
#include "repeat/split_reform.h"

#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"
#include "repeat/repeat_tool.h"
#include "repeat/shift_origin.h"

#include "drawarea/draw_area.h"
#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "tools/tool_protocol.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/messages.h"
#include "platform/window.h"

Rect g_SplitFrame = {-1, 0, 0, 0};
Rect g_LastSplitFrame = {-1, 0, 0, 0};
// Non-zero while Start may still ask whether to register the frame. OK in the dialog clears it;
// Cancel clears it only when the box is ticked.
int32_t g_AskRegisterBeforeSplit = 1;
int32_t g_SplitDropShiftValue = 0;
double g_SplitShownPercent = 50.0;
int32_t g_SplitSavedOverlayMode = 1;
// Start copies the outline colour again, so a colour changed since program start is picked up.
Colour g_SplitFrameColour = g_RepeatOutlineColour;
SubCommandTable<7> SplitSubCommands;

namespace {

constexpr int kAskTemplate = 118;
constexpr int kDoNotAskBox = 1040;

CommandRecord& Button(int record) {
    return SplitSubCommands[record];
}

// Both states are derived from g_RepeatKind, so at most one toggle is down, and neither is for the
// normal kind.
void ShowKindToggles() {
    Button(kSplitShift).state = g_RepeatKind == REPEAT_KIND_SHIFT;
    Button(kSplitDrop).state = g_RepeatKind == REPEAT_KIND_DROP;
}

// Mode 8 outlines the split frame in the Drawing Area.
void ShowSplitFrame() {
    g_OverlayRect = g_SplitFrame;
    RedrawViewInPlace();
}

// A registered position takes precedence over the current frame. Otherwise the split frame is the
// current frame whatever the dialog answers; the answer only decides whether that frame is
// registered too.
void ChooseSplitFrame() {
    if (g_RepeatPosition.left != -1) {
        g_SplitFrame = g_RepeatPosition;
        return;
    }
    g_SplitFrame = g_FrameRect;
    if (!g_AskRegisterBeforeSplit) return;
    if (RunModalDialog(g_hLanguageModule, kAskTemplate, g_hDrawArea, RegisterRepeatPositionDlgProc,
                       0) == 1)
        g_RepeatPosition = g_FrameRect;
}

void Start() {
    ShowKindToggles();
    ChooseSplitFrame();
    // Has to be read before the mode becomes 8, or End would bring back the split outline instead
    // of the earlier mode.
    g_SplitSavedOverlayMode = g_OverlayMode;
    g_SplitFrameColour = g_RepeatOutlineColour;
    g_OverlayColour = g_SplitFrameColour;
    g_OverlayMode = 8;
    RebuildSplitNeighbours();
    ShowSplitFrame();
    SendToolState(1, 3, LPARAM(SplitPanelProc));
}

// Releases positions 1 to 5 only. The shift and drop toggles at 6 and 7 mirror the repeat kind,
// which outlasts the tool.
void End() {
    for (int k = kSplitHorizontal; k <= kSplitRegister; ++k)
        Button(k).state = 0;
    g_OverlayMode = g_SplitSavedOverlayMode;
    RedrawViewInPlace();
}

// A refused step leaves g_LastSplitFrame as it was, so Last Frame returns to a frame that was
// really split. The end command goes out in both cases.
void RunStep(void (*step)()) {
    if (g_SplitFrame.left == -1) {
        WarnNoFrame();
    } else {
        step();
        g_LastSplitFrame = g_SplitFrame;
    }
    SendToMain(UM_COMMAND_END, 0, 0);
}

} // namespace

// Switching a toggle off gives the normal kind, not the other toggle's. With drop on, pressing
// shift selects shift and releases drop; pressing shift again leaves both up.
void ToggleRepeatKind(CommandRecord* strip, int record, int other, int32_t kind) {
    CommandRecord& toggle = strip[record];
    toggle.state = !toggle.state;
    g_RepeatKind = toggle.state ? kind : REPEAT_KIND_NORMAL;
    if (toggle.state) strip[other].state = 0;
    NotifyRepeatArea();
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void RebuildSplitNeighbours() {
    const Rect& s = g_SplitFrame;
    if (s.left == -1) return;
    // The offset is an input of the table, so it is refreshed first.
    g_SplitDropShiftValue = RegisteredOffset(s.right - s.left, s.bottom - s.top);
    BuildNeighbourTable(s.left, s.top, s.right, s.bottom, g_RepeatKind, g_SplitDropShiftValue);
}

void SplitByHalfWidth() {
    // Integer division: a tile 101 columns wide moves by 50, so two steps make 100 and end one
    // column short of a full cycle.
    MoveTileContent(g_SplitFrame, (g_SplitFrame.right - g_SplitFrame.left) / 2, 0);
}

void SplitByHalfHeight() {
    MoveTileContent(g_SplitFrame, 0, (g_SplitFrame.bottom - g_SplitFrame.top) / 2);
}

void SplitFourSides() {
    const Rect& s = g_SplitFrame;
    MoveTileContent(s, (s.right - s.left) / 2, (s.bottom - s.top) / 2);
}

LRESULT SplitProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        Start();
        return 0;
    case UM_COMMAND_END:
        End();
        return 0;
    case UM_REPEAT_CHANGED:
        ShowKindToggles();
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t RegisterRepeatPositionDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                       LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) {
            // OK stops further questions without looking at the box; the result 1 tells
            // ChooseSplitFrame to register the frame.
            g_AskRegisterBeforeSplit = 0;
            EndDialog(dialog, 1);
        } else if (LowWord(wParam) == IDCANCEL) {
            int checked =
                SendDialogItemMessage(dialog, kDoNotAskBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
            g_AskRegisterBeforeSplit = !checked;
            EndDialog(dialog, 0);
        }
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), MakeColour(233, 233, 233));
        // The answer to a colour message is the background brush. A stock brush is not deleted by
        // its user.
        return intptr_t(GetStockObject(LTGRAY_BRUSH));
    }
    return 0;
}

void HorizontalSplitCmd() {
    RunStep(SplitByHalfWidth);
}

void VerticalSplitCmd() {
    RunStep(SplitByHalfHeight);
}

void FourSideSplitCmd() {
    RunStep(SplitFourSides);
}

void FrameLastSplit() {
    if (g_LastSplitFrame.left == -1) return WarnUiText(4);
    g_SplitFrame = g_LastSplitFrame;
    TakeUndoSnapshot(2);
    const Rect& f = g_FrameRect;
    // f refers to g_FrameRect itself, so the old border is cleared before SetFrameRect replaces
    // the rectangle.
    if (f.left != -1) ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    const Rect& s = g_SplitFrame;
    SetFrameRect(s.left, s.top, s.right, s.bottom);
    MarkFrameBorder(s.left, s.top, s.right, s.bottom);
    RebuildSplitNeighbours();
    ShowSplitFrame();
}

void RegisterSplitFrame() {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    g_RepeatPosition = g_SplitFrame = g_FrameRect;
    // The registration's table is the split frame's: one build serves both.
    BuildRegisteredNeighbours();
    g_SplitDropShiftValue = RegisteredOffset(g_SplitFrame.right - g_SplitFrame.left,
                                             g_SplitFrame.bottom - g_SplitFrame.top);
    SendToMain(UM_REPEAT_CHANGED, 0, 0);
    ShowSplitFrame();
}

void SplitLastSplitFrameCmd() {
    Button(kSplitLastFrame).state = 0;
    FrameLastSplit();
}

void SplitRegisterRepeatCmd() {
    Button(kSplitRegister).state = 0;
    RegisterSplitFrame();
}

void SplitHorizontalShiftCmd() {
    // The kind has to change first, because the rebuild reads g_RepeatKind.
    ToggleRepeatKind(SplitSubCommands, kSplitShift, kSplitDrop, REPEAT_KIND_SHIFT);
    RebuildSplitNeighbours();
}

void SplitHalfDropCmd() {
    ToggleRepeatKind(SplitSubCommands, kSplitDrop, kSplitShift, REPEAT_KIND_DROP);
    RebuildSplitNeighbours();
}

void FillSplitSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 889, 433, "SPLIT", "SPLIT", kKindImmediate, 0, 0, 0,
                     ToolAction(SplitProc));
    SetCommandRecord(&t[kSplitHorizontal], 1061, 604, "HORIZONTALSPLIT", "HORIZONTALSPLIT",
                     kKindImmediate, 0, 0, 0, HandlerAction(HorizontalSplitCmd));
    SetCommandRecord(&t[kSplitVertical], 1060, 605, "VERTICALSPLIT", "VERTICALSPLIT",
                     kKindImmediate, 0, 0, 0, HandlerAction(VerticalSplitCmd));
    SetCommandRecord(&t[kSplitFourSides], 1062, 606, "FOURSIDESPLIT", "FOURSIDESPLIT",
                     kKindImmediate, 0, 0, 0, HandlerAction(FourSideSplitCmd));
    SetCommandRecord(&t[kSplitLastFrame], 764, 0, "LastSplitFrame", "LastSplitFrame",
                     kKindImmediate, 0, 0, 0, HandlerAction(SplitLastSplitFrameCmd));
    SetCommandRecord(&t[kSplitRegister], 1099, 651, "RegisterRepeat", "RegisterRepeat",
                     kKindImmediate, 0, 0, 0, HandlerAction(SplitRegisterRepeatCmd));
    SetCommandRecord(&t[kSplitShift], 779, 0, "HorizontalShift", "HorizontalShift",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(SplitHorizontalShiftCmd));
    SetCommandRecord(&t[kSplitDrop], 780, 0, "HalfDrop", "HalfDrop", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(SplitHalfDropCmd));
}

void FillSplitRecord(CommandRecord* record) {
    FillSplitSubCommands(SplitSubCommands);
    SetCommandRecord(record, 889, 433, "SPLIT", "SPLIT", kKindTool, 0, 7, 0,
                     TableAction(SplitSubCommands));
}
