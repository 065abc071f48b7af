/*
 * Runs the RGB lever window, where three vertical scroll bars hold the colour and the number
 * fields, the sample and the program's Current Color are derived from them. A scroll, a typed
 * number, the two arrow buttons or a picked colour first moves the bars; Repaint then redraws the
 * window, which also sends the colour to the main window and refills the fields. The layout has to
 * be computed before the window exists, because creation, painting and hit tests read it. Cancel
 * returns to the entry saved at creation.
 */
#include "colour/area_window.h"
#include "colour/colour_settings.h"
#include "colour/colour_state.h"
#include "colour/rgb_glides.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

RgbLeverLayout g_RgbLeverLayout;

namespace {

constexpr int kRepeatMs = 150;
constexpr int kLighter = 1, kDarker = 2;
constexpr Colour kSliderColours[3] = {MakeColour(255, 0, 0), MakeColour(0, 255, 0),
                                      MakeColour(0, 0, 255)};

// Set together with the repeat timer and the mouse capture; 0 means neither is active. It outlives
// the window, so Destroy has to clear it.
int s_HeldButton = 0;
BrushHandle s_SliderBrushes[3] = {};

WindowHandle Child(WindowHandle lever, int id) {
    return FindChildById(lever, id);
}

// A bar counts from its top, so the value is the mirror of the position: position 0 gives 255,
// position 55 gives 200.
int Channel(WindowHandle lever, int i) {
    return 255 - GetScrollPos(Child(lever, kRgbSliders[i]), SB_CTL);
}

// Moves the bar only; fields, sample and Current Color follow when the caller runs Repaint.
void SetChannel(WindowHandle lever, int i, int value) {
    SetScrollPos(Child(lever, kRgbSliders[i]), SB_CTL, 255 - std::clamp(value, 0, 255), true);
}

// Paints at once instead of waiting for WM_PAINT. As PaintRgbLever also sends the colour and fills
// the fields, this is the step that makes a change take effect outside the bars.
void Repaint(WindowHandle lever) {
    DcHandle dc = GetWindowDc(lever);
    PaintRgbLever(lever, dc);
    ReleaseWindowDc(lever, dc);
}

// Points up when apex is above base (the smaller y), down when it is below.
void DrawTriangle(DcHandle dc, int cx, int apex, int base) {
    int half = int(4 * g_UiScaleX);
    Point triangle[3] = {{cx, apex}, {cx - half, base}, {cx + half, base}};
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, triangle, 3);
    SelectObject(dc, oldBrush);
}

void Create(WindowHandle lever) {
    const RgbLeverLayout& l = g_RgbLeverLayout;
    RegisterModelessDialog(lever);
    for (int i = 0; i < 3; ++i) {
        // Made before its bar, so that ColourRequest has a brush to hand out when the bar asks for
        // one.
        s_SliderBrushes[i] = CreateSolidBrush(kSliderColours[i]);
        WindowHandle bar = CreateLeverControl(lever, kScrollBarClass, SBS_VERT | WS_BORDER,
                                              kRgbSliders[i], "", l.sliders[i]);
        SetScrollRange(bar, SB_CTL, 0, 255, false);
        WindowHandle field =
            CreateLeverControl(lever, kEditClass, WS_TABSTOP, kRgbFields[i], "", l.fields[i]);
        SendMessage(field, EM_LIMITTEXT, 3, 0);
    }
    CreateLeverControl(lever, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, kRgbToCmyk, "CMYK",
                       l.toCmyk);
    CreateLeverControl(lever, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, kRgbOk, "OK", l.ok);
    CreateLeverControl(lever, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, kRgbCancel, "Cancel",
                       l.cancel);
    // g_CurrentColour runs blue, green, red, so slider 0 (red) takes element 2.
    for (int i = 0; i < 3; ++i)
        SetChannel(lever, i, g_CurrentColour[2 - i]);
    // Must come before the first paint, which already sends a new Current Color. When the CMYK
    // lever was open before, its copy stays, so Cancel returns to the colour from before both
    // levers.
    if (!g_RgbLeverFromCmyk) g_SavedColourEntry = g_CurrentColourEntry;
}

void Destroy(WindowHandle lever) {
    for (BrushHandle& b : s_SliderBrushes)
        DeleteObject(b), b = nullptr;
    UnregisterModelessDialog(lever);
    // The lever can close while an arrow is still held, and then no WM_LBUTTONUP will arrive here
    // to end the repeat.
    if (s_HeldButton) KillTimer(lever, kLeverRepeatTimer), ReleaseCapture();
    s_HeldButton = 0;
}

