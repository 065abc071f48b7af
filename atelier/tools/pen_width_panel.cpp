/*
 * Keeps four pen-width presets in step with their radios, boxes and arrows. Arrow clicks, the
 * repeat timer and Enter in a box each change an entry of g_PenWidthPresets, rewrite its box and
 * end in ApplyPenWidthPreset, which sends the width of the g_PenType preset to the draw area's
 * parent. In the other direction, UM_PEN_WIDTH_CHANGED copies g_PenWidth into the checked preset
 * and its box. A held arrow lives in g_PenWidthArrowPressed together with a timer and the mouse
 * capture; OnArrowDown sets up all three and OnArrowUp ends them.
 */
#include "tools/pen_width_panel.h"

#include "drawarea/draw_area.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "tools/pen_state.h"
#include "tools/tool_settings.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>

int32_t g_PenWidthArrowPressed = 0;

namespace {

constexpr int kFirstRadio = 201;
constexpr int kFirstBox = 205;
constexpr uintptr_t kArrowTimer = 101;
// Unscaled tops of the preset rows, shared by radio and box; ScaleY is applied on use. The arrows
// of a row straddle it: row 24 has its arrows at 22 and 33.
constexpr int kRowTop[kPenPresetCount] = {24, 47, 70, 93};
// Arrow n (1..8): up arrows odd, down arrows even, two a preset.
constexpr int kArrowTop[9] = {0, 22, 33, 45, 56, 68, 79, 91, 102};
constexpr int kArrowLeft = 175, kArrowRight = 190, kArrowHeight = 9;

// Integer division pairs the arrows: 5 and 6 give 4 / 2 and 5 / 2, both 2, the third preset.
int PresetOf(int arrow) {
    return (arrow - 1) / 2;
}
int IsUp(int arrow) {
    return arrow % 2 == 1;
}

// Step does no range check of its own, so callers ask here first. At 98 an up step is still
// allowed and gives 99; at 99 it is refused, as is a down step at 1.
int StepAllowed(int arrow) {
    int32_t v = g_PenWidthPresets[PresetOf(arrow)];
    return IsUp(arrow) ? v <= kMaxPenWidth - 1 : v >= kMinPenWidth + 1;
}

// Right and bottom edges are exclusive. The scaling matches DrawArrow's, so the hit area stays on
// the drawn arrow.
int InArrow(const Rect& client, int arrow, Point p) {
    int x0 = client.left + ScaleX(kArrowLeft), x1 = client.left + ScaleX(kArrowRight);
    int y0 = client.top + ScaleY(kArrowTop[arrow]);
    int y1 = client.top + ScaleY(kArrowTop[arrow] + kArrowHeight);
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

void ShowPreset(WindowHandle panel, int preset) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", g_PenWidthPresets[preset]);
    if (WindowHandle box = FindChildById(panel, kFirstBox + preset)) SetWindowText(box, text);
}

// The stepped preset need not be the one in use: ApplyPenWidthPreset still sends the width of
// g_PenType's preset.
void Step(WindowHandle panel, int arrow) {
    g_PenWidthPresets[PresetOf(arrow)] += IsUp(arrow) ? 1 : -1;
    ShowPreset(panel, PresetOf(arrow));
    ApplyPenWidthPreset();
}

void DrawArrow(DcHandle dc, int left, int top, int arrow, int pressed) {
    int x = left + ScaleX(kArrowLeft), y = top + ScaleY(kArrowTop[arrow]);
    if (IsUp(arrow)) {
        DrawUpArrowBitmap(dc, x, y, g_hInstance, pressed);
    } else {
        DrawDownArrowBitmap(dc, x, y, g_hInstance, pressed);
    }
}

Rect ClientOf(WindowHandle window) {
    Rect r;
    GetClientRect(window, &r);
    return r;
}

// The first step happens at once and the timer repeats it every 150 ms. An arrow already at its
// limit takes neither timer nor capture, so holding it does nothing.
void OnArrowDown(WindowHandle panel, Point p) {
    Rect client = ClientOf(panel);
    for (int arrow = 1; arrow <= 8; ++arrow) {
        if (!InArrow(client, arrow, p) || !StepAllowed(arrow)) continue;
        Step(panel, arrow);
        g_PenWidthArrowPressed = arrow;
        SetTimer(panel, kArrowTimer, 150);
        // With the capture the panel gets the button release even when the cursor has left it,
        // which is what stops the timer.
        SetCapture(panel);
        return;
    }
}

// Timer messages carry no position, so the cursor is asked for it. Off the arrow the repeat only
// pauses: timer and pressed arrow stay, and stepping resumes when the cursor comes back.
void OnArrowTimer(WindowHandle panel) {
    int arrow = g_PenWidthArrowPressed;
    Point p;
    if (!arrow || !GetCursorPos(&p) || !ScreenToClient(panel, &p)) return;
    if (InArrow(ClientOf(panel), arrow, p) && StepAllowed(arrow)) Step(panel, arrow);
}

// Releases that belong to no arrow return early, leaving alone a timer and capture that were not
// taken. The arrow number is needed for the redraw, so it is cleared after it.
void OnArrowUp(WindowHandle panel) {
    if (!g_PenWidthArrowPressed) return;
    Rect client = ClientOf(panel);
    if (DcHandle dc = GetWindowDc(panel)) {
        DrawArrow(dc, client.left, client.top, g_PenWidthArrowPressed, 0);
        ReleaseWindowDc(panel, dc);
    }
    g_PenWidthArrowPressed = 0;
    KillTimer(panel, kArrowTimer);
    ReleaseCapture();
}

WindowHandle CreateChild(WindowHandle panel, const char* cls, const char* text, uint32_t style,
                         int id, int x, int y, int width, int height) {
    Rect client = ClientOf(panel);
    WindowParams p;
    p.className = cls;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | style;
    p.x = client.left + ScaleX(x), p.y = client.top + ScaleY(y);
    p.width = ScaleX(width), p.height = ScaleY(height);
    p.parent = panel;
    p.id = id;
    WindowHandle child = CreateWindow(p);
    if (child) SendMessage(child, WM_SETFONT, WPARAM(g_hUiFont), 0);
    return child;
}

// The radios are BS_RADIOBUTTON, which do not check themselves, so every radio is set here, the
// others to unchecked.
void CheckPreset(WindowHandle panel, int preset) {
    for (int i = 0; i < kPenPresetCount; ++i)
        if (WindowHandle radio = FindChildById(panel, kFirstRadio + i))
            SendMessage(radio, BM_SETCHECK, i == preset ? BST_CHECKED : BST_UNCHECKED, 0);
}

void OnOpen(WindowHandle panel) {
    static const char* const kNames[kPenPresetCount] = {"Pen Width 1", "Pen Width 2", "Pen Width 3",
                                                        "Pen Width 4"};
    for (int i = 0; i < kPenPresetCount; ++i) {
        // WS_GROUP on the first radio alone makes the four one group for the keyboard.
        uint32_t group = i == 0 ? WS_GROUP : 0;
        CreateChild(panel, kButtonClass, kNames[i], BS_RADIOBUTTON | BS_NOTIFY | group,
                    kFirstRadio + i, 20, kRowTop[i], 100, 15);
        CreateChild(panel, kEditClass, "", WS_TABSTOP | ES_AUTOHSCROLL, kFirstBox + i, 150,
                    kRowTop[i], 20, 15);
        ShowPreset(panel, i);
    }
    CheckPreset(panel, g_PenType - 1);
    ApplyPenWidthPreset();
    // The arrows are not child windows and this panel's procedure has no WM_PAINT case; the parent
    // is handed the function that draws them.
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(DrawPenWidthArrows));
    g_PenWidthArrowPressed = 0;
}

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

