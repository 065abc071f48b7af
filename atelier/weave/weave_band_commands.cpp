/*
 * Changes the warp and weft band lists of g_WeaveDocument in one stroke, by copying one over the
 * other, mirroring, emptying or rescaling them, and steps the document's unit. The window
 * procedures work inside UM_COMMAND_START and hand other messages to DefWindowProc. Commands that
 * edit bands call SaveWeaveUndo first, change the arrays and counts in place, then run
 * FinishWeaveCommand to repaint, render and send UM_COMMAND_END. RescaleBandYarns neither takes a
 * snapshot nor draws, so both are left to its caller.
 */
#include "weave/weave_band_commands.h"

#include "drawarea/draw_area.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "weave/weave_card.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kTextNoBands = 110, kTextTooManyBands = 275;
constexpr int kReflectTemplate = 103;
constexpr int kWarpRadio = 10001, kWeftRadio = 10002, kReflectText = 1088;
constexpr int32_t kMaxFlippedBands = kMaxWeaveBands / 2;

void EndItself() {
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

// Copies the full array of kMaxWeaveBands entries whatever the count, so both arrays must have
// that size; fromCount alone decides how many entries are in use.
void CopyList(WeaveBand* to, int32_t* toCount, const WeaveBand* from, int32_t fromCount) {
    std::memcpy(to, from, sizeof(WeaveBand) * kMaxWeaveBands);
    *toCount = fromCount;
}

void CopyWarpToWeft() {
    WeaveDocument& d = g_WeaveDocument;
    CopyList(d.weftBands, &d.weftCount, d.warpBands, d.warpCount);
}

void CopyWeftToWarp() {
    WeaveDocument& d = g_WeaveDocument;
    CopyList(d.warpBands, &d.warpCount, d.weftBands, d.weftCount);
}

// Reads backwards from the old end while *count still holds the old value. With 3 bands, entry 3
// takes band 2, entry 4 band 1 and entry 5 band 0, then the count becomes 6. The caller must make
// sure that twice the count fits the array.
void MirrorAfterItself(WeaveBand* bands, int32_t* count) {
    for (int32_t i = 0; i < *count; ++i)
        bands[*count + i] = bands[*count - 1 - i];
    *count *= 2;
}

void RescaleList(WeaveBand* bands, int32_t count, double density, double oldDensity) {
    // Without this return an unchanged density would still cut fractional yarns, for example 12.5
    // to 12.
    if (density == oldDensity) return;
    for (int32_t i = 0; i < count; ++i)
        bands[i].yarns = RescaledYarns(bands[i].yarns, density, oldDensity);
}

void CheckOne(WindowHandle dialog, int on, int off) {
    SendDialogItemMessage(dialog, on, BM_SETCHECK, BST_CHECKED, 0);
    SendDialogItemMessage(dialog, off, BM_SETCHECK, BST_UNCHECKED, 0);
}

void OpenReflectDialog(WindowHandle dialog) {
    SetDialogItemUiText(dialog, kReflectText, 1222);
    SetDialogItemUiText(dialog, kWarpRadio, 1223);
    SetDialogItemUiText(dialog, kWeftRadio, 1224);
    SetDialogItemUiText(dialog, IDOK, 1192);
    SetDialogItemUiText(dialog, IDCANCEL, 1193);
    CheckOne(dialog, kWarpRadio, kWeftRadio);
}

// The checked radio names the source list, and the other list is overwritten. The buttons are read
// before EndDialog, while the dialog still exists.
void ReflectChosen(WindowHandle dialog) {
    if (SendDialogItemMessage(dialog, kWarpRadio, BM_GETCHECK, 0, 0) == BST_CHECKED)
        CopyWarpToWeft();
    else
        CopyWeftToWarp();
    EndDialog(dialog, IDOK);
}

void WarnAndEnd(int text) {
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONWARNING, text, "");
    EndItself();
}

} // namespace

intptr_t WeaveDialogColours(WPARAM wParam) {
    SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
    SetBackColour(DcHandle(wParam), MakeColour(233, 233, 233));
    return intptr_t(GetStockObject(LTGRAY_BRUSH));
}

void InvalidateWeaveStatus() {
    if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
}

