/*
 * Runs the Smooth command and its panel. SmoothProc opens the panel only when there is a frame,
 * which a g_FrameRect.left of -1 denies, and otherwise ends the command at once. SmoothPanelProc
 * passes its messages to the spin field functions, which change g_SmoothLevel through s_LevelSpin;
 * Go then smooths the frame at that level.
 */
#include "transform/smooth_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "tools/pen_width_panel.h"
#include "tools/tool_protocol.h"
#include "transform/smooth_frame.h"
#include "transform/smooth_spin_field.h"

#include "platform/controls.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

namespace {

constexpr int kLevelField = 101, kGoButton = 102;
constexpr int kTextSmoothLevel = 158;

// readsField is 0, so an arrow steps from the stored level and replaces a number typed without
// Enter: with level 2 stored and 4 typed, up gives 3.
SpinField s_LevelSpin = {kLevelField,    155, 28, 39, kMinSmoothLevel, kMaxSmoothLevel,
                         &g_SmoothLevel, 103, 0,  0};

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

void Go() {
    // Group Colors shows this panel too: its frame may have gone since.
    if (g_FrameRect.left == -1) return WarnNoFrame();
    // The snapshot has to come first, because SmoothFrame saves its rows into this undo level and
    // averages from the undo copy.
    TakeUndoSnapshot(1);
    SmoothFrame();
    if (g_hDrawArea) RefreshImageRect(g_hDrawArea, g_FrameRect);
}

void OnCommand(WindowHandle panel, WPARAM wParam) {
    switch (LowWord(wParam)) {
    case IDOK:
        TakeSpinFieldText(panel, s_LevelSpin);
        return FocusDrawArea();
    case IDCANCEL:
        // Drops whatever was typed by showing the stored level again.
        ShowSpinValue(panel, s_LevelSpin);
        return FocusDrawArea();
    case kGoButton:
        if (HighWord(wParam) == BN_CLICKED) Go();
        return;
    }
}

} // namespace

LRESULT SmoothProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        if (g_FrameRect.left == -1) {
            WarnNoFrame();
            SendToMain(UM_COMMAND_END, 0, 0);
            return 0;
        }
        SendToolState(1, 3, LPARAM(SmoothPanelProc));
        return 0;
    case UM_COMMAND_END:
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT SmoothPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        // One character is enough for the field, as the levels run from 1 to 4.
        OpenSpinPanel(window, {130, 30, 1, 7, kGoButton}, s_LevelSpin);
        SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintSmoothPanel));
        return 0;
    case WM_COMMAND:
        OnCommand(window, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        SpinArrowDown(window, s_LevelSpin, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == s_LevelSpin.timerId) SpinArrowTimer(window, s_LevelSpin);
        return 0;
    case WM_LBUTTONUP:
        SpinArrowUp(window, s_LevelSpin);
        return 0;
    case UM_PANEL_CLOSE:
        // The panel may close with an arrow still held; this stops the timer and releases the
        // capture.
        SpinArrowUp(window, s_LevelSpin);
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourToolPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintSmoothPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom) {
    PaintSpinPanel(dc, left, top, kTextSmoothLevel, s_LevelSpin);
    ShowSpinValue(window, s_LevelSpin);
    // Takes the panel's area out of the clip region, so later drawing through this device context
    // leaves it alone.
    ExcludeClipRect(dc, left, top, right, bottom);
}
