/*
 * Paints and drives the tool's three windows: the chip window where colours are switched on and
 * off, the previous/next popup, and the store panel's list of kept combos. They hold no combo data
 * of their own; painting reads the generator's globals, and clicks call its functions, which
 * renumber or redraw. Painting the chip window also invalidates the popup, so refreshing the first
 * brings both up to date. Button layout, popup font and held button are file-wide, so the code
 * serves one window of each kind at a time.
 */
#include "colour/area_window.h"
#include "colour/checked_text.h"
#include "colour/chip_grid.h"
#include "colour/colour_box_area.h"
#include "colour/combo_generator.h"
#include "colour/combo_tool.h"
#include "drawarea/draw_area.h"
#include "frame/frame_messages.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kStoreList = 101, kComboText = 113;
constexpr int kTextComboStore = 121, kTextKeptLine = 229;
constexpr uintptr_t kStepTimer = 112;
constexpr int kStepMs = 150;

// Laid out when the chip window is created, then shared by painting, hints and clicks so that hit
// areas match what is drawn.
ChipGridButtons s_Buttons;
FontHandle s_PopupFont = nullptr;
int s_HeldStep = 0; // -1 previous, 1 next, 0 none

// The caller owns the font and must delete it.
FontHandle ComboTextFont() {
    FontSpec spec;
    spec.height = int(14 * g_UiScaleY);
    spec.charSet = g_UiCharSet;
    std::strcpy(spec.face, "Times New Roman");
    return CreateFontFromSpec(spec);
}

std::string ComboText() {
    const ComboState& s = g_ComboState;
    char text[64];
    // Numbers are shown from 1, so currentCombo 0 of 6 reads "Combo 1 of 6". Two full-length ints
    // still fit the 64 bytes.
    std::snprintf(text, sizeof text, "%s%d%s%d", "Combo ", s.currentCombo + 1, " of ",
                  s.comboCount);
    return text;
}

// False before the first pattern and when the arrangements exceed the limit, since comboCount is 0
// in both cases.
int ComboShown() {
    return g_ComboState.currentCombo < g_ComboState.comboCount;
}

