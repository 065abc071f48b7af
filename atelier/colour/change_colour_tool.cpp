/*
 * Runs the two modes of a colour change as tool procedures that step through g_ToolState. In the
 * single mode, state 1 takes the from-colour and state 2 the to-colour, whose click applies the
 * change and ends the command. In the multi mode, states 1 and 2 set the two corners of rectangles
 * whose colours go to the selection window, and state 3 takes the one target for the group.
 * Hovering updates the shown colours, while a click commits. The toggle command ends one mode
 * before it starts the other, so each cleans up its own window.
 */
#include "colour/change_colour_tool.h"

#include "colour/change_colour.h"
#include "colour/change_colour_preview.h"
#include "colour/colour_panels.h"
#include "colour/colour_precision.h"
#include "colour/colour_selection_window.h"
#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/refresh.h"
#include "drawarea/rubber_band.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

WindowHandle g_hColourSetDialog = nullptr;
Point g_SelAnchor = {0, 0};
Point g_SelCorner = {0, 0};
SubCommandTable<2> ChgClrSubCommands;

namespace {

constexpr int kBackStepRecord = 1, kMultiToSingleRecord = 2;
constexpr int kTitleChange = 11, kLabelFrom = 12, kLabelTo = 13, kTitleChangeTo = 14;

// lParam carries a pointer to the colour, not the colour itself, so the sender must keep it valid
// during the call.
uint32_t Picked(LPARAM lParam) {
    return *reinterpret_cast<const uint32_t*>(lParam);
}

// Sets a colour, answering whether it changed; a point outside the image keeps it.
bool TakeColour(uint32_t* colour, uint32_t picked) {
    if (picked == kInvalidColour || picked == *colour) return false;
    *colour = picked;
    return true;
}

void UpdatePreview() {
    if (!g_hChangePreview) return;
    InvalidateRect(g_hChangePreview, nullptr, false);
    UpdateWindow(g_hChangePreview);
}

// The order matters: the snapshot comes before the replacement that fills g_UndoRowSpans, and the
// refresh follows it to show the new pixels.
void ApplySingleChange() {
    SendToMain(UM_PANEL_UPDATE, 0, 0);
    TakeUndoSnapshot(1);
    ReplaceColourInFrame(g_UndoRowSpans);
    RefreshImageRect(g_hDrawArea, g_FrameRect);
    SendToMain(UM_COMMAND_END, 0, 0);
}

// A left edge of -1 means no frame. The command is ended here, so the caller just returns when
// this gives 1.
int RefuseWithoutFrame() {
    if (g_FrameRect.left != -1) return 0;
    WarnNoFrame();
    SendToMain(UM_COMMAND_END, 0, 0);
    return 1;
}

// Clearing the toggle keeps its record in step when the single mode is started directly. Both
// colours go back to -1 before the preview window is created, so its first paint shows the framed
// pixels unchanged.
LRESULT SingleStart() {
    if (RefuseWithoutFrame()) return 0;
    ChgClrSubCommands[kMultiToSingleRecord].state = 0;
    g_ChangeFromColour = g_ChangeToColour = uint32_t(-1);
    g_hChangePreview = RegisterChangeSingleToSingleClass();
    SendToMain(UM_TOOL_STATE, MakeLParam(1, 3), LPARAM(ChangeColourPanelProc));
    return 0;
}

// A from- or to-colour offered by a hover, a move or a click.
void OfferSingleColour(uint32_t colour, bool click) {
    if (g_ToolState == 1) {
        // A click skips this update because the one below covers it, even when a hover had already
        // taken the colour.
        if (TakeColour(&g_ChangeFromColour, colour) && !click) SendToMain(UM_PANEL_UPDATE, 0, 0);
        if (!click || colour == kInvalidColour) return;
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        SendToMain(UM_TOOL_STATE, MakeLParam(2, 2), 0);
        return;
    }
    if (g_ToolState != 2) return;
    if (!click) {
        if (!TakeColour(&g_ChangeToColour, colour)) return;
        UpdatePreview();
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        return;
    }
    if (colour == kInvalidColour) return;
    // Assigned without TakeColour: a hover may have stored this colour already, and an unchanged
    // colour must still be applied.
    g_ChangeToColour = colour;
    ApplySingleChange();
}

// This reads the same anchor and corner as the drawing, so it must run before either of them
// changes.
void EraseOutline() {
    EraseImageRectOutline(g_hDrawArea, g_SelAnchor.x, g_SelAnchor.y, g_SelCorner.x, g_SelCorner.y);
}
void DrawOutline() {
    OutlineImageRect(g_hDrawArea, g_SelAnchor.x, g_SelAnchor.y, g_SelCorner.x, g_SelCorner.y);
}

// The frame is copied into g_BackupRect, so that MultiEnd restores and clears the same area that
// was saved here. State 1 is entered after the backup is made and the selection window has been
// asked for.
LRESULT MultiStart() {
    if (RefuseWithoutFrame()) return 0;
    g_BackupRect = g_FrameRect;
    g_MarkInsideFrameOnly = 1;
    BackupImageRect(g_BackupRect.left, g_BackupRect.top, g_BackupRect.right, g_BackupRect.bottom);
    g_ChangeTargetColour = uint32_t(-1);
    g_hColourSetDialog = RegisterMultiToSingleClass(g_hMainWindow);
    SendToMain(UM_TOOL_STATE, MakeLParam(1, 3), LPARAM(ColourToChangeToPanelProc));
    return 0;
}

LRESULT MultiEnd() {
    const Rect& r = g_BackupRect;
    if (g_ToolState == 2) EraseOutline();
    // State 3 is left out because ApplyMultiChange ends the command from there, and a restore
    // would overwrite the pixels just replaced.
    if (g_ToolState == 1 || g_ToolState == 2) RestoreImageRect(r.left, r.top, r.right, r.bottom);
    ClearMaskFlagBits(r.left, r.top, r.right, r.bottom);
    if (g_hColourSetDialog) DestroyWindow(g_hColourSetDialog);
    g_hColourSetDialog = nullptr;
    return 0;
}

void MultiClick(WindowHandle window, LPARAM lParam) {
    Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
    if (g_ToolState == 1) {
        g_SelAnchor = g_SelCorner = p;
        SendToMain(UM_TOOL_STATE, MakeLParam(2, 2), 0);
    } else if (g_ToolState == 2) {
        // The rectangle runs to the corner of the last mouse move, as the outline showed it, and
        // the outline is erased before the colours are collected. State 1 then waits for another
        // rectangle.
        EraseOutline();
        AddImageRectToColourSet(g_hColourSetDialog, g_SelAnchor, g_SelCorner);
        SendToMain(UM_TOOL_STATE, MakeLParam(1, 2), 0);
    }
}

void ApplyMultiChange(uint32_t colour) {
    if (colour == kInvalidColour) return;
    g_ChangeTargetColour = colour;
    SendToMain(UM_PANEL_UPDATE, 0, 0);
    ReplaceMarkedPixels(g_UndoRowSpans);
    RefreshImageRect(g_hDrawArea, g_FrameRect);
    SendToMain(UM_COMMAND_END, 0, 0);
}

// Both later states fall back to state 1: from 2 the open outline is erased, from 3 the selection
// window is told. In state 1 there is nothing to step back from.
void MultiBackStep() {
    if (g_ToolState == 2) EraseOutline();
    if (g_ToolState == 3) SendMessage(g_hColourSetDialog, UM_TOOL_STATE, 0, 0);
    if (g_ToolState != 2 && g_ToolState != 3) return;
    SendToMain(UM_TOOL_STATE, MakeLParam(1, 2), 0);
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

} // namespace

uint32_t ColourUnderCursor(WindowHandle window, LPARAM lParam) {
    Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
    return GetImagePixelColour(p.x, p.y);
}

LRESULT ChgClrProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        return SingleStart();
    case WM_MOUSEMOVE:
        return OfferSingleColour(ColourUnderCursor(window, lParam), false), 0;
    case UM_COLOUR_HOVER:
        return OfferSingleColour(Picked(lParam), false), 0;
    case WM_LBUTTONDOWN:
        return OfferSingleColour(ColourUnderCursor(window, lParam), true), 0;
    case UM_COLOUR_PICKED:
        return OfferSingleColour(Picked(lParam), true), 0;
    case UM_TOOL_BACKSTEP:
        if (g_ToolState != 2) return 0;
        g_ChangeToColour = uint32_t(-1);
        SendToMain(UM_TOOL_STATE, MakeLParam(1, 2), 0);
        SendToMain(UM_PANEL_UPDATE, 0, 0);
        return 0;
    case UM_COMMAND_END:
        if (g_hChangePreview) DestroyWindow(g_hChangePreview);
        g_hChangePreview = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT MultiToSingleChangeProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        return MultiStart();
    case WM_LBUTTONDOWN:
        if (g_ToolState == 3) return ApplyMultiChange(ColourUnderCursor(window, lParam)), 0;
        return MultiClick(window, lParam), 0;
    case UM_COLOUR_PICKED:
        // In state 1 a picked colour is passed on to the selection window; in state 2 it is
        // ignored, as a rectangle is still open.
        if (g_ToolState == 1) SendMessage(g_hColourSetDialog, UM_COLOUR_PICKED, 1, lParam);
        if (g_ToolState == 3) ApplyMultiChange(Picked(lParam));
        return 0;
    case WM_MOUSEMOVE:
        // With the right button held the outline stays off: WM_RBUTTONDOWN erased it, and
        // WM_RBUTTONUP draws it again with its corner at the point of release.
        if (g_ToolState == 2 && wParam != MK_RBUTTON) {
            EraseOutline();
            g_SelCorner = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
            DrawOutline();
        }
        if (g_ToolState == 3 &&
            TakeColour(&g_ChangeTargetColour, ColourUnderCursor(window, lParam)))
            SendToMain(UM_PANEL_UPDATE, 0, 0);
        return 0;
    case UM_COLOUR_HOVER:
        if (g_ToolState == 3 && TakeColour(&g_ChangeTargetColour, Picked(lParam)))
            SendToMain(UM_PANEL_UPDATE, 0, 0);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == 2) EraseOutline();
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState != 2) return 0;
        g_SelCorner = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
        DrawOutline();
        return 0;
    case UM_COLOURSET_DONE:
        if (g_ToolState == 2) EraseOutline();
        SendToMain(UM_TOOL_STATE, MakeLParam(3, 2), 0);
        return 0;
    case UM_COLOURSET_ADD_MORE:
        SendToMain(UM_TOOL_STATE, MakeLParam(1, 2), 0);
        return 0;
    case UM_TOOL_BACKSTEP:
        return MultiBackStep(), 0;
    case UM_COMMAND_END:
        return MultiEnd();
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void ChgClrBackLastStepCmd() {
    ChgClrSubCommands[kBackStepRecord].state = 0;
    SendToMain(UM_TOOL_BACKSTEP, 0, 0);
}