void FinishWeaveCommand() {
    InvalidateWeaveBandRulers();
    RenderWeaveClothAndRefresh();
    EndItself();
    InvalidateWeaveStatus();
}

LRESULT YarnMeasurementProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    // Cycles 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1. The bands stay as they are, so no
    // snapshot or rendering is needed.
    g_WeaveDocument.unit = g_WeaveDocument.unit % 3 + 1;
    InvalidateWeaveStatus();
    EndItself();
    return 0;
}

LRESULT ReflectYarnProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    const WeaveDocument& d = g_WeaveDocument;
    // Taken before the dialog opens, because ReflectChosen overwrites a list while RunModalDialog
    // is still running.
    SaveWeaveUndo();
    // The dialog asks for a direction only when both lists hold bands; otherwise the filled list
    // goes over the empty one. With both empty, this branch copies an empty list and the counts
    // stay 0.
    if (d.warpCount == 0)
        CopyWeftToWarp();
    else if (d.weftCount > 0)
        RunModalDialog(g_hLanguageModule, kReflectTemplate, g_hMainWindow, ReflectBandsDlgProc, 0);
    else
        CopyWarpToWeft();
    FinishWeaveCommand();
    return 0;
}

intptr_t ReflectBandsDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OpenReflectDialog(dialog);
        return 1;
    case WM_COMMAND:
        if (LowWord(wParam) == kWarpRadio) CheckOne(dialog, kWarpRadio, kWeftRadio);
        if (LowWord(wParam) == kWeftRadio) CheckOne(dialog, kWeftRadio, kWarpRadio);
        if (LowWord(wParam) == IDOK) ReflectChosen(dialog);
        if (LowWord(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Colour messages are the ones whose brush a dialog procedure returns directly, in place
        // of the usual 1 for handled.
        return WeaveDialogColours(wParam);
    }
    return 0;
}

int FlipWeaveBands() {
    WeaveDocument& d = g_WeaveDocument;
    // Both lists are tested before either is touched, so a refusal leaves no half-done flip and no
    // snapshot. The limit is half of kMaxWeaveBands because mirroring doubles the count.
    if (d.warpCount <= 0 || d.weftCount <= 0 || d.warpCount > kMaxFlippedBands ||
        d.weftCount > kMaxFlippedBands)
        return 0;
    SaveWeaveUndo();
    MirrorAfterItself(d.warpBands, &d.warpCount);
    MirrorAfterItself(d.weftBands, &d.weftCount);
    return 1;
}

LRESULT FlipCopyProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    const WeaveDocument& d = g_WeaveDocument;
    // Empty lists are sorted out here, so a 0 from FlipWeaveBands below can only mean too many
    // bands.
    if (d.warpCount <= 0 || d.weftCount <= 0) return WarnAndEnd(kTextNoBands), 0;
    if (!FlipWeaveBands()) return WarnAndEnd(kTextTooManyBands), 0;
    FinishWeaveCommand();
    return 0;
}

LRESULT ClearYarnProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    SaveWeaveUndo();
    // Resetting the counts is enough to empty the lists; the old entries stay in the arrays
    // unused.
    g_WeaveDocument.warpCount = g_WeaveDocument.weftCount = 0;
    FinishWeaveCommand();
    return 0;
}

void ClearWeaveCmd() {
    ClearWeaveRecord.state = 0;
    SaveWeaveUndo();
    g_WeaveDocument.warpCount = g_WeaveDocument.weftCount = 0;
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
    // The overall lengths would otherwise go on showing the cleared bands.
    InvalidateWeaveStatus();
}

// Multiplies before dividing and drops the fraction: 15 yarns going from density 24 to 20 give
// 12.5, so 12. A narrow band can fall to 0, as 1 yarn does in the same change.
double RescaledYarns(double yarns, double density, double oldDensity) {
    return std::trunc(density * yarns / oldDensity);
}

// The document must already hold the new densities; the caller passes the ones they replaced.
void RescaleBandYarns(double oldWarpDensity, double oldWeftDensity) {
    WeaveDocument& d = g_WeaveDocument;
    RescaleList(d.warpBands, d.warpCount, d.warpDensity, oldWarpDensity);
    RescaleList(d.weftBands, d.weftCount, d.weftDensity, oldWeftDensity);
}
