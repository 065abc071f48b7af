/*
 * Lets the user collect colours by drawing rectangles over the image, then opens the panel to
 * change the pixels marked from them. State 1 waits for a rectangle's first corner, state 2 tracks
 * the second, and state 3 has the panel open. The framed area is backed up at the start; that copy
 * is put back before the panel measures its mean, when gray tone is switched off with the panel
 * open, and when the tool ends during collecting. The selection dialog is hidden, not destroyed,
 * while the panel is open, so more colours can be added later.
 */
#include "colour/colour_precision.h"
#include "colour/colour_selection_window.h"
#include "colour/tonal_change.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/rubber_band.h"
#include "drawarea/view_geometry.h"
#include "fill/colour_set.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_painters.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/window.h"

WindowHandle g_hTonalDialog = nullptr;
int32_t g_TonalDialogState = 1;
Point g_TonalAnchor = {0, 0};
Point g_TonalCorner = {0, 0};
SubCommandTable<1> TonalChangeSubCommands;

namespace {

constexpr int kGrayToneRecord = 1;
// Has to stay equal to kRestore in the panel, since undo is sent there as this command.
constexpr int kPanelRestore = 108;

void EraseOutline() {
    EraseImageRectOutline(g_hDrawArea, g_TonalAnchor.x, g_TonalAnchor.y, g_TonalCorner.x,
                          g_TonalCorner.y);
}

LRESULT Start() {
    // A left edge of -1 stands for no frame; the command then ends itself before anything is
    // backed up or created.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    }
    // Set before the dialog is created, because its WM_CREATE handler already reads this
    // rectangle.
    g_BackupRect = g_FrameRect;
    g_MarkInsideFrameOnly = 1;
    BackupImageRect(g_BackupRect.left, g_BackupRect.top, g_BackupRect.right, g_BackupRect.bottom);
    ComputeTonalLayout();
    g_hTonalDialog = RegisterTonalDialogClass(g_hMainWindow);
    g_GrayToneOn = 0;
    TonalChangeSubCommands[kGrayToneRecord].state = 0;
    SendToMain(UM_TOOL_STATE, MakeLParam(1, 1), 0);
    return 0;
}

LRESULT End() {
    const Rect& r = g_BackupRect;
    // States 1 and 2 put the original pixels back. In state 3 the image is left as it is, so the
    // colours applied from the panel are the tool's result.
    if (g_ToolState == 1 || g_ToolState == 2) RestoreImageRect(r.left, r.top, r.right, r.bottom);
    ClearMaskFlagBits(r.left, r.top, r.right, r.bottom);
    if (g_hTonalPanel) DestroyWindow(g_hTonalPanel);
    if (g_hTonalDialog) DestroyWindow(g_hTonalDialog);
    // GrayToneCmd and the undo handler test g_hTonalPanel, so a stale handle must not remain.
    g_hTonalPanel = g_hTonalDialog = nullptr;
    return 0;
}

void Click(WindowHandle window, LPARAM lParam) {
    Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
    if (g_ToolState == 1) {
        g_TonalAnchor = g_TonalCorner = p;
        SendToMain(UM_TOOL_STATE, MakeLParam(2, 2), 0);
    } else if (g_ToolState == 2) {
        // The outline has to go before the colours are collected and while the corner still
        // matches what was drawn. The rectangle ends at the corner last tracked by the mouse.
        EraseOutline();
        AddImageRectToColourSet(g_hTonalDialog, g_TonalAnchor, g_TonalCorner);
        SendToMain(UM_TOOL_STATE, MakeLParam(1, 2), 0);
    }
}

// The order matters: creating the panel averages the marked pixels of the image, so the marks have
// to be set and the backed-up colours restored before that.
void Enough(WindowHandle window) {
    const Rect& r = g_BackupRect;
    MarkColourSetPixels(1);
    ShowWindow(window, SW_HIDE);
    RestoreImageRect(r.left, r.top, r.right, r.bottom);
    g_hTonalPanel = RegisterTonalClass();
    SendToMain(UM_TOOL_STATE, MakeLParam(3, 2), 0);
}

} // namespace

