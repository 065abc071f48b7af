/*
 * Shows the graph print options in a modal dialog, copies them into the shared g_Graph globals on
 * OK, then starts the printing or file writing. The printer or file choice goes into s_Graph
 * before the dialog opens, because the message handlers read it there. While the dialog is open
 * the three scroll bars hold the grid colour: scrolling and typing both move a bar, and the swatch
 * and the stored colour are computed from the bars. The brushes that tint the bars live from
 * initialisation to destruction of the window.
 */
#include "knit/knit_graph_dialog.h"

#include "drawarea/draw_area.h"
#include "knit/knit_graph_page.h"
#include "knit/knit_print_command.h"
#include "knit/knit_print_file.h"
#include "knit/knit_print_printer.h"
#include "knit/knit_settings.h"
#include "shell/settings_notices.h"
#include "shell/settings_sections.h"
#include "shell/startup.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kHandKnit = 10003, kIntarsia = 10004, kReversed = 10005, kFilled = 10007;
constexpr int kNoGrid = 40127, kNoOuter = 40128;
constexpr int kBars[3] = {10008, 10009, 10010}; // red, green, blue
constexpr int kEdits[3] = {10011, 10012, 10013};
constexpr int kThickness[3] = {10064, 10065, 10066};

struct DialogText {
    int id;
    int text;
};
constexpr DialogText kTexts[] = {
    {1088, 1226},    {kHandKnit, 1227}, {kIntarsia, 1228}, {kReversed, 1229}, {kFilled, 1230},
    {kNoGrid, 1152}, {kNoOuter, 1153},  {10043, 1231},     {10067, 1359},     {1089, 1360},
    {1090, 1361},    {1091, 1362},      {IDOK, 1192},      {IDCANCEL, 1193},
};

// One instance serves each run of the dialog, so two such dialogs cannot be open at once.
struct GraphDialogState {
    int32_t toFile;
    BrushHandle bars[3];
};
GraphDialogState s_Graph;

