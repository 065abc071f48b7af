// Register Drop/Shift: the registered kind and its percents, the Repeated View following each
// change at once.
#include "repeat/repeat_management.h"

#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"

#include "drawarea/draw_area.h"
#include "shell/shared_services.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTemplate = 119;
constexpr int kNormalRadio = 10063, kDropRadio = 10061, kShiftRadio = 10062;
constexpr int kDropEdit = 1152, kShiftEdit = 1153;
constexpr int kOkButton = 10057;
constexpr int kReadLength = 9;

// The values at opening, which Cancel puts back. Open fills it by position, so the field order
// matters: shift before drop.
struct Opening {
    double shift;
    double drop;
    int32_t kind;
};

Opening s_Opening = {50.0, 50.0, 0};

// atof takes the leading number and gives 0 for empty or non-numeric text, so "12x" reads as 12;
// the range is left to Checked.
double ReadEdit(WindowHandle dialog, int id) {
    char text[kReadLength + 1] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    return std::atof(text);
}

// Shows two decimals while the global keeps the full value: 33.333 appears as 33.33, and a later
// ReadEdit takes up the shown figure.
void WriteEdit(WindowHandle dialog, int id, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    SetDialogItemText(dialog, id, text);
}

// Typed out of range the percent would overflow the view's pieces: it becomes 0 as Enter does.
double Checked(double v) {
    // Both ends are allowed: 100 stays 100, while 100.5 becomes 0 rather than being cut to 100.
    return v < 0.0 || v > 100.0 ? 0.0 : v;
}

void ChooseKind(WindowHandle dialog, int32_t kind) {
    // Indexed by the kind's value, so shift (1) comes before drop (2) here, whatever the order of
    // the control ids.
    static constexpr int kRadios[3] = {kNormalRadio, kShiftRadio, kDropRadio};
    for (int32_t k = 0; k < 3; ++k)
        SendDialogItemMessage(dialog, kRadios[k], BM_SETCHECK, k == kind ? BST_CHECKED : 0, 0);
    EnableDialogItem(dialog, kDropEdit, kind == REPEAT_KIND_DROP);
    EnableDialogItem(dialog, kShiftEdit, kind == REPEAT_KIND_SHIFT);
    g_RepeatKind = kind;
}

// The neighbour table is rebuilt first so that whoever hears the announcement finds it matching
// the new kind and percents.
void Follow() {
    BuildRegisteredNeighbours();
    AnnounceRepeatChanged();
}

void Open(WindowHandle dialog) {
    s_Opening = {g_RegisteredShiftPercent, g_RegisteredDropPercent, g_RepeatKind};
    WriteEdit(dialog, kDropEdit, g_RegisteredDropPercent);
    WriteEdit(dialog, kShiftEdit, g_RegisteredShiftPercent);
    ChooseKind(dialog, g_RepeatKind);
    SetDialogItemUiText(dialog, kNormalRadio, 177);
    SetDialogItemUiText(dialog, kDropRadio, 178);
    SetDialogItemUiText(dialog, kShiftRadio, 179);
    SetDialogItemUiText(dialog, kOkButton, 1192);
    SetDialogItemUiText(dialog, IDCANCEL, 1193);
    char caption[128];
    GetUiString(833, caption, sizeof caption);
    SetWindowText(dialog, caption);
    RegisterModelessDialog(dialog);
}

// Enter reads only the edit that has the focus.
void Enter(WindowHandle dialog) {
    WindowHandle focus = GetFocus();
    // A null focus is ruled out first, or it would equal the null that a missing control gives.
    if (focus && focus == GetDialogItem(dialog, kDropEdit)) {
        g_RegisteredDropPercent = Checked(ReadEdit(dialog, kDropEdit));
        WriteEdit(dialog, kDropEdit, g_RegisteredDropPercent);
    } else if (focus && focus == GetDialogItem(dialog, kShiftEdit)) {
        g_RegisteredShiftPercent = Checked(ReadEdit(dialog, kShiftEdit));
        WriteEdit(dialog, kShiftEdit, g_RegisteredShiftPercent);
    } else {
        return;
    }
    Follow();
}

// OK and Cancel both end here. Follow runs before the dialog ends so that values restored by
// Cancel reach the view too.
void Close(WindowHandle dialog, intptr_t result) {
    Follow();
    UnregisterModelessDialog(dialog);
    EndDialog(dialog, result);
}

// IDOK is what the dialog manager sends for Enter, so it applies the focused edit and stays open;
// the OK button has its own id and closes with IDOK as the result.
void Command(WindowHandle dialog, int id) {
    switch (id) {
    case kNormalRadio:
        ChooseKind(dialog, REPEAT_KIND_NORMAL);
        return Follow();
    case kDropRadio:
        ChooseKind(dialog, REPEAT_KIND_DROP);
        g_RegisteredDropPercent = Checked(ReadEdit(dialog, kDropEdit));
        WriteEdit(dialog, kDropEdit, g_RegisteredDropPercent);
        return Follow();
    case kShiftRadio:
        ChooseKind(dialog, REPEAT_KIND_SHIFT);
        g_RegisteredShiftPercent = Checked(ReadEdit(dialog, kShiftEdit));
        WriteEdit(dialog, kShiftEdit, g_RegisteredShiftPercent);
        return Follow();
    case IDOK:
        return Enter(dialog);
    case kOkButton:
        return Close(dialog, IDOK);
    case IDCANCEL:
        g_RegisteredShiftPercent = s_Opening.shift;
        g_RegisteredDropPercent = s_Opening.drop;
        g_RepeatKind = s_Opening.kind;
        return Close(dialog, 0);
    }
}

} // namespace

void RunRegisterDropShiftDialog() {
    RunModalDialog(g_hLanguageModule, kTemplate, g_hDrawArea, RegisterDropShiftDlgProc, 0);
}

intptr_t RegisterDropShiftDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Open(dialog);
        return 1;
    case WM_COMMAND:
        // The notification code in the high word is ignored; notices from the two edits match no
        // case in Command, so WriteEdit sets off no further change.
        Command(dialog, LowWord(wParam));
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), MakeColour(233, 233, 233));
        // A stock brush belongs to the system, so it needs no deletion.
        return intptr_t(GetStockObject(LTGRAY_BRUSH));
    }
    return 0;
}
