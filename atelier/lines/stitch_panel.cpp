/*
 * Runs the Top Stitch and Stitch Curve panels with one shared set of handlers, told apart by a
 * PanelVariant that holds the timer, the held arrow, the painter and the preview functions. A
 * layout lists the rows, and each row points straight at the global setting it edits, so a step or
 * a typed value takes effect at once. Changes go through ChangeWithPreview, which erases the
 * rubber band under the old settings and draws it under the new. Opening creates the boxes and
 * gives the painter to the parent; painting draws labels and arrows and fills the boxes. Closing
 * ends any held arrow.
 */
#include "lines/stitch_panel.h"

#include "drawarea/draw_area.h"
#include "lines/line_settings.h"
#include "lines/stitch_curve_tool.h"
#include "lines/stitch_dotted.h"
#include "lines/stitch_styles.h"
#include "lines/stitch_tool.h"
#include "shell/command_records.h"
#include "shell/message_box.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/curve_geometry.h"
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

int32_t g_TopStitchPanelArrow = 0;
int32_t g_StitchCurvePanelArrow = 0;

namespace {

// The g_ToolState values at which a rubber band may be up: a straight line at 2 for both tools,
// and at 3 the curve of the Stitch Curve tool.
constexpr int32_t kStartSet = 2, kCurveShown = 3;
constexpr int kInvalidInputText = 5;

// One setting: its label's string id, its box, the live value, the most characters the box takes,
// and the largest value allowed. The smallest is 1 for every row.
struct PanelRow {
    int label;
    int editId;
    int32_t* value;
    int chars;
    int32_t top;
};

// A fifth row would need a larger array here and in OnEnter, which holds the typed values in an
// array of the same size.
struct PanelLayout {
    int count;
    PanelRow rows[4];
};

// The order of the rows sets both their place and their arrow numbers: the first row has arrows 1
// and 2, the fourth 7 and 8.
const PanelLayout kDottedLayout = {4,
                                   {{126, 101, &g_StitchTracks, 1, 5},
                                    {127, 102, &g_StitchLength, 2, 99},
                                    {128, 103, &g_SkipLength, 2, 99},
                                    {129, 104, &g_StitchSpacing, 2, 99}}};
// The two unused rows have null value pointers, so loops must stop at count.
const PanelLayout kOtherLayout = {
    2, {{196, 106, &g_ZigZagSegmentWidth, 2, 99}, {197, 107, &g_ZigZagSegmentHeight, 2, 99}}};

// What tells the Top Stitch and the Stitch Curve panels apart.
struct PanelVariant {
    uintptr_t timer;
    int32_t* arrow;
    int dottedOnly;
    PanelPainter painter;
    // Takes the shown rubber band away; 1 when it is to be drawn again after the change.
    int (*erasePreview)();
    void (*drawPreview)();
};

// At kStartSet the answer is 1 even when no line is shown yet, so the change is followed by a draw
// in either case.
int EraseTopStitchPreview() {
    if (g_ToolState != kStartSet) return 0;
    if (g_TopStitchPreviewShown)
        EraseStitchLinePreview(g_hDrawArea, g_TopStitchStart.x, g_TopStitchStart.y,
                               g_TopStitchEnd.x, g_TopStitchEnd.y, g_TopStitchSpans);
    return 1;
}

void DrawTopStitchPreview() {
    PreviewStitchLine(g_hDrawArea, g_TopStitchStart.x, g_TopStitchStart.y, g_TopStitchEnd.x,
                      g_TopStitchEnd.y, g_TopStitchSpans);
    // Noted so that the next change or erase knows there is a line to take away.
    g_TopStitchPreviewShown = 1;
}

// The straight line is erased only if its flag says it is shown; in the curve state the erase is
// unconditional.
int EraseStitchCurvePreview() {
    if (g_ToolState == kStartSet) {
        if (g_DotCurveLineShown)
            EraseDottedLinePreview(g_hDrawArea, g_DotCurvePoint1.x, g_DotCurvePoint1.y,
                                   g_DotCurvePoint2.x, g_DotCurvePoint2.y, g_CurveStrokeSpans);
        return 1;
    }
    if (g_ToolState != kCurveShown) return 0;
    EraseDottedCurvePreview(g_hDrawArea, g_DotCurvePoint1, g_DotCurvePoint2, g_DotCurvePoint3);
    return 1;
}

// Called only after the erase answered 1, so a state other than kStartSet means the curve is
// shown.
void DrawStitchCurvePreview() {
    if (g_ToolState == kStartSet) {
        PreviewDotCurveLine(g_hDrawArea, g_DotCurvePoint1.x, g_DotCurvePoint1.y, g_DotCurvePoint2.x,
                            g_DotCurvePoint2.y);
    } else {
        PreviewDottedCurve(g_hDrawArea, g_DotCurvePoint1, g_DotCurvePoint2, g_DotCurvePoint3);
    }
}

const PanelVariant kTopStitchPanel = {
    TOP_STITCH_PANEL_TIMER, &g_TopStitchPanelArrow, 0,
    PaintTopStitchPanel,    EraseTopStitchPreview,  DrawTopStitchPreview};
const PanelVariant kStitchCurvePanel = {
    STITCH_CURVE_PANEL_TIMER, &g_StitchCurvePanelArrow, 1,
    PaintStitchCurvePanel,    EraseStitchCurvePreview,  DrawStitchCurvePreview};

// Chosen anew at each call from the current style, so rows, arrows and labels follow
// g_StitchStyle; the Stitch Curve panel ignores the style.
const PanelLayout& LayoutOf(const PanelVariant& v) {
    return v.dottedOnly || g_StitchStyle == 0 ? kDottedLayout : kOtherLayout;
}

int RowOffset(int row) {
    return 30 * row;
}
// Odd arrows point up and even ones down, two per row, in unscaled units. Arrow 4 is the down
// arrow of the second row: row 1, so 19 + 30 = 49.
int ArrowTop(int arrow) {
    int row = (arrow - 1) / 2;
    return (arrow % 2 ? 8 : 19) + RowOffset(row);
}

Rect ClientOf(WindowHandle window) {
    Rect r;
    GetClientRect(window, &r);
    return r;
}

// The right and bottom edges are outside. The up arrow covers 8 to 17 and the down arrow starts at
// 19, so before scaling a gap of 2 between them belongs to neither.
int InArrow(const Rect& client, int arrow, Point p) {
    int x0 = client.left + ScaleX(200), x1 = client.left + ScaleX(215);
    int y0 = client.top + ScaleY(ArrowTop(arrow)), y1 = client.top + ScaleY(ArrowTop(arrow) + 9);
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
}

void DrawArrow(DcHandle dc, const Rect& client, int arrow, int pressed) {
    int x = client.left + ScaleX(200), y = client.top + ScaleY(ArrowTop(arrow));
    if (arrow % 2) {
        DrawUpArrowBitmap(dc, x, y, g_hInstance, pressed);
    } else {
        DrawDownArrowBitmap(dc, x, y, g_hInstance, pressed);
    }
}

// Draws at once instead of waiting for a repaint, so that the pressed look follows the button.
void DrawArrowOnPanel(WindowHandle panel, int arrow, int pressed) {
    if (DcHandle dc = GetWindowDc(panel)) {
        DrawArrow(dc, ClientOf(panel), arrow, pressed);
        ReleaseWindowDc(panel, dc);
    }
}

void ShowRow(WindowHandle panel, const PanelRow& row) {
    char text[16];
    std::snprintf(text, sizeof text, "%-d", *row.value);
    // A row whose box does not exist is passed over.
    if (WindowHandle edit = FindChildById(panel, row.editId)) SetWindowText(edit, text);
}

void ShowRows(const PanelVariant& v, WindowHandle panel) {
    const PanelLayout& layout = LayoutOf(v);
    for (int i = 0; i < layout.count; ++i)
        ShowRow(panel, layout.rows[i]);
}

// Runs change() with the shown rubber band taken away first and drawn again after.
template <typename F> void ChangeWithPreview(const PanelVariant& v, F change) {
    // Must come before the change: an erase works from the current settings, and with the new ones
    // it would miss pixels of the old shape.
    int again = v.erasePreview();
    change();
    if (again) v.drawPreview();
}

// One step of an arrow; 0 when the value stood at its limit (a beep).
int StepArrow(const PanelVariant& v, WindowHandle panel, int arrow) {
    const PanelRow& row = LayoutOf(v).rows[(arrow - 1) / 2];
    int up = arrow % 2;
    // Values stay within 1 to top. Stitch tracks at 5 beep on the up arrow, and the rubber band is
    // left untouched.
    if ((up && *row.value >= row.top) || (!up && *row.value <= 1)) {
        Beep();
        return 0;
    }
    ChangeWithPreview(v, [&] { *row.value += up ? 1 : -1; });
    ShowRow(panel, row);
    DrawArrowOnPanel(panel, arrow, 1);
    return 1;
}

void OnArrowDown(const PanelVariant& v, WindowHandle panel, Point p) {
    Rect client = ClientOf(panel);
    for (int arrow = 1; arrow <= 2 * LayoutOf(v).count; ++arrow) {
        if (!InArrow(client, arrow, p)) continue;
        // At the limit no arrow is recorded and neither timer nor capture starts, so the button
        // release that follows has nothing to undo.
        if (!StepArrow(v, panel, arrow)) return;
        *v.arrow = arrow;
        // Repeats the step every 150 ms while the button is held.
        SetTimer(panel, v.timer, 150);
        // With the capture, the button release reaches the panel even when the pointer has left
        // it; otherwise the timer would go on.
        SetCapture(panel);
        return;
    }
}

// Steps only while the pointer is over the held arrow. Moving off pauses the repeat and moving
// back resumes it, because the timer keeps running meanwhile.
void OnArrowTimer(const PanelVariant& v, WindowHandle panel) {
    int arrow = *v.arrow;
    Point p;
    if (!arrow || !GetCursorPos(&p) || !ScreenToClient(panel, &p)) return;
    if (InArrow(ClientOf(panel), arrow, p)) StepArrow(v, panel, arrow);
}

void OnArrowUp(const PanelVariant& v, WindowHandle panel) {
    // Also called on closing and for releases with no arrow held; the test keeps those from
    // releasing a capture this panel did not take.
    if (!*v.arrow) return;
    // Drawn before the number is cleared, since the number tells which arrow to show released.
    DrawArrowOnPanel(panel, *v.arrow, 0);
    *v.arrow = 0;
    KillTimer(panel, v.timer);
    ReleaseCapture();
}

void CreateEdit(WindowHandle panel, const Rect& client, const PanelRow& row, int index) {
    WindowParams p;
    p.className = kEditClass;
    p.text = "";
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    // The index places the box level with its label, while the row's id is what later finds it.
    p.x = client.left + ScaleX(175), p.y = client.top + ScaleY(10 + RowOffset(index));
    p.width = ScaleX(20), p.height = ScaleY(14);
    p.parent = panel;
    p.id = row.editId;
    WindowHandle edit = CreateWindow(p);
    if (!edit) return;
    SendMessage(edit, WM_SETFONT, WPARAM(g_hUiFont), 1);
    SendMessage(edit, EM_LIMITTEXT, WPARAM(row.chars), 0);
}

// The boxes start empty here; the first paint fills them through ShowRows.
void OnOpen(const PanelVariant& v, WindowHandle panel) {
    Rect client = ClientOf(panel);
    const PanelLayout& layout = LayoutOf(v);
    for (int i = 0; i < layout.count; ++i)
        CreateEdit(panel, client, layout.rows[i], i);
    SendMessage(GetParent(panel), UM_SET_PANEL_PAINTER, 0, LPARAM(v.painter));
    *v.arrow = 0;
}

// The typed value of a row: its leading digits, 0 when there are none.
int32_t TypedValue(WindowHandle panel, const PanelRow& row) {
    char text[10] = {};
    if (WindowHandle edit = FindChildById(panel, row.editId))
        GetWindowText(edit, text, sizeof text);
    // A box with "12a" gives 12. An empty or missing box gives 0, which OnEnter refuses.
    return int32_t(std::atoi(text));
}

// All or nothing: one value out of range leaves every setting as it was, and the boxes then go
// back to the current settings.
void OnEnter(const PanelVariant& v, WindowHandle panel) {
    const PanelLayout& layout = LayoutOf(v);
    int32_t typed[4];
    int valid = 1;
    for (int i = 0; i < layout.count; ++i) {
        typed[i] = TypedValue(panel, layout.rows[i]);
        valid = valid && typed[i] > 0 && typed[i] <= layout.rows[i].top;
    }
    if (valid) {
        // All rows are stored inside one change, so the rubber band is redrawn once and never with
        // a mix of old and new values.
        ChangeWithPreview(v, [&] {
            for (int i = 0; i < layout.count; ++i)
                *layout.rows[i].value = typed[i];
        });
    } else {
        ShowUiTextMessage(GetParent(g_hDrawArea), MB_TASKMODAL | MB_ICONEXCLAMATION,
                          kInvalidInputText, "");
        ShowRows(v, panel);
    }
    // Takes the keyboard away from the box once the entry is done, whether it was accepted or not.
    SetFocus(nullptr);
}

// Esc puts back what every shown box holds, in both layouts.
void OnEscape(const PanelVariant& v, WindowHandle panel) {
    ShowRows(v, panel);
    SetFocus(nullptr);
}

// Enter and Esc arrive as the ids IDOK and IDCANCEL; notifications from the boxes carry their own
// ids and are ignored.
void OnCommand(const PanelVariant& v, WindowHandle panel, WPARAM wParam) {
    if (LowWord(wParam) == IDOK) OnEnter(v, panel);
    if (LowWord(wParam) == IDCANCEL) OnEscape(v, panel);
}

void DrawLabels(const PanelVariant& v, DcHandle dc, int left, int top) {
    FontHandle font = CreateUnderlinedUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    const PanelLayout& layout = LayoutOf(v);
    for (int i = 0; i < layout.count; ++i) {
        char text[kMessageScratchOffset];
        GetUiString(layout.rows[i].label, text, sizeof text);
        TextOut(dc, left + ScaleX(15), top + ScaleY(10 + RowOffset(i)), text,
                int(std::strlen(text)));
    }
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, previous);
    DeleteObject(font);
}

