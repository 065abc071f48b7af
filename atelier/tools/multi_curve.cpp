/*
 * Collects clicked points and, when the command ends, paints one smooth curve through them. Both
 * tools run through MultiPointCurveProc and differ only in the painter handed to it. Until the end
 * the image stays untouched: clicks fill g_CurvePoints and mark straight pen segments in the frame
 * plane, and the mouse drags a preview from the last point. Ending the command wipes the marks,
 * paints, redraws the view and frees the buffers that its start allocated.
 */
#include "tools/multi_curve.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/program_texts.h"
#include "tools/curve_geometry.h"
#include "tools/curve_strokes.h"
#include "tools/curve_tool.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/tool_protocol.h"

#include "platform/window.h"

#include <algorithm>

Point* g_CurvePoints = nullptr;

namespace {

constexpr int32_t kWaitFirst = 1, kPointsSet = 2;
constexpr uint8_t kRegionMarks = 0xE0;

using PaintSpline = void (*)(WindowHandle, Rect);

Rect WholeImage() {
    return {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
}

// The curve piece runs from p1 to p2; p0 and p3 are the neighbours before and after it.
void Segment(const Point& p0, const Point& p1, const Point& p2, const Point& p3, Rect clip) {
    RasteriseSplineSegment(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, clip, g_UndoRowSpans);
}

// Prunes the points and takes the undo snapshot; 0 with a message when no curve is left.
int PrepareSpline(WindowHandle window) {
    g_CurveSpanMode = 0;
    PruneCollinearPoints(g_CurvePoints);
    // Tested after the pruning, which can lower the count, and before the snapshot, so a refused
    // curve opens no undo level. The painters rely on three points, as they index p[2] and p[n -
    // 3].
    if (g_CurvePointCount < 3) {
        ShowUiTextMessage(window, MB_OK, kOwnTextNotACurve, "");
        return 0;
    }
    TakeUndoSnapshot(1);
    return 1;
}

// Paints the pieces that have a real neighbour on both sides and leaves the end pieces to the
// caller. With n = 5 these are p[1] to p[2] and p[2] to p[3]; with n = 3 there are none.
void PaintInteriorSegments(const Point* p, int32_t n, Rect clip) {
    for (int32_t i = 1; i <= n - 3; ++i)
        Segment(p[i - 1], p[i], p[i + 1], p[i + 2], clip);
}

void OnCommandStart() {
    g_CurveStrokeSpans = AllocShapeSpans();
    // Room for the full limit is taken at once, so AddCurvePoint never has to grow the list.
    g_CurvePoints = static_cast<Point*>(AllocOrWarn(kMaxCurvePoints * sizeof(Point), 0));
    g_CurvePointCount = 0;
    SendToolState(kWaitFirst, 1);
}

void OnLeftButton(WindowHandle w, Point p) {
    if (g_ToolState == kWaitFirst) {
        g_CurveStartPoint = g_CurveSecondPoint = p;
        AddCurvePoint(w, p.x, p.y);
        g_FrameRegionColour = -1;
        g_OverlayMode = 2;
        SendToolState(kPointsSet, 2);
    } else if (g_ToolState == kPointsSet) {
        g_CurveSecondPoint = p;
        // Joins the previous corner to this one, so it must run before g_CurveStartPoint moves on
        // to the click.
        MarkPenSegmentInFramePlane(w, g_CurveStartPoint.x, g_CurveStartPoint.y, p.x, p.y,
                                   g_CurveStrokeSpans);
        g_CurveStartPoint = p;
        AddCurvePoint(w, p.x, p.y);
    }
}

void OnCommandEnd(WindowHandle w, PaintSpline paint) {
    if (!g_CurvePoints) return; // ended already
    if (g_ToolState == kPointsSet) {
        // The marks go from the whole image, since the polyline may cross it anywhere, and they go
        // even when the painter then refuses the points. The redraw comes last so that it shows
        // both changes.
        ClearFrameRegionMarks(0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
        paint(w, WholeImage());
        g_OverlayMode = 1;
        const Rect& v = g_VisibleRect;
        SendToMain(UM_REDRAW_VIEW, 2, MakeLParam(v.left, v.top));
    }
    FreeBlock(g_CurvePoints);
    // The null pointer is what a second UM_COMMAND_END is recognised by.
    g_CurvePoints = nullptr;
    FreeShapeSpans();
    g_CurveStrokeSpans = nullptr;
}

LRESULT MultiPointCurveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            PaintSpline paint) {
    switch (message) {
    case UM_COMMAND_START:
        OnCommandStart();
        return 0;
    case UM_COMMAND_END:
        OnCommandEnd(window, paint);
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_MOUSEMOVE:
        // Before the first click there is no corner to draw the preview from.
        if (g_ToolState != kPointsSet) return 0;
        g_CurveSecondPoint = MouseImagePoint(window, lParam);
        PreviewPenLine(window, g_CurveStartPoint.x, g_CurveStartPoint.y, g_CurveSecondPoint.x,
                       g_CurveSecondPoint.y, g_CurveStrokeSpans);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

LRESULT OpenCurveToolProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return MultiPointCurveProc(window, message, wParam, lParam, PaintOpenSpline);
}

LRESULT ClosedCurveToolProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return MultiPointCurveProc(window, message, wParam, lParam, PaintClosedSpline);
}

void AddCurvePoint(WindowHandle owner, int32_t x, int32_t y) {
    // At the limit the new point is dropped and the ones already stored stay.
    if (g_CurvePointCount >= kMaxCurvePoints) {
        ShowUiTextMessage(owner, MB_OK, kOwnTextTooManyPoints, "");
        return;
    }
    g_CurvePoints[g_CurvePointCount++] = {x, y};
}

void MarkPenSegmentInFramePlane(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans) {
    ResetShapeSpans();
    Rect r;
    RasterisePenSegment(&r, spans, x1, y1, x2, y2, 0, 0, g_ImageWidth - 1, g_ImageHeight - 1);
    // A left of -1 means the segment covered no pixel, so there is nothing to mark or refresh.
    if (r.left == -1) return;
    MarkFrameMaskSpans(r.top, r.bottom, spans);
    RefreshImageRect(window, r);
}

// The rectangle is cut to the image, so it may reach beyond it. The mask keeps the low five bits
// of each byte: 0x61 becomes 0x01.
void ClearFrameRegionMarks(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = std::max(top, 0); y <= bottom && y < g_ImageHeight; ++y)
        for (int32_t x = std::max(left, 0); x <= right && x < g_ImageWidth; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] &= uint8_t(~kRegionMarks);
}

// Paints n - 1 pieces. The count is read only after PrepareSpline, because the pruning may have
// changed it.
void PaintOpenSpline(WindowHandle window, Rect clip) {
    if (!PrepareSpline(window)) return;
    const Point* p = g_CurvePoints;
    int32_t n = g_CurvePointCount;
    // Stands in for the neighbour that the first and the last point of an open curve lack;
    // kNoPoint in x tells it from a real point.
    Point none = {kNoPoint, 0};
    Segment(none, p[0], p[1], p[2], clip);
    PaintInteriorSegments(p, n, clip);
    Segment(p[n - 3], p[n - 2], p[n - 1], none, clip);
}

// Paints n pieces, with indices running round the ends so that every piece has real neighbours.
// With n = 4 they are 0 to 1, 1 to 2, 2 to 3 and the closing 3 to 0.
void PaintClosedSpline(WindowHandle window, Rect clip) {
    if (!PrepareSpline(window)) return;
    const Point* p = g_CurvePoints;
    int32_t n = g_CurvePointCount;
    Segment(p[n - 1], p[0], p[1], p[2], clip);
    PaintInteriorSegments(p, n, clip);
    Segment(p[n - 3], p[n - 2], p[n - 1], p[0], clip);
    Segment(p[n - 2], p[n - 1], p[0], p[1], clip);
}
