/*
 * Edits the stitch parameters on working copies, so that Cancel needs no rollback. Opening fills
 * the copies and controls from the globals; the style list and the up-downs then change the
 * copies, while typed digits stay in the edits until OK reads them. OK stores to the globals only
 * when all fields pass, then writes the settings and closes. The table kFields drives all of this:
 * one row ties an edit to its up-down, global and limit.
 */
#include "lines/stitch_dialog.h"

#include "lines/line_settings.h"
#include "lines/stitch_styles.h"
#include "shell/settings_sections.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/bars.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kStyleList = 50002, kPicture = 50004, kOk = 50005, kCancel = 50006;

struct DialogField {
    int edit, upDown;
    int32_t* global;
    int32_t top; // values run 1 .. top
    // The digits needed for top: 1 for a top of 5, 2 for 99.
    int chars;
};

constexpr int kFieldCount = 6;
// The row index is also the index into g_WorkingValues.
const DialogField kFields[kFieldCount] = {
    {50015, 50016, &g_StitchTracks, 5, 1},        {50017, 50018, &g_StitchLength, 99, 2},
    {50019, 50020, &g_SkipLength, 99, 2},         {50021, 50022, &g_StitchSpacing, 99, 2},
    {50023, 50024, &g_ZigZagSegmentWidth, 99, 2}, {50025, 50026, &g_ZigZagSegmentHeight, 99, 2},
};

// Pairs a control's id with the number of the UI string that OnInit puts on it.
struct TextOfControl {
    int id, text;
};
const TextOfControl kTexts[] = {{50001, 206}, {50005, 1192}, {50006, 1193}, {50007, 207},
                                {50008, 210}, {50009, 208},  {50010, 209},  {50011, 211},
                                {50012, 212}, {50013, 133},  {50014, 134}};

// The dialog's working copies; the globals change only on OK.
int32_t g_WorkingStyle = 0;
int32_t g_WorkingValues[kFieldCount];

void ShowField(WindowHandle dialog, int i) {
    SetDialogItemInt(dialog, kFields[i].edit, g_WorkingValues[i], true);
}

void SetUiText(WindowHandle window, int id, int text) {
    char buffer[kMessageScratchOffset];
    GetUiString(text, buffer, sizeof buffer);
    // An id of 0 stands for the window itself, whose title is set instead.
    if (id) {
        SetDialogItemText(window, id, buffer);
    } else {
        SetWindowText(window, buffer);
    }
}

