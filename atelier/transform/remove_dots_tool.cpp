/*
 * Runs a one-shot dot clean, set up from three toggles and a panel with one number. RemoveDotsProc
 * checks that a frame exists, resets the toggles and passes the panel procedure along with the
 * tool state; that procedure feeds edit, button, mouse and timer messages to the threshold's spin
 * field. Go takes the typed number, then the undo snapshot, runs one of three passes and ends the
 * command.
 */
#include "transform/remove_dots_tool.h"

#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "tools/pen_width_panel.h"
#include "tools/tool_protocol.h"
#include "transform/remove_dots_passes.h"
#include "transform/smooth_spin_field.h"

#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

SubCommandTable<3> RemoveDotsSubCommands;

namespace {

constexpr int kThresholdField = 101, kGoButton = 102;
constexpr int kTextNumberOfDots = 151;

SpinField s_ThresholdSpin = {kThresholdField,  165, 28, 39, kMinDotsThreshold, kMaxDotsThreshold,
                             &g_DotsThreshold, 100, 1,  0};

// Answers a reference, so the command handlers can flip an option in place with ^=.
int32_t& OptionState(int record) {
    return RemoveDotsSubCommands[record].state;
}

void Go(WindowHandle panel) {
    // The edit field may still hold text that was not taken on a focus change, and the passes
    // below read g_DotsThreshold, so the text is taken first.
    TakeSpinFieldText(panel, s_ThresholdSpin);
    // Must come before the passes, which change the picture that undo has to give back.
    TakeUndoSnapshot(1);
    if (OptionState(kHorizontalCleanRecord)) {
        CleanDotsHorizontally(g_DotsThreshold);
    } else if (OptionState(kVerticalCleanRecord)) {
        CleanDotsVertically(g_DotsThreshold);
    } else {
        // Reached only with both direction options at 0; the diagonal option has no effect on the
        // other two passes.
        RemoveScatteredDots(g_DotsThreshold, OptionState(kIgnoreDiagonalsRecord));
    }
    RedrawViewInPlace();
    SendToMain(UM_COMMAND_END, 0, 0);
}

void OnCommand(WindowHandle panel, WPARAM wParam) {
    int id = LowWord(wParam), notification = HighWord(wParam);
    if (id == kThresholdField && notification == EN_KILLFOCUS)
        TakeSpinFieldText(panel, s_ThresholdSpin);
    if (id == kGoButton && notification == BN_CLICKED) Go(panel);
}

} // namespace

LRESULT RemoveDotsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        if (g_FrameRect.left == -1) {
            WarnNoFrame();
            SendToMain(UM_COMMAND_END, 0, 0);
            return 0;
        }
        // Set on each start, so the strip opens as 1, 0, 0 whatever the last run left. The
        // threshold is not reset here.
        OptionState(kIgnoreDiagonalsRecord) = 1;
        OptionState(kHorizontalCleanRecord) = 0;
        OptionState(kVerticalCleanRecord) = 0;
        SendToolState(1, 3, LPARAM(RemoveDotsPanelProc));
        return 0;
    case UM_COMMAND_END:
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT RemoveDotsPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenSpinPanel(window, {140, 30, 2, 20, kGoButton}, s_ThresholdSpin);
        SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintRemoveDotsPanel));
        return 0;
    case WM_COMMAND:
        OnCommand(window, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        SpinArrowDown(window, s_ThresholdSpin, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == s_ThresholdSpin.timerId) SpinArrowTimer(window, s_ThresholdSpin);
        return 0;
    case WM_LBUTTONUP:
    case UM_PANEL_CLOSE:
        // Closing the panel takes the same path as letting the button go, so an arrow still held
        // at that moment is released too.
        SpinArrowUp(window, s_ThresholdSpin);
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourToolPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintRemoveDotsPanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintSpinPanel(dc, left, top, kTextNumberOfDots, s_ThresholdSpin);
    // Excluded only after the painting: from here on, drawing through this dc leaves the rectangle
    // alone, and that would include the panel's own drawing.
    ExcludeClipRect(dc, left, top, right, bottom);
}

void IgnoreDiagonalsCmd() {
    OptionState(kIgnoreDiagonalsRecord) ^= 1;
}

void HorizontalCleanCmd() {
    // Turning one direction on turns the other off; turning it off leaves both at 0, which makes
    // Go remove scattered dots instead.
    if ((OptionState(kHorizontalCleanRecord) ^= 1)) OptionState(kVerticalCleanRecord) = 0;
}

void VerticalCleanCmd() {
    if ((OptionState(kVerticalCleanRecord) ^= 1)) OptionState(kHorizontalCleanRecord) = 0;
}

void FillRemoveDotsSubCommands(CommandRecord* t) {
    // Records count from 1, so t[0] is not filled here.
    SetCommandRecord(&t[kIgnoreDiagonalsRecord], 793, 670, "IgnoreDiagonals", "IgnoreDiagonals",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(IgnoreDiagonalsCmd));
    SetCommandRecord(&t[kHorizontalCleanRecord], 800, 671, "HorizontalClean", "HorizontalClean",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(HorizontalCleanCmd));
    SetCommandRecord(&t[kVerticalCleanRecord], 802, 672, "VerticalClean", "VerticalClean",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(VerticalCleanCmd));
}
