/*
 * Turns the woven design into a bitmap and puts it in the drawing. YarnToBitmapProc asks for the
 * repeat factors, renders the cloth into the floating image, leaves the cloth view and hands the
 * tool over to PlaceWeaveRepeatProc. That procedure passes mouse moves to the shared
 * floating-image tool until a click commits the cloth, or RepeatWeaveCmd fills the whole image
 * instead. Both finish through FinishPlacement. When the command ends, g_ToolState tells a
 * finished placement from an abandoned one, which returns to Weaving mode.
 */
#include "weave/weave_place.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "weave/weave_band_commands.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <cmath>
#include <cstdlib>

int32_t g_WeaveRepeatFactorH = 1;
int32_t g_WeaveRepeatFactorV = 1;
// Row 0 is the command itself and row 1 its one sub-command, hence the index 1 in RepeatWeaveCmd.
SubCommandTable<1> g_PlaceWeaveSubCommands = {
    {1081, 0, nullptr, {}, "YARNTOBITMAP", "YARNTOBITMAP", kKindImmediate, 0, 0, 0, 0},
    {778,
     0,
     nullptr,
     {},
     "REPEATWEAVE",
     "REPEATWEAVE",
     kKindImmediate,
     0,
     0,
     0,
     HandlerAction(RepeatWeaveCmd)},
};

namespace {

constexpr int kRepeatFactorTemplate = 117;
constexpr int kFactorEditH = 10055, kFactorEditV = 10056;
constexpr int kTextInvalidInput = 5, kTextNoBands = 110;
constexpr int32_t kPlacing = 1, kPutDown = 2;
constexpr int32_t kClothOverlay = 4, kStandardOverlays = 1;

void EndCommand() {
    SendToMain(UM_COMMAND_END, 0, 0);
}

// Text that is not a number reads 0; numbers beyond int32 read as the nearest end.
int32_t ReadFactor(WindowHandle dialog, int id) {
    char text[64] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    long long value = std::strtoll(text, nullptr, 10);
    // Without the clamp, 4294967297 would wrap to 1 and be accepted as a factor.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

void OpenFactorDialog(WindowHandle dialog) {
    char caption[256];
    GetUiString(1316, caption, sizeof caption);
    SetWindowText(dialog, caption);
    SetDialogItemUiText(dialog, 1088, 1317);
    SetDialogItemUiText(dialog, 1089, 1318);
    SetDialogItemUiText(dialog, IDOK, 1192);
    SetDialogItemUiText(dialog, IDCANCEL, 1193);
    // Both fields start at 1 at each opening, whatever was confirmed last.
    SetDialogItemText(dialog, kFactorEditH, "1");
    SetDialogItemText(dialog, kFactorEditV, "1");
}

void AcceptFactors(WindowHandle dialog) {
    int32_t h = ReadFactor(dialog, kFactorEditH), v = ReadFactor(dialog, kFactorEditV);
    int32_t width, height;
    // The size is worked out here just to refuse factors whose cloth would not fit;
    // StartYarnToBitmap computes it again. After a refusal the dialog stays open and the stored
    // factors keep their values.
    if (h <= 0 || v <= 0 || !WeaveRepeatClothSize(h, v, &width, &height)) {
        char text[256];
        GetUiString(kTextInvalidInput, text, sizeof text);
        ShowMessageBox(dialog, MB_OK | MB_ICONWARNING, nullptr, "%s", text);
        return;
    }
    g_WeaveRepeatFactorH = h;
    g_WeaveRepeatFactorV = v;
    EndDialog(dialog, IDOK);
}

// Yarns over density gives inches, then repeats and pixels per inch scale it, rounded to the
// nearest pixel: 100 yarns at 60 per inch, one repeat at resolution 100, is 166.67 and becomes
// 167. The result stays a double so that a huge or NaN side reaches the caller's range check
// unconverted.
double ClothSide(double yarns, double density, int32_t factor) {
    return std::floor(yarns / density * double(factor) * double(g_Resolution) + 0.5);
}

// The modes change before the repaint calls, so the redraw already sees the normal view.
void LeaveClothView() {
    ShowWeaveWindows(0);
    g_WorkMode = kWorkModeNormal;
    g_OverlayMode = kStandardOverlays;
    g_OverlayBits = nullptr;
    SendToMain(UM_COLOURBOX_REPAINT, 0, 0);
    RedrawViewInPlace();
}

// The way back for an abandoned placement: windows and modes return to weaving before anything
// repaints.
void BackToWeaving() {
    ShowWeaveWindows(1);
    g_WorkMode = kWorkModeWeaving;
    g_OverlayMode = kClothOverlay;
    SendToMain(UM_COLOURBOX_REPAINT, 0, 0);
    RedrawViewInPlace();
}

// The put-down state is sent before the command ends, because EndPlacement takes kPlacing to mean
// the user gave up.
void FinishPlacement() {
    SendToMain(UM_TOOL_STATE, MakeWParam(kPutDown, 2), 0);
    EndCommand();
    SendToMain(UM_LEAVE_WEAVE_MODE, 0, 0);
}

void StartPlacement(WindowHandle window) {
    PlaceFloatingImageProc(window, UM_COMMAND_START, 0, 0);
    // The sub-commands are offered once the floating tool has started, and skipped when there is
    // no status area.
    if (g_hFunctionStatusArea)
        SendMessage(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, 1, LPARAM(g_PlaceWeaveSubCommands));
}

void PutDown(WindowHandle window, LPARAM lParam) {
    // A click before any move has shown nothing: the cloth goes where a move would show it.
    if (g_FloatPlaceRect.left == -1) {
        Point p = WindowToImagePoint(window, PointX(lParam), PointY(lParam));
        g_FloatPlaceRect = PlaceFloatingRectAtDragPoint(p.x, p.y, g_FloatDragPoint);
    }
    const Rect& r = g_FloatPlaceRect;
    // The commit must come before FinishPlacement, since EndPlacement frees the floating image.
    CommitFloatingImage(r.left, r.top, r.right, r.bottom);
    FinishPlacement();
}

// Frees the cloth whether it was dropped or abandoned; just the abandoned case goes back to
// weaving.
void EndPlacement() {
    FreeFloatingImage(0);
    if (g_ToolState == kPlacing) BackToWeaving();
}

// Each refusal here ends the command itself. On success the command stays open, and
// FinishPlacement ends it later.
void StartYarnToBitmap() {
    const WeaveDocument& d = g_WeaveDocument;
    if (d.warpCount <= 0 || d.weftCount <= 0) {
        WarnUiText(kTextNoBands);
        return EndCommand();
    }
    if (RunModalDialog(g_hLanguageModule, kRepeatFactorTemplate, g_hMainWindow, RepeatFactorDlgProc,
                       0) != IDOK)
        return EndCommand();
    CursorHandle previous = ShowWaitCursor();
    int32_t width = 0, height = 0;
    // The dialog stores factors but no size, so the size is computed again; a refused size skips
    // the rendering.
    int rendered =
        WeaveRepeatClothSize(g_WeaveRepeatFactorH, g_WeaveRepeatFactorV, &width, &height) &&
        RenderWeaveClothToFloat(width, height);
    SetCursor(previous);
    // A cloth that could not be made leaves the design in Weaving mode, as Cancel does.
    if (!rendered) return EndCommand();
    LeaveClothView();
    // The tool procedure is replaced before the start message goes to the pane, so that the
    // placement can receive it.
    g_ToolProc = PlaceWeaveRepeatProc;
    SendMessage(g_hDrawAreaPane, UM_COMMAND_START, 0, 0);
}

} // namespace

int WeaveRepeatClothSize(int32_t factorH, int32_t factorV, int32_t* width, int32_t* height) {
    WeaveDocument& d = g_WeaveDocument;
    // Also refreshes the totals kept in the live design, so a call changes g_WeaveDocument even
    // when it answers 0.
    SumWeaveYarns(&d.totalWarpYarns, &d.totalWeftYarns);
    double w = ClothSide(d.totalWarpYarns, d.warpDensity, factorH);
    double h = ClothSide(d.totalWeftYarns, d.weftDensity, factorV);
    // The comparisons are false for NaN, so a broken total is refused too.
    if (!(w >= 1 && h >= 1 && w <= kMaxBitmapSide && h <= kMaxBitmapSide &&
          w * h <= double(kMaxBitmapPixels)))
        return 0;
    *width = int32_t(w);
    *height = int32_t(h);
    return 1;
}

LRESULT YarnToBitmapProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    StartYarnToBitmap();
    return 0;
}

