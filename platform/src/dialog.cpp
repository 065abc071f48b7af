// Dialogs from templates: the dialog window, its procedure, modal and modeless runs.
#include "dialog_internal.h"
#include "window_internal.h"

#include "platform/app.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>

namespace {

constexpr Colour kDialogFace = MakeColour(212, 208, 200);
constexpr const char* kUnitSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Must equal the number of letters in kUnitSample, since it serves both as the length measured and
// as the divisor of the extent.
constexpr int kUnitSampleLength = 52;

// Dialog units of a font: a quarter of its letters' average width, an eighth of its height.
// The width is kept as the whole sample's extent, so that a unit is not rounded to whole
// pixels: a face whose letters average 6.4 pixels sizes its controls by 6.4, not 6.
struct DialogUnits {
    // These defaults stand when the font cannot be measured: six pixels a letter, so 312 for the
    // whole sample.
    int sampleWidth = 6 * kUnitSampleLength;
    int height = 13;
};

// One for each dialog, allocated by BuildDialog and passed to the window as its creation
// parameter. DialogWindowProc registers it at WM_CREATE, and ForgetDialog frees it, with the font,
// at WM_NCDESTROY. A pointer to it must not be used after a call that may have destroyed the
// dialog.
struct DialogState {
    DialogProc proc = nullptr;
    FontHandle font = nullptr;
    DialogUnits units;
    int defaultId = IDOK;
    WindowHandle lastFocus = nullptr; // the control that had the focus when deactivated
    // Set through SetDialogMessageResult while the procedure runs; DialogWindowProc clears it
    // before each message and puts the former value back afterwards.
    LRESULT messageResult = 0;
    intptr_t result = 0;
    // Set by EndDialog; the modal loop is given its address and so watches it directly.
    bool ended = false;
};

// Holds an entry from WM_CREATE to WM_NCDESTROY; having one is what makes a window a dialog for
// IsDialog.
std::unordered_map<WindowHandle, DialogState*> g_Dialogs;

// Null for a window that is no dialog, and for a dialog already destroyed, so callers also use it
// to learn whether the state still exists.
DialogState* StateOf(WindowHandle dialog) {
    auto it = g_Dialogs.find(dialog);
    return it == g_Dialogs.end() ? nullptr : it->second;
}

// Messages whose answer is the procedure's own, not the stored message result.
bool AnswersDirectly(uint32_t message) {
    // The second test takes in the whole range of message numbers between the two constants, and
    // so relies on their order.
    return message == WM_INITDIALOG || (message >= WM_CTLCOLOREDIT && message <= WM_CTLCOLORSTATIC);
}

// The procedure is called directly, not through SendMessage, so its return value is the brush
// itself and messageResult is left alone. A null brush returns false, and the caller falls back on
// the class background. The brush stays the procedure's to delete.
bool EraseWithDialogBrush(WindowHandle dialog, DialogState* state, WPARAM dc) {
    auto brush = BrushHandle(state->proc(dialog, WM_CTLCOLORDLG, dc, LPARAM(dialog)));
    if (!brush) return false;
    Rect client;
    GetClientRect(dialog, &client);
    FillRect(DcHandle(dc), client, brush);
    return true;
}

// The dialog itself never keeps the focus: it goes to the control that had it last,
// else to the first tab stop.
void RestoreFocus(WindowHandle dialog, DialogState* state) {
    // The remembered control may have been destroyed since, or never set, so it is used only while
    // it is still a window inside this dialog.
    WindowHandle target = state->lastFocus;
    if (!IsWindow(target) || !IsChild(dialog, target))
        target = GetNextTabStop(dialog, nullptr, false);
    if (target) SetFocus(target);
}

// Reached only when the dialog procedure returned 0 for the message. What is not settled here goes
// on to DefWindowProc.
LRESULT DefaultDialogHandling(WindowHandle dialog, DialogState* state, uint32_t message,
                              WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Closing means cancelling, as the Cancel button or Esc would.
        SendMessage(dialog, WM_COMMAND, MakeWParam(IDCANCEL, 0),
                    LPARAM(GetDialogItem(dialog, IDCANCEL)));
        return 0;
    case WM_ACTIVATE:
        if (LowWord(wParam) == WA_INACTIVE) {
            // Focus that has already moved outside the dialog is not recorded, so the earlier
            // control stays remembered.
            if (IsChild(dialog, GetFocus())) state->lastFocus = GetFocus();
            return 0;
        }
        // If a control of the dialog already has the focus, activation must not move it.
        if (!IsChild(dialog, GetFocus())) RestoreFocus(dialog, state);
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(dialog, state);
        return 0;
    case WM_GETFONT:
        // What the dialog draws itself is drawn in the template's font, as its controls are.
        return LRESULT(state->font);
    case WM_ERASEBKGND:
        if (EraseWithDialogBrush(dialog, state, wParam)) return 1;
        break;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

// The map entry goes first, so that StateOf finds nothing from here on. The controls were only
// lent the font, which is deleted here with the state.
void ForgetDialog(WindowHandle dialog, DialogState* state) {
    g_Dialogs.erase(dialog);
    if (state->font) DeleteObject(state->font);
    delete state;
}

// Stands between the window system and the dialog procedure: the procedure sees each message first
// and says by a nonzero return that it handled it. The true answer to the sender then comes from
// messageResult, except for the messages of AnswersDirectly.
LRESULT DialogWindowProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // The procedure is not told of WM_CREATE; it first hears of the dialog through later messages.
    // Messages that come before the state is registered go to DefWindowProc.
    if (message == WM_CREATE) {
        auto params = reinterpret_cast<const WindowParams*>(lParam);
        g_Dialogs[dialog] = static_cast<DialogState*>(params->createParam);
        return 0;
    }
    DialogState* state = StateOf(dialog);
    if (!state) return DefWindowProc(dialog, message, wParam, lParam);
    // Calls nest when the procedure sends its own dialog a message. Suppose the outer call has set
    // a result of 5: the inner call saves the 5, starts from 0 and puts the 5 back before it
    // returns, so the outer answer survives.
    LRESULT saved = state->messageResult;
    state->messageResult = 0;
    intptr_t handled = state->proc(dialog, message, wParam, lParam);
    // The procedure has had its last message, so the state is freed whatever it answered.
    if (message == WM_NCDESTROY) {
        ForgetDialog(dialog, state);
        return 0;
    }
    // A modeless dialog may destroy itself from its own procedure (on Update or Cancel).
    if (StateOf(dialog) != state) return handled;
    if (AnswersDirectly(message)) {
        state->messageResult = saved;
        return handled;
    }
    // A procedure that handled the message but set no result answers 0, because messageResult was
    // cleared before the call.
    if (handled) {
        LRESULT answer = state->messageResult;
        state->messageResult = saved;
        return answer;
    }
    state->messageResult = saved;
    return DefaultDialogHandling(dialog, state, message, wParam, lParam);
}

// Safe to call before every dialog: once the class exists, it is found and not registered again.
bool RegisterDialogClass() {
    WindowClass existing;
    if (GetWindowClassInfo(kDialogClassName, &existing)) return true;
    WindowClass cls;
    cls.name = kDialogClassName;
    cls.proc = DialogWindowProc;
    cls.background = kDialogFace;
    return RegisterWindowClass(cls);
}

// ---- Style words ----------------------------------------------------------------------

struct StyleWord {
    const char* className; // null: any class
    const char* word;
    uint32_t style;
    uint32_t exStyle;
};

// Control style bits with their customary values, so that the standard controls read
// them as the application expects.
const StyleWord kControlStyles[] = {
    {"BUTTON", "PUSHBUTTON", BS_PUSHBUTTON, 0},
    {"BUTTON", "DEFPUSHBUTTON", BS_DEFPUSHBUTTON, 0},
    {"BUTTON", "CHECKBOX", BS_CHECKBOX, 0},
    {"BUTTON", "AUTOCHECKBOX", BS_AUTOCHECKBOX, 0},
    {"BUTTON", "RADIOBUTTON", BS_RADIOBUTTON, 0},
    {"BUTTON", "3STATE", BS_3STATE, 0},
    {"BUTTON", "AUTO3STATE", BS_AUTO3STATE, 0},
    {"BUTTON", "GROUPBOX", BS_GROUPBOX, 0},
    {"BUTTON", "AUTORADIOBUTTON", BS_AUTORADIOBUTTON, 0},
    {"BUTTON", "OWNERDRAW", BS_OWNERDRAW, 0},
    {"BUTTON", "LEFTTEXT", BS_LEFTTEXT, 0},
    {"BUTTON", "ICON", 0x40, 0},
    {"BUTTON", "BITMAP", BS_BITMAP, 0},
    {"BUTTON", "PUSHLIKE", BS_PUSHLIKE, 0},
    {"BUTTON", "MULTILINE", BS_MULTILINE, 0},
    {"BUTTON", "FLAT", BS_FLAT, 0},
    {"STATIC", "LTEXT", SS_LEFT, 0},
    {"STATIC", "CTEXT", SS_CENTER, 0},
    {"STATIC", "RTEXT", SS_RIGHT, 0},
    {"STATIC", "ICON", 0x3, 0},
    {"STATIC", "BLACKRECT", SS_BLACKRECT, 0},
    {"STATIC", "GRAYRECT", SS_GRAYRECT, 0},
    {"STATIC", "BLACKFRAME", SS_BLACKFRAME, 0},
    {"STATIC", "GRAYFRAME", SS_GRAYFRAME, 0},
    {"STATIC", "WHITEFRAME", SS_WHITEFRAME, 0},
    {"STATIC", "OWNERDRAW", SS_OWNERDRAW, 0},
    {"STATIC", "BITMAP", SS_BITMAP, 0},
    {"STATIC", "ETCHEDFRAME", SS_ETCHEDFRAME, 0},
    {"STATIC", "NOPREFIX", SS_NOPREFIX, 0},
    {"STATIC", "NOTIFY", SS_NOTIFY, 0},
    {"STATIC", "CENTERIMAGE", SS_CENTERIMAGE, 0},
    {"STATIC", "SUNKEN", SS_SUNKEN, 0},
    {"EDIT", "LEFT", ES_LEFT, 0},
    {"EDIT", "CENTER", ES_CENTER, 0},
    {"EDIT", "RIGHT", ES_RIGHT, 0},
    {"EDIT", "MULTILINE", ES_MULTILINE, 0},
    {"EDIT", "UPPERCASE", ES_UPPERCASE, 0},
    {"EDIT", "LOWERCASE", ES_LOWERCASE, 0},
    {"EDIT", "PASSWORD", ES_PASSWORD, 0},
    {"EDIT", "AUTOVSCROLL", ES_AUTOVSCROLL, 0},
    {"EDIT", "AUTOHSCROLL", ES_AUTOHSCROLL, 0},
    {"EDIT", "READONLY", ES_READONLY, 0},
    {"EDIT", "WANTRETURN", ES_WANTRETURN, 0},
    {"EDIT", "NUMBER", ES_NUMBER, 0},
    {"LISTBOX", "NOTIFY", LBS_NOTIFY, 0},
    {"LISTBOX", "SORT", LBS_SORT, 0},
    {"LISTBOX", "MULTIPLESEL", LBS_MULTIPLESEL, 0},
    {"LISTBOX", "OWNERDRAWFIXED", LBS_OWNERDRAWFIXED, 0},
    {"LISTBOX", "HASSTRINGS", LBS_HASSTRINGS, 0},
    {"LISTBOX", "USETABSTOPS", 0x80, 0},
    {"LISTBOX", "NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT, 0},
    {"LISTBOX", "EXTENDEDSEL", LBS_EXTENDEDSEL, 0},
    {"LISTBOX", "DISABLENOSCROLL", LBS_DISABLENOSCROLL, 0},
    {"COMBOBOX", "SIMPLE", CBS_SIMPLE, 0},
    {"COMBOBOX", "DROPDOWN", CBS_DROPDOWN, 0},
    {"COMBOBOX", "DROPDOWNLIST", CBS_DROPDOWNLIST, 0},
    {"COMBOBOX", "OWNERDRAWFIXED", CBS_OWNERDRAWFIXED, 0},
    {"COMBOBOX", "AUTOHSCROLL", CBS_AUTOHSCROLL, 0},
    {"COMBOBOX", "SORT", CBS_SORT, 0},
    {"COMBOBOX", "HASSTRINGS", CBS_HASSTRINGS, 0},
    {"COMBOBOX", "NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT, 0},
    {"COMBOBOX", "DISABLENOSCROLL", CBS_DISABLENOSCROLL, 0},
    {"COMBOBOX", "UPPERCASE", 0x2000, 0},
    {"COMBOBOX", "LOWERCASE", 0x4000, 0},
    {"SCROLLBAR", "HORZ", SBS_HORZ, 0},
    {"SCROLLBAR", "VERT", SBS_VERT, 0},
    {"msctls_trackbar32", "AUTOTICKS", 0x1, 0},
    {"msctls_trackbar32", "HORZ", 0x0, 0},
    {"msctls_trackbar32", "VERT", 0x2, 0},
    {"msctls_trackbar32", "TOP", 0x4, 0},
    {"msctls_trackbar32", "LEFT", 0x4, 0},
    {"msctls_trackbar32", "BOTTOM", 0x0, 0},
    {"msctls_trackbar32", "RIGHT", 0x0, 0},
    {"msctls_trackbar32", "BOTH", 0x8, 0},
    {"msctls_trackbar32", "NOTICKS", 0x10, 0},
    {"msctls_updown32", "WRAP", 0x1, 0},
    {"msctls_updown32", "SETBUDDYINT", 0x2, 0},
    {"msctls_updown32", "ALIGNRIGHT", 0x4, 0},
    {"msctls_updown32", "ALIGNLEFT", 0x8, 0},
    {"msctls_updown32", "AUTOBUDDY", 0x10, 0},
    {"msctls_updown32", "ARROWKEYS", 0x20, 0},
    {"msctls_updown32", "HORZ", 0x40, 0},
    {nullptr, "TABSTOP", WS_TABSTOP, 0},
    {nullptr, "GROUP", WS_GROUP, 0},
    {nullptr, "DISABLED", WS_DISABLED, 0},
    {nullptr, "BORDER", WS_BORDER, 0},
    {nullptr, "VSCROLL", WS_VSCROLL, 0},
    {nullptr, "HSCROLL", WS_HSCROLL, 0},
    {nullptr, "CLIENTEDGE", 0, WS_EX_CLIENTEDGE},
    {nullptr, "STATICEDGE", 0, 0x00020000},
};

// No entry names a class, so CreateDialogWindow can pass an empty class name to ApplyStyleWord.
const StyleWord kDialogStyles[] = {
    {nullptr, "POPUP", WS_POPUP, 0},
    {nullptr, "CHILD", WS_CHILD, 0},
    {nullptr, "CAPTION", WS_CAPTION, 0},
    {nullptr, "SYSMENU", WS_SYSMENU, 0},
    {nullptr, "MODALFRAME", 0, WS_EX_DLGMODALFRAME},
    {nullptr, "BORDER", WS_BORDER, 0},
    {nullptr, "DLGFRAME", WS_DLGFRAME, 0},
    {nullptr, "THICKFRAME", WS_THICKFRAME, 0},
    {nullptr, "CLIPCHILDREN", WS_CLIPCHILDREN, 0},
    {nullptr, "CLIPSIBLINGS", WS_CLIPSIBLINGS, 0},
    {nullptr, "MINIMIZEBOX", WS_MINIMIZEBOX, 0},
    {nullptr, "TOOLWINDOW", 0, WS_EX_TOOLWINDOW},
};

// Adds the bits of the first entry that fits both word and class. Words are compared with case,
// class names without. The same word may mean different bits by class: HORZ is 0x40 for
// msctls_updown32 but 0x0 for msctls_trackbar32. A word that is not in the table changes nothing
// and is not reported.
template <size_t N>
void ApplyStyleWord(const StyleWord (&table)[N], const char* className, const std::string& word,
                    uint32_t* style, uint32_t* exStyle) {
    for (const StyleWord& entry : table) {
        if (word != entry.word) continue;
        if (entry.className && strcasecmp(entry.className, className) != 0) continue;
        *style |= entry.style;
        *exStyle |= entry.exStyle;
        return;
    }
}

// ---- Building -------------------------------------------------------------------------

DialogUnits MeasureUnits(FontHandle font) {
    // Starts from the default units, and each measure replaces its default only when it succeeds
    // with a positive value, so later scaling never works with a zero unit.
    DialogUnits units;
    DcHandle dc = CreateMemoryDc(nullptr);
    if (!dc) return units;
    GdiHandle previous = SelectObject(dc, font);
    TextMetrics metrics;
    Size extent;
    if (GetTextMetrics(dc, &metrics) && metrics.height > 0) units.height = metrics.height;
    if (GetTextExtent(dc, kUnitSample, kUnitSampleLength, &extent) && extent.cx > 0)
        units.sampleWidth = extent.cx;
    // The font is taken out of the context before the context is deleted, since it lives on in the
    // dialog's state.
    if (previous) SelectObject(dc, previous);
    DeleteDc(dc);
    return units;
}

// The substitute of a design face is drawn at its own width and the units are measured from
// it, so that a text the design's face fitted into a control fits here too.
FontHandle CreateTemplateFont(const DialogTemplate& t, DialogUnits* units) {
    int dpi = GetScreenPixelsPerInch().cy;
    // Half of 72 is added so that the division rounds to the nearest pixel: 8 points at 96 dots
    // per inch give (768 + 36) / 72 = 11, where plain division would give 10.
    int pixels = (t.fontPoints * dpi + 36) / 72;
    const char* face = t.fontFace.empty() ? "MS Sans Serif" : t.fontFace.c_str();
    FontHandle font = CreateSimpleFont(-pixels, face);
    // Without a font the units keep the defaults the caller's DialogUnits came with.
    if (font) *units = MeasureUnits(font);
    return font;
}

// Scales the edges and not the sizes, so that two controls that touch in dialog units touch in
// pixels too. With a height of 13, y 7 and cy 14 give a top of 91 / 8 = 11 and a bottom of 273 / 8
// = 34, thus 23 pixels, while 14 units scaled alone would give 22. Widths divide by 208, a quarter
// of a letter's average over 52 letters.
Rect UnitsToPixels(const DialogUnits& units, int x, int y, int cx, int cy) {
    const int quarters = 4 * kUnitSampleLength;
    Rect r;
    r.left = x * units.sampleWidth / quarters;
    r.top = y * units.height / 8;
    r.right = (x + cx) * units.sampleWidth / quarters;
    r.bottom = (y + cy) * units.height / 8;
    return r;
}

// Only the left and top of the result are used by CreateDialogWindow, which works out the size
// itself. A child dialog goes to its parent's origin; any other is centred on its owner, or on the
// screen without one.
Rect PlaceDialog(const DialogTemplate& t, WindowHandle owner, uint32_t style,
                 const DialogUnits& units) {
    Rect client = UnitsToPixels(units, 0, 0, t.cx, t.cy);
    Size size{client.right, client.bottom};
    if (style & WS_CHILD) return Rect{0, 0, size.cx, size.cy};
    // The whole mask is compared, so a style with only some of the WS_CAPTION bits adds no caption
    // height.
    if ((style & WS_CAPTION) == WS_CAPTION) size.cy += GetSystemMetric(SM_CYCAPTION);
    Rect around{0, 0, GetSystemMetric(SM_CXSCREEN), GetSystemMetric(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &around);
    int x = around.left + (around.right - around.left - size.cx) / 2;
    int y = around.top + (around.bottom - around.top - size.cy) / 2;
    // Keeps the top left corner, and with it the start of the caption, from going to negative
    // coordinates when the dialog is larger than its owner or the owner lies near the edge. An
    // owner from 100 to 500 and a dialog 300 wide give x = 100 + (400 - 300) / 2 = 150.
    return Rect{x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0};
}

WindowHandle CreateDialogWindow(const DialogTemplate& t, WindowHandle owner, DialogState* state) {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    for (const std::string& word : t.styles)
        ApplyStyleWord(kDialogStyles, "", word, &style, &exStyle);
    // A template that names neither kind gets a popup, and one that names both becomes a child, so
    // exactly one of the two bits is left. A child without a parent is refused.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_POPUP;
    if (style & WS_CHILD) style &= ~WS_POPUP;
    if ((style & WS_CHILD) && !owner) return nullptr;
    Rect client = UnitsToPixels(state->units, 0, 0, t.cx, t.cy);
    Rect place = PlaceDialog(t, owner, style, state->units);
    // Follows the same rule as PlaceDialog; if the two differed, the dialog would be centred for a
    // height it does not have.
    int captionHeight = (style & WS_CHILD) || (style & WS_CAPTION) != WS_CAPTION
                            ? 0
                            : GetSystemMetric(SM_CYCAPTION);
    WindowParams params;
    params.className = kDialogClassName;
    params.text = t.caption.c_str();
    // Clipping the children keeps the dialog's own background from being painted over its
    // controls.
    params.style = style | WS_CLIPCHILDREN;
    params.exStyle = exStyle;
    params.x = place.left;
    params.y = place.top;
    params.width = client.right;
    params.height = client.bottom + captionHeight;
    params.parent = owner;
    // DialogWindowProc picks the state up at WM_CREATE, while CreateWindow is still running.
    params.createParam = state;
    return CreateWindow(params);
}

// Makes one control as a visible child, unless its styles say HIDDEN, with its place scaled from
// dialog units. Returns false only when the window cannot be created.
bool CreateControl(WindowHandle dialog, const ControlTemplate& c, DialogState* state) {
    uint32_t style = WS_CHILD | WS_VISIBLE;
    uint32_t exStyle = 0;
    for (const std::string& word : c.styles) {
        // HIDDEN takes a bit away, which the table cannot express, so it is dealt with here;
        // ApplyStyleWord finds no entry for it.
        if (word == "HIDDEN") style &= ~WS_VISIBLE;
        ApplyStyleWord(kControlStyles, c.className.c_str(), word, &style, &exStyle);
    }
    Rect r = UnitsToPixels(state->units, c.x, c.y, c.cx, c.cy);
    WindowParams params;
    params.className = c.className.c_str();
    params.text = c.text.c_str();
    params.style = style;
    params.exStyle = exStyle;
    params.x = r.left;
    params.y = r.top;
    params.width = r.right - r.left;
    params.height = r.bottom - r.top;
    params.parent = dialog;
    params.id = c.id;
    WindowHandle control = CreateWindow(params);
    if (!control) return false;
    SendMessage(control, WM_SETFONT, WPARAM(state->font), 0);
    // If several buttons are marked DEFPUSHBUTTON, the last in the template wins; without any, the
    // default stays IDOK.
    if (strcasecmp(c.className.c_str(), kButtonClass) == 0 && HasStyle(c.styles, "DEFPUSHBUTTON"))
        state->defaultId = c.id;
    return true;
}

bool CreateControls(WindowHandle dialog, const DialogTemplate& t, DialogState* state) {
    bool mayFail = HasStyle(t.styles, "NOFAILCREATE");
    for (const ControlTemplate& c : t.controls) {
        // The control is tried first in either case; NOFAILCREATE only lets the dialog go on
        // without those that failed.
        if (!CreateControl(dialog, c, state) && !mayFail) {
            fprintf(stderr, "dialog: no control of class %s for id %d\n", c.className.c_str(),
                    c.id);
            return false;
        }
    }
    return true;
}

// Sends WM_INITDIALOG once all controls exist, then shows the dialog and places the focus. A zero
// answer means that the procedure has set the focus itself, and it is left there.
void InitialiseDialog(WindowHandle dialog, const DialogTemplate& t, DialogState* state,
                      LPARAM param, bool show) {
    WindowHandle first = GetNextTabStop(dialog, nullptr, false);
    bool wantsFocus = SendMessage(dialog, WM_INITDIALOG, WPARAM(first), param) != 0;
    // The procedure may have destroyed or ended the dialog while initialising it. IsWindow must be
    // asked first, because the state is freed along with the window.
    if (!IsWindow(dialog) || state->ended) return;
    if (show || HasStyle(t.styles, "VISIBLE")) ShowWindow(dialog, SW_SHOW);
    // Asked again because the procedure may have disabled, hidden or added controls, so the
    // earlier first tab stop may no longer hold.
    first = GetNextTabStop(dialog, nullptr, false);
    if (wantsFocus && first) SetFocus(first);
}

// The order matters: the font is made first because its measured units size the window and the
// controls, and the controls exist before WM_INITDIALOG so that the procedure can fill them. The
// procedure may destroy the dialog during that message, so the returned handle can already be
// dead.
WindowHandle BuildDialog(const DialogTemplate& t, WindowHandle owner, DialogProc proc, LPARAM param,
                         bool modal) {
    if (!proc || !RegisterDialogClass()) return nullptr;
    auto state = new DialogState;
    state->proc = proc;
    state->font = CreateTemplateFont(t, &state->units);
    WindowHandle dialog = CreateDialogWindow(t, owner, state);
    if (!dialog) {
        if (state->font) DeleteObject(state->font);
        delete state;
        return nullptr;
    }
    SendMessage(dialog, WM_SETFONT, WPARAM(state->font), 0);
    if (!CreateControls(dialog, t, state)) {
        // Destroying the window brings WM_NCDESTROY, where ForgetDialog frees the state and the
        // font, so neither is freed here.
        DestroyWindow(dialog);
        return nullptr;
    }
    // A modal dialog is shown in any case, a modeless one only when its template says VISIBLE.
    InitialiseDialog(dialog, t, state, param, modal);
    return dialog;
}

bool LoadById(ModuleHandle module, int id, DialogTemplate* t) {
    char error[160];
    if (LoadDialogTemplate(module, id, t, error, sizeof error)) return true;
    fprintf(stderr, "dialog %d: %s\n", id, error);
    return false;
}

bool LoadByName(ModuleHandle module, const char* name, DialogTemplate* t) {
    char error[160];
    if (LoadDialogTemplate(module, name, t, error, sizeof error)) return true;
    // A null name must be replaced, since printing a null pointer with %s is undefined.
    fprintf(stderr, "dialog %s: %s\n", name ? name : "(null)", error);
    return false;
}

// Offers each message of the modal loop to the dialog's keyboard handling, and returns true when
// the dialog took it. The context is the dialog handle, checked first because the dialog may be
// destroyed while the loop runs.
bool ModalFilterOf(Message* message, void* context) {
    auto dialog = static_cast<WindowHandle>(context);
    return IsWindow(dialog) && IsDialogMessage(dialog, message);
}

} // namespace

// ---- Building -------------------------------------------------------------------------

bool ParseBuiltInTemplate(const char* text, DialogTemplate* out) {
    char error[160];
    if (ParseDialogTemplate(text, strlen(text), out, error, sizeof error)) return true;
    fprintf(stderr, "built-in dialog template: %s\n", error);
    return false;
}

// Returns the first control with the id, as a pointer into the template: it is valid only while
// the template lives and its controls are not changed.
const ControlTemplate* FindControlTemplate(const DialogTemplate& t, int id) {
    for (const ControlTemplate& c : t.controls)
        if (c.id == id) return &c;
    return nullptr;
}

WindowHandle CreateDialogFromTemplate(const DialogTemplate& t, WindowHandle owner, DialogProc proc,
                                      LPARAM param) {
    return BuildDialog(t, owner, proc, param, false);
}

WindowHandle CreateModelessDialog(ModuleHandle module, int templateId, WindowHandle owner,
                                  DialogProc proc, LPARAM param) {
    // The template may go when this returns, since the dialog's state keeps the font and the units
    // but no reference to the template.
    DialogTemplate t;
    return LoadById(module, templateId, &t) ? BuildDialog(t, owner, proc, param, false) : nullptr;
}

WindowHandle CreateModelessDialogByName(ModuleHandle module, const char* templateName,
                                        WindowHandle owner, DialogProc proc, LPARAM param) {
    DialogTemplate t;
    if (!LoadByName(module, templateName, &t)) return nullptr;
    return BuildDialog(t, owner, proc, param, false);
}

// Builds the dialog, runs the loop until EndDialog sets the flag, then destroys the window and
// returns the stored result. It returns -1 when the dialog could not be built or was destroyed
// during WM_INITDIALOG.
intptr_t RunModalDialogFromTemplate(const DialogTemplate& t, WindowHandle owner, DialogProc proc,
                                    LPARAM param) {
    WindowHandle dialog = BuildDialog(t, owner, proc, param, true);
    DialogState* state = StateOf(dialog);
    if (!state) return -1;
    // A procedure may call EndDialog already in WM_INITDIALOG; the flag is then set and the loop
    // is never entered.
    if (!state->ended && !RunModalDialogLoop(dialog, &state->ended, ModalFilterOf, dialog))
        state->result = IDCANCEL;
    if (!IsWindow(dialog)) return IDCANCEL; // destroyed with its owner: the state went with it
    // Read before DestroyWindow, which frees the state.
    intptr_t result = state->result;
    DestroyWindow(dialog);
    return result;
}

intptr_t RunModalDialog(ModuleHandle module, int templateId, WindowHandle owner, DialogProc proc,
                        LPARAM param) {
    DialogTemplate t;
    return LoadById(module, templateId, &t) ? RunModalDialogFromTemplate(t, owner, proc, param)
                                            : -1;
}

intptr_t RunModalDialogByName(ModuleHandle module, const char* templateName, WindowHandle owner,
                              DialogProc proc, LPARAM param) {
    DialogTemplate t;
    return LoadByName(module, templateName, &t) ? RunModalDialogFromTemplate(t, owner, proc, param)
                                                : -1;
}

// Only records the result, sets the flag and hides the window. The procedure that calls it can go
// on using the dialog, because RunModalDialogFromTemplate destroys it after the loop. A modeless
// dialog has no such loop and stays hidden until someone destroys it.
bool EndDialog(WindowHandle dialog, intptr_t result) {
    DialogState* state = StateOf(dialog);
    if (!state) return false;
    state->result = result;
    state->ended = true;
    ShowWindow(dialog, SW_HIDE);
    return true;
}

bool IsDialog(WindowHandle window) {
    return StateOf(window) != nullptr;
}

// Meant to be called by the procedure while it handles a message, followed by a nonzero return.
// After a zero return, or for a message of AnswersDirectly, the value is dropped.
bool SetDialogMessageResult(WindowHandle dialog, LRESULT result) {
    DialogState* state = StateOf(dialog);
    if (!state) return false;
    state->messageResult = result;
    return true;
}

// ---- Dialog units ---------------------------------------------------------------------

bool MapDialogRect(WindowHandle dialog, Rect* rect) {
    DialogState* state = StateOf(dialog);
    // The rectangle holds dialog units on entry and pixels on return; UnitsToPixels wants sizes,
    // so they are formed from the edges.
    if (!state || !rect) return false;
    *rect = UnitsToPixels(state->units, rect->left, rect->top, rect->right - rect->left,
                          rect->bottom - rect->top);
    return true;
}

// Rounds the average letter width to the nearest pixel: a sample of 345 gives (345 + 26) / 52 = 7.
// MapDialogRect works from the unrounded extent, so results scaled from this size can differ from
// it. A window that is no dialog gives an empty size.
Size GetDialogBaseUnits(WindowHandle dialog) {
    DialogState* state = StateOf(dialog);
    if (!state) return Size{};
    return Size{(state->units.sampleWidth + kUnitSampleLength / 2) / kUnitSampleLength,
                state->units.height};
}

// ---- Controls by identifier -----------------------------------------------------------

namespace {

struct ItemSearch {
    int id;
    WindowHandle found;
};

// Called for the windows under the dialog: true goes on with the search, false ends it once the id
// is found. Windows that are not dialogs are passed over.
bool MatchInChildDialog(WindowHandle window, intptr_t context) {
    auto search = reinterpret_cast<ItemSearch*>(context);
    if (!IsDialog(window)) return true;
    search->found = FindChildById(window, search->id);
    return search->found == nullptr;
}

} // namespace

// The dialog's own children come first, then those of dialogs nested in it, so an id used in both
// places finds the outer control.
WindowHandle GetDialogItem(WindowHandle dialog, int id) {
    if (!IsWindow(dialog)) return nullptr;
    if (WindowHandle direct = FindChildById(dialog, id)) return direct;
    ItemSearch search{id, nullptr};
    EnumChildWindows(dialog, MatchInChildDialog, intptr_t(&search));
    return search.found;
}

// Returns 0 for a missing control too, which cannot be told from a control that answered 0.
LRESULT SendDialogItemMessage(WindowHandle dialog, int id, uint32_t message, WPARAM wParam,
                              LPARAM lParam) {
    WindowHandle item = GetDialogItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

bool SetDialogItemText(WindowHandle dialog, int id, const char* text) {
    WindowHandle item = GetDialogItem(dialog, id);
    return item && SetWindowText(item, text ? text : "");
}

int GetDialogItemText(WindowHandle dialog, int id, char* buffer, int size) {
    // Emptied first, so that the caller reads an empty string when there is no such control.
    if (buffer && size > 0) buffer[0] = 0;
    WindowHandle item = GetDialogItem(dialog, id);
    return item ? GetWindowText(item, buffer, size) : 0;
}

// The bits are the same either way and only the printing differs: -1 is written as 4294967295 when
// unsigned. The longest text, "-2147483648", fits the buffer easily.
bool SetDialogItemInt(WindowHandle dialog, int id, int value, bool isSigned) {
    char text[24];
    if (isSigned)
        snprintf(text, sizeof text, "%d", value);
    else
        snprintf(text, sizeof text, "%u", unsigned(value));
    return SetDialogItemText(dialog, id, text);
}

// Accepts a decimal number with blanks or tabs around it and nothing else. Every failure returns 0
// with ok false, so only ok tells a failure from a real 0.
int GetDialogItemInt(WindowHandle dialog, int id, bool* ok, bool isSigned) {
    if (ok) *ok = false;
    char text[64];
    if (!GetDialogItem(dialog, id)) return 0;
    GetDialogItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    // strtoll would accept the minus sign, so it is refused here for unsigned numbers.
    if (!isSigned && *p == '-') return 0;
    char* end = nullptr;
    long long value = strtoll(p, &end, 10);
    if (end == p) return 0;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Anything but blanks after the digits refuses the whole text: "12 " is 12, but "12px" fails.
    if (*end) return 0;
    long long low = isSigned ? INT32_MIN : 0;
    long long high = isSigned ? INT32_MAX : UINT32_MAX;
    // strtoll stops at the ends of its own range on overflow, and these lie outside both ranges
    // here, so huge numbers are refused too.
    if (value < low || value > high) return 0;
    if (ok) *ok = true;
    // An unsigned value above INT32_MAX comes back as a negative int: 4294967295 returns -1, and
    // the caller converts it to unsigned.
    return int(value);
}

// The result tells whether the control exists, not whether it was visible before.
bool ShowDialogItem(WindowHandle dialog, int id, bool show) {
    WindowHandle item = GetDialogItem(dialog, id);
    if (!item) return false;
    ShowWindow(item, show ? SW_SHOW : SW_HIDE);
    return true;
}

bool EnableDialogItem(WindowHandle dialog, int id, bool enable) {
    WindowHandle item = GetDialogItem(dialog, id);
    if (!item) return false;
    EnableWindow(item, enable);
    return true;
}

int GetDialogDefaultId(WindowHandle dialog) {
    DialogState* state = StateOf(dialog);
    return state ? state->defaultId : IDOK;
}

// Only records the id for GetDialogDefaultId; the buttons themselves are not told or redrawn.
bool SetDialogDefaultId(WindowHandle dialog, int id) {
    DialogState* state = StateOf(dialog);
    if (!state) return false;
    state->defaultId = id;
    return true;
}
