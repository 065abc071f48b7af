/*
 * Runs the panel that sets the pattern size in percent, either typed into an edit box or stepped
 * by holding one of two arrows. Both ways go through SetPatternResizePercent, which refuses a size
 * that does not fit, and then through RebuildPatternPreview, so the preview follows the number.
 * g_ResizeArrowState keeps the held arrow from button down to button up, and the timer steps only
 * while it is set. The arrows are drawn pictures rather than child windows, so they are found by
 * position.
 */
#include "fill/pattern_fill_tool.h"

#include "drawarea/draw_area.h"
#include "file/floating_place.h"
#include "fill/pattern_fill.h"
#include "shell/private_messages.h"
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
#include "platform/region.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t g_ResizeArrowState = 0;

namespace {

constexpr int kPercentBox = 105;
constexpr uintptr_t kArrowTimer = 100;
constexpr int kTextResizePercent = 225;
constexpr int kArrowLeft = 175, kArrowRight = 190;
// Indexed by arrow number; entry 0 belongs to "neither" and just keeps the numbering straight.
constexpr int kArrowTop[3] = {0, 28, 39};
constexpr int kArrowHeight = 9;

Rect ClientOf(WindowHandle window) {
    Rect r;
    GetClientRect(window, &r);
    return r;
}

// 1 up, 2 down, 0 neither.
int ArrowAt(WindowHandle panel, Point p) {
    Rect c = ClientOf(panel);
    if (p.x < c.left + ScaleX(kArrowLeft) || p.x >= c.left + ScaleX(kArrowRight)) return 0;
    for (int arrow = 1; arrow <= 2; ++arrow) {
        int top = c.top + ScaleY(kArrowTop[arrow]);
        // Before scaling, the up arrow covers rows 28 to 36 and the down arrow 39 to 47, so a
        // press on row 37 or 38 hits neither.
        if (p.y >= top && p.y < c.top + ScaleY(kArrowTop[arrow] + kArrowHeight)) return arrow;
    }
    return 0;
}

void DrawArrow(DcHandle dc, int left, int top, int arrow, int pressed) {
    int x = left + ScaleX(kArrowLeft), y = top + ScaleY(kArrowTop[arrow]);
    if (arrow == 1) return DrawUpArrowBitmap(dc, x, y, g_hInstance, pressed);
    DrawDownArrowBitmap(dc, x, y, g_hInstance, pressed);
}

void DrawArrowOnPanel(WindowHandle panel, int arrow, int pressed) {
    Rect c = ClientOf(panel);
    if (DcHandle dc = GetWindowDc(panel)) {
        DrawArrow(dc, c.left, c.top, arrow, pressed);
        ReleaseWindowDc(panel, dc);
    }
}

void ShowPercent(WindowHandle panel) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(g_PatternResizePercent));
    if (WindowHandle box = FindChildById(panel, kPercentBox)) SetWindowText(box, text);
}

// One step of the held arrow; a step to a pattern that would be empty or larger than the
// image beeps instead.
void StepPercent(WindowHandle panel, int arrow) {
    // A refused step leaves the number, the arrow picture and the preview as they were.
    if (!SetPatternResizePercent(g_PatternResizePercent + (arrow == 1 ? 1 : -1))) return;
    ShowPercent(panel);
    DrawArrowOnPanel(panel, arrow, 1);
    RebuildPatternPreview();
}

void OnArrowDown(WindowHandle panel, Point p) {
    int arrow = ArrowAt(panel, p);
    if (!arrow) return;
    // The first step comes at once on the press; the timer then repeats it every 150 ms. Capture
    // makes the release reach the panel even when the pointer has left it.
    StepPercent(panel, arrow);
    g_ResizeArrowState = arrow;
    SetTimer(panel, kArrowTimer, 150);
    SetCapture(panel);
}

void OnArrowTimer(WindowHandle panel) {
    Point p;
    // A timer message carries no pointer position, so it is asked for. Sliding off the arrow
    // pauses the stepping and sliding back resumes it, because the timer keeps running.
    if (!g_ResizeArrowState || !GetCursorPos(&p) || !ScreenToClient(panel, &p)) return;
    if (ArrowAt(panel, p) == g_ResizeArrowState) StepPercent(panel, g_ResizeArrowState);
}

