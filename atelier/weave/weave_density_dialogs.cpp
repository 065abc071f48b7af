/*
 * Changes the yarn densities or scales the bands' yarn counts from two modal dialogs. A start
 * message runs the dialog, whose OK button reads the edits and hands the numbers to a function
 * that checks them, saves an undo step and only then alters the weave document. A refusal leaves
 * document and dialog as they were; success redraws the cloth and rulers and closes the dialog.
 * Densities are kept per inch throughout, and the chosen unit affects only what the edits show and
 * how they are read.
 */
#include "weave/weave_density_dialogs.h"

#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "weave/weave_band_commands.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Stays as last switched for the next opening, even if the dialog is cancelled.
int32_t g_DensityPerCm = 0;
// The last accepted choice; ApplyWeaveDensities sets it, so a cancelled dialog does not.
int32_t g_DensityKeepYarns = 1;

namespace {

constexpr int kDensityTemplate = 100, kResizeTemplate = 101;
constexpr int kWarpEdit = 10055, kWeftEdit = 10056, kPercentEdit = 10055;
constexpr int kUnitSwitch = 1093, kWarpUnitLabel = 1091, kWeftUnitLabel = 1092;
constexpr int kKeepSizeRadio = 1040, kKeepYarnsRadio = 1041;
constexpr double kInchesPerCm = 0.39370078740157477;
constexpr double kCmPerInch = 2.54;

struct DialogText {
    int id;
    int text;
};

void SetTexts(WindowHandle dialog, int caption, const DialogText* texts, int count) {
    char buffer[256];
    GetUiString(caption, buffer, sizeof buffer);
    SetWindowText(dialog, buffer);
    for (int i = 0; i < count; ++i) {
        GetUiString(texts[i].text, buffer, sizeof buffer);
        SetDialogItemText(dialog, texts[i].id, buffer);
    }
}

// Refuses zero, negative values, infinities and NaN.
int Acceptable(double value) {
    return std::isfinite(value) && value > 0;
}

// 150 percent of 40 yarns gives 60. The check and the change share this formula, so a result that
// passed is the one stored.
double ResizedYarns(double yarns, double percent) {
    return percent * yarns * 0.01;
}

// Every band's new yarns, worked out as the change will, stay finite.
int RescaledListFinite(const WeaveBand* bands, int32_t count, double density, double old) {
    // A huge yarn count times the density ratio can overflow to infinity. Testing the whole list
    // beforehand avoids stopping with half the bands changed.
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(RescaledYarns(bands[i].yarns, density, old))) return 0;
    return 1;
}

int ResizedListFinite(const WeaveBand* bands, int32_t count, double percent) {
    for (int32_t i = 0; i < count; ++i)
        if (!std::isfinite(ResizedYarns(bands[i].yarns, percent))) return 0;
    return 1;
}

// Puts the unit into both edit labels and sets the switch's own caption to match. Three pieces of
// at most 63 characters fit the 200 byte label.
void ShowUnit(WindowHandle dialog) {
    char yarns[64], per[64], unit[64], label[200];
    GetUiString(111, yarns, sizeof yarns);
    GetUiString(265, per, sizeof per);
    GetUiString(g_DensityPerCm ? 94 : 93, unit, sizeof unit);
    std::snprintf(label, sizeof label, "%s%s%s", yarns, per, unit);
    SetDialogItemText(dialog, kWarpUnitLabel, label);
    SetDialogItemText(dialog, kWeftUnitLabel, label);
    GetUiString(g_DensityPerCm ? 268 : 269, label, sizeof label);
    SetDialogItemText(dialog, kUnitSwitch, label);
}

void WriteDensities(WindowHandle dialog, double warp, double weft) {
    // A count per inch becomes a smaller count per centimetre: 50.8 yarns per inch show as 20.
    double shown = g_DensityPerCm ? kInchesPerCm : 1;
    WriteDialogReal(dialog, kWarpEdit, warp * shown);
    WriteDialogReal(dialog, kWeftEdit, weft * shown);
}

// Sets both buttons explicitly, so exactly one of them is checked.
void CheckRadio(WindowHandle dialog, int keepYarns) {
    SendDialogItemMessage(dialog, kKeepYarnsRadio, BM_SETCHECK,
                          keepYarns ? BST_CHECKED : BST_UNCHECKED, 0);
    SendDialogItemMessage(dialog, kKeepSizeRadio, BM_SETCHECK,
                          keepYarns ? BST_UNCHECKED : BST_CHECKED, 0);
}

void OpenDensityDialog(WindowHandle dialog) {
    static const DialogText kTexts[] = {{1088, 1213}, {1089, 1214}, {1090, 1215},    {1040, 1145},
                                        {1041, 1146}, {IDOK, 1192}, {IDCANCEL, 1193}};
    SetTexts(dialog, 1212, kTexts, int(std::size(kTexts)));
    WriteDensities(dialog, g_WeaveDocument.warpDensity, g_WeaveDocument.weftDensity);
    ShowUnit(dialog);
    CheckRadio(dialog, g_DensityKeepYarns);
}

// Both edits read per inch.
void ReadDensities(WindowHandle dialog, double* warp, double* weft) {
    // The inverse of WriteDensities: 20 per centimetre reads as 50.8 per inch.
    double toInch = g_DensityPerCm ? kCmPerInch : 1;
    *warp = ReadDialogReal(dialog, kWarpEdit) * toInch;
    *weft = ReadDialogReal(dialog, kWeftEdit) * toInch;
}

