/*
 * Runs the panel that sets the tile scale, the drop or shift amount and the transparency of the
 * pattern fill. Opening it builds the controls from the globals; typed entries, arrows, radio
 * buttons and the trackbar write back to those globals and redraw the current part.
 * g_DrapeFillScale keeps the overall and the separate percentages side by side, and SetTileScales
 * copies the pair chosen by the mode into the tile scales the fill uses, so it has to follow a
 * change of either. g_DrapeSpinButton ties together the press, the timer and the release of a held
 * arrow.
 */
#include "drape/drape_fill_scale_panel.h"

#include "colour/rgb_glides.h"
#include "drape/drape_fill_sample.h"
#include "drape/drape_fill_state.h"
#include "drape/drape_fill_window.h"
#include "drape/drape_state.h"
#include "drape/draping_tool.h"
#include "drawarea/draw_area.h"
#include "drawarea/refresh.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"

#include "platform/bars.h"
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

DrapeFillScale g_DrapeFillScale = {100.0, 100.0, 100.0, 1};
int32_t g_DrapeSpinButton = 0;

namespace {

constexpr uintptr_t kSpinTimer = 118;
constexpr int kRepeatMs = 150;
constexpr int kTextInvalidInput = 5;
constexpr int kTextOverall = 1343, kTextHorz = 184, kTextVert = 183;
constexpr int kTextDropValue = 132, kTextShiftValue = 181, kTextTransparency = 1390;
// Arrows come in pairs, odd for up and even for down; the n % 2 and (n - 1) / 2 below rely on this
// numbering.
constexpr int kSpinHorzUp = 1, kSpinVertUp = 3, kSpinOverallUp = 5;

// Null while the panel is closed; Control then finds nothing, and ShowValue and DrawArrow do
// nothing.
WindowHandle s_Panel = nullptr;

Rect Scaled(int x, int y, int width, int height) {
    int32_t left = ScaleX(x), top = ScaleY(y);
    return {left, top, left + ScaleX(width), top + ScaleY(height)};
}

WindowHandle Control(int id) {
    return s_Panel ? FindChildById(s_Panel, id) : nullptr;
}

WindowHandle CreateControl(WindowHandle panel, const char* cls, uint32_t style, int id,
                           const Rect& r) {
    return CreateLeverControl(panel, cls, style, id, "", r);
}

void ShowValue(int id, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    if (WindowHandle edit = Control(id)) SetWindowText(edit, text);
}

// In mode 1 the overall percentage serves both directions; the separate ones stay stored but have
// no effect.
void SetTileScales() {
    const DrapeFillScale& s = g_DrapeFillScale;
    g_DrapeTileScaleX = s.mode == 1 ? s.overallPercent : s.horzPercent;
    g_DrapeTileScaleY = s.mode == 1 ? s.overallPercent : s.vertPercent;
}

// The part box is inclusive, while the refresh rectangle ends one past the last pixel, hence the +
// 1. A left of -1 marks a part without a box, and nothing is redrawn.
void RedrawPart() {
    const Rect& b = g_DrapePartBox[g_DrapeCurrentPart];
    if (g_hDrawArea && b.left != -1)
        RefreshImageRect(g_hDrawArea, {b.left, b.top, b.right + 1, b.bottom + 1});
}

void FocusDrawingArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

void EnableApart(int apart) {
    EnableWindow(Control(kDrapeOverallEdit), !apart);
    EnableWindow(Control(kDrapeHorzEdit), apart);
    EnableWindow(Control(kDrapeVertEdit), apart);
}

// Only the mode changes, not the percentages, so going back to the other mode brings its former
// scales back.
void SelectMode(int32_t mode) {
    g_DrapeFillScale.mode = mode;
    EnableApart(mode == 2);
    SetTileScales();
}

void Install(WindowHandle panel) {
    // Has to come before the ShowValue and SelectMode calls below, which find their controls
    // through s_Panel.
    s_Panel = panel;
    RegisterModelessDialog(panel);
    CreateControl(panel, kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                  kDrapeOverallRadio, Scaled(20, 10, 20, 15));
    CreateControl(panel, kButtonClass, BS_AUTORADIOBUTTON | WS_TABSTOP, kDrapeApartRadio,
                  Scaled(20, 35, 20, 15));
    const int edits[3] = {kDrapeOverallEdit, kDrapeHorzEdit, kDrapeVertEdit};
    for (int k = 0; k < 3; ++k)
        CreateControl(panel, kEditClass, WS_GROUP | WS_TABSTOP, edits[k],
                      Scaled(100, 10 + 25 * k, 50, 15));
    // Both fields take the same place on the panel; each is hidden while its own setting is off.
    for (int id : {kDrapeDropEdit, kDrapeShiftEdit}) {
        WindowHandle edit =
            CreateControl(panel, kEditClass, WS_GROUP | WS_TABSTOP, id, Scaled(100, 85, 40, 14));
        SendMessage(edit, EM_LIMITTEXT, 6, 0);
        int shown = id == kDrapeDropEdit ? g_DrapeDropOn : g_DrapeShiftOn;
        if (!shown) ShowWindow(edit, SW_HIDE);
    }
    ShowValue(kDrapeDropEdit, g_DrapeDropPercent);
    ShowValue(kDrapeShiftEdit, g_DrapeShiftPercent);
    ShowValue(kDrapeOverallEdit, g_DrapeFillScale.overallPercent);
    ShowValue(kDrapeHorzEdit, g_DrapeFillScale.horzPercent);
    ShowValue(kDrapeVertEdit, g_DrapeFillScale.vertPercent);
    int apart = g_DrapeFillScale.mode == 2;
    SendMessage(Control(apart ? kDrapeApartRadio : kDrapeOverallRadio), BM_SETCHECK, BST_CHECKED,
                0);
    SelectMode(apart ? 2 : 1);
    WindowHandle bar = CreateControl(panel, kTrackbarClass, TBS_NOTICKS, kDrapeTransparencyBar,
                                     Scaled(20, 95, 150, 20));
    // The low word is the minimum and the high word the maximum: 0 to 100 percent.
    SendMessage(bar, TBM_SETRANGE, 1, LPARAM(0 | 100 << 16));
    SendMessage(bar, TBM_SETPAGESIZE, 0, 1);
    SendMessage(bar, TBM_SETPOS, 1, g_DrapeTransparency);
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(PaintDrapeFillScalePanel));
    g_DrapeSpinButton = 0;
}

