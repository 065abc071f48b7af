/*
 * Turns window and command messages into calls on a ShapeToolOps table, so the tools that share it
 * differ only in the functions and storage they pass. RunShapeTool dispatches on the message and
 * g_ToolState; mouse positions become image points, go through setFirst and setSecond, and end in
 * preview or draw. The span table is allocated at UM_COMMAND_START and freed at UM_COMMAND_END,
 * and removing a preview in between needs it.
 */
#include "tools/shape_tool.h"

#include "drawarea/shape_spans.h"
#include "frame/frame_messages.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "tools/align_lines_state.h"
#include "tools/ellipse_spans.h"
#include "tools/tool_protocol.h"

#include "platform/messages.h"
#include "platform/window.h"

namespace {

void RemovePreview(const ShapeToolOps& ops, WindowHandle w) {
    RemoveShapePreview(w, *ops.spans);
}

// The cursor is stored in either state, because OnToolStep has no mouse position of its own and
// reads this one.
void OnMove(const ShapeToolOps& ops, WindowHandle w, Point p) {
    *ops.cursor = p;
    if (g_ToolState != kShapeFirstSet) return;
    ops.setSecond(p);
    ops.preview(w);
    SendToMain(UM_PANEL_UPDATE, 0, 0);
}

void Finish(const ShapeToolOps& ops, WindowHandle w, Point p, int snapped) {
    ops.setSecond(p);
    // A snapped finish passes the address of the local p, which is valid only during the call.
    ops.draw(w, snapped ? &p : nullptr);
    SendToolState(kShapeWaitFirst, 1);
}

void OnLeftButton(const ShapeToolOps& ops, WindowHandle w, Point p) {
    if (g_ToolState == kShapeWaitFirst) {
        ops.setFirst(p);
        SendToolState(kShapeFirstSet, 3, ops.panel());
    } else if (g_ToolState == kShapeFirstSet) {
        Finish(ops, w, p, 0);
    }
}

// The offset to the lines is subtracted from the cursor: at (105, 50) with d = (5, 0) the point
// becomes (100, 50).
void OnToolStep(const ShapeToolOps& ops, WindowHandle w) {
    Point d = FindNearestAlignmentLines(ops.cursor->x, ops.cursor->y);
    Point p = {ops.cursor->x - d.x, ops.cursor->y - d.y};
    if (g_ToolState == kShapeWaitFirst) {
        StartShapeAt(ops, p);
    } else if (g_ToolState == kShapeFirstSet) {
        RemovePreview(ops, w);
        Finish(ops, w, p, 1);
    }
}

} // namespace

void StartShapeAt(const ShapeToolOps& ops, Point p) {
    if (!ops.panel()) return;
    ops.setFirst(p);
    SendToolState(kShapeFirstSet, 3, ops.panel());
}

LRESULT RunShapeTool(const ShapeToolOps& ops, WindowHandle window, uint32_t message, WPARAM wParam,
                     LPARAM lParam) {
    int active = g_ToolState == kShapeFirstSet;
    switch (message) {
    case UM_COMMAND_START:
        *ops.spans = AllocShapeSpans();
        SendToolState(kShapeWaitFirst, 1);
        return 0;
    case UM_COMMAND_END:
        // The preview goes first, since its removal still takes the span table that is freed next.
        if (active) RemovePreview(ops, window);
        if (*ops.spans) FreeShapeSpans();
        *ops.spans = nullptr;
        return 0;
    case WM_MOUSEMOVE:
        // While the right button alone is held the shape stays hidden; its release runs OnMove,
        // which previews it at the new position.
        if (wParam != MK_RBUTTON) OnMove(ops, window, MouseImagePoint(window, lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLeftButton(ops, window, MouseImagePoint(window, lParam));
        return 0;
    case WM_RBUTTONDOWN:
        if (active) RemovePreview(ops, window);
        return 0;
    case WM_RBUTTONUP:
        if (active) OnMove(ops, window, MouseImagePoint(window, lParam));
        return 0;
    case UM_TOOL_BACKSTEP:
        if (!active) return 0;
        RemovePreview(ops, window);
        SendToolState(kShapeWaitFirst, 1);
        return 0;
    case UM_COLOUR_HOVER:
        // lParam carries the address of a colour; on null the preview stays as it is.
        if (active && lParam)
            WithCurrentColourRef(*reinterpret_cast<const uint32_t*>(lParam),
                                 [&] { ops.preview(window); });
        return 0;
    case UM_PEN_WIDTH_CHANGED:
        if (active) ops.preview(window);
        return 0;
    case UM_TOOL_STEP:
        OnToolStep(ops, window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
