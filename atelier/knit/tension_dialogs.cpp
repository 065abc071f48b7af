/*
 * Runs the dialog that chooses the current tension and the one that adds or replaces a tension.
 * The entries of the combo box are the tension records themselves: opening fills it with the
 * built-ins and then the user's, and showing, comparing and saving read the records back from it.
 * The edit dialog has no list of its own and works on that of its parent. Adding and deleting
 * rewrite the user's file at once, so cancelling the list dialog afterwards does not undo them,
 * while the current tension changes on OK.
 */
#include "knit/tension_dialogs.h"

#include "colour/checked_text.h"
#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "knit/knit_settings.h"
#include "knit/knit_tension.h"
#include "knits2/knits2_images.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kChangeTemplate = 106, kEditTemplate = 107;
constexpr int kNameLabel = 1088, kStitchLabel = 1089, kRowLabel = 1090;
constexpr int kStitchValue = 10055, kRowValue = 10056, kNameEdit = 10060;
constexpr int kNewButton = 10040, kDeleteButton = 10042;
constexpr int kTextReplace = 34, kTextNoOverwrite = 35, kTextNoDelete = 36;
constexpr int kTextStitchesInch = 244, kTextRowsInch = 245, kTextStitchesCm = 246,
              kTextRowsCm = 247;
constexpr int kTextChangeTitle = 1238, kTextTension = 1239, kTextNew = 1242, kTextDelete = 1243,
              kTextEditTitle = 1244, kTextOk = 1192, kTextCancel = 1193;
// What Edit Tension reads of its fields.
constexpr int kCountReadLength = 19, kNameReadLength = 29;

// Id 0 stands for the dialog's own title instead of a control.
void SetItemUiText(WindowHandle dialog, int id, int text) {
    char buffer[256];
    GetUiString(text, buffer, sizeof buffer);
    if (id == 0)
        SetWindowText(dialog, buffer);
    else
        SetDialogItemText(dialog, id, buffer);
}

// Unit 0 or 12 per inch, else per that many cm.
void SetUnitLabels(WindowHandle dialog, int32_t unit) {
    if (unit == 0 || unit == kTensionUnitInch) {
        SetItemUiText(dialog, kStitchLabel, kTextStitchesInch);
        SetItemUiText(dialog, kRowLabel, kTextRowsInch);
        return;
    }
    // The number goes into the text as it is, so unit 10 puts "10" into both cm labels.
    std::string n = std::to_string(unit);
    SetDialogItemText(dialog, kStitchLabel, FormatUiText(kTextStitchesCm, {n}).c_str());
    SetDialogItemText(dialog, kRowLabel, FormatUiText(kTextRowsCm, {n}).c_str());
}

void SetCount(WindowHandle dialog, int id, double value) {
    char text[64];
    // ConfirmChangeTension reads this text back, so the four decimals also limit what becomes
    // current: 5.123456 is shown, and read again, as 5.1235.
    std::snprintf(text, sizeof text, "%.4f", value);
    SetDialogItemText(dialog, id, text);
}

