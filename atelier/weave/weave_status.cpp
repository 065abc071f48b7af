/*
 * Runs the status panel that shows the unit, the warp and weft totals and the two band width
 * edits. A paint recomputes the totals into the document, draws them and then writes the current
 * bands' widths into the edits, so other code refreshes the panel just by invalidating it. Enter
 * in a focused edit travels the other way: the text becomes yarns in the list, then the rulers,
 * the panel and the cloth are redrawn. The edit handles exist only between the window's creation
 * and its destruction and are tested for null before use.
 */
#include "weave/weave_status.h"

#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "weave/weave_band_edit.h"
#include "weave/weave_band_list.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

WindowHandle g_hWarpWidthEdit = nullptr;
WindowHandle g_hWeftWidthEdit = nullptr;

namespace {

constexpr const char* kClassName = "WeaveStatus";
constexpr Colour kFieldGrey = MakeColour(233, 233, 233);
constexpr double kInchesPerCm = 0.39370078740157477;
constexpr int kUnitCm = 1, kUnitInch = 2;
// In line order, top to bottom; the string numbers do not rise with the lines.
constexpr int kLabels[5] = {159, 160, 162, 161, 163};
// Indexed by unit less 1.
constexpr int kUnitNames[3] = {94, 93, 111};

// Indexed by side and kept up to date by the edits' focus notices.
int32_t g_EditFocused[2] = {};

int32_t LineY(int line) {
    return ScaleY(20) + line * (ScaleY(5) + g_UiFontHeight);
}

int32_t ValueX() {
    return ScaleX(180);
}

int EditLine(int side) {
    return side == kWeftList ? 4 : 2;
}

void DrawLabels(DcHandle dc) {
    SetTextAlign(dc, TA_RIGHT);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    for (int k = 0; k < 5; ++k) {
        char text[128];
        GetUiString(kLabels[k], text, sizeof text);
        TextOut(dc, ValueX(), LineY(k), text, int(std::strlen(text)));
    }
    // DrawValue places its text by the left edge, so the alignment has to go back before it runs.
    SetTextAlign(dc, TA_LEFT);
}

void DrawValue(DcHandle dc, int line, const char* text) {
    Rect box = {ValueX(), LineY(line), ValueX() + ScaleX(60), LineY(line) + g_UiFontHeight};
    // The box is filled first because the text is drawn with a transparent background and would
    // otherwise land on top of the old value.
    BrushHandle grey = CreateSolidBrush(kFieldGrey);
    FillRect(dc, box, grey);
    DeleteObject(grey);
    TextOut(dc, box.left, box.top, text, int(std::strlen(text)));
}

void BandWidthText(int side, char* out, size_t size) {
    WeaveBandList list = WeaveListOf(side);
    // Without a current band the text stays empty, which blanks the edit.
    out[0] = 0;
    if (HasCurrentBand(list))
        FormatWeaveLength(g_WeaveDocument.unit, list.bands[*list.selected].yarns, *list.density,
                          out, size);
}

void DrawEditBevels(DcHandle dc) {
    for (int side : {kWarpList, kWeftList}) {
        int32_t y = LineY(EditLine(side));
        // One pixel larger than the edit on each side, so the child window does not cover the
        // bevel.
        Rect r = {ValueX() - 1, y - 1, ValueX() + ScaleX(40) + 1, y + g_UiFontHeight + 1};
        DrawBevelRect(dc, r, 1);
    }
}

WindowHandle CreateWidthEdit(WindowHandle window, int side) {
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    p.x = ValueX();
    p.y = LineY(EditLine(side));
    p.width = ScaleX(40);
    p.height = g_UiFontHeight;
    p.parent = window;
    p.id = side == kWeftList ? kWeftWidthEditId : kWarpWidthEditId;
    WindowHandle edit = CreateWindow(p);
    if (!edit) return nullptr;
    SendMessage(edit, WM_SETFONT, WPARAM(g_hUiFont), 0);
    // Matches the buffer in ApplyTypedBandWidth, which holds this many characters and a
    // terminator.
    SendMessage(edit, EM_LIMITTEXT, kMaxTypedWidth, 0);
    return edit;
}

void OnCreate(WindowHandle window) {
    g_EditFocused[0] = g_EditFocused[1] = 0;
    g_hWarpWidthEdit = CreateWidthEdit(window, kWarpList);
    g_hWeftWidthEdit = CreateWidthEdit(window, kWeftList);
    RegisterModelessDialog(window);
}

void OnDestroy(WindowHandle window) {
    UnregisterModelessDialog(window);
    g_hWarpWidthEdit = g_hWeftWidthEdit = nullptr;
    // Cleared only if it still names this window, so the handle of a newer panel survives the end
    // of an old one.
    if (g_hWeaveStatus == window) g_hWeaveStatus = nullptr;
}

int FocusedSide() {
    if (g_EditFocused[kWarpList]) return kWarpList;
    if (g_EditFocused[kWeftList]) return kWeftList;
    return -1;
}

void OnEditNotice(WindowHandle window, int id, int code) {
    int side = id == kWeftWidthEditId ? kWeftList : kWarpList;
    // Other notices, such as a text change, must not invalidate: painting writes the edits' text,
    // so a repaint for that would set off the next one.
    if (code != EN_SETFOCUS && code != EN_KILLFOCUS) return;
    g_EditFocused[side] = code == EN_SETFOCUS;
    InvalidateRect(window, nullptr, true);
}

// The focused edit is white and the other grey. The text background covers only the characters;
// the returned brush fills the rest of the edit.
LRESULT EditColours(WPARAM wParam, LPARAM lParam) {
    DcHandle dc = DcHandle(wParam);
    int focused = WindowHandle(lParam) == GetFocus();
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackColour(dc, focused ? MakeColour(255, 255, 255) : kFieldGrey);
    return LRESULT(GetStockObject(focused ? WHITE_BRUSH : LTGRAY_BRUSH));
}

void OnCommand(WindowHandle window, WPARAM wParam) {
    int id = LowWord(wParam);
    if (id == kWarpWidthEditId || id == kWeftWidthEditId)
        return OnEditNotice(window, id, HighWord(wParam));
    // Enter counts only while one of the edits has the focus; FocusedSide answers -1 otherwise.
    if (id == IDOK && FocusedSide() >= 0) ApplyTypedBandWidth(FocusedSide());
    if (id == IDCANCEL && g_WeaveInsertMode) SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

void Paint(WindowHandle window) {
    PaintInfo info;
    DcHandle dc = BeginPaint(window, &info);
    Rect client;
    GetClientRect(window, &client);
    DrawWeaveStatus(window, dc, client);
    EndPaint(window, &info);
}

} // namespace

WindowHandle CreateWeaveStatusWindow(WindowHandle owner) {
    WindowClass known;
    // The class outlives the panel, so it is registered only the first time.
    if (!GetWindowClassInfo(kClassName, &known)) {
        WindowClass cls;
        cls.name = kClassName;
        cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        cls.proc = WeaveStatusWndProc;
        cls.cursor = LoadSystemCursor(IDC_ARROW);
        cls.background = MakeColour(192, 192, 192);
        RegisterWindowClass(cls);
    }
    WindowClass description;
    description.name = kClassName;
    // The owner creates the window from the class name alone; the local description may be passed
    // because SendMessage waits for the answer.
    g_hWeaveStatus =
        WindowHandle(SendMessage(owner, UM_CREATE_PANEL_WINDOW, 0, LPARAM(&description)));
    return g_hWeaveStatus;
}

LRESULT WeaveStatusWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        OnCreate(window);
        return 0;
    case WM_DESTROY:
        OnDestroy(window);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_COMMAND:
        OnCommand(window, wParam);
        return 0;
    case WM_CTLCOLOREDIT:
        return EditColours(wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawWeaveStatus(WindowHandle, DcHandle dc, const Rect& client) {
    FontHandle font = CreateUiFont();
    GdiHandle old = SelectObject(dc, font);
    SetViewportOrigin(dc, client.left, client.top, nullptr);
    DrawLabels(dc);
    WeaveDocument& d = g_WeaveDocument;
    SumWeaveYarns(&d.totalWarpYarns, &d.totalWeftYarns);
    // A unit outside 1 to 3 is named as yarns, which agrees with FormatWeaveLength, where anything
    // but 1 and 2 counts yarns.
    int32_t unit = d.unit >= 1 && d.unit <= 3 ? d.unit : 3;
    char text[128];
    GetUiString(kUnitNames[unit - 1], text, sizeof text);
    DrawValue(dc, 0, text);
    FormatWeaveLength(d.unit, d.totalWarpYarns, d.warpDensity, text, sizeof text);
    DrawValue(dc, 1, text);
    FormatWeaveLength(d.unit, d.totalWeftYarns, d.weftDensity, text, sizeof text);
    DrawValue(dc, 3, text);
    DrawEditBevels(dc);
    SelectObject(dc, old);
    DeleteObject(font);
    // Each paint replaces the edits' text with the stored widths, which is also how a refused
    // entry is put back.
    for (int side : {kWarpList, kWeftList}) {
        BandWidthText(side, text, sizeof text);
        if (WeaveWidthEditOf(side)) SetWindowText(WeaveWidthEditOf(side), text);
    }
}

WindowHandle WeaveWidthEditOf(int side) {
    return side == kWeftList ? g_hWeftWidthEdit : g_hWarpWidthEdit;
}

// 300 yarns at 60 per inch give 5.0000 in inches, 12.7000 in cm and 300 in yarns. The density must
// not be 0 for the first two; text longer than `size` is cut.
void FormatWeaveLength(int32_t unit, double yarns, double density, char* out, size_t size) {
    if (unit == kUnitCm)
        std::snprintf(out, size, "%-.4f", yarns / density * 2.54);
    else if (unit == kUnitInch)
        std::snprintf(out, size, "%-.4f", yarns / density);
    // %.0f of the rounded value: the same text as an int, without its overflow.
    else
        std::snprintf(out, size, "%.0f", std::floor(yarns + 0.5));
}

// The reverse of FormatWeaveLength: 12.7 cm at 60 yarns per inch gives about 300 yarns. The result
// may be negative or not finite, which the caller has to check.
double TypedWidthToYarns(const char* text, int32_t unit, double density) {
    double value = std::atof(text);
    if (unit == kUnitCm) return value * density * kInchesPerCm;
    if (unit == kUnitInch) return value * density;
    return value;
}

int ApplyTypedBandWidth(int side) {
    WeaveBandList list = WeaveListOf(side);
    WindowHandle edit = WeaveWidthEditOf(side);
    if (!edit || !HasCurrentBand(list)) return 0;
    char text[kMaxTypedWidth + 1] = {};
    GetWindowText(edit, text, sizeof text);
    double yarns = TypedWidthToYarns(text, g_WeaveDocument.unit, *list.density);
    // atof also accepts words such as "inf" and "nan", hence the test for finite values. A width
    // of 0 passes.
    if (!std::isfinite(yarns) || yarns < 0) {
        Beep();
        if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
        return 0;
    }
    // A drag edit took its snapshot at its first click; a width typed on its own takes one now.
    if (!*list.editActive) SaveWeaveUndo();
    list.bands[*list.selected].yarns = yarns;
    // The typed width finishes an open drag edit, so the rulers that were held back during it are
    // enabled again.
    if (*list.editActive) {
        *list.editActive = 0;
        EnableRulersBesideEdit(side, 1);
    }
    InvalidateWeaveBandRulers();
    if (g_hWeaveStatus) InvalidateRect(g_hWeaveStatus, nullptr, true);
    RenderWeaveClothAndRefresh();
    return 1;
}