void Scroll(WindowHandle lever, WPARAM wParam, LPARAM lParam) {
    WindowHandle bar = WindowHandle(lParam);
    int position = GetScrollPos(bar, SB_CTL);
    int next = LeverScrollPosition(wParam, position, 255);
    if (next == position) return;
    SetScrollPos(bar, SB_CTL, next, true);
    Repaint(lever);
}

// All three values one step lighter (+1) or darker (-1); nothing when one is at its limit.
int StepAll(WindowHandle lever, int step) {
    // All three are tested before one is moved, so the differences between them survive: 250, 100,
    // 255 with step +1 would need 256, and nothing changes.
    for (int i = 0; i < 3; ++i) {
        int v = Channel(lever, i) + step;
        if (v < 0 || v > 255) return 0;
    }
    for (int i = 0; i < 3; ++i)
        SetChannel(lever, i, Channel(lever, i) + step);
    Repaint(lever);
    return 1;
}

int HeldButtonAt(Point p) {
    const RgbLeverLayout& l = g_RgbLeverLayout;
    return PointInRect(l.lighter, p) ? kLighter : PointInRect(l.darker, p) ? kDarker : 0;
}

void ButtonDown(WindowHandle lever, Point p) {
    int held = HeldButtonAt(p);
    // The first step is taken at once. If it is refused at a limit, no timer starts; otherwise the
    // capture brings the button release here even from outside the window.
    if (!held || !StepAll(lever, held == kLighter ? 1 : -1)) return;
    s_HeldButton = held;
    SetTimer(lever, kLeverRepeatTimer, kRepeatMs);
    SetCapture(lever);
}

void RepeatStep(WindowHandle lever) {
    // WM_TIMER carries no mouse position, so the cursor is read at each tick. Sliding off the
    // arrow pauses the repeat, sliding back resumes it.
    Point p;
    GetCursorPos(&p);
    ScreenToClient(lever, &p);
    if (s_HeldButton && HeldButtonAt(p) == s_HeldButton)
        StepAll(lever, s_HeldButton == kLighter ? 1 : -1);
}

// Below 1 (and text that is not a number) counts 0, above 255 counts 255.
int TypedValue(WindowHandle field) {
    // strtol stops at the first character that is no digit, so "12a" counts 12 and "-5" is clamped
    // to 0.
    char text[16] = "";
    GetWindowText(field, text, sizeof text);
    long v = std::strtol(text, nullptr, 10);
    return int(std::clamp(v, 0L, 255L));
}

void ReadFields(WindowHandle lever) {
    int values[3];
    for (int i = 0; i < 3; ++i)
        values[i] = TypedValue(Child(lever, kRgbFields[i]));
    for (int i = 0; i < 3; ++i)
        SetChannel(lever, i, values[i]);
    // Comes last because it overwrites the fields from the bars; a typed 300 is shown as 255
    // afterwards.
    Repaint(lever);
}

void Enter(WindowHandle lever) {
    WindowHandle focus = GetFocus();
    // Enter walks from red to green to blue to the OK button. With the focus outside the fields it
    // does nothing.
    const int next[3] = {kRgbFields[1], kRgbFields[2], kRgbOk};
    for (int i = 0; i < 3; ++i) {
        if (focus != Child(lever, kRgbFields[i])) continue;
        ReadFields(lever);
        SetFocus(Child(lever, next[i]));
        return;
    }
}

ColourEntry SliderEntry(WindowHandle lever, const char* printerName) {
    return LeverColourEntry(uint8_t(Channel(lever, 0)), uint8_t(Channel(lever, 1)),
                            uint8_t(Channel(lever, 2)), printerName);
}

void Command(WindowHandle lever, WPARAM wParam) {
    int id = LowWord(wParam), code = HighWord(wParam);
    for (int field : kRgbFields) {
        if (id != field) continue;
        // Selects the whole number, so that typing replaces it.
        if (code == EN_SETFOCUS) SendMessage(Child(lever, id), EM_SETSEL, 0, -1);
        if (code == EN_KILLFOCUS) ReadFields(lever);
        return;
    }
    switch (id) {
    // IDOK and IDCANCEL stand for the Enter and Esc keys; the lever's own buttons have separate
    // identifiers.
    case IDOK:
        return Enter(lever);
    case IDCANCEL:
        return (void)SetFocus(GetParent(lever));
    case kRgbOk:
        // Clicking OK takes the focus from a field, and its EN_KILLFOCUS has then already moved a
        // typed number into the bars. Unlike the preview sent while painting, this entry carries
        // the printer name.
        return CloseLeverWith(SliderEntry(lever, g_LastPrinterName));
    case kRgbCancel:
        return CloseLeverWith(g_SavedColourEntry);
    case kRgbToCmyk:
        return SwitchRgbLeverToCmyk();
    }
}

