/*
 * Drives three settings panels with one set of functions, each panel being a constant BrushPanel
 * that names its values, boxes and positions. Opening a panel creates the boxes, fills them and
 * gives the parent the painter for labels and arrows. Arrows change the brush settings at once,
 * while typed text reaches them only on Enter. A held arrow is kept in g_BrushPanelArrowPressed,
 * along with a timer and the mouse capture, and all three must be given up together.
 */
#include "tools/air_brush_panels.h"

#include "drawarea/draw_area.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/air_brush.h"
#include "tools/pen_state.h"
#include "tools/pen_width_panel.h"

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

#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t g_CircularBrushDotSize = 1;
int32_t g_BrushPanelArrowPressed = 0;

namespace {

constexpr uintptr_t kArrowTimer = 101;
constexpr int kArrowWidth = 15, kArrowHeight = 9;

// One value of a panel: a percentage or a whole number, its box and its label.
struct PanelValue {
    // One of the two pointers is set and the other null; the code tests percent first and
    // otherwise follows whole.
    double* percent;
    int32_t* whole;
    int boxId;
    int label;
    const char* labelTail; // written after the label, or null
};

struct BrushPanel {
    int labelX, boxX, arrowX;
    int count;
    PanelValue values[3];
    int readCount;       // values Enter reads (the Dot Size box is not read)
    int eachAlone;       // 1: each value taken or refused alone; 0: all or none
    double percentAbove; // a typed percentage must be greater than this
};

// Enter takes the intensity and the width independently, so a refused intensity does not hold back
// a good width.
const BrushPanel kSprayPanel = {
    40,
    120,
    145,
    2,
    {{&g_SprayIntensity, nullptr, 101, 107, nullptr}, {nullptr, &g_AirBrushWidth, 107, 123, ":"}},
    2,
    1,
    0.0};
const BrushPanel kLinearPanel = {20,
                                 130,
                                 155,
                                 2,
                                 {{&g_LinearBrushStart, nullptr, 103, 116, nullptr},
                                  {&g_LinearBrushEnd, nullptr, 104, 117, nullptr}},
                                 2,
                                 0,
                                 0.0};
// Dot Size lies beyond the two values read, so only its arrows change it; Enter and Esc both leave
// its box as it stands.
const BrushPanel kCircularPanel = {20,
                                   130,
                                   155,
                                   3,
                                   {{&g_CircularBrushStart, nullptr, 105, 116, nullptr},
                                    {&g_CircularBrushEnd, nullptr, 106, 117, nullptr},
                                    {nullptr, &g_CircularBrushDotSize, 112, 284, nullptr}},
                                   2,
                                   0,
                                   1.0};

int RowY(int row) {
    return 30 + 30 * row;
}
// Odd arrows point up and sit just above their row's line, even ones below it: for the second
// value, in row 1 at 60, arrow 3 is at 58 and arrow 4 at 69, before scaling.
int ArrowY(int arrow) {
    int row = (arrow - 1) / 2;
    return arrow % 2 ? RowY(row) - 2 : RowY(row) + 9;
}

Rect ClientOf(WindowHandle window) {
    Rect r;
    GetClientRect(window, &r);
    return r;
}

// A percentage loses its fraction on display: 0.5 is shown as 0, though the stored value keeps the
// half until a new one is taken.
void ShowValue(WindowHandle panel, const PanelValue& v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v.percent ? int(*v.percent) : *v.whole);
    if (WindowHandle box = FindChildById(panel, v.boxId)) SetWindowText(box, text);
}

void ShowValues(WindowHandle panel, const BrushPanel& layout) {
    for (int i = 0; i < layout.count; ++i)
        ShowValue(panel, layout.values[i]);
}

// Tests the value before the step, so a whole number at 98 may still go up to 99 and one at 2 down
// to 1, but no further.
int CanStep(const PanelValue& v, int up) {
    if (v.percent) return up ? *v.percent < 99 : *v.percent > 1;
    return up ? *v.whole <= 98 : *v.whole >= 2;
}

// One step of an arrow, or a beep at the value's limit; 1 when the value changed.
int StepArrow(WindowHandle panel, const BrushPanel& layout, int arrow) {
    // Arrows count from 1, two to a value: arrow 3 gives index 1 and, being odd, steps up.
    const PanelValue& v = layout.values[(arrow - 1) / 2];
    int up = arrow % 2;
    if (!CanStep(v, up)) {
        Beep();
        return 0;
    }
    if (v.percent) {
        *v.percent += up ? 1 : -1;
    } else {
        *v.whole += up ? 1 : -1;
    }
    ShowValue(panel, v);
    return 1;
}

int InArrow(WindowHandle panel, const BrushPanel& layout, int arrow, Point p) {
    Rect c = ClientOf(panel);
    int x0 = c.left + ScaleX(layout.arrowX), y0 = c.top + ScaleY(ArrowY(arrow));
    return p.x >= x0 && p.x < x0 + ScaleX(kArrowWidth) && p.y >= y0 &&
           p.y < y0 + ScaleY(kArrowHeight);
}

