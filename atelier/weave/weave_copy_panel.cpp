/*
 * Runs the panels of the two weave copy commands: a repeat factor with up and down arrows, and for
 * the reflecting copy a choice between maintaining size and maintaining yarns. Both window
 * procedures go through CopyPanelProc, which differs by its reflect argument. A press on an arrow
 * steps the factor, captures the mouse and starts a timer that repeats the step until release. The
 * factor and the choice live in globals, and painting reads the factor and g_HeldArrow afresh each
 * time.
 */
#include "weave/weave_copy_panel.h"

#include "colour/checked_text.h"
#include "file/floating_place.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "weave/weave_band_copy.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <string>

namespace {

constexpr uintptr_t kArrowTimer = 200;
constexpr int kArrowLeft = 160, kArrowRight = 175;
// Indexed by arrow number, 1 for up and 2 for down; entry 0 is just a filler.
constexpr int kArrowTop[3] = {0, 18, 29};
constexpr int kArrowHeight = 9;
constexpr int kTextRepeatFactor = 1138, kTextMaintainSize = 1145, kTextMaintainYarns = 1146;
constexpr int32_t kMaxRepeatFactor = 10;

int32_t g_HeldArrow = 0; // 1 up, 2 down, 0 none

// Returns the arrow number under a client point, or 0. Before scaling, the up arrow takes y 18 to
// 27 and the down arrow 29 to 38, both ends included, so y 28 hits neither.
int ArrowAt(Point p) {
    if (p.x < ScaleX(kArrowLeft) || p.x > ScaleX(kArrowRight)) return 0;
    for (int arrow = 1; arrow <= 2; ++arrow)
        if (p.y >= ScaleY(kArrowTop[arrow]) && p.y <= ScaleY(kArrowTop[arrow] + kArrowHeight))
            return arrow;
    return 0;
}

void DrawArrow(DcHandle dc, int left, int top, int arrow, int pressed) {
    int x = left + ScaleX(kArrowLeft), y = top + ScaleY(kArrowTop[arrow]);
    if (arrow == 1) return DrawUpArrowBitmap(dc, x, y, g_hInstance, pressed);
    DrawDownArrowBitmap(dc, x, y, g_hInstance, pressed);
}

// Draws the arrow at once instead of waiting for a repaint, so the press shows immediately. The
// panel's own DC starts at its corner, hence the zero offsets where the painters pass left and
// top.
void DrawArrowNow(WindowHandle panel, int arrow, int pressed) {
    if (DcHandle dc = GetWindowDc(panel)) {
        DrawArrow(dc, 0, 0, arrow, pressed);
        ReleaseWindowDc(panel, dc);
    }
}

void DrawPanelText(DcHandle dc, int x, int y, const std::string& text) {
    TextOut(dc, x, y, text.c_str(), int(text.size()));
}

void DrawFactorAndArrows(DcHandle dc, int left, int top) {
    GdiHandle previousFont = SelectObject(dc, g_hUiFont);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetBackMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    DrawPanelText(dc, left + ScaleX(77), top + ScaleY(20),
                  FormatUiText(kTextRepeatFactor, {std::to_string(g_WeaveRepeatFactor)}));
    SelectObject(dc, previousFont);
    // The pressed look comes from g_HeldArrow, so a repaint during a hold keeps the arrow down.
    DrawArrow(dc, left, top, 1, g_HeldArrow == 1);
    DrawArrow(dc, left, top, 2, g_HeldArrow == 2);
}

void OnArrowDown(WindowHandle panel, Point p) {
    int arrow = ArrowAt(p);
    if (!arrow) return;
    // The first step is taken on the press itself; the timer adds one about every 150 ms after it.
    // At the end of the range the step is refused with a beep, yet the arrow is still held.
    StepWeaveRepeatFactor(arrow == 1 ? 1 : -1);
    g_HeldArrow = arrow;
    DrawArrowNow(panel, arrow, 1);
    SetTimer(panel, kArrowTimer, 150);
    // With the mouse captured, the button release reaches this panel even when the pointer has
    // left it, so OnArrowUp can end the hold.
    SetCapture(panel);
}

void OnArrowTimer(WindowHandle panel) {
    Point p;
    if (!g_HeldArrow || !GetCursorPos(&p) || !ScreenToClient(panel, &p)) return;
    // Sliding off the held arrow pauses the stepping without ending the hold, and sliding back
    // resumes it.
    if (ArrowAt(p) == g_HeldArrow) StepWeaveRepeatFactor(g_HeldArrow == 1 ? 1 : -1);
}

void OnArrowUp(WindowHandle panel) {
    // Makes the call harmless when nothing is held, such as a release after a click elsewhere on
    // the panel. Otherwise the arrow must still be known for the redraw, so it is cleared after
    // that.
    if (!g_HeldArrow) return;
    DrawArrowNow(panel, g_HeldArrow, 0);
    g_HeldArrow = 0;
    KillTimer(panel, kArrowTimer);
    ReleaseCapture();
}

void CreateMaintainButton(WindowHandle panel, int id, int y) {
    WindowParams p;
    p.className = kButtonClass;
    p.style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    p.x = ScaleX(70), p.y = ScaleY(y);
    p.width = ScaleX(13), p.height = ScaleY(14);
    p.parent = panel;
    p.id = id;
    WindowHandle button = CreateWindow(p);
    if (!button) return;
    SendMessage(button, WM_SETFONT, WPARAM(g_hUiFont), 1);
    // Checks the button that matches the current choice. With g_WeaveMaintainSize 0, the yarns
    // button compares 0 with 0 and is checked, while the size button compares 1 with 0 and is not.
    int on = (id == kMaintainSizeButton) == (g_WeaveMaintainSize != 0);
    SendMessage(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The part both panels share; `reflect` adds the two maintain choices.
LRESULT CopyPanelProc(int reflect, WindowHandle window, uint32_t message, WPARAM wParam,
                      LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        // A new panel starts with no arrow held, whatever an earlier one left behind.
        g_HeldArrow = 0;
        if (reflect) {
            CreateMaintainButton(window, kMaintainSizeButton, 50);
            CreateMaintainButton(window, kMaintainYarnsButton, 70);
        }
        SendMessage(g_hMainWindow, UM_SET_PANEL_PAINTER, 0,
                    LPARAM(reflect ? DrawWeaveReflectCopyPanel : DrawWeaveCopyPanel));
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, false);
        return 0;
    case UM_PANEL_CLOSE:
        // Closing during a hold must also stop the timer and give the mouse back.
        OnArrowUp(window);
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
        // The plain copy panel has no choice buttons, and notifications other than a click change
        // nothing.
        if (!reflect || HighWord(wParam) != BN_CLICKED) return 0;
        if (LowWord(wParam) == kMaintainSizeButton) g_WeaveMaintainSize = 1;
        if (LowWord(wParam) == kMaintainYarnsButton) g_WeaveMaintainSize = 0;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

// Both the press and the timer change the factor through here, which keeps it within 1 to 10.
// Stepping up from 10 gives 11, so it beeps, leaves the factor alone and returns 0.
int StepWeaveRepeatFactor(int step) {
    int32_t next = g_WeaveRepeatFactor + step;
    if (next < 1 || next > kMaxRepeatFactor) {
        Beep();
        return 0;
    }
    g_WeaveRepeatFactor = next;
    // Sent after the new value is stored, so the repaint it leads to shows the new factor.
    SendMessage(g_hMainWindow, UM_PANEL_UPDATE, 0, 0);
    return 1;
}

LRESULT WeaveCopyPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return CopyPanelProc(0, window, message, wParam, lParam);
}

LRESULT WeaveReflectCopyPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    return CopyPanelProc(1, window, message, wParam, lParam);
}

void DrawWeaveCopyPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                        int bottom) {
    DrawFactorAndArrows(dc, left, top);
    PaintDragPointIndicator(window, dc, left, top, right, bottom);
}

// The key picture first: it reaches under "Maintain No. of Yarns", which must stay readable.
void DrawWeaveReflectCopyPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                               int bottom) {
    // Saving and restoring the DC keeps whatever the indicator changes in it, such as clipping,
    // from affecting the text and arrows drawn over it.
    int saved = SaveDc(dc);
    PaintDragPointIndicator(window, dc, left, top, right, bottom);
    RestoreDc(dc, saved);
    DrawFactorAndArrows(dc, left, top);
    GdiHandle previousFont = SelectObject(dc, g_hUiFont);
    char text[256];
    GetUiString(kTextMaintainSize, text, sizeof text);
    DrawPanelText(dc, left + ScaleX(85), top + ScaleY(50), text);
    GetUiString(kTextMaintainYarns, text, sizeof text);
    DrawPanelText(dc, left + ScaleX(85), top + ScaleY(70), text);
    SelectObject(dc, previousFont);
    // Takes the panel's area out of the clip region, so later drawing through this DC cannot cover
    // the finished panel.
    ExcludeClipRect(dc, left, top, right, bottom);
}
