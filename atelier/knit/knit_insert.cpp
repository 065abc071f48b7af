/*
 * Inserts blank stitch columns or rows into the knit image inside the frame, pushing cells right
 * or down until they drop out at the frame's edge. Pointer messages drive a one-pixel guide line,
 * green where an insertion is possible and red where it is refused; a click on a possible place
 * takes the count from the panel, saves the undo data and shifts colours, stitches and values
 * together. The guide and its span buffer live from the tool's start to its end, so every draw and
 * erase must fall between the two. The panel's field and arrows share the count with the
 * insertion.
 */
#include "knit/knit_insert.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_insert_undo.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_spans.h"
#include "knitedit/knit_undo.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "tools/pen_state.h"
#include "tools/pen_width_panel.h"
#include "tools/thick_line.h"
#include "tools/tool_protocol.h"
#include "transform/smooth_spin_field.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/region.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

SubCommandTable<2> InsertStitchSubCommands;
int32_t g_InsertStitchCount = 1;

namespace {

constexpr int kVerticalRecord = 1, kHorizontalRecord = 2;
constexpr int kCountField = 100;
constexpr int32_t kRunning = 2;
constexpr uint32_t kGreen = 0x00FF00, kRed = 0x0000FF; // red in the low byte
constexpr int kTextCount = 202;

SpinField s_CountSpin = {kCountField, 160, 25, 36, 1, 99, &g_InsertStitchCount, 101, 0, 0};

// The guide as last drawn, both ends included. Erasing uses these stored ends, so a change of
// direction while the guide is visible still removes the right line.
struct GuideLine {
    int shown;
    Point a, b;
};
GuideLine s_Guide;
// Owned from StartTool to EndTool and null otherwise; drawing and erasing the guide do nothing
// without it.
RowSpanPair* s_Spans = nullptr;

// The vertical record alone decides the direction; SetDirection keeps the horizontal one its
// opposite.
bool Columns() {
    return InsertStitchSubCommands[kVerticalRecord].state != 0;
}

// Codes 0 and 1 never block an insertion; a run of any other code is treated as one stitch that
// must not be split.
bool LibraryStitch(uint8_t s) {
    return s != 0 && s != 1;
}

uint8_t StitchAt(int32_t x, int32_t y) {
    return g_KnitStitchPlane[KnitPlaneIndex(x, y)];
}

// Columns [x, x + count) of image row y take the three planes of row fy from column fx.
void MoveCells(int32_t x, int32_t y, int32_t fx, int32_t fy, int32_t count) {
    // The count goes negative when an insertion reaches past the frame: right edge 20, x 18 and n
    // 5 give 20 - 23 = -3, which as a size_t would be an enormous length.
    if (count <= 0) return;
    size_t to = ImagePixelIndex(x, y), from = ImagePixelIndex(fx, fy);
    // Source and target overlap when a row shifts within itself, hence memmove. A cell takes three
    // bytes here, one in the stitch plane and two in the value plane, and the image has an index
    // of its own.
    std::memmove(g_ImageBits + to * 3, g_ImageBits + from * 3, size_t(count) * 3);
    size_t kt = KnitPlaneIndex(x, y), kf = KnitPlaneIndex(fx, fy);
    std::memmove(g_KnitStitchPlane + kt, g_KnitStitchPlane + kf, size_t(count));
    std::memmove(g_KnitValuePlane + 2 * kt, g_KnitValuePlane + 2 * kf, size_t(count) * 2);
}

// Columns [x, x + count) of row y become black cells of the stitch with value 0, 0.
void NewCells(int32_t x, int32_t y, int32_t count, uint8_t stitch) {
    if (count <= 0) return;
    std::memset(g_ImageBits + ImagePixelIndex(x, y) * 3, 0, size_t(count) * 3);
    size_t k = KnitPlaneIndex(x, y);
    std::memset(g_KnitStitchPlane + k, stitch, size_t(count));
    std::memset(g_KnitValuePlane + 2 * k, 0, size_t(count) * 2);
}

// Columns left of an insertion and rows above it never change, so their undo copy is kept
// out of the saved spans.
void SaveRowForUndo(int32_t left, int32_t y) {
    // The span includes both ends, so the exclusive right edge of the frame is reduced by one.
    if (g_UndoRowSpans) KnitSaveUndoRowSpan(&g_UndoRowSpans[y], left, g_FrameRect.right - 1, y);
}

// Takes the snapshot and copies every row from top to the frame's bottom before anything moves,
// since a row insertion overwrites all of them.
void SaveForUndo(int32_t left, int32_t top) {
    TakeUndoSnapshot(1);
    for (int32_t y = top; y < g_FrameRect.bottom; ++y)
        SaveRowForUndo(left, y);
}

// Without memory for the shift record, the ordinary spans: each row is saved just before it
// moves, so the move works on bytes the save has just brought into the cache.
void InsertColumnsSavingRows(int32_t x, int32_t n, int32_t fresh, uint8_t stitch) {
    const Rect& f = g_FrameRect;
    for (int32_t y = f.top; y < f.bottom; ++y) {
        SaveRowForUndo(x, y);
        MoveCells(x + n, y, x, y, f.right - (x + n));
        NewCells(x, y, fresh, stitch);
    }
}

void RefreshFrame() {
    if (g_hDrawArea) RefreshImageRect(g_hDrawArea, g_FrameRect);
}

// Runs f with a pen one pixel wide and then puts the user's width back, so the guide ignores the
// pen setting and leaves it unchanged.
template <typename F> void WithGuidePen(uint32_t colour, F f) {
    int32_t width = g_PenWidth;
    g_PenWidth = 1;
    WithCurrentColourRef(colour, f);
    g_PenWidth = width;
}

void EraseGuide(WindowHandle window) {
    if (!s_Guide.shown || !s_Spans) return;
    s_Guide.shown = 0;
    WithGuidePen(kGreen, [&] {
        EraseLinePreview(window, s_Guide.a.x, s_Guide.a.y, s_Guide.b.x, s_Guide.b.y, 0, 0, s_Spans);
    });
}

bool InFrame(Point p) {
    const Rect& f = g_FrameRect;
    return p.x >= f.left && p.x < f.right && p.y >= f.top && p.y < f.bottom;
}

// Draws the guide at the pointer; answers whether the insertion is possible there.
int TrackGuide(WindowHandle window, LPARAM lParam, Point* at) {
    *at = MouseImagePoint(window, lParam);
    // The old guide goes first, even when the pointer has left the frame, so at most one guide is
    // visible and none remains outside.
    EraseGuide(window);
    if (!InFrame(*at)) return 0;
    const Rect& f = g_FrameRect;
    Point a = Columns() ? Point{at->x, f.top} : Point{f.left, at->y};
    Point b = Columns() ? Point{at->x, f.bottom - 1} : Point{f.right - 1, at->y};
    int possible = Columns() ? CanInsertStitchColumns(at->x) : CanInsertStitchRows(at->y);
    DrawInsertRubberBand(window, a, b, possible ? kGreen : kRed);
    s_Guide = {1, a, b};
    return possible;
}

// A click in the Drawing Area leaves the focus in the field: the number typed there and shown
// is the one used (or, when it is not one, the count the field then shows).
void TakeTypedCount() {
    // The status area may be absent or hold no count field; the stored count is then used as it
    // is.
    if (g_hFunctionStatusArea && FindChildById(g_hFunctionStatusArea, kCountField))
        TakeSpinFieldText(g_hFunctionStatusArea, s_CountSpin);
}

void OnLeftButton(WindowHandle window, LPARAM lParam) {
    Point at;
    if (!TrackGuide(window, lParam, &at)) return;
    TakeTypedCount();
    // The guide is taken off before the cells under it change, and tracked again afterwards,
    // because the shifted stitches may make the same place possible or refused.
    EraseGuide(window);
    if (Columns())
        InsertStitchColumns(at.x);
    else
        InsertStitchRows(at.y);
    TrackGuide(window, lParam, &at);
}

void StartTool() {
    // A left edge of -1 means that there is no frame: the tool ends at once, before any spans are
    // allocated.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    s_Guide.shown = 0;
    SendToolState(kRunning, 3, LPARAM(InsertStitchPanelProc));
    s_Spans = AllocShapeSpans();
}

void EndTool(WindowHandle window) {
    // Erasing needs the spans, so it comes before they are freed. After a refused start there is
    // neither a guide nor a buffer to release.
    if (g_ToolState == kRunning) EraseGuide(window);
    s_Guide.shown = 0;
    if (s_Spans) FreeShapeSpans();
    s_Spans = nullptr;
    SendToolState(1, 1);
}

void SetDirection(int columns) {
    InsertStitchSubCommands[kVerticalRecord].state = columns;
    InsertStitchSubCommands[kHorizontalRecord].state = !columns;
}

void OpenPanel(WindowHandle panel) {
    Rect c;
    GetClientRect(panel, &c);
    WindowParams p;
    p.className = kEditClass;
    p.style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
    p.x = c.left + ScaleX(135), p.y = c.top + ScaleY(27);
    p.width = ScaleX(20), p.height = ScaleY(15);
    p.parent = panel;
    p.id = kCountField;
    WindowHandle field = CreateWindow(p);
    if (field) {
        SendMessage(field, WM_SETFONT, WPARAM(g_hUiFont), 1);
        SendMessage(field, EM_LIMITTEXT, 2, 0);
    }
    ShowSpinValue(panel, s_CountSpin);
    s_CountSpin.pressed = 0;
    SendToMain(UM_SET_PANEL_PAINTER, 0, LPARAM(PaintInsertStitchPanel));
}

void OnPanelCommand(WindowHandle panel, int id) {
    if (id == IDOK) {
        // Enter counts only while the focus is in the count field. Cancel instead shows the stored
        // count again, dropping what was typed; both then hand the focus to the Drawing Area.
        if (GetFocus() != GetDialogItem(panel, kCountField)) return;
        TakeSpinFieldText(panel, s_CountSpin);
    } else if (id == IDCANCEL) {
        ShowSpinValue(panel, s_CountSpin);
    } else {
        return;
    }
    if (g_hDrawArea) SetFocus(g_hDrawArea);
}

} // namespace

void FillInsertStitchSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 1008, 0, "DrawLine", "DrawLine", kKindImmediate, 0, 0, 0,
                     ToolAction(InsertStitchDrawLineProc));
    SetCommandRecord(&t[kVerticalRecord], 1009, 553, "DrawVL", "DrawVL", kKindImmediate, 1, 0, 0,
                     HandlerAction(InsertStitchDrawVLProc));
    SetCommandRecord(&t[kHorizontalRecord], 1010, 554, "DrawHL", "DrawHL", kKindImmediate, 0, 0, 0,
                     HandlerAction(InsertStitchDrawHLProc));
}

// Refuses a place where some row of the frame has the same library stitch on both sides of the
// cut. Codes 7 and 7 at x - 1 and x refuse it; 7 and 9, or 1 and 1, do not. Two separate but equal
// stitches side by side are refused too.
int CanInsertStitchColumns(int32_t x) {
    const Rect& f = g_FrameRect;
    if (f.left <= 0 || x <= 0) return 0;
    for (int32_t y = f.top; y < f.bottom; ++y) {
        uint8_t s = StitchAt(x, y);
        if (LibraryStitch(s) && s == StitchAt(x - 1, y)) return 0;
    }
    return 1;
}

// On the frame's top row the first new row would lie above the frame, outside the undo
// step and the redraw: refused there.
int CanInsertStitchRows(int32_t y) {
    const Rect& f = g_FrameRect;
    // With the frame's top at 1 or more and y below it, y - 2 is at least 0, so the rows read lie
    // in the image.
    if (f.top <= 0 || y <= f.top) return 0;
    for (int32_t x = f.left; x < f.right; ++x) {
        uint8_t s = StitchAt(x, y - 1);
        if (LibraryStitch(s) && s == StitchAt(x, y - 2)) return 0;
    }
    return 1;
}