void TakePicked(WindowHandle lever, LPARAM lParam) {
    if (!lParam) return;
    // The value is a COLORREF with red in the lowest byte: 0x00336699 gives red 153, green 102,
    // blue 51.
    uint32_t colorref = *reinterpret_cast<const uint32_t*>(lParam);
    SetChannel(lever, 0, int(colorref & 0xFF));
    SetChannel(lever, 1, int(colorref >> 8 & 0xFF));
    SetChannel(lever, 2, int(colorref >> 16 & 0xFF));
    Repaint(lever);
}

LRESULT ColourRequest(WindowHandle lever, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSCROLLBAR) {
        // The brush stays owned by the lever, which deletes it in Destroy; the system only borrows
        // it.
        for (int i = 0; i < 3; ++i)
            if (WindowHandle(lParam) == Child(lever, kRgbSliders[i]))
                return LRESULT(s_SliderBrushes[i]);
        return 0;
    }
    return LeverFieldColours(DcHandle(wParam));
}

} // namespace

void LayoutRgbLever() {
    RgbLeverLayout& l = g_RgbLeverLayout;
    for (int i = 0; i < 3; ++i) {
        l.sliders[i] = LeverRect(48 + 28 * i, 36, 17, 160);
        l.fields[i] = LeverRect(48 + 25 * i, 216, 23, 12);
    }
    l.toCmyk = LeverRect(134, 96, 72, 16);
    l.ok = LeverRect(134, 116, 72, 16);
    l.cancel = LeverRect(134, 136, 72, 16);
    l.sample = LeverRect(134, 20, 72, 72);
    l.lighter = LeverRect(48, 20, 72, 12);
    l.darker = LeverRect(48, 200, 72, 12);
}

void PaintRgbLever(WindowHandle lever, DcHandle dc) {
    const RgbLeverLayout& l = g_RgbLeverLayout;
    Rect client;
    GetClientRect(lever, &client);
    DrawPanelFrame(dc, client);
    DrawBevelRect(dc, OutsideRect(l.lighter), 0);
    int apex = l.lighter.top + int(2 * g_UiScaleY);
    int cx = (l.lighter.left + l.lighter.right) / 2;
    DrawTriangle(dc, cx, apex, apex + int(7 * g_UiScaleY));
    DrawBevelRect(dc, OutsideRect(l.darker), 0);
    apex = int(l.darker.top + (l.darker.bottom - l.darker.top) - 2 * g_UiScaleY);
    DrawTriangle(dc, cx, apex, apex - int(7 * g_UiScaleY));
    DrawBevelRect(dc, OutsideRect(l.sample), 1);
    int red = Channel(lever, 0), green = Channel(lever, 1), blue = Channel(lever, 2);
    BrushHandle sample = CreateSolidBrush(MakeColour(red, green, blue));
    FillRect(dc, {l.sample.left + 1, l.sample.top + 1, l.sample.right - 1, l.sample.bottom - 1},
             sample);
    DeleteObject(sample);
    // SendMessage returns only after the main window has handled the entry, so the address of a
    // local is enough. WM_PAINT comes through here too and sends the colour again.
    ColourEntry entry = LeverColourEntry(uint8_t(red), uint8_t(green), uint8_t(blue), nullptr);
    SendMessage(g_hMainWindow, UM_SET_CURRENT_COLOUR, 0, LPARAM(&entry));
    const int values[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        DrawBevelRect(dc, OutsideRect(l.fields[i]), 1);
        SetLeverFieldText(Child(lever, kRgbFields[i]), values[i]);
    }
}

WindowHandle RegisterRGBLeverClass(WindowHandle ownerWindow) {
    // WM_CREATE places the controls from the layout, so it has to be filled before the window is
    // created.
    LayoutRgbLever();
    return CreateLowerAreaWindow(ownerWindow, "RGBLever", RGBLeverWndProc);
}

LRESULT RGBLeverWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return Create(window), 0;
    case WM_DESTROY:
        return Destroy(window), 0;
    case WM_PAINT:
        return PaintWithPainter(window, PaintRgbLever);
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLOREDIT:
        return ColourRequest(window, message, wParam, lParam);
    case WM_VSCROLL:
        return Scroll(window, wParam, lParam), 0;
    case WM_LBUTTONDOWN:
        return ButtonDown(window, {PointX(lParam), PointY(lParam)}), 0;
    case WM_TIMER:
        if (wParam == kLeverRepeatTimer) RepeatStep(window);
        return 0;
    case WM_LBUTTONUP:
        // A release without an accepted press has no timer or capture to end.
        if (!s_HeldButton) return 0;
        s_HeldButton = 0;
        KillTimer(window, kLeverRepeatTimer);
        ReleaseCapture();
        return 0;
    case WM_COMMAND:
        return Command(window, wParam), 0;
    case UM_COLOUR_PICKED:
        return TakePicked(window, lParam), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
