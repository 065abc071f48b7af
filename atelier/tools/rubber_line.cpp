/*
 * Shows or wipes a preview line through the shared span table; both functions do nothing while
 * that table is not allocated.
 */
#include "tools/rubber_line.h"

#include "drawarea/draw_area.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"

void PreviewRubberLine(WindowHandle window, Point a, Point b) {
    if (!g_ShapeSpans) return;
    int32_t savedWidth = g_PenWidth;
    // RasterisePenSegment takes no width argument, so the global is borrowed and must be restored
    // on every way out.
    g_PenWidth = 1;
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    Rect r;
    RasterisePenSegment(&r, g_ShapeSpans, a.x, a.y, b.x, b.y, v.left, v.top, v.right, v.bottom);
    PreviewShapeSpansAtZoom(window, v.left, v.top, v.right, v.bottom, g_ShapeSpans);
    g_PenWidth = savedWidth;
}

void ErasePreviewSpans(WindowHandle window) {
    if (!g_ShapeSpans) return;
    ResetShapeSpans();
    const Rect& v = g_VisibleRect;
    // Previewing the emptied table removes the earlier line.
    PreviewShapeSpansAtZoom(window, v.left, v.top, v.right, v.bottom, g_ShapeSpans);
}
