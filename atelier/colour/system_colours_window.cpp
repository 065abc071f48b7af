/*
 * Shows the system colour library in a popup window, one page of 128 swatches at a time, with page
 * buttons, a page number field and a strip of five tabs for jumping to a page. Creating the window
 * loads the library and destroying it frees the ramps, so an old window must be gone before a new
 * one is made. Clicks go through one hit test chain to a step, a page, the printer or a picked
 * colour. A held step button is repeated by a timer, with g_SystemColourRepeat telling which one.
 */
#include "colour/system_colours_window.h"

#include "colour/colour_box_area.h"
#include "colour/library_window.h"
#include "colour/system_colour_library.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdio>

// Counts from 0, whereas the caption and the page field count from 1.
int32_t g_SystemColourPage = 0;
int32_t g_SystemColourFirstTab = 0;
int32_t g_SystemColourRepeat = 0;
WindowHandle g_hLibraryWindow = nullptr;

namespace {

constexpr int kTextNoLibrary = 108, kTextOutOfRange = 109;
constexpr int kTextPrint = 18, kTextExit = 17;
constexpr int kPageField = 101;
constexpr int kTabs = 5;
constexpr int kSwatchColumns = 8, kSwatchRows = 16;

// The values index the array in RepeatButton, so the two must keep the same order.
enum Repeat { REPEAT_NONE, PAGE_DOWN, PAGE_UP, TABS_LEFT, TABS_RIGHT };

struct SystemColoursLayout {
    Rect pageCaption, countCaption, pageDown, pageUp, pageField, print, exit;
    Rect tabLeft, tabRight, tabStrip, pageSwatch, tabClick, pageArea;
};
// Computed once, when the window is created; painting and hit testing both read it and so agree.
SystemColoursLayout s_Layout;

// Drawn one pixel larger on each side than the button's place.
Rect Grown(const Rect& r) {
    return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

void LayoutSystemColours() {
    SystemColoursLayout& l = s_Layout;
    l.pageCaption = ScaledRect(172, 8, 64, 12);
    l.countCaption = ScaledRect(236, 8, 144, 16);
    l.pageDown = ScaledRect(242, 512, 34, 37);
    l.pageUp = ScaledRect(276, 512, 34, 37);
    l.pageField = ScaledRect(242, 552, 68, 16);
    l.print = ScaledRect(537, 464, 75, 16);
    l.exit = ScaledRect(537, 488, 75, 16);
    l.tabLeft = ScaledRect(520, 364, 10, 13);
    l.tabRight = ScaledRect(606, 364, 10, 13);
    // Fills the space between the two grown arrows: at scale 1 they end at 531 and begin at 605,
    // so the strip is 74 wide.
    l.tabStrip = {Grown(l.tabLeft).right, Grown(l.tabLeft).top, Grown(l.tabRight).left,
                  Grown(l.tabLeft).bottom};
    l.pageSwatch = ScaledRect(624, 364, 15, 13);
    l.tabClick = ScaledRect(529, 364, 15 * kTabs, 13);
    // Takes in the swatches, their labels and the captions above them: at scale 1 it is 512 by
    // 507.
    l.pageArea = {0, 0, ScaleX(16 + 7 * 63 + 55), ScaleY(27 + 16 * 30)};
}

Rect SwatchRect(int s) {
    // At scale 1 swatch 10 is column 2, row 1 and lies at 142, 57. The 10 units left below each
    // swatch hold its label.
    return ScaledRect(16 + 63 * (s % kSwatchColumns), 27 + 30 * (s / kSwatchColumns), 55, 20);
}

// Per channel (first + last) / 2 of a page.
Colour PageMeanColour(int32_t page) {
    const uint8_t* first = g_SystemColourRamps[page]->colours[0];
    const uint8_t* last = g_SystemColourRamps[page]->colours[kSystemRampColours - 1];
    // The two ends are the start of the first ramp and the end of the second. Bytes are stored
    // blue first, hence 2, 1, 0; the halves are cut off, so 10 and 255 give 132.
    return MakeColour((first[2] + last[2]) / 2, (first[1] + last[1]) / 2, (first[0] + last[0]) / 2);
}

void DrawCaption(DcHandle dc, const char* text, Rect rect, uint32_t align) {
    SetBackMode(dc, OPAQUE);
    SetBackColour(dc, kLibraryLabelBack);
    SetTextColour(dc, MakeColour(0, 0, 0));
    DrawText(dc, text, -1, &rect, align | DT_SINGLELINE | DT_VCENTER);
}

void DrawSystemColourPage(DcHandle dc) {
    char text[64];
    SelectObject(dc, g_hUiFont);
    snprintf(text, sizeof text, "%7s%d", "Page : ", g_SystemColourPage + 1);
    DrawCaption(dc, text, s_Layout.pageCaption, DT_CENTER);
    snprintf(text, sizeof text, "%8s%d%6s", "Total : ", g_SystemColourRampCount, " pages");
    DrawCaption(dc, text, s_Layout.countCaption, DT_RIGHT);
    FontHandle small = CreateSimpleFont(ScaleY(9), "MS Sans serif");
    // The font put aside is g_hUiFont, selected above, so restoring it leaves the UI font in the
    // dc for the buttons that Paint draws later.
    GdiHandle old = SelectObject(dc, small);
    const SystemColourRamp& ramp = *g_SystemColourRamps[g_SystemColourPage];
    for (int s = 0; s < kSystemRampColours; ++s) {
        Rect r = SwatchRect(s);
        FillColourRect(dc, r, ColourOfBgr(ramp.colours[s]));
        DrawRgbLabel(dc, ramp.colours[s], {r.left, r.bottom + 1, r.right, r.bottom + 1 + ScaleY(9)},
                     kLibraryLabelBack);
    }
    SelectObject(dc, old);
    DeleteObject(small);
}

// Tabs beyond the last page show the background and take no clicks.
void DrawSystemColourTabs(DcHandle dc) {
    const SystemColoursLayout& l = s_Layout;
    DrawLibraryPictureIn(dc, "TABSCROLLLEFTM", Grown(l.tabLeft));
    DrawLibraryPictureIn(dc, "TABSCROLLRIGHTM", Grown(l.tabRight));
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, l.tabStrip.left, l.tabStrip.top, l.tabStrip.right, l.tabStrip.bottom);
    SelectObject(dc, oldBrush);
    // The last tab takes what the division leaves over: a strip 74 wide gives four tabs of 14 and
    // a last one of 16.
    int w = (l.tabStrip.right - l.tabStrip.left - 2) / kTabs;
    for (int i = 0; i < kTabs; ++i) {
        Rect r = {l.tabStrip.left + 1 + i * w, l.tabStrip.top + 1,
                  i == kTabs - 1 ? l.tabStrip.right - 1 : l.tabStrip.left + 1 + (i + 1) * w,
                  l.tabStrip.bottom - 1};
        int32_t page = g_SystemColourFirstTab + i;
        FillColourRect(dc, r, page < g_SystemColourRampCount ? PageMeanColour(page) : kLibraryGrey);
    }
}

void DrawSystemPageSwatch(DcHandle dc) {
    const Rect& r = s_Layout.pageSwatch;
    FillColourRect(dc, r, PageMeanColour(g_SystemColourPage));
    DrawBevelRect(dc, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, 1);
}

void Paint(WindowHandle window) {
    PaintInfo ps;
    DcHandle dc = BeginPaint(window, &ps);
    Rect client;
    GetClientRect(window, &client);
    // The background has to come first, as it covers the whole client area. Everything is drawn at
    // each paint, but BeginPaint limits the output to the invalid part.
    FillColourRect(dc, client, kLibraryGrey);
    DrawSystemColourPage(dc);
    DrawSystemColourTabs(dc);
    DrawSystemPageSwatch(dc);
    char text[64];
    GetUiString(kTextPrint, text, sizeof text);
    DrawButtonFace(dc, s_Layout.print, text, MakeColour(0, 0, 0), 0);
    GetUiString(kTextExit, text, sizeof text);
    DrawButtonFace(dc, s_Layout.exit, text, MakeColour(0, 0, 0), 0);
    DrawLibraryPicture(dc, "PAGEDOWNM", s_Layout.pageDown.left, s_Layout.pageDown.top);
    DrawLibraryPicture(dc, "PAGEUPM", s_Layout.pageUp.left, s_Layout.pageUp.top);
    const Rect& f = s_Layout.pageField;
    DrawBevelRect(dc, {f.left - 1, f.top - 1, f.right + 1, f.bottom + 1}, 1);
    DrawBevelRect(dc,
                  {s_Layout.tabLeft.left - 5, s_Layout.tabLeft.top - 5,
                   s_Layout.pageSwatch.right + 5, s_Layout.pageSwatch.bottom + 5},
                  0);
    EndPaint(window, &ps);
}

void RepaintPage(WindowHandle window) {
    // No erasing, because Paint covers the background itself. The tabs are left out, as their
    // colours depend on the first tab and not on the current page.
    InvalidateRect(window, &s_Layout.pageArea, false);
    InvalidateRect(window, &s_Layout.pageSwatch, false);
    // Paints at once, so each step of a held button becomes visible.
    UpdateWindow(window);
}

void RepaintTabs(WindowHandle window) {
    InvalidateRect(window, &s_Layout.tabStrip, false);
    UpdateWindow(window);
}

void ShowPage(WindowHandle window, int32_t page) {
    g_SystemColourPage = page;
    RepaintPage(window);
}

// One step of a page or tab button within its limits; 0 when the limit was reached.
int StepButton(WindowHandle window, int repeat) {
    switch (repeat) {
    // Down means towards the first page, up towards the last.
    case PAGE_DOWN:
        if (g_SystemColourPage <= 0) return 0;
        ShowPage(window, g_SystemColourPage - 1);
        return 1;
    case PAGE_UP:
        if (g_SystemColourPage >= g_SystemColourRampCount - 1) return 0;
        ShowPage(window, g_SystemColourPage + 1);
        return 1;
    case TABS_LEFT:
        if (g_SystemColourFirstTab <= 0) return 0;
        --g_SystemColourFirstTab;
        RepaintTabs(window);
        return 1;
    case TABS_RIGHT:
        // The strip stops when the last page stands in the last tab: with 12 pages the first tab
        // goes no further than 7, showing 7 to 11. With five pages or fewer it does not move.
        if (g_SystemColourFirstTab >= g_SystemColourRampCount - kTabs) return 0;
        ++g_SystemColourFirstTab;
        RepaintTabs(window);
        return 1;
    }
    return 0;
}

const Rect& RepeatButton(int repeat) {
    // Entry 0 only keeps the index valid for REPEAT_NONE; RepeatStep tests for that value before
    // it asks.
    const Rect* buttons[] = {&s_Layout.pageDown, &s_Layout.pageDown, &s_Layout.pageUp,
                             &s_Layout.tabLeft, &s_Layout.tabRight};
    return *buttons[repeat];
}

void PressStepButton(WindowHandle window, int repeat) {
    // The first step is taken at once. At a limit no repeat is started, so no timer runs for a
    // button that cannot move.
    if (!StepButton(window, repeat)) return;
    g_SystemColourRepeat = repeat;
    StartButtonRepeat(window);
}

int HitTestSystemSwatch(Point p) {
    if (p.x < ScaleX(16) || p.x >= ScaleX(16 + 7 * 63 + 55) || p.y < ScaleY(27) ||
        p.y >= ScaleY(27 + 16 * 30))
        return -1;
    // A cell includes the label and the gap beside the swatch, so a click there picks that swatch
    // too. At scale 1 the point 150, 60 gives column 134 / 63 = 2 and row 33 / 30 = 1, which is
    // swatch 10.
    int column = (p.x - ScaleX(16)) / ScaleX(63);
    int row = (p.y - ScaleY(27)) / ScaleY(30);
    // Scaled sizes are rounded, so the quotient can run over: at scale 1.01 a row is 30 pixels but
    // the area is 485 high, and its last lines would give row 16.
    if (column >= kSwatchColumns || row >= kSwatchRows) return -1;
    return row * kSwatchColumns + column;
}

void ClickTab(WindowHandle window, Point p) {
    int tabWidth = ScaleX(15);
    // At scale 1 the tabs start at 529, so a click at 560 gives 31 / 15 = 2, the third tab shown.
    int32_t page = g_SystemColourFirstTab + (p.x - s_Layout.tabClick.left) / tabWidth;
    if (page < g_SystemColourRampCount) ShowPage(window, page);
}

void LeftClick(WindowHandle window, Point p) {
    const SystemColoursLayout& l = s_Layout;
    if (PointInRect(l.exit, p)) {
        // Returns straight afterwards, since ending the command can destroy this window.
        SendMessage(GetParent(window), UM_COMMAND_END, 0, 0);
        return;
    }
    if (PointInRect(l.print, p)) return PrintSystemColourPages();
    if (PointInRect(l.pageDown, p)) return PressStepButton(window, PAGE_DOWN);
    if (PointInRect(l.pageUp, p)) return PressStepButton(window, PAGE_UP);
    // The arrows are tested before the tabs: at scale 1 the left arrow ends at 530 and the tab
    // area starts at 529, and the shared column belongs to the arrow.
    if (PointInRect(l.tabLeft, p)) return PressStepButton(window, TABS_LEFT);
    if (PointInRect(l.tabRight, p)) return PressStepButton(window, TABS_RIGHT);
    if (PointInRect(l.tabClick, p)) return ClickTab(window, p);
    int s = HitTestSystemSwatch(p);
    if (s >= 0) SendPickedColour(window, g_SystemColourRamps[g_SystemColourPage]->colours[s]);
}

void EnterPageNumber(WindowHandle window) {
    WindowHandle field = FindChildById(window, kPageField);
    // The confirm command counts only while the user is in the page field.
    if (GetFocus() != field) return;
    int32_t n = ReadFieldNumber(field, g_SystemColourRampCount);
    // Numbers below 1 get the warning and the current page stays.
    if (n < 1) return WarnLibraryText(kTextOutOfRange);
    ShowPage(window, n - 1);
}

void Create(WindowHandle window) {
    // Must come before the field is created, which takes its place from the layout.
    LayoutSystemColours();
    WindowParams p;
    p.className = "EDIT";
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    const Rect& f = s_Layout.pageField;
    p.x = f.left, p.y = f.top, p.width = f.right - f.left, p.height = f.bottom - f.top;
    p.parent = window;
    p.id = kPageField;
    if (WindowHandle field = CreateWindow(p)) SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 0);
    g_SystemColourPage = 0;
    g_SystemColourFirstTab = 0;
    g_SystemColourRepeat = REPEAT_NONE;
    // Undone by UnregisterModelessDialog in WM_DESTROY.
    RegisterModelessDialog(window);
}