bool Checked(WindowHandle dialog, int id) {
    return SendDialogItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Check(WindowHandle dialog, int id, bool on) {
    SendDialogItemMessage(dialog, id, BM_SETCHECK, on ? BST_CHECKED : 0, 0);
}

// Bars run upside down against the colour: position 0, the top, is component 255, and position 255
// is component 0.
int BarPosition(WindowHandle dialog, int k) {
    return GetScrollPos(GetDialogItem(dialog, kBars[k]), SB_CTL);
}

void SetBar(WindowHandle dialog, int k, int position) {
    SetScrollPos(GetDialogItem(dialog, kBars[k]), SB_CTL, std::clamp(position, 0, 255), true);
}

void ShowComponents(WindowHandle dialog) {
    for (int k = 0; k < 3; ++k)
        SetDialogItemInt(dialog, kEdits[k], 255 - BarPosition(dialog, k), false);
}

void SetTexts(WindowHandle dialog) {
    for (const DialogText& t : kTexts) {
        // Both templates share this table; a control that the loaded template lacks is passed
        // over.
        if (!GetDialogItem(dialog, t.id)) continue;
        char text[256];
        GetUiString(t.text, text, sizeof text);
        SetDialogItemText(dialog, t.id, text);
    }
    char title[64];
    GetUiString(1225, title, sizeof title);
    SetWindowText(dialog, title);
}

void EnableThickness(WindowHandle dialog) {
    bool on = !Checked(dialog, kNoGrid);
    for (int id : kThickness)
        EnableDialogItem(dialog, id, on);
}

void InitDialog(WindowHandle dialog) {
    SetTexts(dialog);
    Check(dialog, kHandKnit, g_GraphHandKnit);
    Check(dialog, kIntarsia, !g_GraphHandKnit);
    Check(dialog, kReversed, g_GraphReversed);
    Check(dialog, kFilled, g_GraphFilledSquares);
    // These two start cleared on each opening, unlike the options above, which show their current
    // values.
    g_GraphNoGrid = g_GraphNoOuterMarkings = 0;
    Check(dialog, kNoGrid, false);
    Check(dialog, kNoOuter, false);
    bool blackAndWhite = KnitPrintOption(kKnitBWPrint);
    // Hidden boxes stay unchecked, so a black and white print stores 0 for both on OK.
    ShowDialogItem(dialog, kNoGrid, !blackAndWhite);
    ShowDialogItem(dialog, kNoOuter, !blackAndWhite);
    const uint8_t* c = g_GraphGridColour; // Blue, Green, Red
    // The stored colour has blue first, while the index k of the bars and edits counts from red.
    const uint8_t rgb[3] = {c[2], c[1], c[0]};
    for (int k = 0; k < 3; ++k) {
        // The range has to come before the position, which is limited to it. A red of 200 then
        // puts its bar at 55.
        SetScrollRange(GetDialogItem(dialog, kBars[k]), SB_CTL, 0, 255, false);
        SetBar(dialog, k, 255 - rgb[k]);
        SendDialogItemMessage(dialog, kEdits[k], EM_LIMITTEXT, 3, 0);
    }
    ShowComponents(dialog);
    for (int k = 0; k < 3; ++k)
        if (GetDialogItem(dialog, kThickness[k]))
            SetDialogItemInt(dialog, kThickness[k], g_GraphGridThickness[k], true);
    EnableThickness(dialog);
    s_Graph.bars[0] = CreateSolidBrush(MakeColour(255, 0, 0));
    s_Graph.bars[1] = CreateSolidBrush(MakeColour(0, 255, 0));
    s_Graph.bars[2] = CreateSolidBrush(MakeColour(0, 0, 255));
}

// A typed component moves its bar: at most 0 gives 0, at least 256 gives 255.
void TakeComponent(WindowHandle dialog, int k) {
    char text[16] = "";
    // Text that is empty or not a number reads as 0 and sends the bar to 255. The edit keeps what
    // was typed, since only scrolling and initialisation rewrite it.
    GetDialogItemText(dialog, kEdits[k], text, sizeof text);
    int value = std::clamp(std::atoi(text), 0, 255);
    SetBar(dialog, k, 255 - value);
    InvalidateRect(dialog, nullptr, true);
}

void StoreOptions(WindowHandle dialog) {
    g_GraphHandKnit = Checked(dialog, kHandKnit);
    g_GraphReversed = Checked(dialog, kReversed);
    g_GraphFilledSquares = Checked(dialog, kFilled);
    g_GraphNoGrid = Checked(dialog, kNoGrid);
    g_GraphNoOuterMarkings = Checked(dialog, kNoOuter);
    // Bars at 55, 155 and 0 mean red 200, green 100 and blue 255, stored as the bytes 255, 100,
    // 200.
    for (int k = 0; k < 3; ++k)
        g_GraphGridColour[2 - k] = uint8_t(255 - BarPosition(dialog, k));
    // A failed save is only reported; the new values stay in the globals and the print goes on.
    if (!WriteKnitGraphPrintSettings(g_UserName))
        ReportSettingsNotSaved(dialog, UserFolderPath(g_UserName));
    for (int k = 0; k < 3; ++k) {
        if (!s_Graph.toFile || !GetDialogItem(dialog, kThickness[k])) continue;
        bool ok = false;
        int v = GetDialogItemInt(dialog, kThickness[k], &ok, true);
        // Zero, negative or unreadable input leaves the previous thickness in force.
        if (ok && v > 0) g_GraphGridThickness[k] = v;
    }
}

void OnOk(WindowHandle dialog) {
    // Components typed last are taken although their edit never lost the focus.
    for (int k = 0; k < 3; ++k)
        TakeComponent(dialog, k);
    // Must precede the output, because page drawing takes its options from the globals. They stay
    // changed even if the output answers 0 and the user then cancels.
    StoreOptions(dialog);
    int done = s_Graph.toFile ? SaveKnitGraphToFile(dialog) : PrintKnitGraph(dialog);
    if (done) EndDialog(dialog, IDOK);
}

void OnCommand(WindowHandle dialog, WPARAM wParam) {
    int id = LowWord(wParam);
    int code = HighWord(wParam);
    switch (id) {
    case kHandKnit:
    case kIntarsia:
        // The pair is set by hand so that exactly one of the two is checked after a click.
        Check(dialog, kHandKnit, id == kHandKnit);
        Check(dialog, kIntarsia, id == kIntarsia);
        return;
    case kNoGrid:
        EnableThickness(dialog);
        return;
    case IDOK:
        return OnOk(dialog);
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return;
    }
    // An edit counts when it loses the focus, so a half-typed number does not move the bar.
    for (int k = 0; k < 3; ++k)
        if (id == kEdits[k] && code == EN_KILLFOCUS) TakeComponent(dialog, k);
}

void OnScroll(WindowHandle dialog, WPARAM wParam, LPARAM lParam) {
    for (int k = 0; k < 3; ++k) {
        // The message carries the handle of the bar that was scrolled, which selects the
        // component.
        if (WindowHandle(lParam) != GetDialogItem(dialog, kBars[k])) continue;
        int position = BarPosition(dialog, k);
        switch (LowWord(wParam)) {
        case SB_LINEUP:
            position -= 1;
            break;
        case SB_LINEDOWN:
            position += 1;
            break;
        case SB_PAGEUP:
            position -= 4;
            break;
        case SB_PAGEDOWN:
            position += 4;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            position = HighWord(wParam);
            break;
        // Other codes, such as the end of a scroll, change nothing.
        default:
            return;
        }
        // A scroll bar control does not keep a new position by itself. SetBar also limits the
        // steps: a page up from 2 gives -2, which becomes 0.
        SetBar(dialog, k, position);
        ShowComponents(dialog);
        InvalidateRect(dialog, nullptr, true);
    }
}

void PaintSwatch(WindowHandle dialog) {
    PaintInfo info;
    // BeginPaint also marks the area as painted; without it WM_PAINT would keep coming.
    DcHandle dc = BeginPaint(dialog, &info);
    // Dialog units, turned into pixels below; the swatch sits lower in the file template.
    Rect r = s_Graph.toFile ? Rect{52, 152, 72, 162} : Rect{52, 97, 72, 107};
    MapDialogRect(dialog, &r);
    BrushHandle fill = CreateSolidBrush(MakeColour(uint8_t(255 - BarPosition(dialog, 0)),
                                                   uint8_t(255 - BarPosition(dialog, 1)),
                                                   uint8_t(255 - BarPosition(dialog, 2))));
    FillRect(dc, r, fill);
    FrameRect(dc, r, BrushHandle(GetStockObject(BLACK_BRUSH)));
    DeleteObject(fill);
    EndPaint(dialog, &info);
}

// The returned brush is used after this call and stays owned by the dialog or the system, so it
// must not be a temporary one.
intptr_t Colours(WPARAM wParam, BrushHandle brush) {
    DcHandle dc = DcHandle(wParam);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackColour(dc, MakeColour(233, 233, 233));
    return intptr_t(brush);
}

void FreeBrushes() {
    for (BrushHandle& b : s_Graph.bars) {
        if (b) DeleteObject(b);
        // s_Graph outlives the window, so a stale handle must not remain to be deleted again.
        b = nullptr;
    }
}

} // namespace

intptr_t RunGraphPrintDialog(int32_t toFile) {
    s_Graph.toFile = toFile;
    return RunModalDialog(g_hLanguageModule, toFile ? 125 : 104, g_hDrawArea, GraphPrintDlgProc, 0);
}

intptr_t GraphPrintDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog);
        return 1;
    case WM_COMMAND:
        OnCommand(dialog, wParam);
        return 1;
    case WM_VSCROLL:
        OnScroll(dialog, wParam, lParam);
        return 1;
    case WM_PAINT:
        PaintSwatch(dialog);
        return 1;
    case WM_CTLCOLORSCROLLBAR:
        for (int k = 0; k < 3; ++k)
            if (WindowHandle(lParam) == GetDialogItem(dialog, kBars[k]))
                return Colours(wParam, s_Graph.bars[k]);
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
        return Colours(wParam, BrushHandle(GetStockObject(LTGRAY_BRUSH)));
    case WM_DESTROY:
        FreeBrushes();
        return 0;
    }
    return 0;
}