LRESULT TonalChangeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        return Start();
    case WM_LBUTTONDOWN:
        return Click(window, lParam), 0;
    case WM_MOUSEMOVE:
        // While only the right button is held, the corner stays put and no outline is drawn;
        // WM_RBUTTONDOWN has erased it and WM_RBUTTONUP draws it again at the new position.
        if (g_ToolState != 2 || wParam == MK_RBUTTON) return 0;
        EraseOutline();
        g_TonalCorner = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
        OutlineImageRect(window, g_TonalAnchor.x, g_TonalAnchor.y, g_TonalCorner.x,
                         g_TonalCorner.y);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_ToolState == 2) EraseOutline();
        return 0;
    case WM_RBUTTONUP:
        if (g_ToolState != 2) return 0;
        g_TonalCorner = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
        OutlineImageRect(window, g_TonalAnchor.x, g_TonalAnchor.y, g_TonalCorner.x,
                         g_TonalCorner.y);
        return 0;
    case UM_UNDO:
        // The tool's own undo: back to the mean colour; the Drawing Area's does not run.
        if (g_ToolState == 3 && g_hTonalPanel)
            SendMessage(g_hTonalPanel, WM_COMMAND, kPanelRestore, 0);
        return -1;
    case UM_COMMAND_END:
        return End();
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Before the panel is open this only flips the flag, which the panel picks up on creation. With
// the panel open, both directions start again from the original pixels, so an applied change is
// dropped. The mean comes after the pixels are rewritten and before the panel is set to it.
void GrayToneCmd() {
    CommandRecord& record = TonalChangeSubCommands[kGrayToneRecord];
    record.state = !record.state;
    g_GrayToneOn = record.state;
    if (g_ToolState != 3 || !g_hTonalPanel) return;
    const Rect& r = g_BackupRect;
    if (g_GrayToneOn)
        MakeMarkedGrayTone();
    else
        RestoreImageRect(r.left, r.top, r.right, r.bottom);
    ComputeMarkedMeanColour();
    SetTonalPanelToMean(g_hTonalPanel);
    RedrawViewInPlace();
}

// Creates the dialog as well as registering its class; a class that already exists is reused on
// later starts.
WindowHandle RegisterTonalDialogClass(WindowHandle ownerWindow) {
    WindowClass cls;
    cls.name = "TonalDialog";
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.proc = TonalDialogWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    cls.background = kUiBackground;
    WindowClass existing;
    if (!GetWindowClassInfo(cls.name, &existing)) RegisterWindowClass(cls);
    return WindowHandle(SendMessage(ownerWindow, UM_CREATE_AREA_WINDOW, 0, LPARAM(&cls)));
}

LRESULT TonalDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    const SelectionControls& ids = kTonalControls;
    int handled = 0;
    // The shared selection code sees each message first, and the cases below run only for what it
    // leaves unhandled.
    LRESULT answer = SelectionWindowCommon(window, ids, message, wParam, &handled);
    if (handled) return answer;
    switch (message) {
    case WM_CREATE: {
        CreateSelectionControls(window, ids);
        g_TonalDialogState = 1;
        const Rect& r = g_BackupRect;
        PreviewColourPrecision(r.left, r.top, r.right, r.bottom, 0);
        return 0;
    }
    case WM_DESTROY:
        SendToMain(UM_SET_TOOL_CURSOR, 0, 0);
        // The collected colours last as long as this window, which is why Enough hides it.
        FreeSelectionWindowSets();
        return 0;
    case WM_COMMAND:
        if (LowWord(wParam) == ids.enough) Enough(window);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_TonalDialogState == 1) ClickSelectionSwatch(window, lParam);
        return 0;
    case UM_COLOUR_PICKED:
        // Here lParam points to the picked colour. Picking a colour twice sets the same bit again
        // and changes nothing.
        SetSetBit(ColourSetKey(*reinterpret_cast<const uint32_t*>(lParam)), g_ColourSetBits);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void FillTonalChangeSubCommands(CommandRecord* t) {
    // Uses the same record index as Start and GrayToneCmd, which read and write its state.
    SetCommandRecord(&t[kGrayToneRecord], 1073, 617, "GRAYTONE", "GRAYTONE", kKindSelfToggling, 0,
                     0, 0, HandlerAction(GrayToneCmd));
}
