/*
 * Runs the colour library window: it loads a library, shows five pages at a time and sends the
 * chip clicked to the parent as a ColourEntry. Steps, page jumps, searches and tab changes all
 * work on the shared g_PantoneFirstPage and then repaint the whole window. The library is global
 * too, so it is read before the window is created, and WM_DESTROY frees it. One window procedure
 * serves both library kinds; g_PantoneLibraryKind travels with each entry picked.
 */
#include "colour/pantone_window.h"

#include "colour/colour_entry.h"
#include "colour/colour_library_file.h"
#include "colour/library_window.h"
#include "colour/system_colours_window.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

int32_t g_PantoneLibraryKind = 1;
int32_t g_PantoneFirstPage = 0;
int32_t g_PantoneRepeat = 0;
int32_t g_PantoneLastKey = 0;
int32_t g_PantoneKeyWatch = 0;
WindowHandle g_hPantoneLibraryWindow = nullptr;
WindowHandle g_hBjcLibraryWindow = nullptr;
PantoneLayout g_PantoneLayout;

namespace {

constexpr int kTextNoLibrary = 84, kTextOutOfRange = 85, kTextNotFound = 86;
constexpr int kPageField = 101, kNumberField = 102, kNameField = 103, kTabControl = 104;
constexpr int kMinLibraryPages = 5;
constexpr int kCodeLength = 7;
// Indexed by the repeat state less one; stepX and stepButtons in the layout keep the same order.
constexpr int kStepSizes[6] = {-1, 1, -20, 20, -40, 40};
const char* const kPaperLibrary = "pantsty.lib";
const char* const kCottonLibrary = "pantsty_1.lib";
const char* const kPrinterLibrary = "pantbjc.lib";

WindowProc s_NumberFieldProc = nullptr;

int32_t LastFirstPage() {
    // The floor of 0 keeps the clamp's range valid for a library shorter than five pages: 20 pages
    // give 15, 3 pages give 0.
    return std::max(0, g_ColourLibraryPageCount - kPantonePageColumns);
}

void ClampFirstPage() {
    g_PantoneFirstPage = std::clamp(g_PantoneFirstPage, 0, LastFirstPage());
}

void LayoutPantoneLibrary() {
    PantoneLayout& l = g_PantoneLayout;
    // Listed by repeat state, not by position: from left to right the buttons are -40, -20, -1,
    // then the page field, +1, +20, +40.
    const int stepX[6] = {303, 374, 229, 448, 155, 522};
    for (int i = 0; i < 6; ++i)
        l.stepButtons[i] = ScaledRect(stepX[i], 537, 34, 37);
    int fieldHeight = g_UiFontHeight + 4;
    l.pageField = {ScaleX(340), ScaleY(547), ScaleX(340 + 31), ScaleY(547) + fieldHeight};
    l.numberField = {ScaleX(291), ScaleY(589), ScaleX(291 + 68), ScaleY(589) + fieldHeight};
    l.nameField = {ScaleX(191), ScaleY(624), ScaleX(191 + 168), ScaleY(624) + fieldHeight};
    l.numberSearch = ScaledRect(375, 589, 75, 16);
    l.nameSearch = ScaledRect(375, 624, 75, 16);
    l.searchFrame = {ScaleX(181), ScaleY(579), ScaleX(460), ScaleY(649)};
    l.print = ScaledRect(530, 609, 75, 16);
    l.exit = ScaledRect(530, 633, 75, 16);
    l.numberCaption = {ScaleX(191), ScaleY(589)};
    l.nameCaption = {ScaleX(191), ScaleY(604)};
}

WindowHandle CreateField(WindowHandle window, int id, const Rect& r) {
    WindowParams p;
    p.className = "EDIT";
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = window;
    p.id = id;
    WindowHandle field = CreateWindow(p);
    if (field) SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 0);
    return field;
}

int IsArrowKey(WPARAM key) {
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// The key watch: the field's own procedure sees its keys first while it has the focus.
LRESULT NumberFieldProc(WindowHandle field, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && g_PantoneKeyWatch) {
        // EN_UPDATE does not say which key caused it, so ApplyHyphenRule reads the key from here.
        // Arrow keys end here while the watch is on, so they do not move the caret.
        g_PantoneLastKey = int32_t(wParam);
        if (IsArrowKey(wParam)) return 0;
    }
    return s_NumberFieldProc(field, message, wParam, lParam);
}

