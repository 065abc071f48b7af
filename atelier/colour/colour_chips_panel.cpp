/*
 * Handles the two windows through which the chip table is adjusted: a panel with the column count
 * and resize percentage, and a grid where chips are switched on and off. A typed value or arrow
 * step is tried against the image size, stored in the globals only when the table fits, shown
 * again in the fields and followed by a rebuild of the floating table. The grid works directly on
 * the selection flags in g_ChipList and rebuilds the same way. A held arrow is remembered from
 * button down to button up, with a timer repeating its step in between.
 */
#include "colour/area_window.h"
#include "colour/chip_grid.h"
#include "colour/colour_chips.h"
#include "drawarea/draw_area.h"
#include "file/floating_place.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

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

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kColumnsField = 104, kPercentField = 105;
constexpr int kTextColumns = 224, kTextPercent = 225;
constexpr uintptr_t kArrowTimer = 100;
// The values index kArrowTop and are looped over from COLUMNS_UP to PERCENT_DOWN, so they must
// stay consecutive and in that order. NO_ARROW must stay 0, because s_Arrow is tested as a truth
// value.
enum Arrow { NO_ARROW, COLUMNS_UP, COLUMNS_DOWN, PERCENT_UP, PERCENT_DOWN };
// Tops, sides and height are in unscaled panel units, multiplied by the UI scale at use. Slot 0
// only pads for NO_ARROW.
constexpr int kArrowTop[5] = {0, 25, 36, 48, 59};
constexpr int kArrowLeft = 175, kArrowRight = 190, kArrowHeight = 9;

// The arrow being held down, or NO_ARROW. It steers the timer, the button-up handling and the
// pressed look in repaints.
int s_Arrow = NO_ARROW;
ChipGridButtons s_Buttons;

Rect ClientOf(WindowHandle window) {
    Rect r;
    GetClientRect(window, &r);
    return r;
}

void ShowValue(WindowHandle panel, int id, int32_t value) {
    if (WindowHandle field = FindChildById(panel, id))
        SetWindowText(field, std::to_string(value).c_str());
}

void ShowValues(WindowHandle panel) {
    ShowValue(panel, kColumnsField, g_ChipColumns);
    ShowValue(panel, kPercentField, g_ChipResizePercent);
}

long FieldValue(WindowHandle panel, int id) {
    char text[16] = "";
    GetWindowText(FindChildById(panel, id), text, sizeof text);
    // Empty or non-numeric text gives 0, which Enter refuses, and trailing characters are ignored:
    // "12x" reads as 12.
    return std::strtol(text, nullptr, 10);
}

// A new value is taken only while the table it makes still fits the image.
int TrySettings(int32_t columns, int32_t percent) {
    ChipTableSize size = {};
    // This also fails when no chip is selected, so neither setting can change until one is.
    if (!ComputeChipTableSize(columns, percent, &size)) return 0;
    g_ChipColumns = columns, g_ChipResizePercent = percent;
    return 1;
}

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

// Takes the column count when that field has the focus and the percentage in every other case. The
// focus is read before FocusDrawArea moves it away.
void Enter(WindowHandle panel) {
    WindowHandle focus = GetFocus();
    if (focus && focus == FindChildById(panel, kColumnsField)) {
        long v = FieldValue(panel, kColumnsField);
        // The limit is the number of chips in the list, selected or not. Asking for more columns
        // than there are selected chips is accepted, and the table is then laid out as one row.
        if (v < 1 || v > g_ChipList.chipCount || !TrySettings(int32_t(v), g_ChipResizePercent))
            Beep();
    } else {
        long v = FieldValue(panel, kPercentField);
        if (v < 1 || !TrySettings(g_ChipColumns, int32_t(v))) Beep();
    }
    // Puts the stored values back in the fields, which replaces a refused entry.
    ShowValues(panel);
    FocusDrawArea();
    RebuildColourChipsFloat();
}

void Escape(WindowHandle panel) {
    ShowValue(panel, kColumnsField, g_ChipColumns);
    FocusDrawArea();
}