void RepeatStep(WindowHandle window) {
    // The timer keeps running while the pointer is off the button, and the steps go on when it
    // returns.
    if (g_SystemColourRepeat != REPEAT_NONE &&
        CursorOver(window, RepeatButton(g_SystemColourRepeat)))
        StepButton(window, g_SystemColourRepeat);
}

} // namespace

void ClearLibrarySubCommands() {
    if (g_ClrCardStoreRecord.subCount < 1) return;
    CommandRecord* table = ActionTable(g_ClrCardStoreRecord);
    // Sub commands are records 1 to subCount, both included; record 0 is left alone.
    for (int i = 1; i <= g_ClrCardStoreRecord.subCount; ++i)
        table[i].state = 0;
}

LRESULT SystemColourLibraryWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        Create(window);
        return 0;
    case WM_DESTROY:
        // The ramps belong to the window's lifetime, so nothing may paint or pick from them after
        // this.
        FreeSystemColourLibrary();
        UnregisterModelessDialog(window);
        // Cleared only when it still names this window, so another window's handle is not lost.
        if (g_hLibraryWindow == window) g_hLibraryWindow = nullptr;
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) EnterPageNumber(window);
        // Takes the focus away from the page field.
        if (LowWord(wParam) == IDCANCEL) SetFocus(window);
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
        if (g_SystemColourRepeat == REPEAT_NONE) return 0;
        StopButtonRepeat(window);
        g_SystemColourRepeat = REPEAT_NONE;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

