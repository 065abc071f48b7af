/*
 * Runs a modeless dialog that edits one colour entry in place: its names, its screen colour and
 * its printer colour. ShowColourInformation points the globals at the caller's entry, then creates
 * the dialog or refills the open one. Fill copies the entry into the fields, Update writes them
 * back and saves, and Destroyed clears the globals however the dialog is closed. Colours appear as
 * RGB bytes or as CMYK percentages, depending on g_CmykColourModel.
 */
#include "colour/colour_information.h"

#include "colour/colour_box_area.h"
#include "colour/colour_card_file.h"
#include "colour/colour_convert.h"
#include "colour/colour_settings.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/settings_sections.h"
#include "shell/shared_services.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>
#include <string>

WindowHandle g_hColourInfoDialog = nullptr;
// Points at the caller's entry, not at a copy, so the entry must stay in place for as long as the
// dialog is open.
ColourEntry* g_ColourInfoEntry = nullptr;
ColourCard* g_ColourInfoCard = nullptr;
int g_ColourInfoChip = -1;

namespace {

enum Control {
    PANTONE_CAPTION = 10053,
    PANTONE_CODE = 10054,
    SCREEN_CAPTION = 1088,
    PRINTER_CAPTION = 1089,
    NAME_CAPTION = 1090,
    PRINTER_NAME_CAPTION = 1091,
    NAME_FIELD = 10055,
    PRINTER_NAME_FIELD = 10056,
};
// Red, green, blue and an unused fourth field, or cyan, magenta, yellow and black.
constexpr int kScreenFields[4] = {10047, 10048, 10049, 10068};
constexpr int kPrinterFields[4] = {10050, 10051, 10052, 10069};
constexpr int kMaxNameChars = 26;
constexpr int kMaxPrinterNameChars = 25;
constexpr int kMaxColourChars = 3;
constexpr int kTextTitle = 1232, kTextPantone = 1233, kTextUpdate = 1154, kTextCancel = 1193;
constexpr int kFirstCaptionText = 1234; // 1234..1237 for controls 1088..1091

WindowHandle s_PreviousFocus = nullptr;
BrushHandle s_Brush = nullptr;
// What the colour fields showed when filled, so that Update in the CMYK model can tell which
// colours were edited: an unedited one keeps its bytes, since the profiles do not round-trip.
char s_Shown[2][4][8];

void ShowNumbers(WindowHandle dialog, const int (&fields)[4], const int32_t (&values)[4],
                 char (&shown)[4][8]) {
    for (int i = 0; i < 4; ++i) {
        SetDialogItemInt(dialog, fields[i], values[i], true);
        // Reads the text back from the control, so that Edited compares like with like, whatever
        // way the control writes the number.
        GetDialogItemText(dialog, fields[i], shown[i], sizeof shown[i]);
    }
}

void ShowColour(WindowHandle dialog, const uint8_t bgr[4], const int (&fields)[4],
                char (&shown)[4][8]) {
    // The entry keeps blue first while the fields show red first, hence the reversed indexes.
    int32_t v[4] = {bgr[2], bgr[1], bgr[0], 0};
    if (g_CmykColourModel) {
        // The result need not be checked, since a failed conversion sets all four to 0.
        // Percentages round down: a byte of 128 shows as 50, and 50 turns back into 127, so even
        // the number shown does not restore the byte.
        RgbToCmyk(bgr[2], bgr[1], bgr[0], &v[0], &v[1], &v[2], &v[3]);
        for (int32_t& x : v)
            x = CmykByteToPercent(x);
    }
    ShowNumbers(dialog, fields, v, shown);
}

void Fill(WindowHandle dialog) {
    ColourEntry* e = g_ColourInfoEntry;
    if (!e) return;
    // The Pantone line needs both the flag and a code; otherwise its caption and field are hidden,
    // which matters when an open dialog is refilled for another entry.
    int withCode = e->flag && e->pantone[0];
    ShowDialogItem(dialog, PANTONE_CAPTION, withCode);
    ShowDialogItem(dialog, PANTONE_CODE, withCode);
    if (withCode)
        SetDialogItemText(dialog, PANTONE_CODE,
                          std::string(e->pantone, strnlen(e->pantone, sizeof e->pantone)).c_str());
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    SetDialogItemText(dialog, NAME_FIELD, std::string(e->name, strnlen(e->name, 100)).c_str());
    // An entry without a printer name takes the last one used, and it is written into the entry
    // here, not just shown.
    if (!e->printerName[0]) CopyCardText(e->printerName, sizeof e->printerName, g_LastPrinterName);
    SetDialogItemText(dialog, PRINTER_NAME_FIELD,
                      std::string(e->printerName, strnlen(e->printerName, 26)).c_str());
    ShowColour(dialog, e->screen, kScreenFields, s_Shown[0]);
    ShowColour(dialog, e->printer, kPrinterFields, s_Shown[1]);
    SetFocus(GetDialogItem(dialog, NAME_FIELD));
}

// A field as a whole number limited to 0 .. top; anything else reads as 0.
int ReadField(WindowHandle dialog, int id, int top) {
    bool ok = false;
    // Read as signed, so that -5 is a number and is limited to 0; with a top of 255, 300 becomes
    // 255.
    int value = GetDialogItemInt(dialog, id, &ok, true);
    return ok ? std::clamp(value, 0, top) : 0;
}

// Compares text, not numbers, so retyping 50 as 050 counts as an edit.
int Edited(WindowHandle dialog, const int (&fields)[4], const char (&shown)[4][8]) {
    for (int i = 0; i < 4; ++i) {
        char text[8] = {};
        GetDialogItemText(dialog, fields[i], text, sizeof text);
        if (std::strcmp(text, shown[i]) != 0) return 1;
    }
    return 0;
}

void StoreColour(WindowHandle dialog, uint8_t bgr[4], const int (&fields)[4],
                 const char (&shown)[4][8]) {
    // RGB fields show the stored bytes themselves, so writing back unedited ones changes nothing
    // and no check is needed.
    if (!g_CmykColourModel) {
        SetEntryColour(bgr, ReadField(dialog, fields[0], 255), ReadField(dialog, fields[1], 255),
                       ReadField(dialog, fields[2], 255));
        return;
    }
    // One edited field is enough to convert all four inks again and replace the whole colour.
    if (!Edited(dialog, fields, shown)) return;
    int32_t ink[4], rgb[3];
    for (int i = 0; i < 4; ++i)
        ink[i] = CmykPercentToByte(ReadField(dialog, fields[i], 100));
    // Without the profiles there is no colour to store; the old one stays.
    if (!CmykToRgb(ink[0], ink[1], ink[2], ink[3], &rgb[0], &rgb[1], &rgb[2])) return;
    SetEntryColour(bgr, std::clamp(rgb[0], 0, 255), std::clamp(rgb[1], 0, 255),
                   std::clamp(rgb[2], 0, 255));
}

void Update(WindowHandle dialog) {
    ColourEntry* e = g_ColourInfoEntry;
    if (!e) return;
    char text[kMaxNameChars + 1] = {};
    GetDialogItemText(dialog, NAME_FIELD, text, sizeof text);
    CopyCardText(e->name, sizeof e->name, text);
    // Asks for at most 25 characters and a terminator, which is exactly what printerName holds.
    GetDialogItemText(dialog, PRINTER_NAME_FIELD, text, kMaxPrinterNameChars + 1);
    CopyCardText(e->printerName, sizeof e->printerName, text);
    // Remembered as the name Fill offers for the next entry that has none.
    CopyCardText(g_LastPrinterName, sizeof g_LastPrinterName, text);
    StoreColour(dialog, e->screen, kScreenFields, s_Shown[0]);
    StoreColour(dialog, e->printer, kPrinterFields, s_Shown[1]);
    WriteResidentColourCards();
    WriteUserColoursSettings(g_UserName);
    if (g_hColourBoxArea) InvalidateRect(g_hColourBoxArea, nullptr, true);
    // Must come last: the fields are gone afterwards, and Destroyed clears the entry pointer.
    DestroyWindow(dialog);
}

void Init(WindowHandle dialog) {
    // Taken before Fill moves the focus to the name field, so that Destroyed can give it back.
    s_PreviousFocus = GetFocus();
    for (int i = 0; i < 4; ++i)
        SetDialogItemUiText(dialog, SCREEN_CAPTION + i, kFirstCaptionText + i);
    SetDialogItemUiText(dialog, PANTONE_CAPTION, kTextPantone);
    SetDialogItemUiText(dialog, IDOK, kTextUpdate);
    SetDialogItemUiText(dialog, IDCANCEL, kTextCancel);
    char title[256];
    GetUiString(kTextTitle, title, sizeof title);
    SetWindowText(dialog, title);
    if (!g_CmykColourModel) {
        ShowDialogItem(dialog, kScreenFields[3], false);
        ShowDialogItem(dialog, kPrinterFields[3], false);
    }
    // Three characters are enough for 255 or 100 and fit easily in the eight-byte texts of
    // s_Shown.
    for (int id : kScreenFields)
        SendDialogItemMessage(dialog, id, EM_LIMITTEXT, kMaxColourChars, 0);
    for (int id : kPrinterFields)
        SendDialogItemMessage(dialog, id, EM_LIMITTEXT, kMaxColourChars, 0);
    SendDialogItemMessage(dialog, NAME_FIELD, EM_LIMITTEXT, kMaxNameChars, 0);
    SendDialogItemMessage(dialog, PRINTER_NAME_FIELD, EM_LIMITTEXT, kMaxPrinterNameChars, 0);
    // Kept for the life of the dialog, because each colour message of the dialog and its static
    // controls returns it; Destroyed deletes it.
    s_Brush = CreateSolidBrush(kUiBackground);
    RegisterModelessDialog(dialog);
    Fill(dialog);
}

void Destroyed(WindowHandle dialog) {
    UnregisterModelessDialog(dialog);
    DeleteObject(s_Brush);
    s_Brush = nullptr;
    // Cleared only if it still names this dialog, so a newer handle would survive.
    if (g_hColourInfoDialog == dialog) g_hColourInfoDialog = nullptr;
    // The entry belongs to the caller and may go away once the dialog is closed, so no pointer to
    // it is kept. Clearing comes before the invalidation below, so the repaint finds no chip set.
    g_ColourInfoEntry = nullptr;
    g_ColourInfoCard = nullptr;
    g_ColourInfoChip = -1;
    if (g_hColourBoxArea) InvalidateRect(g_hColourBoxArea, nullptr, true);
    // The window that had the focus may have been destroyed while the dialog was open.
    if (IsWindow(s_PreviousFocus)) SetFocus(s_PreviousFocus);
    s_PreviousFocus = nullptr;
}

} // namespace

