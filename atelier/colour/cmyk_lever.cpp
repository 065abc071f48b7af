/*
 * Runs a panel that mixes a colour from four vertical ink sliders. The slider positions are the
 * only store of the mix: painting turns them into a colour, sends that to the main window and
 * rewrites the percentage fields, so typed values and picked colours are first written to the
 * sliders and then shown by a repaint. LayoutCmykLever has to fill g_CmykLeverLayout before the
 * window is created, because both the child controls and the painter take their rectangles from
 * it. Closing hands over either the slider colour or the colour saved earlier.
 */
#include "colour/area_window.h"
#include "colour/colour_convert.h"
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
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdlib>

CmykLeverLayout g_CmykLeverLayout;

namespace {

// The order is the ink index used throughout: cyan, magenta, yellow, black. kCmykSliders,
// kCmykFields and the layout arrays are indexed the same way.
constexpr Colour kInkColours[4] = {MakeColour(0, 255, 255), MakeColour(255, 0, 255),
                                   MakeColour(255, 255, 0), MakeColour(0, 0, 0)};

// Created in Create and owned here until Destroy. The scroll bars are painted with them through
// WM_CTLCOLORSCROLLBAR, so they must live as long as the bars need painting.
BrushHandle s_InkBrushes[4] = {};

WindowHandle Child(WindowHandle lever, int id) {
    return FindChildById(lever, id);
}

int InkByte(WindowHandle lever, int i) {
    return LeverPosToCmykByte(GetScrollPos(Child(lever, kCmykSliders[i]), SB_CTL));
}

void SetInkByte(WindowHandle lever, int i, int byte) {
    SetScrollPos(Child(lever, kCmykSliders[i]), SB_CTL, CmykByteToLeverPos(byte), true);
}

// Paints at once through a window DC instead of invalidating, so the new colour has been sent and
// the fields rewritten by the time this returns.
void Repaint(WindowHandle lever) {
    DcHandle dc = GetWindowDc(lever);
    PaintCmykLever(lever, dc);
    ReleaseWindowDc(lever, dc);
}

void SetInksFromRgb(WindowHandle lever, int red, int green, int blue) {
    // The zeros matter because the result of RgbToCmyk is not looked at here.
    int32_t inks[4] = {};
    RgbToCmyk(red, green, blue, &inks[0], &inks[1], &inks[2], &inks[3]);
    for (int i = 0; i < 4; ++i)
        SetInkByte(lever, i, inks[i]);
}

void Create(WindowHandle lever) {
    const CmykLeverLayout& l = g_CmykLeverLayout;
    RegisterModelessDialog(lever);
    for (int i = 0; i < 4; ++i) {
        s_InkBrushes[i] = CreateSolidBrush(kInkColours[i]);
        WindowHandle bar = CreateLeverControl(lever, kScrollBarClass, SBS_VERT | WS_BORDER,
                                              kCmykSliders[i], "", l.sliders[i]);
        // The range agrees with the maximum of 100 that Scroll passes to LeverScrollPosition.
        SetScrollRange(bar, SB_CTL, 0, 100, false);
        WindowHandle field =
            CreateLeverControl(lever, kEditClass, WS_TABSTOP, kCmykFields[i], "", l.fields[i]);
        // Three characters are enough for the largest percentage, 100.
        SendMessage(field, EM_LIMITTEXT, 3, 0);
    }
    CreateLeverControl(lever, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, kCmykToRgb, "RGB", l.toRgb);
    CreateLeverControl(lever, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, kCmykOk, "OK", l.ok);
    CreateLeverControl(lever, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, kCmykCancel, "Cancel",
                       l.cancel);
    // g_CurrentColour holds blue, green, red in that order, so the indexes run backwards to give
    // red first. The sliders must already exist.
    SetInksFromRgb(lever, g_CurrentColour[2], g_CurrentColour[1], g_CurrentColour[0]);
}

void Destroy(WindowHandle lever) {
    for (BrushHandle& b : s_InkBrushes)
        DeleteObject(b), b = nullptr;
    UnregisterModelessDialog(lever);
}

void Scroll(WindowHandle lever, WPARAM wParam, LPARAM lParam) {
    WindowHandle bar = WindowHandle(lParam);
    int position = GetScrollPos(bar, SB_CTL);
    int next = LeverScrollPosition(wParam, position, 100);
    // A scroll message that leaves the slider where it was, as at the end of its range, causes no
    // repaint and so sends no colour.
    if (next == position) return;
    SetScrollPos(bar, SB_CTL, next, true);
    Repaint(lever);
}

// A percentage up to 0 (and text that is not a number) counts 0, above 100 counts 100.
int TypedInkByte(WindowHandle field) {
    char text[16] = "";
    GetWindowText(field, text, sizeof text);
    // strtol stops at the first character that is not part of the number, so "45x" counts 45,
    // while "150" is cut to 100.
    long p = std::clamp(std::strtol(text, nullptr, 10), 0L, 100L);
    return CmykPercentToByte(int(p));
}

// Takes over the typed percentages when one of the four fields has the focus, and does nothing
// otherwise. Focus then moves to the next ink, and from black to the OK button.
void Enter(WindowHandle lever) {
    WindowHandle focus = GetFocus();
    const int next[4] = {kCmykFields[1], kCmykFields[2], kCmykFields[3], kCmykOk};
    for (int i = 0; i < 4; ++i) {
        if (focus != Child(lever, kCmykFields[i])) continue;
        // All four fields are read and stored in the sliders before Repaint, because painting
        // overwrites every field with its slider's value.
        int bytes[4];
        for (int j = 0; j < 4; ++j)
            bytes[j] = TypedInkByte(Child(lever, kCmykFields[j]));
        for (int j = 0; j < 4; ++j)
            SetInkByte(lever, j, bytes[j]);
        Repaint(lever);
        SetFocus(Child(lever, next[i]));
        return;
    }
}

ColourEntry SliderEntry(WindowHandle lever, const char* printerName) {
    int32_t red = 0, green = 0, blue = 0;
    CmykToRgb(InkByte(lever, 0), InkByte(lever, 1), InkByte(lever, 2), InkByte(lever, 3), &red,
              &green, &blue);
    return LeverColourEntry(uint8_t(red), uint8_t(green), uint8_t(blue), printerName);
}

void Command(WindowHandle lever, WPARAM wParam) {
    int id = LowWord(wParam), code = HighWord(wParam);
    for (int field : kCmykFields) {
        if (id != field) continue;
        if (code == EN_SETFOCUS) SendMessage(Child(lever, id), EM_SETSEL, 0, -1);
        // A value typed but not confirmed with Enter gives way to the slider's.
        if (code == EN_KILLFOCUS) Repaint(lever);
        return;
    }
    switch (id) {
    case IDOK:
        return Enter(lever);
    case IDCANCEL:
        // Moving the focus away makes the field send EN_KILLFOCUS, whose repaint puts the slider's
        // value back over unconfirmed text.
        return (void)SetFocus(GetParent(lever));
    case kCmykOk:
        return CloseLeverWith(SliderEntry(lever, g_LastPrinterName));
    case kCmykCancel:
        // Painting has been sending each mixed colour to the main window, so cancelling has to
        // hand back the saved one explicitly.
        return CloseLeverWith(g_SavedColourEntry);
    case kCmykToRgb:
        return SwitchCmykLeverToRgb();
    }
}

// lParam points at a colour with red in the low byte: 0x00102030 gives red 48, green 32 and blue
// 16. A null pointer is ignored.
void TakePicked(WindowHandle lever, LPARAM lParam) {
    if (!lParam) return;
    uint32_t colorref = *reinterpret_cast<const uint32_t*>(lParam);
    SetInksFromRgb(lever, int(colorref & 0xFF), int(colorref >> 8 & 0xFF),
                   int(colorref >> 16 & 0xFF));
    Repaint(lever);
}

LRESULT ColourRequest(WindowHandle lever, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSCROLLBAR) {
        // For this message lParam is the handle of the bar, and the brush returned is the one its
        // background is painted with.
        for (int i = 0; i < 4; ++i)
            if (WindowHandle(lParam) == Child(lever, kCmykSliders[i]))
                return LRESULT(s_InkBrushes[i]);
        return 0;
    }
    return LeverFieldColours(DcHandle(wParam));
}

} // namespace