WindowHandle CreateSystemColourLibraryWindow(WindowHandle owner) {
    // An empty library gets no window, because painting uses the ramp of page 0 unchecked.
    if (ReadSystemColourLibrary() == 0) {
        WarnLibraryText(kTextNoLibrary);
        return nullptr;
    }
    WindowHandle window = CreateLibraryPopup("SystemColourLibrary", SystemColourLibraryWndProc,
                                             owner, "System Colours", {40, 55, 40 + 660, 55 + 609});
    // No window remains to free the ramps in its WM_DESTROY. If that has already happened, the
    // count is 0 and the call does nothing.
    if (!window) FreeSystemColourLibrary();
    return window;
}

void SystemLibraryCmd() {
    // The old window must go before the library is read again: its WM_DESTROY frees whatever ramps
    // are loaded, which would otherwise be the new ones.
    if (g_hLibraryWindow) DestroyWindow(g_hLibraryWindow);
    g_hLibraryWindow = nullptr;
    ClearLibrarySubCommands();
    g_hLibraryWindow = CreateSystemColourLibraryWindow(g_hMainWindow);
    // Record 1 is marked as active only when a window was really made; an empty library leaves all
    // the states cleared.
    if (g_hLibraryWindow && g_ClrCardStoreRecord.subCount >= 1)
        ActionTable(g_ClrCardStoreRecord)[1].state = 1;
}

LRESULT ClrCardStoreProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        g_hLibraryWindow = nullptr;
        SystemLibraryCmd();
        SendMessage(g_hMainWindow, UM_TOOL_STATE, 65537, 0);
        return 0;
    case UM_COMMAND_END:
        // The states are cleared even when no window is open, as after a library that could not be
        // read.
        ClearLibrarySubCommands();
        if (g_hLibraryWindow) DestroyWindow(g_hLibraryWindow);
        g_hLibraryWindow = nullptr;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