// The right and bottom edges are outside. At scale 1, COLUMNS_UP covers y 25 to 33 and
// COLUMNS_DOWN y 36 to 44, so a click at 34 or 35 hits neither.
int InArrow(const Rect& client, int arrow, Point p) {
    int x0 = int(client.left + kArrowLeft * g_UiScaleX);
    int x1 = int(client.left + kArrowRight * g_UiScaleX);
    int y0 = int(client.top + kArrowTop[arrow] * g_UiScaleY);
    int y1 = int(y0 + kArrowHeight * g_UiScaleY);
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

void DrawArrow(DcHandle dc, const Rect& client, int arrow, int pressed) {
    int x = int(kArrowLeft * g_UiScaleX + client.left);
    int y = int(kArrowTop[arrow] * g_UiScaleY + client.top);
    if (arrow == COLUMNS_UP || arrow == PERCENT_UP)
        DrawUpArrowBitmap(dc, x, y, g_hInstance, pressed);
    else
        DrawDownArrowBitmap(dc, x, y, g_hInstance, pressed);
}

void DrawArrowNow(WindowHandle panel, int arrow, int pressed) {
    // Drawn straight to the window, so the arrow changes its look at once without waiting for a
    // repaint.
    DcHandle dc = GetWindowDc(panel);
    DrawArrow(dc, ClientOf(panel), arrow, pressed);
    ReleaseWindowDc(panel, dc);
}

// One step of an arrow: 1 when the value changed.
int StepArrow(WindowHandle panel, int arrow) {
    int32_t columns = g_ChipColumns, percent = g_ChipResizePercent;
    // Reaching the number of chips ends the upward steps silently; the other limits beep.
    if (arrow == COLUMNS_UP && columns >= g_ChipList.chipCount) return 0;
    // Below 2 there is no step left, as both values have to stay at 1 or more.
    if ((arrow == COLUMNS_DOWN && columns < 2) || (arrow == PERCENT_DOWN && percent < 2))
        return Beep(), 0;
    columns += arrow == COLUMNS_UP ? 1 : arrow == COLUMNS_DOWN ? -1 : 0;
    percent += arrow == PERCENT_UP ? 1 : arrow == PERCENT_DOWN ? -1 : 0;
    if (!TrySettings(columns, percent)) return Beep(), 0;
    ShowValues(panel);
    RebuildColourChipsFloat();
    return 1;
}

void ArrowDown(WindowHandle panel, Point p) {
    Rect client = ClientOf(panel);
    for (int arrow = COLUMNS_UP; arrow <= PERCENT_DOWN; ++arrow) {
        if (!InArrow(client, arrow, p)) continue;
        // The first step comes with the press itself; the timer adds another every 150
        // milliseconds.
        StepArrow(panel, arrow);
        DrawArrowNow(panel, arrow, 1);
        s_Arrow = arrow;
        SetTimer(panel, kArrowTimer, 150);
        // With the mouse captured, the button-up reaches the panel even when the cursor has left
        // it. Otherwise the timer would go on stepping.
        SetCapture(panel);
        return;
    }
}

// A timer message carries no position, so the cursor is asked for and converted from screen to
// panel coordinates. Moving off the held arrow pauses the steps and moving back resumes them.
void ArrowRepeat(WindowHandle panel) {
    Point p;
    if (!s_Arrow || !GetCursorPos(&p)) return;
    ScreenToClient(panel, &p);
    if (InArrow(ClientOf(panel), s_Arrow, p)) StepArrow(panel, s_Arrow);
}

void ArrowUp(WindowHandle panel) {
    // Releasing a button that was not pressed on an arrow has nothing to undo.
    if (!s_Arrow) return;
    // Drawn before s_Arrow is cleared, since it names the arrow to show released.
    DrawArrowNow(panel, s_Arrow, 0);
    s_Arrow = NO_ARROW;
    KillTimer(panel, kArrowTimer);
    RebuildColourChipsFloat();
    ReleaseCapture();
}

void CreateField(WindowHandle panel, int id, int y) {
    Rect client = ClientOf(panel);
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    p.x = int(150 * g_UiScaleX + client.left), p.y = int(y * g_UiScaleY + client.top);
    p.width = int(20 * g_UiScaleX), p.height = int(15 * g_UiScaleY);
    p.parent = panel;
    p.id = id;
    WindowHandle field = CreateWindow(p);
    SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 1);
    // Three characters, so 999 is the largest number that can be typed.
    SendMessage(field, EM_LIMITTEXT, 3, 0);
}

