/*
 * Two small tool panels let the user type a value: the rotation angle while the angle is being
 * fixed, and the shift or drop percentage while the pattern is placed. On opening, each panel
 * creates one edit field and hands its parent a painter that draws the label beside it. Enter
 * reads and parses the field and stores the result in the state shared with the tool; Escape
 * writes the stored value back into the field. An accepted angle also moves the tool on to
 * placing, while a percentage only changes the tiling.
 */
#include "fill/rotate_fill_tool.h"

#include "drawarea/draw_area.h"
#include "file/floating_place.h"
#include "fill/pattern_fill_tool.h"
#include "fill/pattern_map.h"
#include "fill/rotate_fill_geometry.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kAngleField = 101, kPercentField = 103;
constexpr int kTextAngle = 153, kTextDropValue = 132, kTextShiftValue = 181;
// Both fields read at most nine characters, as typed.
constexpr int kTypedLimit = 9;

Rect ClientOf(WindowHandle window) {
    Rect r;
    GetClientRect(window, &r);
    return r;
}

// The field is found again by its id through FindChildById, so no handle is kept. The result is
// null when creation fails, and callers must test it before sending messages.
WindowHandle CreateField(WindowHandle panel, int id, int x, int y, int width, int height) {
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    p.x = x, p.y = y, p.width = width, p.height = height;
    p.parent = panel;
    p.id = id;
    WindowHandle field = CreateWindow(p);
    if (field) SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 0);
    return field;
}

// The buffer is cleared first, so a missing field reads as an empty string. The array reference
// fixes the size at nine characters and the terminator.
void ReadField(WindowHandle panel, int id, char (&text)[kTypedLimit + 1]) {
    std::memset(text, 0, sizeof text);
    if (WindowHandle field = FindChildById(panel, id)) GetWindowText(field, text, sizeof text);
}

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

// The colour, background mode and alignment are put back afterwards, because the device context
// belongs to the caller.
void DrawLabel(DcHandle dc, int x, int y, const char* text) {
    Colour colour = SetTextColour(dc, MakeColour(0, 0, 0));
    int mode = SetBackMode(dc, TRANSPARENT);
    uint32_t align = SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, x, y, text, int(std::strlen(text)));
    SetTextAlign(dc, align);
    SetBackMode(dc, mode);
    SetTextColour(dc, colour);
}

void DrawUiText(DcHandle dc, int x, int y, int number) {
    char text[64];
    GetUiString(number, text, sizeof text);
    GdiHandle previous = SelectObject(dc, g_hUiFont);
    DrawLabel(dc, x, y, text);
    SelectObject(dc, previous);
}

// The angle as atan2 gives it, so that Enter on the shown value keeps the angle.
void ShowAngle(WindowHandle panel) {
    const RotateFillParams& p = g_RotateFillParams;
    // The factor is 180 / pi. atan2 gives -180 to 180, so a typed 270 comes back as -90.00 and a
    // typed 450 as 90.00.
    double degrees = std::atan2(p.sinAngle, p.cosAngle) * 57.29577951471995;
    char text[32];
    std::snprintf(text, sizeof text, "%-5.2f", degrees);
    if (WindowHandle field = FindChildById(panel, kAngleField)) SetWindowText(field, text);
}

void PaintAnglePanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom) {
    // The label must be drawn before the clip is cut: after ExcludeClipRect nothing drawn through
    // dc reaches the panel's rectangle.
    DrawUiText(dc, left + ScaleX(20), top + ScaleY(30), kTextAngle);
    ExcludeClipRect(dc, left, top, right, bottom);
    // The field gets its text here, when the panel is painted, which is how it follows an angle
    // that changes with the pointer.
    ShowAngle(window);
}

// The field is created empty; PaintAnglePanel fills it in.
void OpenAnglePanel(WindowHandle panel) {
    Rect c = ClientOf(panel);
    CreateField(panel, kAngleField, c.left + ScaleX(50), c.top + ScaleY(30), ScaleX(100),
                g_UiFontHeight);
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintAnglePanel));
}