// The caller has checked the place and x lies in the frame. With the right edge at 20, x 18 and a
// count of 5, fresh is 2: columns 18 and 19 become new and their old cells drop out. Whenever
// fresh is less than n nothing is left to shift, so fresh alone describes the move to the shift
// record.
void InsertStitchColumns(int32_t x) {
    const Rect& f = g_FrameRect;
    int32_t n = std::min(g_InsertStitchCount, f.right - f.left);
    int32_t fresh = std::min(x + n, f.right) - x;
    uint8_t stitch = KnitDefaultStitch();
    // Taken once for both ways of inserting: InsertColumnsSavingRows only adds row spans and
    // relies on this snapshot.
    TakeUndoSnapshot(1);
    if (!InsertColumnsWithShiftRecord(x, f.right, f.top, f.bottom, fresh, stitch))
        InsertColumnsSavingRows(x, n, fresh, stitch);
    RefreshFrame();
}

// The new rows start at y - 1, the row above the pointer. With the bottom at 10, y 5 and a count
// of 2, rows 9, 8, 7 and 6 take rows 7, 6, 5 and 4, then rows 4 and 5 are blanked; the old rows 8
// and 9 drop out.
void InsertStitchRows(int32_t y) {
    const Rect& f = g_FrameRect;
    int32_t n = std::min(g_InsertStitchCount, f.bottom - f.top);
    int32_t width = f.right - f.left;
    uint8_t stitch = KnitDefaultStitch();
    SaveForUndo(f.left, y - 1);
    // Runs from the bottom up, so that each source row is read before it is overwritten.
    for (int32_t r = f.bottom - 1; r >= y - 1 + n; --r)
        MoveCells(f.left, r, f.left, r - n, width);
    // Near the bottom y - 1 + n can pass the frame's edge; the limit keeps the blanking inside,
    // and the loop above then moves nothing.
    for (int32_t r = y - 1; r < std::min(y - 1 + n, f.bottom); ++r)
        NewCells(f.left, r, width, stitch);
    RefreshFrame();
}