void DrawArrow(DcHandle dc, int left, int top, const BrushPanel& layout, int arrow, int pressed) {
    int x = left + ScaleX(layout.arrowX), y = top + ScaleY(ArrowY(arrow));
    if (arrow % 2) {
        DrawUpArrowBitmap(dc, x, y, g_hInstance, pressed);
    } else {
        DrawDownArrowBitmap(dc, x, y, g_hInstance, pressed);
    }
}

void RedrawArrow(WindowHandle panel, const BrushPanel& layout, int arrow, int pressed) {
    Rect c = ClientOf(panel);
    if (DcHandle dc = GetWindowDc(panel)) {
        DrawArrow(dc, c.left, c.top, layout, arrow, pressed);
        ReleaseWindowDc(panel, dc);
    }
}

// The first step happens on the press itself. At a limit it only beeps, and then no arrow is held
// and neither timer nor capture is started.
void OnArrowDown(WindowHandle panel, const BrushPanel& layout, Point p) {
    for (int arrow = 1; arrow <= 2 * layout.count; ++arrow) {
        if (!InArrow(panel, layout, arrow, p)) continue;
        if (!StepArrow(panel, layout, arrow)) return;
        RedrawArrow(panel, layout, arrow, 1);
        g_BrushPanelArrowPressed = arrow;
        SetTimer(panel, kArrowTimer, 150);
        // With the capture, the release reaches this panel even when the pointer has left it;
        // without it the timer could go on stepping after the button is up.
        SetCapture(panel);
        return;
    }
}

// A timer message carries no mouse position, so the cursor is asked for. Off the arrow the
// stepping pauses while the timer runs on, and it resumes when the pointer returns. At a limit
// each tick beeps until the button is released.
void OnArrowTimer(WindowHandle panel, const BrushPanel& layout) {
    int arrow = g_BrushPanelArrowPressed;
    Point p;
    if (!arrow || !GetCursorPos(&p) || !ScreenToClient(panel, &p)) return;
    if (InArrow(panel, layout, arrow, p)) StepArrow(panel, layout, arrow);
}

// Serves both the button release and the closing of the panel. With no arrow held it returns at
// once, so it does not release a capture that was not taken here.
void OnArrowUp(WindowHandle panel, const BrushPanel& layout) {
    if (!g_BrushPanelArrowPressed) return;
    RedrawArrow(panel, layout, g_BrushPanelArrowPressed, 0);
    g_BrushPanelArrowPressed = 0;
    KillTimer(panel, kArrowTimer);
    ReleaseCapture();
}

void CreateBox(WindowHandle panel, const BrushPanel& layout, int row) {
    Rect c = ClientOf(panel);
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    p.x = c.left + ScaleX(layout.boxX), p.y = c.top + ScaleY(RowY(row));
    p.width = ScaleX(20), p.height = ScaleY(14);
    p.parent = panel;
    p.id = layout.values[row].boxId;
    WindowHandle box = CreateWindow(p);
    // A box that could not be created is simply missing: ShowValue skips it, and ReadTyped sees
    // empty text.
    if (!box) return;
    SendMessage(box, WM_SETFONT, WPARAM(g_hUiFont), 0);
    // Two characters are enough for 99, and a short fraction such as .5 can still be typed.
    SendMessage(box, EM_LIMITTEXT, 2, 0);
}

// The boxes come first, because ShowValues finds them by id. The painter goes to the parent
// window, which is told of it anew at each opening.
void OnOpen(WindowHandle panel, const BrushPanel& layout,
            void (*painter)(WindowHandle, DcHandle, int, int, int, int)) {
    for (int row = 0; row < layout.count; ++row)
        CreateBox(panel, layout, row);
    ShowValues(panel, layout);
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(painter));
    g_BrushPanelArrowPressed = 0;
}

// Answers whether the text can be taken. For a whole number, 0 from ParsePenWidthText means
// refused. A missing box leaves the text empty, which ParseBrushPercent refuses.
int ReadTyped(WindowHandle panel, const BrushPanel& layout, int row, double* value) {
    const PanelValue& v = layout.values[row];
    char text[16] = {};
    if (WindowHandle box = FindChildById(panel, v.boxId)) GetWindowText(box, text, sizeof text);
    if (v.percent) return ParseBrushPercent(text, layout.percentAbove, value);
    int32_t whole = ParsePenWidthText(text);
    *value = whole;
    return whole != 0;
}

void TakeValue(const PanelValue& v, double value) {
    if (v.percent) {
        *v.percent = value;
    } else {
        *v.whole = int32_t(value);
    }
}