void SwitchUnit(WindowHandle dialog) {
    double warp, weft;
    // The edits must be read under the old unit and written under the new one, so the flag changes
    // in between. Values typed but not yet accepted are thus converted and kept.
    ReadDensities(dialog, &warp, &weft);
    g_DensityPerCm = !g_DensityPerCm;
    ShowUnit(dialog);
    WriteDensities(dialog, warp, weft);
}

void AcceptDensities(WindowHandle dialog) {
    double warp, weft;
    ReadDensities(dialog, &warp, &weft);
    int keepYarns =
        SendDialogItemMessage(dialog, kKeepYarnsRadio, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // On a refusal the dialog stays open with the text as typed.
    if (!ApplyWeaveDensities(warp, weft, keepYarns)) return;
    RenderWeaveClothAndRefresh();
    InvalidateWeaveBandRulers();
    EndDialog(dialog, IDOK);
}

void AcceptPercent(WindowHandle dialog) {
    if (!ResizeWeaveBands(ReadDialogReal(dialog, kPercentEdit))) return;
    InvalidateWeaveBandRulers();
    RenderWeaveClothAndRefresh();
    InvalidateWeaveStatus();
    EndDialog(dialog, IDOK);
}

// Both commands run through here. The modal dialog returns only once closed, and the command is
// then ended whether it was accepted or cancelled. Messages other than the start get the default
// handling.
LRESULT RunThenEnd(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                   int templateId, DialogProc proc) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunModalDialog(g_hLanguageModule, templateId, g_hMainWindow, proc, 0);
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    InvalidateWeaveStatus();
    return 0;
}

} // namespace

double ReadDialogReal(WindowHandle dialog, int id) {
    char text[64] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    // Text that is no number reads as 0, which Acceptable then refuses.
    return std::atof(text);
}

void WriteDialogReal(WindowHandle dialog, int id, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%-.4f", value);
    SetDialogItemText(dialog, id, text);
}

// Returns 1 when the change was made, 0 when refused. Keeping the yarns changes only the
// densities, so the size of the cloth follows them; otherwise the band counts are rescaled to the
// new densities.
int ApplyWeaveDensities(double warpDensity, double weftDensity, int keepYarns) {
    WeaveDocument& d = g_WeaveDocument;
    if (!Acceptable(warpDensity) || !Acceptable(weftDensity)) return 0;
    if (!keepYarns && (!RescaledListFinite(d.warpBands, d.warpCount, warpDensity, d.warpDensity) ||
                       !RescaledListFinite(d.weftBands, d.weftCount, weftDensity, d.weftDensity)))
        return 0;
    // Saved after the checks, so refused input leaves no undo step, and before the first change,
    // so the step holds the old state.
    SaveWeaveUndo();
    // The old densities are needed for the rescale, and the document already holds the new ones by
    // then.
    double oldWarp = d.warpDensity, oldWeft = d.weftDensity;
    d.warpDensity = warpDensity;
    d.weftDensity = weftDensity;
    g_DensityKeepYarns = keepYarns;
    if (!keepYarns) RescaleBandYarns(oldWarp, oldWeft);
    return 1;
}

// Scales the yarns of both lists and leaves the densities alone. Both lists are checked before
// either is touched, so one bad band refuses the whole change.
int ResizeWeaveBands(double percent) {
    WeaveDocument& d = g_WeaveDocument;
    if (!Acceptable(percent) || !ResizedListFinite(d.warpBands, d.warpCount, percent) ||
        !ResizedListFinite(d.weftBands, d.weftCount, percent))
        return 0;
    SaveWeaveUndo();
    for (int32_t i = 0; i < d.weftCount; ++i)
        d.weftBands[i].yarns = ResizedYarns(d.weftBands[i].yarns, percent);
    for (int32_t i = 0; i < d.warpCount; ++i)
        d.warpBands[i].yarns = ResizedYarns(d.warpBands[i].yarns, percent);
    return 1;
}

LRESULT YarnDensityProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return RunThenEnd(window, message, wParam, lParam, kDensityTemplate, ChangeYarnDensityDlgProc);
}

intptr_t ChangeYarnDensityDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OpenDensityDialog(dialog);
        return 1;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case kUnitSwitch:
            SwitchUnit(dialog);
            break;
        case kKeepSizeRadio:
            // The radio choice is only shown here; it takes effect when AcceptDensities reads the
            // button back.
            CheckRadio(dialog, 0);
            break;
        case kKeepYarnsRadio:
            CheckRadio(dialog, 1);
            break;
        case IDOK:
            AcceptDensities(dialog);
            break;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            break;
        }
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // The result goes back to the system as the brush for the background, so it is returned as
        // it is and not replaced by 1.
        return WeaveDialogColours(wParam);
    }
    return 0;
}

LRESULT ResizeWeaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return RunThenEnd(window, message, wParam, lParam, kResizeTemplate,
                      ApplyNewDensityAndResizeDlgProc);
}

intptr_t ApplyNewDensityAndResizeDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                         LPARAM) {
    static const DialogText kTexts[] = {{1088, 1218}, {1089, 1219}, {IDOK, 1192}, {IDCANCEL, 1193}};
    switch (message) {
    case WM_INITDIALOG:
        SetTexts(dialog, 1217, kTexts, int(std::size(kTexts)));
        return 1;
    case WM_COMMAND:
        // A refused percentage does not end the dialog, so the user can correct it or cancel.
        if (LowWord(wParam) == IDOK) AcceptPercent(dialog);
        if (LowWord(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return WeaveDialogColours(wParam);
    }
    return 0;
}