void DrawInsertRubberBand(WindowHandle window, Point a, Point b, uint32_t colour) {
    if (!s_Spans) return;
    WithGuidePen(colour, [&] { PreviewLine(window, a.x, a.y, b.x, b.y, 0, 0, s_Spans); });
}

void InsertStitchDrawVLProc() {
    SetDirection(1);
}

void InsertStitchDrawHLProc() {
    SetDirection(0);
}

LRESULT InsertStitchDrawLineProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                 LPARAM lParam) {
    bool active = g_FrameRect.left != -1 && g_ToolState == kRunning;
    Point at;
    switch (message) {
    case UM_COMMAND_START:
        StartTool();
        return 0;
    case UM_COMMAND_END:
        EndTool(window);
        return 0;
    case WM_MOUSEMOVE:
    case WM_RBUTTONUP:
        // While only the right button is held, moves do not bring back the guide that its press
        // erased; releasing the button does.
        if (active && !(message == WM_MOUSEMOVE && wParam == MK_RBUTTON))
            TrackGuide(window, lParam, &at);
        return 0;
    case WM_LBUTTONDOWN:
        if (active) OnLeftButton(window, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        if (active) EraseGuide(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT InsertStitchPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_PANEL_OPEN:
        OpenPanel(window);
        return 0;
    case WM_COMMAND:
        OnPanelCommand(window, LowWord(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        SpinArrowDown(window, s_CountSpin, {PointX(lParam), PointY(lParam)});
        return 0;
    case WM_TIMER:
        if (wParam == s_CountSpin.timerId) SpinArrowTimer(window, s_CountSpin);
        return 0;
    case WM_LBUTTONUP:
    // Closing the panel counts as releasing the button, so an arrow still held down does not stay
    // pressed.
    case UM_PANEL_CLOSE:
        SpinArrowUp(window, s_CountSpin);
        return 0;
    case UM_PANEL_UPDATE:
        InvalidateRect(window, nullptr, true);
        UpdateWindow(window);
        return 0;
    case WM_CTLCOLOREDIT:
        return ColourToolPanelEdit(window, wParam, lParam);
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintInsertStitchPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                            int bottom) {
    FontHandle font = CreateUnderlinedUiFont();
    GdiHandle previous = SelectObject(dc, font);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, MakeColour(0, 0, 0));
    char text[64];
    GetUiString(kTextCount, text, sizeof text);
    TextOut(dc, left + ScaleX(5), top + ScaleY(30), text, int(std::strlen(text)));
    // The font must leave the context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);
    DrawSpinArrows(dc, left, top, s_CountSpin);
    // Keeps later drawing through this context off the finished panel area.
    ExcludeClipRect(dc, left, top, right, bottom);
    ShowSpinValue(window, s_CountSpin);
}