std::string ListEntry(WindowHandle dialog, int32_t index) {
    LRESULT length = SendDialogItemMessage(dialog, kTensionList, CB_GETLBTEXTLEN, WPARAM(index), 0);
    // A bad index is answered with a negative length; the caller then gets an empty record.
    if (length < 0) return {};
    // One character more than the text, for the closing zero that CB_GETLBTEXT writes; the resize
    // below takes it off again.
    std::string text(size_t(length) + 1, '\0');
    SendDialogItemMessage(dialog, kTensionList, CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(size_t(length));
    return text;
}

int32_t ListCount(WindowHandle dialog) {
    return int32_t(SendDialogItemMessage(dialog, kTensionList, CB_GETCOUNT, 0, 0));
}

int32_t Selected(WindowHandle dialog) {
    return int32_t(SendDialogItemMessage(dialog, kTensionList, CB_GETCURSEL, 0, 0));
}

// Answers 0 when nothing is selected or the entry does not parse. With no selection the fields
// stay as the caller set them.
int SelectedFields(WindowHandle dialog, TensionFields* fields) {
    int32_t at = Selected(dialog);
    return at >= 0 && ParseTensionRecord(ListEntry(dialog, at), fields);
}

void AddEntry(WindowHandle dialog, const std::string& record) {
    SendDialogItemMessage(dialog, kTensionList, CB_ADDSTRING, 0, LPARAM(record.c_str()));
}

// The selected entry's counts and unit labels; empty fields when nothing is selected.
void ShowSelected(WindowHandle dialog) {
    TensionFields t;
    if (!SelectedFields(dialog, &t)) {
        SetDialogItemText(dialog, kStitchValue, "");
        SetDialogItemText(dialog, kRowValue, "");
        return;
    }
    SetCount(dialog, kStitchValue, t.stitches);
    SetCount(dialog, kRowValue, t.rows);
    SetUnitLabels(dialog, t.unit);
}

// Stands in for ShowSelected when no list entry can be selected. Unit 0 has its counts as
// fractions per inch; other units show the whole numbers kept for cm.
void ShowCurrentTension(WindowHandle dialog) {
    SetUnitLabels(dialog, g_KnitGaugeUnit);
    if (g_KnitGaugeUnit == 0) {
        SetCount(dialog, kStitchValue, g_KnitGauge.stitchesPerInch);
        SetCount(dialog, kRowValue, g_KnitGauge.rowsPerInch);
        return;
    }
    SetDialogItemInt(dialog, kStitchValue, g_KnitGaugeCmStitches, true);
    SetDialogItemInt(dialog, kRowValue, g_KnitGaugeCmRows, true);
}

void OpenChangeTension(WindowHandle dialog) {
    // The list must be complete, built-ins first and then the user's, before the selection is set
    // below, because g_TensionListIndex is a position in the full list.
    for (const TensionFields& t : g_BuiltInTensions) {
        std::string record;
        FormatTensionRecord(t.name, t.stitches, t.rows, t.unit, &record);
        AddEntry(dialog, record);
    }
    ReadKnitSys(dialog);
    SetItemUiText(dialog, 0, kTextChangeTitle);
    SetItemUiText(dialog, kNameLabel, kTextTension);
    SetItemUiText(dialog, kNewButton, kTextNew);
    SetItemUiText(dialog, kDeleteButton, kTextDelete);
    SetItemUiText(dialog, IDOK, kTextOk);
    SetItemUiText(dialog, IDCANCEL, kTextCancel);
    // The remembered index may be past the end, for instance when entries were deleted and the
    // dialog was then cancelled. The tension in force is shown in that case, with nothing
    // selected.
    if (SendDialogItemMessage(dialog, kTensionList, CB_SETCURSEL, WPARAM(g_TensionListIndex), 0) ==
        CB_ERR)
        return ShowCurrentTension(dialog);
    ShowSelected(dialog);
}

void DeleteSelected(WindowHandle dialog) {
    int32_t at = Selected(dialog);
    if (at < 0) return;
    // The name is the first kTensionNameLength characters of a record, so the counts behind it
    // play no part in the test.
    if (IsBuiltInTension(ListEntry(dialog, at).substr(0, kTensionNameLength))) {
        ShowUiTextMessage(g_hMainWindow, MB_OK | MB_ICONEXCLAMATION, kTextNoDelete, "");
        return;
    }
    SendDialogItemMessage(dialog, kTensionList, CB_DELETESTRING, WPARAM(at), 0);
    // Deleting the selected entry leaves the combo box without a selection, so the first entry
    // takes over before the counts are shown.
    SendDialogItemMessage(dialog, kTensionList, CB_SETCURSEL, 0, 0);
    ShowSelected(dialog);
    // Comes after the deletion because the file is written from what the list holds now.
    WriteKnitSys(dialog);
}

// Takes the leading number of the text: "5.5 x" reads as 5.5, and text without a number as 0,
// which the callers' IsUsableTensionCount test turns down. At most 19 characters are looked at.
double ReadCount(WindowHandle dialog, int id) {
    char text[kCountReadLength + 1] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    return std::strtod(text, nullptr);
}

void RedrawDrawArea() {
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}

void ConfirmChangeTension(WindowHandle dialog) {
    TensionFields t;
    // OK without a selection closes like Cancel and leaves the current tension alone.
    if (!SelectedFields(dialog, &t)) {
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // The value fields as shown; the entry's own counts where a field no longer reads as one.
    double s = ReadCount(dialog, kStitchValue), r = ReadCount(dialog, kRowValue);
    // The two fields replace the entry's counts together or not at all: 22 stitches with an
    // unusable row field keeps both counts of the entry. The unit is the entry's either way.
    if (IsUsableTensionCount(s) && IsUsableTensionCount(r)) t.stitches = s, t.rows = r;
    MakeTensionCurrent(t);
    // Every Knit S2 cell takes the new proportions.
    if (g_WorkMode == kWorkModeKnitS2) {
        // Must follow MakeTensionCurrent, since the images depend on the new tension. The old ones
        // are dropped first, and the redraw below then finds the new cache.
        FreeKnitS2StitchImages();
        BuildKnitS2StitchImageCache();
    }
    RedrawDrawArea();
    // Read while the dialog still has its list; the next opening selects this position.
    g_TensionListIndex = Selected(dialog);
    EndDialog(dialog, IDOK);
}

int ChangeTensionCommand(WindowHandle dialog, int id, int code) {
    switch (id) {
    case kTensionList:
        if (code == CBN_SELCHANGE) ShowSelected(dialog);
        return 1;
    case kNewButton:
        // This dialog is passed as the parent because EditTensionDlgProc reaches the tension list
        // through GetParent.
        RunModalDialog(g_hLanguageModule, kEditTemplate, dialog, EditTensionDlgProc, 0);
        return 1;
    case kDeleteButton:
        DeleteSelected(dialog);
        return 1;
    case IDOK:
        ConfirmChangeTension(dialog);
        return 1;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return 1;
    }
    return 0;
}

// Each entry shows its name only.
void DrawEntry(const DrawItemInfo* item) {
    // An owner-drawn combo box without a selection asks for item -1 to be drawn, which has no
    // record.
    if (item->itemId < 0) return;
    std::string name =
        ListEntry(GetParent(item->control), item->itemId).substr(0, kTensionNameLength);
    // The closed part of the combo box carries ODS_COMBOBOXEDIT and keeps black on white; just the
    // rows of the dropped list turn white on dark blue.
    bool selected = (item->itemState & ODS_SELECTED) && !(item->itemState & ODS_COMBOBOXEDIT);
    Colour back = selected ? MakeColour(0, 0, 128) : MakeColour(255, 255, 255);
    BrushHandle brush = CreateSolidBrush(back);
    FillRect(item->dc, item->rect, brush);
    DeleteObject(brush);
    SetTextColour(item->dc, selected ? MakeColour(255, 255, 255) : MakeColour(0, 0, 0));
    SetBackColour(item->dc, back);
    SetBackMode(item->dc, OPAQUE);
    TextOut(item->dc, item->rect.left, item->rect.top, name.c_str(), int(name.size()));
}

// Answers the WM_CTLCOLOR messages, whose wParam is the device context and whose result is the
// background brush. A stock brush belongs to the system and must not be deleted.
intptr_t DialogColours(WPARAM wParam) {
    SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
    SetBackColour(DcHandle(wParam), MakeColour(233, 233, 233));
    return intptr_t(GetStockObject(LTGRAY_BRUSH));
}

void OpenEditTension(WindowHandle dialog) {
    WindowHandle parent = GetParent(dialog);
    TensionFields t;
    // One of the user's tensions is offered for changing. A built-in leaves the fields unfilled,
    // as ConfirmEditTension would refuse its name anyway.
    if (SelectedFields(parent, &t) && !IsBuiltInTension(t.name)) {
        SetDialogItemText(dialog, kNameEdit, t.name.c_str());
        SetCount(dialog, kStitchValue, t.stitches);
        SetCount(dialog, kRowValue, t.rows);
    }
    SetItemUiText(dialog, 0, kTextEditTitle);
    SetItemUiText(dialog, kNameLabel, kTextTension);
    SetUnitLabels(dialog, g_TensionUnit);
    SetItemUiText(dialog, IDOK, kTextOk);
    SetItemUiText(dialog, IDCANCEL, kTextCancel);
}

// The new entry, selected in the parent, shown there and written to knit.sys.
void AddToParent(WindowHandle parent, const std::string& record, int32_t unit) {
    // The answer is the position the list gave the entry, which need not be the end if the list
    // sorts.
    LRESULT at =
        SendDialogItemMessage(parent, kTensionList, CB_ADDSTRING, 0, LPARAM(record.c_str()));
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the parent's fields have to be filled here.
    SendDialogItemMessage(parent, kTensionList, CB_SETCURSEL, WPARAM(at), 0);
    TensionFields t;
    // Parsed back from the record, so the parent shows the counts as they were stored and not as
    // they were typed.
    ParseTensionRecord(record, &t);
    SetCount(parent, kStitchValue, t.stitches);
    SetCount(parent, kRowValue, t.rows);
    SetUnitLabels(parent, unit);
    WriteKnitSys(parent);
}

// Every test comes before the parent's list is touched, so a refusal leaves the list as it was and
// this dialog open with its input.
void ConfirmEditTension(WindowHandle dialog) {
    WindowHandle parent = GetParent(dialog);
    double s = ReadCount(dialog, kStitchValue), r = ReadCount(dialog, kRowValue);
    char name[kNameReadLength + 1] = {};
    GetDialogItemText(dialog, kNameEdit, name, sizeof name);
    // A record gets 12 for inches where the setting has 0; SetUnitLabels treats the two alike.
    int32_t unit = g_TensionUnit == 0 ? kTensionUnitInch : g_TensionUnit;
    std::string record;
    // A count too wide for its field is refused as a count of 0 is.
    if (name[0] == 0 || !IsUsableTensionCount(s) || !IsUsableTensionCount(r) ||
        !FormatTensionRecord(name, s, r, unit, &record))
        return Beep();
    // Has to come before the search below: the built-ins are in the same list, so their names
    // would be found there and offered for replacement.
    if (IsBuiltInTension(name)) {
        ShowUiTextMessage(dialog, MB_OK | MB_ICONEXCLAMATION, kTextNoOverwrite, "");
        return;
    }
    int32_t old = FindTensionListEntry(parent, name);
    if (old >= 0) {
        if (ShowUiTextMessage(dialog, MB_YESNO | MB_ICONQUESTION, kTextReplace, "") != IDYES)
            return;
        // The old entry goes before the new one is added, which keeps one entry for the name. Its
        // index still holds because the list has not changed since the search.
        SendDialogItemMessage(parent, kTensionList, CB_DELETESTRING, WPARAM(old), 0);
    }
    AddToParent(parent, record, g_TensionUnit);
    EndDialog(dialog, IDOK);
}

} // namespace

// Hands over the whole list as it stands, built-ins included. If the user's folder cannot be made,
// nothing is written.
void WriteKnitSys(WindowHandle dialog) {
    if (!MakeUserFolder(g_UserName)) return;
    std::vector<std::string> records;
    for (int32_t i = 0, n = ListCount(dialog); i < n; ++i)
        records.push_back(ListEntry(dialog, i));
    WriteKnitSysFile(KnitSysPath(), records);
}

// Adds to what the list already holds and does not clear it, so a second call on the same dialog
// would double the user's entries.
void ReadKnitSys(WindowHandle dialog) {
    if (!MakeUserFolder(g_UserName)) return;
    std::vector<std::string> records;
    ReadKnitSysFile(KnitSysPath(), &records);
    for (const std::string& record : records)
        AddEntry(dialog, record);
}

int32_t FindTensionListEntry(WindowHandle dialog, const std::string& name) {
    for (int32_t i = 0, n = ListCount(dialog); i < n; ++i)
        if (TensionNamesEqual(ListEntry(dialog, i), name)) return i;
    return -1;
}

intptr_t ChangeTensionDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OpenChangeTension(dialog);
        return 1;
    case WM_COMMAND:
        return ChangeTensionCommand(dialog, LowWord(wParam), HighWord(wParam));
    case WM_DRAWITEM:
        DrawEntry(reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        // The brush itself is the answer here, not the 1 that marks other messages as handled.
        return DialogColours(wParam);
    }
    return 0;
}

intptr_t EditTensionDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OpenEditTension(dialog);
        return 1;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) ConfirmEditTension(dialog);
        if (LowWord(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return DialogColours(wParam);
    }
    return 0;
}

LRESULT ChangeTensionProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_COMMAND_START) {
        // The dialog is modal, so the lines below run once it has closed. The knit view is redrawn
        // after Cancel as well as after OK.
        RunModalDialog(g_hLanguageModule, kChangeTemplate, g_hDrawArea, ChangeTensionDlgProc, 0);
        if (g_hKnitView) SendMessage(g_hKnitView, UM_REDRAW_VIEW, 0, 0);
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        return 0;
    }
    if (message == UM_COMMAND_END) return 0;
    return DefWindowProc(window, message, wParam, lParam);
}