void ChgClrMultiToSingleCmd() {
    // The end message goes out while g_ToolProc still names the old mode, which then closes its
    // own window; swapping first would leave that clean-up to the wrong procedure.
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    CommandRecord& toggle = ChgClrSubCommands[kMultiToSingleRecord];
    toggle.state = !toggle.state;
    g_ToolProc = toggle.state ? MultiToSingleChangeProc : ChgClrProc;
    SendMessage(g_hDrawArea, UM_COMMAND_START, 0, 0);
}

LRESULT ChangeColourPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return ColourPanelProc(window, message, wParam, lParam, PaintChangeColourPanel);
}

LRESULT ColourToChangeToPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    return ColourPanelProc(window, message, wParam, lParam, PaintColourToChangeToPanel);
}

void PaintChangeColourPanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintTwoColourPanel(dc, {left, top, right, bottom}, kTitleChange, kLabelFrom, kLabelTo,
                        g_ChangeFromColour, g_ChangeToColour);
}

// In states 1 and 2 the group is still being collected, so no target is shown.
void PaintColourToChangeToPanel(WindowHandle, DcHandle dc, int left, int top, int right,
                                int bottom) {
    // The Colour Pen goes on painting in states 4 and 5 with the target shown.
    if (g_ToolState < 3) return;
    PaintOneColourPanel(dc, {left, top, right, bottom}, kTitleChangeTo, g_ChangeTargetColour);
}

// Records go to indexes 1 and 2, the same constants the two commands use to reach their state.
void FillChgClrSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[kBackStepRecord], 1115, 1111, "BACKSTEP", "BACKSTEP", kKindImmediate, 0, 0,
                     0, HandlerAction(ChgClrBackLastStepCmd));
    SetCommandRecord(&t[kMultiToSingleRecord], 760, 304, "MultiToSingle", "MultiToSingle",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ChgClrMultiToSingleCmd));
}
