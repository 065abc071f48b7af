/*
 * Keeps a bounded number in step with an edit field and two arrow pictures. The number lives
 * behind spin.value; the field only shows it until its text is parsed and taken. A press goes
 * through SpinArrowDown, which steps once, records the arrow in pressed and starts the timer and
 * the capture. SpinArrowTimer repeats the step while pressed is set, and SpinArrowUp undoes all
 * three, so the panel has to pass on its button-up and close messages.
 */
#include "transform/smooth_spin_field.h"

#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTextGo = 249;
constexpr int kArrowWidth = 15, kArrowHeight = 9;
constexpr uint32_t kRepeatMilliseconds = 150;

int ArrowTop(const SpinField& spin, int arrow) {
    return arrow == 1 ? spin.upTop : spin.downTop;
}

// Right and bottom edges are exclusive: at a scale of 1, an arrow at 155 takes x from 155 to 169.
int OnArrow(WindowHandle panel, const SpinField& spin, int arrow, Point p) {
    Rect client;
    GetClientRect(panel, &client);
    int x0 = client.left + ScaleX(spin.arrowLeft);
    int x1 = client.left + ScaleX(spin.arrowLeft + kArrowWidth);
    int y0 = client.top + ScaleY(ArrowTop(spin, arrow));
    int y1 = client.top + ScaleY(ArrowTop(spin, arrow) + kArrowHeight);
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

void DrawArrow(DcHandle dc, int left, int top, const SpinField& spin, int arrow, int pressed) {
    int x = left + ScaleX(spin.arrowLeft), y = top + ScaleY(ArrowTop(spin, arrow));
    if (arrow == 1) {
        DrawUpArrowBitmap(dc, x, y, g_hInstance, pressed);
    } else {
        DrawDownArrowBitmap(dc, x, y, g_hInstance, pressed);
    }
}

void DrawArrowOnPanel(WindowHandle panel, const SpinField& spin, int arrow, int pressed) {
    Rect client;
    GetClientRect(panel, &client);
    if (DcHandle dc = GetWindowDc(panel)) {
        DrawArrow(dc, client.left, client.top, spin, arrow, pressed);
        ReleaseWindowDc(panel, dc);
    }
}

// A step past a limit beeps and leaves value and field alone. With a maximum of 4, stepping up
// from 4 tries 5 and is refused, again on each timer tick while the arrow is held.
void Step(WindowHandle panel, SpinField& spin, int arrow) {
    int32_t next = *spin.value + (arrow == 1 ? 1 : -1);
    if (next < spin.minimum || next > spin.maximum) return Beep();
    *spin.value = next;
    ShowSpinValue(panel, spin);
}

WindowHandle CreateChild(WindowHandle panel, const char* cls, const char* text, int id,
                         const Rect& r) {
    WindowParams p;
    p.className = cls;
    p.text = text;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    p.x = r.left, p.y = r.top, p.width = r.right - r.left, p.height = r.bottom - r.top;
    p.parent = panel;
    p.id = id;
    WindowHandle child = CreateWindow(p);
    if (child) SendMessage(child, WM_SETFONT, WPARAM(g_hUiFont), 1);
    return child;
}

} // namespace

void OpenSpinPanel(WindowHandle panel, const SpinPanelLayout& layout, SpinField& spin) {
    Rect c;
    GetClientRect(panel, &c);
    int x = c.left + ScaleX(layout.fieldLeft), y = c.top + ScaleY(layout.fieldTop);
    WindowHandle field =
        CreateChild(panel, kEditClass, "", spin.fieldId, {x, y, x + ScaleX(20), y + ScaleY(14)});
    if (field) SendMessage(field, EM_LIMITTEXT, WPARAM(layout.textLimit), 0);
    ShowSpinValue(panel, spin);
    char go[16];
    GetUiString(kTextGo, go, sizeof go);
    int h = g_UiFontHeight, w = ScaleX(40);
    int goLeft = c.left + (c.right - c.left - w) / 2;
    // The button is 4 units taller than the font, so a goAboveBottom of 7 leaves about 3 units
    // free below it.
    int goTop = c.bottom - ScaleY(layout.goAboveBottom) - h;
    CreateChild(panel, kButtonClass, go, layout.goId,
                {goLeft, goTop, goLeft + w, goTop + h + ScaleY(4)});
    // With no arrow held, a timer tick before the first press does nothing.
    spin.pressed = 0;
}