void Remove(WindowHandle panel) {
    // The panel can close while an arrow is held, so the timer and the mouse capture are given up
    // here as well as in ArrowUp.
    if (g_DrapeSpinButton) KillTimer(panel, kSpinTimer), ReleaseCapture();
    g_DrapeSpinButton = 0;
    if (g_hDrawArea) SendMessage(g_hDrawArea, UM_SET_TOOL_CURSOR, 0, 0);
    UnregisterModelessDialog(panel);
    s_Panel = nullptr;
}

// 1 with the typed number; 0 after UI text 5 when the text is not a number.
int ReadNumber(int id, double* value) {
    // Holds ten characters and the terminator; longer text is cut before it is parsed.
    char text[11] = "";
    GetWindowText(Control(id), text, sizeof text);
    char* end = nullptr;
    double typed = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // Refuses empty text, anything but spaces or tabs after the number, and the infinities and NaN
    // that strtod accepts. "12.5 " passes, "12.5x" does not.
    if (end == text || (end && *end) || !std::isfinite(typed)) {
        ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONEXCLAMATION, kTextInvalidInput, "");
        return 0;
    }
    *value = typed;
    return 1;
}

// 1 when a tile at these scales stays within the texel bound.
int TileFits(double scaleX, double scaleY) {
    // DrapeTileSize uses only the sides of the rectangle, so one starting at 0 serves, with
    // inclusive right and bottom edges.
    Rect pattern = {0, 0, g_DrapePatternWidth - 1, g_DrapePatternHeight - 1};
    int32_t w, h;
    return DrapeTileSize(pattern, scaleX, scaleY, &w, &h);
}