void CreateTabs(WindowHandle window) {
    WindowParams p;
    p.className = kTabControlClass;
    p.style = WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH | TCS_FOCUSNEVER;
    p.x = 26, p.y = 5, p.width = ScaleX(116 + 4 * 135), p.height = 20;
    p.parent = window;
    p.id = kTabControl;
    WindowHandle tabs = CreateWindow(p);
    if (!tabs) return;
    SendMessage(tabs, WM_SETFONT, WPARAM(g_hUiFont), 0);
    DcHandle dc = GetWindowDc(window);
    GdiHandle old = SelectObject(dc, g_hUiFont);
    Size extent = {};
    GetTextExtent(dc, "Cotton", 6, &extent);
    SelectObject(dc, old);
    ReleaseWindowDc(window, dc);
    SendMessage(tabs, TCM_SETMINTABWIDTH, 0, extent.cx + 20);
    // The size message packs the width in the low word and the height in the high word: text 40 by
    // 13 gives tabs 60 by 15.
    SendMessage(tabs, TCM_SETITEMSIZE, 0, LPARAM((extent.cx + 20) | ((extent.cy + 2) << 16)));
    // The order is a contract with SwitchTab: index 0 is the paper edition, 1 the cotton one.
    char paper[] = "Paper", cotton[] = "Cotton";
    TabItem item;
    item.mask = TCIF_TEXT;
    item.text = paper;
    SendMessage(tabs, TCM_INSERTITEM, 0, LPARAM(&item));
    item.text = cotton;
    SendMessage(tabs, TCM_INSERTITEM, 1, LPARAM(&item));
    SendMessage(tabs, TCM_SETCURSEL, 0, 0);
}

void Create(WindowHandle window) {
    // The layout comes first because the fields take their places from it.
    LayoutPantoneLibrary();
    if (!g_ColourLibraryNoEndMark) CreateTabs(window);
    CreateField(window, kPageField, g_PantoneLayout.pageField);
    WindowHandle number = CreateField(window, kNumberField, g_PantoneLayout.numberField);
    CreateField(window, kNameField, g_PantoneLayout.nameField);
    if (number) {
        // Seven characters hold two characters, the hyphen and four more; CodeMatches compares the
        // same length.
        SendMessage(number, EM_LIMITTEXT, kCodeLength, 0);
        s_NumberFieldProc = SetWindowProc(number, NumberFieldProc);
    }
    g_PantoneFirstPage = 0;
    g_PantoneRepeat = 0;
    g_PantoneKeyWatch = 0;
    RegisterModelessDialog(window);
}

// No background erase is asked for, since the paint fills the whole client area itself.
// UpdateWindow paints at once, so a caller can draw over the finished picture.
void Repaint(WindowHandle window) {
    InvalidateRect(window, nullptr, false);
    UpdateWindow(window);
}

void JumpToPage(WindowHandle window) {
    int32_t n = ReadFieldNumber(FindChildById(window, kPageField), 1000 + g_ColourLibraryPageCount);
    if (n < kPantoneFirstPageNumber) return WarnLibraryText(kTextOutOfRange);
    // Index 2 is the lowest centre, as two pages stand to its left. With 20 pages, 1011 gives p =
    // 10 and first page 8; 1020 gives p = 19, past 17, and so first page 15. The clamp afterwards
    // catches the negative result that a library of three or four pages gives.
    int32_t p = std::max(n - kPantoneFirstPageNumber, 2);
    g_PantoneFirstPage = g_ColourLibraryPageCount - 3 < p ? g_ColourLibraryPageCount - 5 : p - 2;
    ClampFirstPage();
    Repaint(window);
}

std::string FieldText(WindowHandle window, int id, int limit) {
    // The limit leaves out the terminator, so it must stay below 64; the callers pass 20 and 50.
    char text[64] = "";
    GetWindowText(FindChildById(window, id), text, limit + 1);
    return text;
}

std::string UpperCase(std::string text) {
    for (char& c : text)
        c = char(toupper(static_cast<unsigned char>(c)));
    return text;
}

int CodeMatches(const ColourLibraryChip& chip, const std::string& text) {
    // Only the first seven characters of the chip's code count, so a longer code is found without
    // its ending. The text must be complete up to there: "11-40" does not find a chip whose code
    // goes on after it.
    return std::string(chip.code).substr(0, kCodeLength) == text;
}

// The caller must pass the text in upper case already; the whole name has to match, not a part of
// it.
int NameMatches(const ColourLibraryChip& chip, const std::string& upperText) {
    return UpperCase(chip.name) == upperText;
}