// A taken value keeps its typed text; a refused one shows the current value again.
void OnEnter(WindowHandle panel, const BrushPanel& layout) {
    double typed[3] = {};
    int good[3] = {};
    int all = 1;
    for (int row = 0; row < layout.readCount; ++row) {
        good[row] = ReadTyped(panel, layout, row, &typed[row]);
        all = all && good[row];
    }
    // A second pass is needed because, without eachAlone, no value may be stored until every row
    // has been judged. In the Linear panel, 10 and 0 are both refused, since 0 is not above 0, and
    // both boxes show their old values again.
    for (int row = 0; row < layout.readCount; ++row) {
        if (layout.eachAlone ? good[row] : all) {
            TakeValue(layout.values[row], typed[row]);
        } else {
            ShowValue(panel, layout.values[row]);
        }
    }
}

void OnCommand(WindowHandle panel, const BrushPanel& layout, WPARAM wParam) {
    int id = LowWord(wParam);
    // Messages from the boxes themselves arrive here too, with the box id in the low word. Leaving
    // now keeps the focus in the box while the user types.
    if (id != IDOK && id != IDCANCEL) return;
    if (id == IDOK) {
        OnEnter(panel, layout);
    } else {
        for (int row = 0; row < layout.readCount; ++row)
            ShowValue(panel, layout.values[row]);
    }
    // After Enter or Esc the keyboard goes back to the drawing area, whether or not the values
    // were taken.
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

LRESULT BrushPanelProc(const BrushPanel& layout,
                       void (*painter)(WindowHandle, DcHandle, int, int, int, int),
                       WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OnOpen(window, layout, painter);
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        return 0;
    case UM_PANEL_CLOSE:
        // Closing counts as a release, or the timer and the capture would outlast the panel.
        OnArrowUp(window, layout);
        return 0;
    case WM_LBUTTONDOWN:
        OnArrowDown(window, layout, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == kArrowTimer) OnArrowTimer(window, layout);
        return 0;
    case WM_LBUTTONUP:
        OnArrowUp(window, layout);
        return 0;
    case WM_COMMAND:
        OnCommand(window, layout, wParam);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourToolPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void DrawLabel(DcHandle dc, int x, int y, const PanelValue& v) {
    char text[kMessageScratchOffset];
    GetUiString(v.label, text, sizeof text);
    // The limit is the room left after the label, less one for the terminating zero.
    if (v.labelTail) std::strncat(text, v.labelTail, sizeof text - std::strlen(text) - 1);
    TextOut(dc, x, y, text, int(std::strlen(text)));
}

void PaintBrushPanel(const BrushPanel& layout, DcHandle dc, int left, int top, int right,
                     int bottom) {
    FontSpec spec;
    GetFontSpec(g_hUiFont, &spec);
    spec.height = ScaleY(12);
    spec.charSet = g_UiCharSet;
    FontHandle font = CreateFontFromSpec(spec);
    GdiHandle previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    for (int row = 0; row < layout.count; ++row)
        DrawLabel(dc, left + ScaleX(layout.labelX), top + ScaleY(RowY(row)), layout.values[row]);
    // The old font goes back in before the delete, because a font still selected into a device
    // context must not be deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    for (int arrow = 1; arrow <= 2 * layout.count; ++arrow)
        DrawArrow(dc, left, top, layout, arrow, 0);
    // Takes the panel's rectangle out of the clip region, so later drawing through this dc cannot
    // cover the labels and arrows. It has to come last, or it would block them as well.
    ExcludeClipRect(dc, left, top, right, bottom);
}

} // namespace

// Writes value only on success. Spaces may follow the number but nothing else may: "7 " gives 7
// and "7%" is refused. The lower bound is exclusive and the upper inclusive, so with above at 0, 0
// is refused and 99 taken. Writing the test as !(v > above) also refuses a NaN, which strtod can
// return.
int ParseBrushPercent(const char* text, double above, double* value) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text) return 0;
    while (*end == ' ')
        ++end;
    if (*end || !(v > above) || v > 99) return 0;
    *value = v;
    return 1;
}

// The painter draws from its own reference to the layout, so the two arguments must belong to the
// same panel, or arrows would be drawn away from where clicks are tested.
LRESULT SprayBrushPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return BrushPanelProc(kSprayPanel, PaintSprayBrushPanel, window, message, wParam, lParam);
}

LRESULT LinearBrushPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return BrushPanelProc(kLinearPanel, PaintLinearBrushPanel, window, message, wParam, lParam);
}

LRESULT CircularBrushPanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    return BrushPanelProc(kCircularPanel, PaintCircularBrushPanel, window, message, wParam, lParam);
}

void PaintSprayBrushPanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintBrushPanel(kSprayPanel, dc, left, top, right, bottom);
}

void PaintLinearBrushPanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintBrushPanel(kLinearPanel, dc, left, top, right, bottom);
}

void PaintCircularBrushPanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    PaintBrushPanel(kCircularPanel, dc, left, top, right, bottom);
}