// Takes the text only when the focus is in one of the four boxes; otherwise id is 0 or out of
// range. Text that is no valid width leaves both preset and box as they are. An accepted "007" is
// shown again as "7".
void OnEnter(WindowHandle panel) {
    WindowHandle focus = GetFocus();
    int id = focus && GetParent(focus) == panel ? GetWindowId(focus) : 0;
    if (id < kFirstBox || id >= kFirstBox + kPenPresetCount) return;
    char text[51] = {};
    GetWindowText(focus, text, sizeof text);
    int32_t width = ParsePenWidthText(text);
    if (!width) return;
    g_PenWidthPresets[id - kFirstBox] = width;
    ShowPreset(panel, id - kFirstBox);
    ApplyPenWidthPreset();
}

// Typed text reaches a preset only through OnEnter, so rewriting the boxes from the presets drops
// unfinished edits.
void OnEscape(WindowHandle panel) {
    for (int i = 0; i < kPenPresetCount; ++i)
        ShowPreset(panel, i);
    ApplyPenWidthPreset();
    FocusDrawArea();
}

void OnCommand(WindowHandle panel, WPARAM wParam) {
    int id = LowWord(wParam);
    if (id == IDOK) return OnEnter(panel);
    if (id == IDCANCEL) return OnEscape(panel);
    // Notifications from the boxes (205 to 208) end here, so typing alone changes no width. Radio
    // 203 becomes g_PenType 3, which counts from 1.
    if (id < kFirstRadio || id >= kFirstRadio + kPenPresetCount) return;
    // BS_NOTIFY makes the radios report focus; it is passed straight on to the draw area and
    // selects nothing.
    if (HighWord(wParam) == BN_SETFOCUS) return FocusDrawArea();
    g_PenType = id - kFirstRadio + 1;
    ApplyPenWidthPreset();
    CheckPreset(panel, g_PenType - 1);
}