// A typed scale too large for a tile to be held is refused with UI text 5.
int ScaleFits(double scaleX, double scaleY) {
    if (TileFits(scaleX, scaleY)) return 1;
    ShowUiTextMessage(g_hMainWindow, MB_TASKMODAL | MB_ICONEXCLAMATION, kTextInvalidInput, "");
    return 0;
}

void EnterScale(int id) {
    DrapeFillScale& s = g_DrapeFillScale;
    double* stored = id == kDrapeOverallEdit ? &s.overallPercent
                     : id == kDrapeHorzEdit  ? &s.horzPercent
                                             : &s.vertPercent;
    double typed;
    if (ReadNumber(id, &typed) && typed > 0) {
        // Checks the typed value together with the scale in effect for the other direction: 300
        // typed in Horz. while Vert. is 50 is tried as 300 by 50, but 300 typed in Overall as 300
        // by 300.
        double x = id == kDrapeVertEdit ? g_DrapeTileScaleX : typed;
        double y = id == kDrapeHorzEdit ? g_DrapeTileScaleY : typed;
        if (ScaleFits(x, y)) *stored = typed;
    }
    // Shown again in either case: an accepted value gets its two decimals, and a refused one gives
    // way to the stored percentage. Zero and negative numbers are refused without a message.
    ShowValue(id, *stored);
    SetTileScales();
}

void EnterAmount(int id) {
    double* stored = id == kDrapeDropEdit ? &g_DrapeDropPercent : &g_DrapeShiftPercent;
    double typed;
    // Accepts amounts strictly between 0 and 100; a number outside that range leaves the stored
    // amount as it was.
    if (ReadNumber(id, &typed) && typed > 0 && typed < 100) *stored = typed;
    ShowValue(id, *stored);
}

void Enter() {
    WindowHandle focus = GetFocus();
    int id = 0;
    for (int candidate :
         {kDrapeHorzEdit, kDrapeVertEdit, kDrapeOverallEdit, kDrapeDropEdit, kDrapeShiftEdit})
        if (focus && focus == Control(candidate)) id = candidate;
    // Enter takes the value of the focused field only, so text typed in another field is not
    // stored.
    if (!id) return;
    if (id == kDrapeDropEdit || id == kDrapeShiftEdit)
        EnterAmount(id);
    else
        EnterScale(id);
    RedrawPart();
    FocusDrawingArea();
}

// Puts the stored numbers back in the fields, dropping text not yet entered; no setting changes.
// With neither the drop nor the shift field focused, the mode decides which scale fields are
// restored.
void Escape() {
    WindowHandle focus = GetFocus();
    const DrapeFillScale& s = g_DrapeFillScale;
    if (focus && focus == Control(kDrapeDropEdit)) {
        ShowValue(kDrapeDropEdit, g_DrapeDropPercent);
    } else if (focus && focus == Control(kDrapeShiftEdit)) {
        ShowValue(kDrapeShiftEdit, g_DrapeShiftPercent);
    } else if (s.mode == 1) {
        ShowValue(kDrapeOverallEdit, s.overallPercent);
    } else {
        ShowValue(kDrapeHorzEdit, s.horzPercent);
        ShowValue(kDrapeVertEdit, s.vertPercent);
    }
    RedrawPart();
    FocusDrawingArea();
}

// Arrows 5 and 6 work in mode 1, arrows 1 to 4 in mode 2.
int ArrowActive(int32_t n) {
    return g_DrapeFillScale.mode == (n >= kSpinOverallUp ? 1 : 2);
}

void DrawArrow(int32_t n, int pressed) {
    if (!s_Panel) return;
    Rect r = DrapeSpinArrowRect(n);
    DcHandle dc = GetWindowDc(s_Panel);
    if (n % 2)
        DrawLUpArrowBitmap(dc, r.left, r.top, g_hInstance, pressed);
    else
        DrawLDownArrowBitmap(dc, r.left, r.top, g_hInstance, pressed);
    ReleaseWindowDc(s_Panel, dc);
}