void PaintPanel(const PanelVariant& v, WindowHandle window, DcHandle dc, int left, int top,
                int right, int bottom) {
    DrawLabels(v, dc, left, top);
    Rect origin = {left, top, right, bottom};
    // Arrows are placed from the rectangle passed in, which stands in for the client area that hit
    // testing uses.
    for (int arrow = 1; arrow <= 2 * LayoutOf(v).count; ++arrow)
        DrawArrow(dc, origin, arrow, 0);
    // Keeps whatever is painted later through this device context from covering the panel.
    ExcludeClipRect(dc, left, top, right, bottom);
    // Every repaint writes the current settings into the boxes, replacing text typed but not yet
    // entered.
    ShowRows(v, window);
}

LRESULT PanelProc(const PanelVariant& v, WindowHandle window, uint32_t message, WPARAM wParam,
                  LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OnOpen(v, window);
        return 0;
    case WM_LBUTTONDOWN:
        OnArrowDown(v, window, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        // Ticks of other timers are swallowed without a step.
        if (wParam == v.timer) OnArrowTimer(v, window);
        return 0;
    case WM_LBUTTONUP:
        OnArrowUp(v, window);
        return 0;
    case WM_COMMAND:
        OnCommand(v, window, wParam);
        return 0;
    case UM_PANEL_UPDATE:
        // Asks for a repaint without erasing the background; the painter then brings the boxes up
        // to date.
        InvalidateRect(window, nullptr, false);
        return 0;
    case UM_PANEL_CLOSE:
        OnArrowUp(v, window); // a held arrow must not keep the timer and capture past the panel
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourToolPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

// Has the painter signature that the variant table stores, and adds only the choice of variant.
void PaintTopStitchPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom) {
    PaintPanel(kTopStitchPanel, window, dc, left, top, right, bottom);
}

LRESULT TopStitchPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PanelProc(kTopStitchPanel, window, message, wParam, lParam);
}

void PaintStitchCurvePanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom) {
    PaintPanel(kStitchCurvePanel, window, dc, left, top, right, bottom);
}

// Shares all message handling with the Top Stitch panel; its own timer id and held arrow keep the
// two from disturbing each other.
LRESULT StitchCurvePanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return PanelProc(kStitchCurvePanel, window, message, wParam, lParam);
}