void ShowPopup(int show) {
    WindowHandle popup = g_ComboState.hPreviousNext;
    // The handle is null until the first pattern is read. Showing without activation leaves the
    // keyboard focus where it was, so the arrow keys keep working.
    if (popup) ShowWindow(popup, show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void PaintSelection(WindowHandle window, DcHandle dc) {
    Rect client;
    GetClientRect(window, &client);
    int saved = SaveDc(dc);
    const ComboState& s = g_ComboState;
    // Chip positions equal pool indices, which lets a click be matched against the same flag
    // array.
    for (int i = 0; i < s.poolCount; ++i)
        DrawGridChip(dc, ColourChipGridRect(client, i), uint32_t(s.pool[i]), s.participates[i]);
    DrawChipGridButtons(dc, s_Buttons, 0);
    FinishChipGridPaint(dc, client);
    // Restored before the text, so that DC changes made while painting the grid do not affect it.
    RestoreDc(dc, saved);
    if (ComboShown()) {
        FontHandle font = ComboTextFont();
        GdiHandle old = SelectObject(dc, font);
        SetTextColour(dc, MakeColour(0, 0, 0));
        SetBackMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_BASELINE | TA_LEFT);
        std::string text = ComboText();
        TextOut(dc, client.left + int(10 * g_UiScaleX), int(client.bottom - 10 * g_UiScaleY),
                text.c_str(), int(text.size()));
        // The font must be out of the DC before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // The popup prints the same combo number, so it follows each repaint here.
    if (s.hPreviousNext) InvalidateRect(s.hPreviousNext, nullptr, false);
}

void ClickSelection(WindowHandle window, Point p) {
    ComboState& s = g_ComboState;
    // The click changes the flags in place; a zero result means there is nothing to renumber or
    // redraw.
    if (!ApplyChipGridClick(window, s_Buttons, s.participates, s.poolCount, p)) return;
    RecountCombos();
    InvalidateRect(window, nullptr, true);
}

// ---- The previous/next popup -------------------------------------------------------------

Rect PreviousButton() {
    return {0, 0, int(34 * g_UiScaleX), int(37 * g_UiScaleY)};
}
Rect NextButton() {
    int left = int(140 * g_UiScaleX);
    return {left, 0, left + int(34 * g_UiScaleX), int(37 * g_UiScaleY)};
}

void DrawPopupPicture(DcHandle dc, const Rect& r, const char* base) {
    char name[32];
    // Builds the resource name from the base and the screen size class: "PAGEDOWN" with class 2
    // gives "PAGEDOWNM2I".
    std::snprintf(name, sizeof name, "%sM%dI", base, int(g_ScreenSizeClass));
    BitmapHandle picture = LoadBitmapResource(RecordModule(), name);
    if (!picture) return;
    BitmapInfo info;
    GetBitmapInfo(picture, &info);
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, picture);
    BitBlt(dc, r.left, r.top, info.width, info.height, memory, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory DC first, because a selected bitmap cannot be deleted.
    SelectObject(memory, previous);
    DeleteDc(memory);
    DeleteObject(picture);
}

void RefreshPopupText(WindowHandle popup) {
    WindowHandle text = FindChildById(popup, kComboText);
    if (text) SetWindowText(text, ComboText().c_str());
}

void PaintPopup(WindowHandle popup, DcHandle dc) {
    Rect client;
    GetClientRect(popup, &client);
    Rect previous = PreviousButton(), next = NextButton();
    DrawPopupPicture(dc, previous, "PAGEDOWN");
    DrawPopupPicture(dc, next, "PAGEUP");
    RefreshPopupText(popup);
    // The pictures are already drawn, so both buttons are cut out of the clip region to keep the
    // grey fill off them.
    ExcludeClipRect(dc, previous.left, previous.top, previous.right, previous.bottom);
    ExcludeClipRect(dc, next.left, next.top, next.right, next.bottom);
    BrushHandle grey = CreateSolidBrush(kUiBackground);
    FillRect(dc, client, grey);
    DeleteObject(grey);
}

void StepFromPopup(WindowHandle popup, int step) {
    // Sets the direction as the arrow keys do, whether the step moved or just beeped at an end.
    if (step < 0) ShowPreviousCombo(1), g_ComboState.direction = 0;
    if (step > 0) ShowNextCombo(1), g_ComboState.direction = 1;
    RefreshPopupText(popup);
}

void PopupButtonDown(WindowHandle popup, Point p) {
    int step = PointInRect(PreviousButton(), p) ? -1 : PointInRect(NextButton(), p) ? 1 : 0;
    if (!step) return;
    // The first step happens at once; the timer then repeats it every 150 ms until the button is
    // released.
    StepFromPopup(popup, step);
    s_HeldStep = step;
    SetTimer(popup, kStepTimer, kStepMs);
    // Capture brings the button release here even when the pointer has left the popup; without it
    // the repeating could run on.
    SetCapture(popup);
}

void PopupRepeat(WindowHandle popup) {
    Point p;
    // A timer message carries no usable click point, so the cursor is asked for its place. Sliding
    // off the button pauses the repeat and sliding back resumes it.
    GetCursorPos(&p);
    ScreenToClient(popup, &p);
    const Rect held = s_HeldStep < 0 ? PreviousButton() : NextButton();
    if (s_HeldStep && PointInRect(held, p)) StepFromPopup(popup, s_HeldStep);
}

void CreatePopupText(WindowHandle popup) {
    // WM_SETFONT does not copy the font, so it has to live as long as the text control and is
    // deleted in WM_DESTROY.
    s_PopupFont = ComboTextFont();
    WindowParams p;
    p.className = kStaticClass;
    p.style = WS_CHILD | WS_VISIBLE | SS_CENTER;
    // The text covers units 35 to 135, between the buttons at 0 to 34 and 140 to 174.
    p.x = int(35 * g_UiScaleX), p.y = 0;
    p.width = int(100 * g_UiScaleX), p.height = int(37 * g_UiScaleY);
    p.parent = popup;
    p.id = kComboText;
    WindowHandle text = CreateWindow(p);
    SendMessage(text, WM_SETFONT, WPARAM(s_PopupFont), 1);
    RefreshPopupText(popup);
}

// ---- The Combo Store panel ---------------------------------------------------------------

void OpenStorePanel(WindowHandle panel) {
    WindowParams p;
    p.className = kListBoxClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT;
    p.x = int(15 * g_UiScaleX), p.y = int(29 * g_UiScaleY);
    p.width = int(172 * g_UiScaleX), p.height = int(88 * g_UiScaleY);
    p.parent = panel;
    p.id = kStoreList;
    WindowHandle list = CreateWindow(p);
    SendMessage(list, WM_SETFONT, WPARAM(g_hUiFont), 1);
    // Installs the painter that draws the title and also fills the list, which is still empty
    // here.
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(DrawComboStorePanel));
}

void FillStoreList(WindowHandle list) {
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    const ComboStore& store = g_ComboStore;
    for (int i = store.count - 1; i >= 0; --i) {
        std::string line = FormatUiText(kTextKeptLine, {std::to_string(store.numbers[i] + 1),
                                                        std::to_string(g_ComboState.comboCount)});
        SendMessage(list, LB_ADDSTRING, 0, LPARAM(line.c_str()));
    }
}

void StoreSelectionChanged(WindowHandle list) {
    int line = int(SendMessage(list, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL answers -1 when no line is selected.
    if (line < 0) return;
    RestoreKeptCombo(g_ComboStore.count - 1 - line);
    // Gives the focus back to the drawing area, as the list would otherwise keep the arrow keys.
    SetFocus(g_hDrawArea);
}

} // namespace

WindowHandle RegisterComboColourSelectionClass(WindowHandle ownerWindow) {
    return CreateLowerAreaWindow(ownerWindow, "ComboColourSelection", ComboColourSelectionWndProc);
}

LRESULT ComboColourSelectionWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        Rect client;
        GetClientRect(window, &client);
        s_Buttons = LayoutChipGridButtons(client);
        // A popup left from an earlier run of the tool reappears here, provided there is a combo
        // to show.
        ShowPopup(ComboShown());
        return 0;
    }
    case WM_DESTROY:
        // The popup is hidden, not destroyed, so that the next run can use it again.
        ShowPopup(0);
        return 0;
    case WM_PAINT:
        return PaintWithPainter(window, PaintSelection);
    case WM_MOUSEMOVE:
        return ShowChipGridHints(window, s_Buttons, {PointX(lParam), PointY(lParam)}), 0;
    case WM_LBUTTONDOWN:
        return ClickSelection(window, {PointX(lParam), PointY(lParam)}), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

WindowHandle CreatePreviousOrNextComboWindow(WindowHandle ownerWindow) {
    WindowClass cls;
    cls.name = "PreviousOrNextCombo";
    cls.proc = PreviousOrNextComboWndProc;
    cls.cursor = LoadSystemCursor(IDC_ARROW);
    WindowClass existing;
    // A class name can be registered once per process, so an existing registration is kept.
    if (!GetWindowClassInfo(cls.name, &existing)) RegisterWindowClass(cls);
    Rect area;
    GetClientRect(ownerWindow, &area);
    Point origin = {0, 0};
    // A popup is placed in screen coordinates, so the owner's client origin is converted first.
    ClientToScreen(ownerWindow, &origin);
    int width = int(180 * g_UiScaleX), height = int(70 * g_UiScaleY);
    WindowParams p;
    p.className = cls.name;
    p.style = WS_POPUP | WS_CAPTION;
    p.exStyle = WS_EX_TOOLWINDOW;
    // Centred across the owner: with a 1000-pixel client area and a width of 180 it starts 410
    // pixels from the left edge.
    p.x = origin.x + (area.right - area.left - width) / 2, p.y = 0;
    p.width = width, p.height = height;
    p.parent = ownerWindow;
    return CreateWindow(p);
}

LRESULT PreviousOrNextComboWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return CreatePopupText(window), 0;
    case WM_DESTROY:
        DeleteObject(s_PopupFont);
        s_PopupFont = nullptr;
        return 0;
    case WM_PAINT:
        return PaintWithPainter(window, PaintPopup);
    case WM_CTLCOLORSTATIC:
        SetBackColour(DcHandle(wParam), MakeColour(233, 233, 233));
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        // A stock brush belongs to the system, so returning it on every call leaks nothing and
        // needs no delete.
        return LRESULT(GetStockObject(LTGRAY_BRUSH));
    case WM_LBUTTONDOWN:
        return PopupButtonDown(window, {PointX(lParam), PointY(lParam)}), 0;
    case WM_TIMER:
        if (wParam == kStepTimer) PopupRepeat(window);
        return 0;
    case WM_LBUTTONUP:
        // A release without a held step has no timer or capture to end.
        if (!s_HeldStep) return 0;
        s_HeldStep = 0;
        KillTimer(window, kStepTimer);
        ReleaseCapture();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT ComboPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        return OpenStorePanel(window), 0;
    // KeepComboCmd sends this after storing a combo; the list itself is refilled by
    // DrawComboStorePanel.
    case UM_PANEL_UPDATE:
        return InvalidateRect(window, nullptr, true), 0;
    case WM_COMMAND:
        if (LowWord(wParam) == kStoreList && HighWord(wParam) == LBN_SELCHANGE)
            StoreSelectionChanged(WindowHandle(lParam));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawComboStorePanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom) {
    FontHandle font = ComboTextFont();
    GdiHandle old = SelectObject(dc, font);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BOTTOM | TA_LEFT);
    char title[64];
    GetUiString(kTextComboStore, title, sizeof title);
    TextOut(dc, left + int(15 * g_UiScaleX), int(24 * g_UiScaleY), title, int(std::strlen(title)));
    SelectObject(dc, old);
    DeleteObject(font);
    // Takes the panel's rectangle out of the clip region once the title is drawn, so later fills
    // on this DC cannot cover it.
    ExcludeClipRect(dc, left, top, right, bottom);
    WindowHandle list = FindChildById(window, kStoreList);
    // Refilling during the paint keeps the list in step with the store; each refill also drops the
    // selected line.
    if (list) FillStoreList(list);
}