// One step of arrow n; 0 after the beep of a down step at 1 or below.
int StepArrow(int32_t n) {
    DrapeFillScale& s = g_DrapeFillScale;
    int up = n % 2;
    double* value = n <= 2 ? &s.horzPercent : n <= 4 ? &s.vertPercent : &s.overallPercent;
    // Arrow 4 with Vert. at 80 gives row 1 and next = 79, and leaves x at the horizontal scale in
    // effect. For the Overall arrows both x and y become next.
    double current = n >= kSpinOverallUp ? g_DrapeTileScaleX : *value;
    double next = up ? current + 1 : current - 1;
    int32_t row = (n - 1) / 2;
    double x = row == 1 ? g_DrapeTileScaleX : next, y = row == 0 ? g_DrapeTileScaleY : next;
    // The up arrow stops at the texel bound as the down arrow stops at 1.
    if ((!up && current <= 1) || (up && !TileFits(x, y))) {
        Beep();
        return 0;
    }
    *value = next;
    // Comes before RedrawPart so that the part is drawn at the new scales.
    SetTileScales();
    const int edits[3] = {kDrapeHorzEdit, kDrapeVertEdit, kDrapeOverallEdit};
    ShowValue(edits[row], next);
    DrawArrow(n, 1);
    RedrawPart();
    return 1;
}

void ArrowDown(WindowHandle panel, Point p) {
    for (int32_t n = kSpinHorzUp; n <= kSpinOverallUp + 1; ++n) {
        if (!PointInRect(DrapeSpinArrowRect(n), p) || !ArrowActive(n)) continue;
        // The first step is taken at once. If it is refused, no timer or capture starts and the
        // arrow does not count as held.
        if (!StepArrow(n)) return;
        g_DrapeSpinButton = n;
        SetTimer(panel, kSpinTimer, kRepeatMs);
        // With the capture, a release outside the panel still arrives here and ends the repeat in
        // ArrowUp.
        SetCapture(panel);
        return;
    }
}

void RepeatArrow(WindowHandle panel) {
    // A timer message carries no mouse position, so the cursor is asked for. Sliding off the arrow
    // pauses the steps while the timer runs on, and sliding back resumes them.
    Point p;
    GetCursorPos(&p);
    ScreenToClient(panel, &p);
    if (g_DrapeSpinButton && PointInRect(DrapeSpinArrowRect(g_DrapeSpinButton), p))
        StepArrow(g_DrapeSpinButton);
}

void ArrowUp(WindowHandle panel) {
    // A release with no arrow held has no timer or capture to undo.
    if (!g_DrapeSpinButton) return;
    DrawArrow(g_DrapeSpinButton, 0);
    g_DrapeSpinButton = 0;
    KillTimer(panel, kSpinTimer);
    RedrawPart();
    ReleaseCapture();
}

void TrackTransparency(WPARAM wParam) {
    int code = LowWord(wParam);
    // Codes 0 to 5 are the line, page and thumb movements. Only the two thumb codes carry the
    // position in the high word; for the others the trackbar itself is asked.
    if (code < 0 || code > 5) return;
    int32_t position = int32_t(SendMessage(Control(kDrapeTransparencyBar), TBM_GETPOS, 0, 0));
    if (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) position = HighWord(wParam);
    g_DrapeTransparency = std::clamp(position, 0, 100);
    RedrawPart();
}

void Command(WPARAM wParam) {
    // IDOK and IDCANCEL are the standard dialog commands for the Enter and Esc keys.
    switch (LowWord(wParam)) {
    case IDOK:
        return Enter();
    case IDCANCEL:
        return Escape();
    case kDrapeOverallRadio:
        SelectMode(1);
        return RedrawPart();
    case kDrapeApartRadio:
        SelectMode(2);
        return RedrawPart();
    }
}

void DrawLabel(DcHandle dc, int x, int y, int text, const char* after) {
    char label[128];
    GetUiString(text, label, sizeof label);
    // Appends within what is left of the buffer, so a long translated label is cut rather than
    // overrun.
    std::snprintf(label + std::strlen(label), sizeof label - std::strlen(label), "%s", after);
    TextOut(dc, x, y, label, int(std::strlen(label)));
}

} // namespace