int CheckedPreset(WindowHandle panel) {
    for (int i = 0; i < kPenPresetCount; ++i) {
        WindowHandle radio = FindChildById(panel, kFirstRadio + i);
        if (radio && SendMessage(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
    }
    return -1;
}

// The box's rectangle in the panel's client coordinates.
int BoxRect(WindowHandle box, WindowHandle panel, Rect* r) {
    // On failure *r must not be used; callers test the result.
    if (!box || !GetWindowRect(box, r)) return 0;
    Point a = {r->left, r->top}, b = {r->right, r->bottom};
    ScreenToClient(panel, &a);
    ScreenToClient(panel, &b);
    *r = {a.x, a.y, b.x, b.y};
    return 1;
}

} // namespace

// lParam is the box and wParam the DC it is about to paint with. The bevel lies 2 pixels outside
// the box, so it needs the panel's own DC. The returned brush fills the box's background.
LRESULT ColourToolPanelEdit(WindowHandle panel, WPARAM wParam, LPARAM lParam) {
    Rect r;
    if (BoxRect(reinterpret_cast<WindowHandle>(lParam), panel, &r)) {
        if (DcHandle dc = GetWindowDc(panel)) {
            DrawBevelRect(dc, {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2}, 1);
            ReleaseWindowDc(panel, dc);
        }
    }
    SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
    SetBackColour(DcHandle(wParam), kUiBackground);
    return LRESULT(g_hBackgroundBrush);
}

int32_t ParsePenWidthText(const char* text) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // No digits at all. Leading blanks are skipped by strtol and trailing spaces below, so " 12 "
    // gives 12 while "12px" gives 0. A number too large for long comes back clamped and fails the
    // range test.
    if (end == text) return 0;
    while (*end == ' ')
        ++end;
    if (*end || v < kMinPenWidth || v > kMaxPenWidth) return 0;
    return int32_t(v);
}

// Does not write g_PenWidth itself; the width travels in the message, and without a draw area
// nothing is sent.
void ApplyPenWidthPreset() {
    int preset = g_PenType >= 1 && g_PenType <= kPenPresetCount ? g_PenType - 1 : 0;
    if (g_hDrawArea)
        SendMessage(GetParent(g_hDrawArea), UM_COLOURBOX_SHOW_PEN_WIDTH,
                    WPARAM(g_PenWidthPresets[preset]), 0);
}

void DrawPenWidthArrows(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    for (int arrow = 1; arrow <= 8; ++arrow)
        DrawArrow(dc, left, top, arrow, 0);
    // Must follow the arrows: from here on, drawing through this DC leaves the rectangle
    // untouched.
    ExcludeClipRect(dc, left, top, right, bottom);
}

LRESULT PenWidthPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OnOpen(window);
        return 0;
    case WM_LBUTTONDOWN:
        OnArrowDown(window, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == kArrowTimer) OnArrowTimer(window);
        return 0;
    case WM_LBUTTONUP:
        OnArrowUp(window);
        return 0;
    case WM_COMMAND:
        OnCommand(window, wParam);
        return 0;
    case UM_PEN_WIDTH_CHANGED: {
        int preset = CheckedPreset(window);
        if (preset < 0) return 0;
        // Stored without ApplyPenWidthPreset, which would send the same width out again.
        g_PenWidthPresets[preset] = g_PenWidth;
        ShowPreset(window, preset);
        return 0;
    }
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        UpdateWindow(window);
        return 0;
    case UM_PANEL_CLOSE:
        // A panel closed with an arrow held must not leave the timer running or the mouse
        // captured.
        if (g_PenWidthArrowPressed) OnArrowUp(window);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourToolPanelEdit(window, wParam, lParam);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), kUiBackground);
        return LRESULT(g_hBackgroundBrush);
    }
    return DefWindowProc(window, message, wParam, lParam);
}
