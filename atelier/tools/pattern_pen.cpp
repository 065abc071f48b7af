/*
 * Paints with the content of the frame, repeated like tiles over the whole image. A left drag is
 * cut into pieces from the last point to the new one, and ApplyPenStrokePiece gets CopyPatternSpan
 * as the painter of their spans. A circle of the pen's size follows the cursor and shares
 * g_ShapeSpans with the strokes. Tool state 1 waits for the first press and state 2 follows it; in
 * any other state the mouse does nothing.
 */
#include "tools/pattern_pen.h"

#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "shell/command_records.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "tools/circle_marker.h"
#include "tools/pen_state.h"
#include "tools/rubber_line.h"
#include "tools/span_stroke.h"
#include "tools/tool_protocol.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

int32_t g_PatternPenStroking = 0;
Point g_PatternPenLastPoint = {0, 0};
Point g_PatternPenPreviewPoint = {0, 0};

// Maps v into low to high - 1 by whole periods; high must be above low. Values below low count
// back from the top, since % of a negative number would give a negative rest. With low 10 and high
// 14, 14 becomes 10, 9 becomes 13 and 5 becomes 13 again.
int32_t Wrap(int32_t v, int32_t low, int32_t high) {
    int32_t size = high - low;
    if (v >= low) return low + (v - low) % size;
    return high - 1 - (low - v - 1) % size;
}

void ShowPenCircle(WindowHandle window, Point p) {
    g_PatternPenPreviewPoint = p;
    PreviewCircleMarker(window, p.x, p.y, g_PenWidth / 2, g_ShapeSpans);
}

// The table still holds the circle shown last, so its spans in the segment's rows take the
// pattern too.
void PaintPatternPenSegment(WindowHandle window, Point from, Point to) {
    if (g_ShapeSpans) ApplyPenStrokePiece(window, g_ShapeSpans, from, to, CopyPatternSpan);
}

void OnLeftButtonDown(WindowHandle window, Point p) {
    int first = g_ToolState == 1;
    g_PatternPenLastPoint = p;
    // Only the press in state 1 takes a snapshot, so the strokes that follow in state 2 join the
    // same undo level.
    if (first) TakeUndoSnapshot(1);
    // A segment from the point to itself, so a click without a move paints too.
    PaintPatternPenSegment(window, p, p);
    ShowPenCircle(window, p);
    g_PatternPenStroking = 1;
    if (first) SendToolState(2, 2);
}

void OnMouseMove(WindowHandle window, WPARAM keys, Point p) {
    // The whole key state is compared, so a drag with Shift, Ctrl or another button held ends the
    // stroke. It resumes only with a new press.
    if (keys == MK_LBUTTON && g_PatternPenStroking) {
        PaintPatternPenSegment(window, g_PatternPenLastPoint, p);
        g_PatternPenLastPoint = p;
    } else if (keys != MK_LBUTTON) {
        g_PatternPenStroking = 0;
        // The view is being panned.
        if (keys == MK_RBUTTON) return;
    }
    ShowPenCircle(window, p);
}

int Running() {
    return g_ToolState == 1 || g_ToolState == 2;
}

} // namespace

int32_t WrapPatternColumn(int32_t x) {
    return Wrap(x, g_FrameRect.left, g_FrameRect.right);
}

int32_t WrapPatternRow(int32_t y) {
    return Wrap(y, g_FrameRect.top, g_FrameRect.bottom);
}

// The source lies inside the frame, and a pixel in the frame maps to itself, so painting across
// the frame leaves the pattern unchanged. The source is looked up anew for each column because it
// jumps back at the frame's edge.
void CopyPatternSpan(int32_t left, int32_t right, int32_t y) {
    int32_t sourceY = WrapPatternRow(y);
    uint8_t* to = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    for (int32_t x = left; x <= right; ++x, to += kBytesPerPixel) {
        const uint8_t* from =
            g_ImageBits + ImagePixelIndex(WrapPatternColumn(x), sourceY) * kBytesPerPixel;
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
}

LRESULT PatternPenProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        // With state 0 Running() is false, so when the start is refused for want of a frame, mouse
        // messages and the command's end leave the spans alone.
        g_ToolState = 0;
        if (g_FrameRect.left == -1) {
            WarnNoFrame();
            SendToMain(UM_COMMAND_END, 0, 0);
            return 0;
        }
        SendToolState(1, 1);
        AllocShapeSpans();
        g_PatternPenStroking = 0;
        return 0;
    case UM_COMMAND_END:
        if (Running() && g_ShapeSpans) {
            // The circle is erased while its spans still exist, then the table is freed.
            ErasePreviewSpans(window);
            FreeShapeSpans();
        }
        g_PatternPenStroking = 0;
        return 0;
    case WM_LBUTTONDOWN:
        if (Running()) OnLeftButtonDown(window, MouseImagePoint(window, lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (Running()) OnMouseMove(window, wParam, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONUP:
        g_PatternPenStroking = 0;
        return 0;
    case WM_RBUTTONDOWN:
        // The circle is taken away while the right button pans the view and comes back at its
        // release.
        if (Running()) ErasePreviewSpans(window);
        return 0;
    case WM_RBUTTONUP:
        if (Running()) ShowPenCircle(window, MouseImagePoint(window, lParam));
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        // This message brings no mouse position, so the circle is redrawn in its new size at the
        // point kept from the last preview.
        if (Running()) ShowPenCircle(window, g_PatternPenPreviewPoint);
        if (g_hFunctionStatusArea) SendMessage(g_hFunctionStatusArea, message, wParam, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