void LayoutCmykLever() {
    CmykLeverLayout& l = g_CmykLeverLayout;
    int a = int(24 * g_UiScaleX), w = int(17 * g_UiScaleX);
    // The step is the slider width plus a third of the space left between the four sliders. At
    // scale 1 that is 17 + (104 - 51 - 24) / 3 = 26, giving left edges 24, 50, 76 and 104; the
    // last is set directly, so the rounding loss falls in the last gap.
    int m = w + (int(104 * g_UiScaleX) - 3 * w - a) / 3;
    const int xs[4] = {a, a + m, a + 2 * m, int(104 * g_UiScaleX)};
    const int fieldXs[4] = {24, 48, 73, 98};
    for (int i = 0; i < 4; ++i) {
        int top = int(36 * g_UiScaleY);
        l.sliders[i] = {xs[i], top, xs[i] + w, top + int(160 * g_UiScaleY)};
        l.fields[i] = LeverRect(fieldXs[i], 216, 23, 12);
    }
    l.toRgb = LeverRect(134, 96, 72, 16);
    l.ok = LeverRect(134, 116, 72, 16);
    l.cancel = LeverRect(134, 136, 72, 16);
    l.sample = LeverRect(134, 20, 72, 72);
}

// Painting has side effects: it sends the mixed colour to the main window and replaces the text in
// the fields. Any repaint, including one caused by WM_PAINT, therefore makes the slider colour
// current.
void PaintCmykLever(WindowHandle lever, DcHandle dc) {
    const CmykLeverLayout& l = g_CmykLeverLayout;
    Rect client;
    GetClientRect(lever, &client);
    DrawPanelFrame(dc, client);
    DrawBevelRect(dc, OutsideRect(l.sample), 1);
    ColourEntry entry = SliderEntry(lever, nullptr);
    BrushHandle sample =
        CreateSolidBrush(MakeColour(entry.screen[2], entry.screen[1], entry.screen[0]));
    FillRect(dc, {l.sample.left + 1, l.sample.top + 1, l.sample.right - 1, l.sample.bottom - 1},
             sample);
    DeleteObject(sample);
    // The entry is a local variable; SendMessage returns only after the message is handled, so the
    // pointer is valid for that long and no longer.
    SendMessage(g_hMainWindow, UM_SET_CURRENT_COLOUR, 0, LPARAM(&entry));
    for (int i = 0; i < 4; ++i) {
        DrawBevelRect(dc, OutsideRect(l.fields[i]), 1);
        SetLeverFieldText(Child(lever, kCmykFields[i]), CmykByteToPercent(InkByte(lever, i)));
    }
}

WindowHandle RegisterCMYKLeverClass(WindowHandle ownerWindow) {
    // The layout comes first, since Create reads it while the window is being made.
    LayoutCmykLever();
    return CreateLowerAreaWindow(ownerWindow, "CMYKLever", CMYKLeverWndProc);
}

LRESULT CMYKLeverWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return Create(window), 0;
    case WM_DESTROY:
        return Destroy(window), 0;
    case WM_PAINT:
        return PaintWithPainter(window, PaintCmykLever);
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLOREDIT:
        return ColourRequest(window, message, wParam, lParam);
    case WM_VSCROLL:
        return Scroll(window, wParam, lParam), 0;
    case WM_COMMAND:
        return Command(window, wParam), 0;
    case UM_COLOUR_PICKED:
        return TakePicked(window, lParam), 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
