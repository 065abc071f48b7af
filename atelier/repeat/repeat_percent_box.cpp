/*
 * Lets the user type the drop or shift percent into an edit box on the repeat panel. An accepted
 * text is stored in the variable of the mode in use, after which the shown value, the repeat area
 * and a running preview are brought up to date. A refused text or a cancel rewrites the box from
 * g_DropRepeatShownPercent, and both ways end by returning the focus to the Drawing Area.
 */
#include "repeat/repeat_percent_box.h"

#include "drawarea/draw_area.h"
#include "frame/frame_band.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "repeat/repeat_tool.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "tools/tool_protocol.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTypedLength = 10;
constexpr Colour kBoxBackground = MakeColour(233, 233, 233);

// Returns a reference, so EnterRepeatPercent can assign through it to whichever variable the mode
// uses.
double& ModePercent() {
    return RepeatHalfDropOn() ? g_RepeatDropPercent : g_RepeatShiftPercent;
}

void FocusDrawArea() {
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

void RedrawRunningPreview() {
    const Rect& r = g_RepeatRect;
    if (g_ToolState != 1 || !g_hDrawArea) return;
    // Without a repeat rectangle there is nothing to draw, but the panel is still told to update.
    if (r.left != -1) {
        DrawDropRepeat(g_hDrawArea, r.left, r.top, r.right, r.bottom);
        DrawRubberBand(g_hDrawArea, r.left, r.top, r.right, r.bottom);
    }
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

} // namespace

int ParseRepeatPercent(const char* text, double* out) {
    double v = std::strtod(text, nullptr);
    // Written as a negated test so that NaN, which fails both comparisons, is refused too. On
    // refusal out is left untouched. strtod stops at the first character that does not fit, so
    // "25x" reads as 25.
    if (!(v > 0.0 && v < 100.0)) return 0;
    *out = v;
    return 1;
}

WindowHandle CreatePanelPercentBox(WindowHandle panel, int id, Rect design, uint32_t style,
                                   int limit) {
    Rect r = {0, 0, 0, 0};
    // The panel writes its area through the pointer; SendMessage returns only after it has been
    // handled, so a local is enough.
    SendMessage(panel, UM_PANEL_RECT, 0, LPARAM(&r));
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | style;
    p.x = r.left + ScaleX(design.left), p.y = r.top + ScaleY(design.top);
    p.width = ScaleX(design.right - design.left), p.height = ScaleY(design.bottom - design.top);
    p.parent = panel;
    p.id = id;
    WindowHandle box = CreateWindow(p);
    if (!box) return nullptr;
    SendMessage(box, WM_SETFONT, WPARAM(g_hUiFont), 0);
    SendMessage(box, EM_LIMITTEXT, WPARAM(limit), 0);
    return box;
}

void CreateRepeatPercentBox(WindowHandle panel) {
    // Below the read-out's diagram, clear of the factor and frame-size values.
    if (CreatePanelPercentBox(panel, kRepeatPercentBoxId, {88, 106, 124, 120}, ES_AUTOHSCROLL,
                              kTypedLength))
        ShowRepeatPercent(panel);
}

void ShowRepeatPercent(WindowHandle panel) {
    WindowHandle box = FindChildById(panel, kRepeatPercentBoxId);
    if (!box) return;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", g_DropRepeatShownPercent);
    SetWindowText(box, text);
}

void EnterRepeatPercent(WindowHandle panel) {
    WindowHandle box = FindChildById(panel, kRepeatPercentBoxId);
    // One longer than the typing limit, for the terminating zero.
    char text[kTypedLength + 1] = {};
    if (box) GetWindowText(box, text, sizeof text);
    double v = 0.0;
    if (!box || !ParseRepeatPercent(text, &v)) return CancelRepeatPercent(panel);
    // Stored before the calls below, so that they work with the new percent.
    ModePercent() = v;
    UpdateDropShiftValue();
    NotifyRepeatArea();
    RedrawRunningPreview();
    FocusDrawArea();
}

void CancelRepeatPercent(WindowHandle panel) {
    ShowRepeatPercent(panel);
    FocusDrawArea();
}

LRESULT ColourRepeatPercentBox(WindowHandle panel, WPARAM dc, LPARAM box) {
    Rect r;
    WindowHandle edit = reinterpret_cast<WindowHandle>(box);
    if (edit && GetWindowRect(edit, &r)) {
        // GetWindowRect gives screen coordinates, while the bevel is drawn in the panel's own, 2
        // pixels outside the box.
        Point a = {r.left, r.top}, b = {r.right, r.bottom};
        ScreenToClient(panel, &a);
        ScreenToClient(panel, &b);
        if (DcHandle panelDc = GetWindowDc(panel)) {
            DrawBevelRect(panelDc, {a.x - 2, a.y - 2, b.x + 2, b.y + 2}, 1);
            ReleaseWindowDc(panel, panelDc);
        }
    }
    SetTextColour(DcHandle(dc), MakeColour(0, 0, 0));
    SetBackColour(DcHandle(dc), kBoxBackground);
    return LRESULT(GetStockObject(LTGRAY_BRUSH));
}