LRESULT DrapeFillScalePanelProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        return Install(window), 0;
    case UM_PANEL_CLOSE:
        return Remove(window), 0;
    case UM_PANEL_UPDATE:
        // A nonzero wParam also has the background erased.
        InvalidateRect(window, nullptr, wParam != 0);
        UpdateWindow(window);
        return 0;
    case WM_COMMAND:
        return Command(wParam), 0;
    case WM_LBUTTONDOWN:
        return ArrowDown(window, {PointX(lParam), PointY(lParam)}), 0;
    case WM_LBUTTONUP:
        return ArrowUp(window), 0;
    case WM_TIMER:
        // Other timers on this window are ignored.
        if (wParam == kSpinTimer) RepeatArrow(window);
        return 0;
    case WM_HSCROLL:
        return TrackTransparency(wParam), 0;
    case WM_CTLCOLOREDIT:
        return ColourPanelEdit(window, wParam, lParam);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        SetTextColour(DcHandle(wParam), MakeColour(0, 0, 0));
        SetBackColour(DcHandle(wParam), MakeColour(233, 233, 233));
        return LRESULT(GetStockObject(LTGRAY_BRUSH));
    }
    return DefWindowProc(window, message, wParam, lParam);
}

Rect DrapeSpinArrowRect(int32_t n) {
    // Rows 0, 1 and 2 are Horz., Vert. and Overall, and Overall stands at the top of the panel,
    // hence the order of kTops. Arrow 4 is row 1: x from 177 to 197 and y from 58 to 75 before
    // scaling.
    int32_t row = (n - 1) / 2;
    static const int kTops[3] = {33, 58, 8};
    int x = n % 2 ? 155 : 177;
    return {ScaleX(x), ScaleY(kTops[row]), ScaleX(x + 20), ScaleY(kTops[row] + 17)};
}

void PaintDrapeFillScalePanel(WindowHandle, DcHandle dc, int left, int top, int right, int bottom) {
    FontHandle underlined = CreateUnderlinedUiFont();
    GdiHandle previous = SelectObject(dc, underlined);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    DrawLabel(dc, left + ScaleX(40), top + ScaleY(10), kTextOverall, " %");
    DrawLabel(dc, left + ScaleX(40), top + ScaleY(35), kTextHorz, " %");
    DrawLabel(dc, left + ScaleX(40), top + ScaleY(60), kTextVert, " %");
    // The arrow rectangles are in panel coordinates, so left and top are added here; DrawArrow
    // uses them as they are on the panel's own DC.
    for (int32_t n = 1; n <= 6; ++n) {
        Rect r = DrapeSpinArrowRect(n);
        if (n % 2)
            DrawLUpArrowBitmap(dc, left + r.left, top + r.top, g_hInstance, 0);
        else
            DrawLDownArrowBitmap(dc, left + r.left, top + r.top, g_hInstance, 0);
    }
    int label = g_DrapeDropOn ? kTextDropValue : g_DrapeShiftOn ? kTextShiftValue : 0;
    if (label) {
        DrawLabel(dc, left + ScaleX(20), top + ScaleY(85), label, "");
        TextOut(dc, left + ScaleX(145), top + ScaleY(85), "%", 1);
    }
    // A font must not be deleted while it is selected into a DC, so the previous one goes back
    // first.
    SelectObject(dc, previous);
    DeleteObject(underlined);
    FontHandle plain = CreateUiFont();
    previous = SelectObject(dc, plain);
    DrawLabel(dc, left + ScaleX(25), top + ScaleY(80), kTextTransparency, "");
    SelectObject(dc, previous);
    DeleteObject(plain);
    // Takes the rectangle out of the clip region so that later drawing on this DC leaves it alone.
    ExcludeClipRect(dc, left, top, right, bottom);
    // Shows the scales in effect: in mode 1 both fields repeat the overall percentage while
    // horzPercent and vertPercent keep their own values.
    ShowValue(kDrapeHorzEdit, g_DrapeTileScaleX);
    ShowValue(kDrapeVertEdit, g_DrapeTileScaleY);
}