// The shipped template gives the up-downs their edits as buddies and the picture a plain
// button look; the dialog steps its working copies itself and draws the picture.
void AdaptTemplate(WindowHandle dialog) {
    for (const DialogField& f : kFields)
        SendDialogItemMessage(dialog, f.upDown, UDM_SETBUDDY, 0, 0);
    if (WindowHandle picture = GetDialogItem(dialog, kPicture)) {
        uint32_t style = GetWindowStyle(picture);
        // The button type is a number in the low bits, not a set of flags, so the old one must be
        // cleared first: a group box, 7, combined with owner draw, 11, would give 15.
        SetWindowStyle(picture, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
    }
}

void OnInit(WindowHandle dialog) {
    AdaptTemplate(dialog);
    g_WorkingStyle = g_StitchStyle;
    for (int i = 0; i < kStitchStyleCount; ++i) {
        char name[kMessageScratchOffset];
        GetUiString(kStitchStyles[i].nameText, name, sizeof name);
        // Names go in by table order and OnCommand takes the selected index as the style, so the
        // list must not sort its entries.
        SendDialogItemMessage(dialog, kStyleList, CB_ADDSTRING, 0, LPARAM(name));
    }
    SendDialogItemMessage(dialog, kStyleList, CB_SETCURSEL, WPARAM(g_WorkingStyle), 0);
    for (int i = 0; i < kFieldCount; ++i) {
        g_WorkingValues[i] = *kFields[i].global;
        ShowField(dialog, i);
        // This limits typing only; text set by ShowField is not cut.
        SendDialogItemMessage(dialog, kFields[i].edit, EM_LIMITTEXT, WPARAM(kFields[i].chars), 0);
    }
    for (const TextOfControl& t : kTexts)
        SetUiText(dialog, t.id, t.text);
    SetUiText(dialog, 0, 205);
}

void DrawStylePicture(const DrawItemInfo* item) {
    if (item->controlId != kPicture) return;
    char name[32];
    // Resource names count from 1, so style 0 loads "stitchline1".
    std::snprintf(name, sizeof name, "stitchline%d", int(g_WorkingStyle) + 1);
    BitmapHandle picture = LoadBitmapResource(g_hLanguageModule, name);
    if (!picture) return;
    DcHandle memory = CreateMemoryDc(item->dc);
    if (memory) {
        GdiHandle previous = SelectObject(memory, picture);
        BitBlt(item->dc, 0, 0, item->rect.right - item->rect.left,
               item->rect.bottom - item->rect.top, memory, 0, 0, SRCCOPY);
        // GDI does not delete a bitmap that is still selected into a device context, so the
        // previous one goes back before both are released.
        SelectObject(memory, previous);
        DeleteDc(memory);
    }
    DeleteObject(picture);
}

void OnUpDown(WindowHandle dialog, const UpDownNotify* n) {
    // Every WM_NOTIFY arrives here under this cast, but only the header is common to all of them;
    // delta may be read once the code is known.
    if (n->header.code != UDN_DELTAPOS) return;
    for (int i = 0; i < kFieldCount; ++i) {
        if (int(n->header.id) != kFields[i].upDown) continue;
        // The delta is subtracted, so -1 raises the value. The result is held within 1 and top: 99
        // with -1 gives 100 and stays 99, and 1 with a delta of 1 gives 0 and stays 1. The 64-bit
        // sum cannot overflow.
        int64_t v = int64_t(g_WorkingValues[i]) - n->delta;
        g_WorkingValues[i] = int32_t(v < 1 ? 1 : v > kFields[i].top ? kFields[i].top : v);
        ShowField(dialog, i);
    }
}

// Every field is read; a good one replaces its working copy, a bad one shows it again.
int ReadFields(WindowHandle dialog) {
    int allGood = 1;
    for (int i = 0; i < kFieldCount; ++i) {
        char text[201] = {};
        GetDialogItemText(dialog, kFields[i].edit, text, sizeof text);
        char* end = nullptr;
        long v = std::strtol(text, &end, 10);
        // Empty text fails because nothing was parsed, "12a" because text is left over, and 0 or a
        // number above top by range. A number too long for a long comes back as its limit and
        // fails the range as well.
        if (end != text && *end == 0 && v >= 1 && v <= kFields[i].top) {
            g_WorkingValues[i] = int32_t(v);
        } else {
            allGood = 0;
        }
        ShowField(dialog, i);
    }
    return allGood;
}

void OnOk(WindowHandle dialog) {
    // After a failure the good fields are already in the working copies and the bad ones show
    // their last valid value, so pressing OK again can succeed.
    if (!ReadFields(dialog)) {
        ShowMessageBox(nullptr, "Bad input!", "error", MB_OK);
        return;
    }
    for (int i = 0; i < kFieldCount; ++i)
        *kFields[i].global = g_WorkingValues[i];
    WriteStitchLineSettings(g_UserName);
    WriteZigZagLineSettings(g_UserName);
    g_StitchStyle = g_WorkingStyle;
    EndDialog(dialog, 0);
}

void OnCommand(WindowHandle dialog, WPARAM wParam) {
    int id = LowWord(wParam);
    if (id == kStyleList && HighWord(wParam) == CBN_SELCHANGE) {
        LRESULT selected = SendDialogItemMessage(dialog, kStyleList, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives a negative value when nothing is selected; the style then stays as it
        // was.
        if (selected >= 0 && selected < kStitchStyleCount) g_WorkingStyle = int32_t(selected);
        InvalidateRect(dialog, nullptr, true);
        // The picture is a window of its own; invalidating it brings a new WM_DRAWITEM, which
        // draws the bitmap for the style just chosen.
        if (WindowHandle picture = GetDialogItem(dialog, kPicture))
            InvalidateRect(picture, nullptr, true);
    }
    if (id == kOk) OnOk(dialog);
    // Esc and the close box send IDCANCEL: they cancel as its Cancel does.
    if (id == kCancel || id == IDCANCEL) EndDialog(dialog, 0);
}

} // namespace

intptr_t StitchSettingDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return 0;
    case WM_CTLCOLORDLG:
        SetBackColour(DcHandle(wParam), MakeColour(233, 233, 233));
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        // This message returns the background brush itself rather than a handled flag. A stock
        // brush needs no deleting.
        return intptr_t(GetStockObject(LTGRAY_BRUSH));
    case WM_PAINT: {
        PaintInfo ps;
        // As the message is reported as handled, this pair has to validate the window, or WM_PAINT
        // would keep coming.
        BeginPaint(dialog, &ps);
        EndPaint(dialog, &ps);
        return 1;
    }
    case WM_DRAWITEM:
        DrawStylePicture(reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case WM_NOTIFY:
        OnUpDown(dialog, reinterpret_cast<const UpDownNotify*>(lParam));
        // A result of 0 lets the up-down's own position change go ahead. It has to be set
        // separately, because the return value only says that the message was handled.
        SetDialogMessageResult(dialog, 0);
        return 1;
    case WM_COMMAND:
        OnCommand(dialog, wParam);
        return 1;
    }
    return 0;
}