void ShowColourInformation(ColourEntry* entry, ColourCard* card, int chip) {
    // Set before the dialog is created, because WM_INITDIALOG runs inside the creation call and
    // Fill already reads the entry there.
    g_ColourInfoEntry = entry;
    g_ColourInfoCard = card;
    g_ColourInfoChip = chip;
    if (g_hColourInfoDialog) {
        // The open dialog is refilled for the new entry; edits not yet stored with Update are
        // lost.
        SendMessage(g_hColourInfoDialog, UM_COLOURINFO_REFRESH, 0, 0);
        return;
    }
    g_hColourInfoDialog = CreateModelessDialog(g_hLanguageModule, kColourInformationTemplate,
                                               g_hMainWindow, ColourInformationDlgProc, 0);
    if (!g_hColourInfoDialog) {
        g_ColourInfoEntry = nullptr, g_ColourInfoCard = nullptr;
        return;
    }
    ShowWindow(g_hColourInfoDialog, SW_SHOW);
}

void CloseColourInformation() {
    if (g_hColourInfoDialog) DestroyWindow(g_hColourInfoDialog);
}

intptr_t ColourInformationDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // The creation call has not returned yet, so the handle is stored here for code that needs
        // it during Init.
        g_hColourInfoDialog = dialog;
        Init(dialog);
        return 0; // the focus is on the name field already
    case UM_COLOURINFO_REFRESH:
        return Fill(dialog), 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), kUiBackground);
        // For these messages the returned brush paints the background; the text colours above are
        // set to match it.
        return intptr_t(s_Brush);
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) return Update(dialog), 1;
        if (LowWord(wParam) == IDCANCEL) return DestroyWindow(dialog), 1;
        return 0;
    case WM_DESTROY:
        return Destroyed(dialog), 0;
    }
    return 0;
}