void Open(WindowHandle panel) {
    CreateField(panel, kColumnsField, 27);
    CreateField(panel, kPercentField, 50);
    ShowValues(panel);
    // Drops an arrow still marked as held from an earlier opening, which would otherwise be drawn
    // pressed.
    s_Arrow = NO_ARROW;
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(DrawColourChipsPanel));
}

void DrawLabel(DcHandle dc, int x, int y, int text) {
    char label[64];
    GetUiString(text, label, sizeof label);
    TextOut(dc, x, y, label, int(std::strlen(label)));
}

// ---- The chip selection window -----------------------------------------------------------

void PaintSelection(WindowHandle window, DcHandle dc) {
    Rect client = ClientOf(window);
    int saved = SaveDc(dc);
    const ColourChipList& l = g_ChipList;
    // chipColours is null once the command has freed its list; then only the buttons are drawn.
    for (int i = 0; l.chipColours && i < l.chipCount; ++i)
        DrawGridChip(dc, ColourChipGridRect(client, i), l.chipColours[i], l.chipSelected[i]);
    DrawChipGridButtons(dc, s_Buttons, 0);
    FinishChipGridPaint(dc, client);
    RestoreDc(dc, saved);
}

void ClickSelection(WindowHandle window, Point p) {
    ColourChipList& l = g_ChipList;
    // The grid helper writes the new flags straight into the list. When it answers 0, neither the
    // grid nor the table is redrawn.
    if (!ApplyChipGridClick(window, s_Buttons, l.chipSelected, l.chipCount, p)) return;
    InvalidateRect(window, nullptr, true);
    RebuildColourChipsFloat();
}

} // namespace

LRESULT ColourChipsPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        return Open(window), 0;
    case UM_PANEL_UPDATE:
        return InvalidateRect(window, nullptr, true), 0;
    case WM_COMMAND:
        // The edit fields send their own notifications here too, under ids 104 and 105, and these
        // match neither test.
        if (LowWord(wParam) == IDOK) Enter(window);
        if (LowWord(wParam) == IDCANCEL) Escape(window);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourPanelEdit(window, wParam, lParam);
    case WM_LBUTTONDOWN:
        return ArrowDown(window, {PointX(lParam), PointY(lParam)}), 0;
    case WM_TIMER:
        if (wParam == kArrowTimer) ArrowRepeat(window);
        return 0;
    case WM_LBUTTONUP:
        return ArrowUp(window), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawColourChipsPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                          int bottom) {
    FontHandle font = CreateUnderlinedUiFont();
    GdiHandle old = SelectObject(dc, font);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    DrawLabel(dc, int(20 * g_UiScaleX + left), int(30 * g_UiScaleY + top), kTextColumns);
    DrawLabel(dc, int(20 * g_UiScaleX + left), int(53 * g_UiScaleY + top), kTextPercent);
    SelectObject(dc, old);
    DeleteObject(font);
    Rect painter = {left, top, right, bottom};
    // A repaint during a press keeps the held arrow looking pressed.
    for (int arrow = COLUMNS_UP; arrow <= PERCENT_DOWN; ++arrow)
        DrawArrow(dc, painter, arrow, arrow == s_Arrow);
    // The drag-point picture, and the whole rectangle excluded.
    PaintDragPointIndicator(window, dc, left, top, right, bottom);
    ShowValues(window);
}

WindowHandle RegisterImportColourSelectionClass(WindowHandle ownerWindow) {
    return CreateLowerAreaWindow(ownerWindow, "ImportColourSelection",
                                 ImportColourSelectionWndProc);
}

LRESULT ImportColourSelectionWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Laid out once, at creation; painting, hints and clicks all use this same layout and so
        // agree on where the buttons are.
        s_Buttons = LayoutChipGridButtons(ClientOf(window));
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