void OnArrowUp(WindowHandle panel) {
    // Also called when the panel closes. With no arrow held there is no timer or capture of this
    // panel to give up.
    if (!g_ResizeArrowState) return;
    DrawArrowOnPanel(panel, g_ResizeArrowState, 0);
    g_ResizeArrowState = 0;
    KillTimer(panel, kArrowTimer);
    ReleaseCapture();
}

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

// The leading digits as a decimal number; 0 without any.
int32_t ParsePercent(const char* text) {
    long v = std::strtol(text, nullptr, 10);
    // 0 stands for "nothing usable": "12a" gives 12, while "abc" and "-5" give 0.
    return v > 0 && v <= INT32_MAX ? int32_t(v) : 0;
}

void OnEnter(WindowHandle panel) {
    WindowHandle box = FindChildById(panel, kPercentBox);
    if (box && GetFocus() == box) {
        char text[11] = {};
        GetWindowText(box, text, sizeof text);
        int32_t percent = ParsePercent(text);
        // The result can be ignored: after a refusal the old percent is still in force, and
        // ShowPercent writes it back over the typed text.
        if (percent > 0) SetPatternResizePercent(percent);
        ShowPercent(panel);
        RebuildPatternPreview();
    }
    // Enter pressed with the focus outside the box does nothing more than this.
    FocusDrawArea();
}

void OnEscape(WindowHandle panel) {
    // Drops a half-typed number by showing the percent in force again.
    ShowPercent(panel);
    RebuildPatternPreview();
}

void OnOpen(WindowHandle panel) {
    Rect c = ClientOf(panel);
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    p.x = c.left + ScaleX(130), p.y = c.top + ScaleY(30);
    p.width = ScaleX(40), p.height = ScaleY(15);
    p.parent = panel;
    p.id = kPercentBox;
    if (WindowHandle box = CreateWindow(p)) {
        SendMessage(box, WM_SETFONT, WPARAM(g_hUiFont), 0);
        // Three characters allow typing up to 999, well within the buffer OnEnter reads into.
        SendMessage(box, EM_LIMITTEXT, 3, 0);
    }
    ShowPercent(panel);
    g_ResizeArrowState = 0;
    // The parent gets the painter by message, and PaintPFillPanel then draws with the device
    // context and position it is handed.
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintPFillPanel));
}

void DrawCaption(DcHandle dc, int left, int top) {
    char text[64];
    GetUiString(kTextResizePercent, text, sizeof text);
    FontHandle font = CreateUnderlinedUiFont();
    GdiHandle previous = SelectObject(dc, font);
    Colour colour = SetTextColour(dc, MakeColour(0, 0, 0));
    int mode = SetBackMode(dc, TRANSPARENT);
    uint32_t align = SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOut(dc, left + ScaleX(20), top + ScaleY(30), text, int(std::strlen(text)));
    SetTextAlign(dc, align);
    SetBackMode(dc, mode);
    SetTextColour(dc, colour);
    // The earlier font goes back first, since a font must not be deleted while it is selected. The
    // other settings are restored because the context belongs to the caller.
    SelectObject(dc, previous);
    DeleteObject(font);
}

} // namespace

LRESULT PFillPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        return OnOpen(window), 0;
    case UM_PANEL_UPDATE:
        return InvalidateRect(window, nullptr, false), 0;
    case UM_PANEL_CLOSE:
        // Closing counts as letting go of the arrow, so the timer and the capture do not outlast
        // the panel.
        return OnArrowUp(window), 0;
    case WM_LBUTTONDOWN:
        return OnArrowDown(window, {PointX(lParam), PointY(lParam)}), 0;
    case WM_TIMER:
        if (wParam == kArrowTimer) OnArrowTimer(window);
        return 0;
    case WM_LBUTTONUP:
        return OnArrowUp(window), 0;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) return OnEnter(window), 0;
        if (LowWord(wParam) == IDCANCEL) return OnEscape(window), 0;
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintPFillPanel(WindowHandle window, DcHandle dc, int left, int top, int right, int bottom) {
    DrawCaption(dc, left, top);
    DrawArrow(dc, left, top, 1, 0);
    DrawArrow(dc, left, top, 2, 0);
    // The drag-point picture, and the panel excluded from the host's painting.
    PaintDragPointIndicator(window, dc, left, top, right, bottom);
}