void PaintSpinPanel(DcHandle dc, int left, int top, int label, const SpinField& spin) {
    FontSpec spec;
    GetFontSpec(g_hUiFont, &spec);
    spec.height = ScaleY(12);
    spec.charSet = g_UiCharSet;
    FontHandle font = CreateFontFromSpec(spec);
    GdiHandle previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    char text[64];
    GetUiString(label, text, sizeof text);
    TextOut(dc, left + ScaleX(40), top + ScaleY(30), text, int(std::strlen(text)));
    // The old font goes back first, because a font still selected into a device context must not
    // be deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    DrawSpinArrows(dc, left, top, spin);
}

// strtol skips leading blanks and accepts a sign, so " 3 " gives 3, while "", "x" and "3x" are
// refused.
int ParseSpinText(const char* text, int32_t minimum, int32_t maximum, int32_t* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text) return 0;
    while (*end == ' ')
        ++end;
    // Nothing is stored on a refusal; TakeSpinFieldText relies on this, since it passes spin.value
    // itself as the target.
    if (*end || v < minimum || v > maximum) return 0;
    *out = int32_t(v);
    return 1;
}

void ShowSpinValue(WindowHandle panel, const SpinField& spin) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", *spin.value);
    if (WindowHandle field = FindChildById(panel, spin.fieldId)) SetWindowText(field, text);
}

int TakeSpinFieldText(WindowHandle panel, SpinField& spin) {
    // If the field does not exist, the text stays empty, the parse refuses it and the value is
    // kept.
    char text[16] = {};
    WindowHandle field = FindChildById(panel, spin.fieldId);
    if (field) GetWindowText(field, text, sizeof text);
    int taken = ParseSpinText(text, spin.minimum, spin.maximum, spin.value);
    ShowSpinValue(panel, spin);
    return taken;
}

void DrawSpinArrows(DcHandle dc, int left, int top, const SpinField& spin) {
    // The pressed look comes from the stored state, so a repaint while an arrow is held still
    // shows it down.
    for (int arrow = 1; arrow <= 2; ++arrow)
        DrawArrow(dc, left, top, spin, arrow, spin.pressed == arrow);
}

int SpinArrowDown(WindowHandle panel, SpinField& spin, Point p) {
    for (int arrow = 1; arrow <= 2; ++arrow) {
        if (!OnArrow(panel, spin, arrow, p)) continue;
        // The typed number has to be taken before the step: with 3 stored and 7 typed, an up press
        // gives 8 if the limits allow it, not 4.
        if (spin.readsField) TakeSpinFieldText(panel, spin);
        Step(panel, spin, arrow);
        spin.pressed = arrow;
        DrawArrowOnPanel(panel, spin, arrow, 1);
        SetTimer(panel, spin.timerId, kRepeatMilliseconds);
        // The capture brings the button-up here even when the pointer has left the panel; without
        // it the timer could go on stepping.
        SetCapture(panel);
        return 1;
    }
    return 0;
}

void SpinArrowTimer(WindowHandle panel, SpinField& spin) {
    Point p;
    // A timer message carries no pointer position, so it is asked for here. Off the arrow the
    // repeat only pauses, and it resumes when the pointer comes back.
    if (!spin.pressed || !GetCursorPos(&p) || !ScreenToClient(panel, &p)) return;
    if (OnArrow(panel, spin, spin.pressed, p)) Step(panel, spin, spin.pressed);
}

void SpinArrowUp(WindowHandle panel, SpinField& spin) {
    // Makes a second call harmless, as when the panel closes after the button was already
    // released, and keeps a capture not taken here from being let go.
    if (!spin.pressed) return;
    DrawArrowOnPanel(panel, spin, spin.pressed, 0);
    spin.pressed = 0;
    KillTimer(panel, spin.timerId);
    ReleaseCapture();
}