// The first chip the test accepts is brought into view and framed.
void SearchChip(WindowHandle window, int (*matches)(const ColourLibraryChip&, const std::string&),
                const std::string& text) {
    for (int32_t p = 0; p < g_ColourLibraryPageCount; ++p)
        for (int k = 0; k < kChipsPerLibraryPage; ++k) {
            if (!matches(g_ColourLibraryPages[p]->chips[k], text)) continue;
            // The order matters: the page is brought into view first because the column is counted
            // from the new first page, and the frame is drawn after the repaint, which would
            // otherwise cover it.
            KeepPantonePageInView(p);
            Repaint(window);
            HighlightPantoneChip(window, p - g_PantoneFirstPage, k);
            return;
        }
    WarnLibraryText(kTextNotFound);
}

void SearchCode(WindowHandle window) {
    SearchChip(window, CodeMatches, FieldText(window, kNumberField, 20));
}

void SearchName(WindowHandle window) {
    SearchChip(window, NameMatches, UpperCase(FieldText(window, kNameField, 50)));
}

void EnterInField(WindowHandle window) {
    WindowHandle focus = GetFocus();
    if (focus == FindChildById(window, kPageField)) JumpToPage(window);
    if (focus == FindChildById(window, kNumberField)) SearchCode(window);
    if (focus == FindChildById(window, kNameField)) SearchName(window);
}

// Two characters typed: a hyphen follows them; deleting the hyphen takes the digit before.
void ApplyHyphenRule(WindowHandle field) {
    // Typing 1, 1 reaches length 2 and posts a hyphen, giving 11-. Backspace on 11- also comes
    // back to length 2, and the second backspace posted leaves 1. Posting lets the edit control
    // finish the current change first; at other lengths the rule does nothing, so it does not feed
    // itself.
    if (GetWindowTextLength(field) != 2) return;
    if (g_PantoneLastKey == VK_BACK)
        PostMessage(field, WM_KEYDOWN, VK_BACK, 0);
    else
        PostMessage(field, WM_CHAR, '-', 0);
}

void FieldNotice(WindowHandle window, int id, int code) {
    WindowHandle field = FindChildById(window, id);
    if (code == EN_SETFOCUS) {
        if (id == kNumberField) g_PantoneKeyWatch = 1;
        SendMessage(field, EM_SETSEL, 0, -1);
    }
    if (code == EN_KILLFOCUS && id == kNumberField) g_PantoneKeyWatch = 0;
    if (code == EN_UPDATE && id == kNumberField) ApplyHyphenRule(field);
}

void Command(WindowHandle window, WPARAM wParam) {
    int id = LowWord(wParam), code = HighWord(wParam);
    if (id == IDOK) return EnterInField(window);
    // Cancel does not close the window; it takes the focus out of the fields, which also ends the
    // key watch.
    if (id == IDCANCEL) {
        SetFocus(window);
        return;
    }
    if (id >= kPageField && id <= kNameField) FieldNotice(window, id, code);
}

// The tab under the cursor names the library; one without a page keeps the paper edition.
LRESULT SwitchTab(WindowHandle window, WindowHandle tabs) {
    TabHitTest hit;
    // During TCN_SELCHANGING the control still holds the old selection, so the tab clicked is
    // found from the cursor.
    GetCursorPos(&hit.pt);
    ScreenToClient(tabs, &hit.pt);
    int tab = int(SendMessage(tabs, TCM_HITTEST, 0, LPARAM(&hit)));
    // The libraries share one set of globals, so the old one is freed before the next is read.
    FreeColourLibrary();
    ReadColourLibraryFile(UserLibraryPath(tab == 1 ? kCottonLibrary : kPaperLibrary).c_str());
    int refused = g_ColourLibraryPageCount == 0;
    if (refused) {
        FreeColourLibrary();
        ReadColourLibraryFile(UserLibraryPath(kPaperLibrary).c_str());
    }
    // The new edition may be shorter than the old one, which could leave the first page past its
    // end.
    ClampFirstPage();
    Repaint(window);
    // A nonzero answer to TCN_SELCHANGING makes the tab control keep its old tab.
    return refused;
}