void EnterAngle(WindowHandle panel) {
    char text[kTypedLimit + 1];
    ReadField(panel, kAngleField, text);
    FocusDrawArea();
    // Any text is accepted here, since one without a number parses as 0 degrees.
    ApplyTypedRotateFillAngle(TypedRotateFillAngle(text));
}

// A reference, so that ShowPercent reads and EnterPercent writes the same variable. Mode 1 picks
// the shift percentage; every other mode picks the drop percentage.
double& ShiftPercent() {
    return g_PatternShiftMode == 1 ? g_PatternShiftPercent : g_PatternDropPercent;
}

void ShowPercent(WindowHandle panel) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ShiftPercent());
    if (WindowHandle field = FindChildById(panel, kPercentField)) SetWindowText(field, text);
}

void PaintShiftPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom) {
    int label = g_PatternShiftMode == 2 ? kTextDropValue : kTextShiftValue;
    DrawUiText(dc, left + ScaleX(40), top + ScaleY(30), label);
    GdiHandle previous = SelectObject(dc, g_hUiFont);
    DrawLabel(dc, left + ScaleX(165), top + ScaleY(30), "%");
    SelectObject(dc, previous);
    DrawUpArrowBitmap(dc, left + ScaleX(160), top + ScaleY(28), g_hInstance, 0);
    DrawDownArrowBitmap(dc, left + ScaleX(160), top + ScaleY(39), g_hInstance, 0);
    PaintDragPointIndicator(window, dc, left, top, right, bottom);
}

void OpenShiftPanel(WindowHandle panel) {
    Rect c = ClientOf(panel);
    WindowHandle field = CreateField(panel, kPercentField, c.left + ScaleX(120), c.top + ScaleY(30),
                                     ScaleX(40), ScaleY(14));
    // Six characters are enough for 99.999 and stay below the nine that ReadField can hold.
    if (field) SendMessage(field, EM_LIMITTEXT, 6, 0);
    ShowPercent(panel);
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintShiftPanel));
}

void EnterPercent(WindowHandle panel) {
    char text[kTypedLimit + 1];
    ReadField(panel, kPercentField, text);
    double percent;
    // On a refused entry the field shows the stored percentage again and keeps the focus for
    // another try; only an accepted one gives the keyboard back to the Drawing Area.
    if (!TypedShiftPercent(text, &percent)) return ShowPercent(panel);
    ShiftPercent() = percent;
    ShowPercent(panel);
    FocusDrawArea();
}

} // namespace

// strtod takes the leading number, so "45 deg" gives 45. Text without a number, infinities and NaN
// give 0. The result isn't reduced to one turn.
double TypedRotateFillAngle(const char* text) {
    double v = std::strtod(text, nullptr);
    return std::isfinite(v) ? v : 0.0;
}

int TypedShiftPercent(const char* text, double* percent) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // Both ends are excluded: 0 and 100 are refused, 0.5 and 99.5 pass. The negated test also
    // refuses NaN, for which both comparisons are false. On refusal *percent is left untouched.
    if (end == text || !(v > 0.0 && v < 100.0)) return 0;
    *percent = v;
    return 1;
}

LRESULT RotateFillPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        return OpenAnglePanel(window), 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, false);
        // Painting at once, not when the queue is next idle, lets the shown angle keep up with the
        // pointer.
        return UpdateWindow(window), 0;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) return EnterAngle(window), 0;
        if (LowWord(wParam) == IDCANCEL) return ShowAngle(window), FocusDrawArea(), 0;
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT RotateFillShiftPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                 LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        return OpenShiftPanel(window), 0;
    case UM_PANEL_UPDATE:
        return InvalidateRect(window, nullptr, false), 0;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) return EnterPercent(window), 0;
        // Escape leaves the focus in the field here, unlike in the angle panel.
        if (LowWord(wParam) == IDCANCEL) return ShowPercent(window), 0;
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}