intptr_t RepeatFactorDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OpenFactorDialog(dialog);
        return 1;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) AcceptFactors(dialog);
        // Cancel answers 0, which differs from IDOK and so ends the command. OK closes nothing by
        // itself; AcceptFactors decides.
        if (LowWord(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return WeaveDialogColours(wParam);
    }
    return 0;
}

LRESULT PlaceWeaveRepeatProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        StartPlacement(window);
        return 0;
    case WM_MOUSEMOVE:
    case UM_TOOL_NEXT_POINT:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return PlaceFloatingImageProc(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        // Clicks count only while placing, so one that arrives after the drop commits nothing.
        if (g_ToolState == kPlacing) PutDown(window, lParam);
        return 0;
    case UM_COMMAND_END:
        EndPlacement();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void RepeatWeaveCmd() {
    CursorHandle previous = ShowWaitCursor();
    // Taken before the frame or the image changes, so the snapshot holds the state before the
    // fill.
    TakeUndoSnapshot(3);
    // A reference, not a copy: the old border marks have to be cleared before SetFrameRect
    // replaces these values.
    const Rect& f = g_FrameRect;
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    SetFrameRect(0, 0, g_ImageWidth, g_ImageHeight);
    MarkFrameBorder(0, 0, g_ImageWidth, g_ImageHeight);
    // The frame was just widened to the image, which makes this fill cover the whole drawing.
    FillFrameWithWeaveCloth(g_ImageWidth, g_ImageHeight);
    FinishPlacement();
    g_PlaceWeaveSubCommands[1].state = 0;
    SetCursor(previous);
}