void DrawTab(const DrawItemInfo* item) {
    char text[16] = "";
    TabItem tab;
    tab.mask = TCIF_TEXT;
    tab.text = text;
    tab.textMax = sizeof text;
    SendMessage(item->control, TCM_GETITEM, WPARAM(item->itemId), LPARAM(&tab));
    SetBackMode(item->dc, OPAQUE);
    SetBackColour(item->dc, kLibraryLabelBack);
    SetTextColour(item->dc, MakeColour(0, 0, 0));
    Rect r = item->rect;
    r.bottom -= 2;
    DrawText(item->dc, text, -1, &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
}

void Step(WindowHandle window, int state) {
    g_PantoneFirstPage += kStepSizes[state - 1];
    ClampFirstPage();
    Repaint(window);
}

// A step that moves no page starts no repeat.
void PressStepButton(WindowHandle window, int state) {
    int32_t before = g_PantoneFirstPage;
    Step(window, state);
    if (g_PantoneFirstPage == before) return;
    // The first step is taken on the press itself; the timer then repeats it through RepeatStep
    // until the mouse button goes up.
    g_PantoneRepeat = state;
    StartButtonRepeat(window);
}

void PickChip(WindowHandle window, int32_t page, int chip) {
    const ColourLibraryChip& c = g_ColourLibraryPages[page]->chips[chip];
    // The zeroed entry keeps both names terminated, since strncpy copies at most one byte less
    // than each field holds.
    ColourEntry entry = {};
    entry.flag = g_PantoneLibraryKind;
    strncpy(entry.name, c.name, sizeof entry.name - 1);
    memcpy(entry.screen, c.colour, 4);
    strncpy(entry.pantone, c.code, sizeof entry.pantone - 1);
    memcpy(entry.printer, c.secondColour, 4);
    // SendMessage returns only after the message has been handled, so the local entry can be
    // passed by address.
    SendMessage(GetParent(window), UM_SET_CURRENT_COLOUR, 0, LPARAM(&entry));
}

void LeftClick(WindowHandle window, Point p) {
    const PantoneLayout& l = g_PantoneLayout;
    if (PointInRect(l.exit, p)) {
        SendMessage(GetParent(window), UM_COMMAND_END, 0, 0);
        return;
    }
    if (PointInRect(l.print, p)) return PrintPantonePages();
    for (int i = 0; i < 6; ++i)
        if (PointInRect(l.stepButtons[i], p)) return PressStepButton(window, i + 1);
    if (PointInRect(l.numberSearch, p)) {
        SetFocus(FindChildById(window, kNumberField));
        return SearchCode(window);
    }
    if (PointInRect(l.nameSearch, p)) {
        SetFocus(FindChildById(window, kNameField));
        return SearchName(window);
    }
    int32_t page = 0;
    int chip = 0;
    if (HitTestPantoneChip(p, &page, &chip)) PickChip(window, page, chip);
}

// Sliding off the button pauses the stepping and coming back resumes it, as the state stays set
// until the mouse button is released.
void RepeatStep(WindowHandle window) {
    if (g_PantoneRepeat && CursorOver(window, g_PantoneLayout.stepButtons[g_PantoneRepeat - 1]))
        Step(window, g_PantoneRepeat);
}

WindowHandle CreateLibraryWindow(WindowHandle owner, int32_t kind, const char* file,
                                 const char* title) {
    g_PantoneLibraryKind = kind;
    ReadColourLibraryFile(UserLibraryPath(file).c_str());
    if (g_ColourLibraryPageCount < kMinLibraryPages) {
        FreeColourLibrary();
        g_ColourLibraryPageCount = 0;
        WarnLibraryText(kTextNoLibrary);
        return nullptr;
    }
    WindowHandle window = CreateLibraryPopup("PantoneColourLibrary", PantoneColourLibraryWndProc,
                                             owner, title, {20, 45, 20 + 720, 45 + 690});
    // WM_DESTROY normally frees the library; without a window it is freed here.
    if (!window) FreeColourLibrary();
    return window;
}

void OpenAsSubCommand(WindowHandle (*create)(WindowHandle)) {
    // The old window goes before the new one is created: its WM_DESTROY frees the shared library
    // and would otherwise drop the one just read.
    if (g_hLibraryWindow) DestroyWindow(g_hLibraryWindow);
    g_hLibraryWindow = nullptr;
    ClearLibrarySubCommands();
    // Their own sub-command records are marked pressed here once a command card holds them.
    g_hLibraryWindow = create(g_hMainWindow);
}

// Counts the library's pages first, so that too short a library ends the command.
LRESULT LibraryToolProc(WindowHandle* handle, WindowHandle (*create)(WindowHandle),
                        const char* file, WindowHandle window, uint32_t message, WPARAM wParam,
                        LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START: {
        *handle = nullptr;
        ReadColourLibraryFile(UserLibraryPath(file).c_str());
        // FreeColourLibrary answers the page count, so this read serves only as a check; create
        // reads the file again for the window.
        int32_t pages = FreeColourLibrary();
        g_ColourLibraryPageCount = 0;
        if (pages >= kMinLibraryPages) {
            *handle = create(g_hMainWindow);
            return 0;
        }
        WarnLibraryText(kTextNoLibrary);
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        return 0;
    }
    case UM_COMMAND_END:
        if (*handle) DestroyWindow(*handle);
        *handle = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void KeepPantonePageInView(int32_t page) {
    // A page already in view moves nothing. Otherwise it goes to the third column where possible:
    // of 20 pages, page 10 gives first page 8, page 1 gives 0 and page 18 gives 15.
    if (page >= g_PantoneFirstPage && page < g_PantoneFirstPage + kPantonePageColumns) return;
    if (page < 2)
        g_PantoneFirstPage = 0;
    else if (page > g_ColourLibraryPageCount - 3)
        g_PantoneFirstPage = g_ColourLibraryPageCount - 5;
    else
        g_PantoneFirstPage = page - 2;
    ClampFirstPage();
}

Rect PantoneChipRect(int column, int chip) {
    // A cell is 135 by 64 and the colour fills 116 by 36 of it; the rest is the gap and the chip's
    // texts. Column 2, chip 3 starts at 296, 240 before scaling.
    return ScaledRect(26 + 135 * column, 48 + 64 * chip, 116, 36);
}

int HitTestPantoneChip(Point p, int32_t* page, int* chip) {
    if (p.x < ScaleX(26) || p.x >= ScaleX(26 + 4 * 135 + 116) || p.y < ScaleY(48) ||
        p.y >= ScaleY(48 + 7 * 64))
        return 0;
    // Rounding in the scaled cell size could yield an index one too high, which min holds back.
    // Dividing only finds the cell: x = 150 at scale 1 lies in column 0, but the chip there ends
    // at 142, so the rectangle test rejects it.
    int column = std::min((p.x - ScaleX(26)) / ScaleX(135), kPantonePageColumns - 1);
    int row = std::min((p.y - ScaleY(48)) / ScaleY(64), kChipsPerLibraryPage - 1);
    if (!PointInRect(PantoneChipRect(column, row), p)) return 0;
    // An empty column past the last page is no hit; page and chip are written only on success.
    if (g_PantoneFirstPage + column >= g_ColourLibraryPageCount) return 0;
    *page = g_PantoneFirstPage + column;
    *chip = row;
    return 1;
}

LRESULT PantoneColourLibraryWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        Create(window);
        return 0;
    case WM_DESTROY:
        FreeColourLibrary();
        g_ColourLibraryPageCount = 0;
        g_PantoneKeyWatch = 0;
        UnregisterModelessDialog(window);
        // The shared handle may name another window, so it is cleared only when it names this one.
        if (g_hLibraryWindow == window) g_hLibraryWindow = nullptr;
        return 0;
    case WM_PAINT: {
        PaintInfo ps;
        DcHandle dc = BeginPaint(window, &ps);
        PaintPantoneLibrary(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DRAWITEM:
        if (wParam == kTabControl) DrawTab(reinterpret_cast<const DrawItemInfo*>(lParam));
        return 1;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
        if (header->id == kTabControl && header->code == TCN_SELCHANGING)
            return SwitchTab(window, header->from);
        return 0;
    }
    case WM_COMMAND:
        Command(window, wParam);
        return 0;
    case WM_CTLCOLOREDIT:
        return WhiteEditColours(wParam);
    case WM_LBUTTONDOWN:
        LeftClick(window, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == kLibraryRepeatTimer) RepeatStep(window);
        return 0;
    case WM_LBUTTONUP:
        if (!g_PantoneRepeat) return 0;
        StopButtonRepeat(window);
        g_PantoneRepeat = 0;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

WindowHandle CreatePantoneLibraryWindow(WindowHandle owner) {
    return CreateLibraryWindow(owner, 1, kPaperLibrary,
                               "PANTONE(R) for fashion and home color guide");
}

WindowHandle CreateBjcLibraryWindow(WindowHandle owner) {
    return CreateLibraryWindow(owner, 2, kPrinterLibrary, "Pantone Colours-Canon BJC");
}

void PantoneLibraryCmd() {
    OpenAsSubCommand(CreatePantoneLibraryWindow);
}

void BjcLibraryCmd() {
    OpenAsSubCommand(CreateBjcLibraryWindow);
}

LRESULT PantoneLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return LibraryToolProc(&g_hPantoneLibraryWindow, CreatePantoneLibraryWindow, kPaperLibrary,
                           window, message, wParam, lParam);
}

LRESULT BjcLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return LibraryToolProc(&g_hBjcLibraryWindow, CreateBjcLibraryWindow, kPrinterLibrary, window,
                           message, wParam, lParam);
}
