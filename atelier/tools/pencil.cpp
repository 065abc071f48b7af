/*
 * Draws free-hand strokes as a chain of segments, each from the last mouse point to the new one. A
 * segment is rasterised into a span table, filled with the current colour, refreshed on screen,
 * and its rows emptied for the next. UM_COMMAND_START allocates that table and UM_COMMAND_END
 * frees it; presses and moves come between.
 */
#include "tools/pencil.h"

#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/tablet.h"
#include "shell/view_toggles.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/pen_width_panel.h"
#include "tools/span_stroke.h"
#include "tools/tool_protocol.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <algorithm>
#include <cstring>

int32_t g_PencilDrawing = 0;
Point g_PencilLastPoint = {0, 0};
// The pressure the last segment ended with; the next one starts from it.
int32_t g_PrevPressure = 0;

namespace {

// The command's span table, kept from start to end so that a mouse move allocates nothing;
// each segment empties the rows it used.
RowSpanPair* g_PencilSpans = nullptr;

// Needs a tablet, a cursor named exactly "Pressure Stylus" and the pressure setting switched on.
int PressurePath() {
    return g_hTablet && std::strcmp(g_TabletCursorName, "Pressure Stylus") == 0 &&
           g_PressureSensitive;
}

} // namespace

void DrawFreeHandSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Callers outside the Pencil's command bring no table: they get one for the segment.
    int own = g_PencilSpans == nullptr;
    RowSpanPair* spans = own ? AllocShapeSpans() : g_PencilSpans;
    if (!spans) return;
    int32_t pressure = ReadTabletPressure();
    // The clip is inclusive, hence size minus 1.
    int32_t right = g_ImageWidth - 1, bottom = g_ImageHeight - 1;
    Rect r;
    if (PressurePath()) {
        // With pen width 5, previous pressure 3 and new pressure 7 the segment runs from 8 to 12,
        // and the next starts at 12, so widths join without a step.
        RasteriseTaperedSegment(&r, spans, x1, y1, x2, y2, 0, 0, right, bottom,
                                g_PenWidth + g_PrevPressure, g_PenWidth + pressure);
        g_PrevPressure = pressure;
    } else {
        g_PrevPressure = 0;
        RasterisePenSegment(&r, spans, x1, y1, x2, y2, 0, 0, right, bottom);
    }
    FillShapeSpansWithCurrentColour(window, r.left, r.top, r.right, r.bottom, spans,
                                    g_UndoRowSpans);
    RefreshImageRect(window, r);
    if (own) {
        FreeShapeSpans();
    } else {
        // Spans only ever widen, so rows left filled would spill into the next segment.
        EmptySpanRows(spans, r);
    }
}

LRESULT PencilProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        g_PencilLastPoint = MouseImagePoint(window, lParam);
        // Taken once a press, before any pixel changes. The zero-length segment that follows draws
        // a dot.
        TakeUndoSnapshot(1);
        DrawFreeHandSegment(window, g_PencilLastPoint.x, g_PencilLastPoint.y, g_PencilLastPoint.x,
                            g_PencilLastPoint.y);
        g_PencilDrawing = 1;
        return 0;
    case WM_MOUSEMOVE: {
        // A modifier or a second button ends the stroke until the next press.
        if (wParam != MK_LBUTTON) {
            g_PencilDrawing = 0;
            return 0;
        }
        if (!g_PencilDrawing) return 0;
        Point p = MouseImagePoint(window, lParam);
        DrawFreeHandSegment(window, g_PencilLastPoint.x, g_PencilLastPoint.y, p.x, p.y);
        g_PencilLastPoint = p;
        return 0;
    }
    case WM_LBUTTONUP:
        g_PencilDrawing = 0;
        g_PrevPressure = 0;
        return 0;
    case UM_COMMAND_START:
        // If this fails, DrawFreeHandSegment tries for a table of its own at each segment.
        g_PencilSpans = AllocShapeSpans();
        SendMessage(GetParent(window), UM_TOOL_STATE, MakeWParam(1, 3), LPARAM(PenWidthPanelProc));
        return 0;
    case UM_COMMAND_END:
        g_PencilDrawing = 0;
        if (g_PencilSpans) FreeShapeSpans();
        // Null tells later callers of DrawFreeHandSegment to allocate their own table.
        g_PencilSpans = nullptr;
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        if (g_hFunctionStatusArea) SendMessage(g_hFunctionStatusArea, message, wParam, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
