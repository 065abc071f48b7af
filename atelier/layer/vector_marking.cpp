/*
 * Marks vector objects by mouse click and moves the frame to the box around them. Both procedures
 * select the object layer at the start and the base layer at the end, and accept clicks while
 * g_ToolState is 1. A hit goes through MarkClickedObject, which marks the object and then moves
 * the frame.
 */
#include "layer/vector_marking.h"

#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/vector_hit_test.h"
#include "layer/vector_mode.h"
#include "layer/vector_tool_common.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/window.h"

// Set by a hit; tells the command's end whether the earlier marks are to come back.
int32_t g_OneObjectMarked = 0;

namespace {

// The frame moves to the box of the marked objects.
void FrameMarkedObjects() {
    Rect box;
    GetMarkedObjectsBox(&box);
    // With nothing marked in a 640-wide image, left is 640 and right is 0, so the frame stays
    // where it is.
    if (box.right <= box.left) return;
    const Rect& old = g_FrameRect;
    // old refers to g_FrameRect itself, so the old border must be cleared before SetFrameRect
    // changes it.
    ClearFrameBorderMarks(old.left, old.top, old.right, old.bottom);
    SetFrameRect(box.left, box.top, box.right, box.bottom);
    MarkFrameBorder(box.left, box.top, box.right, box.bottom);
}

int MarkClickedObject(WindowHandle window, LPARAM lParam) {
    Point p = MouseImagePoint(window, lParam);
    if (!MarkObjectAt(p.x, p.y)) return 0;
    FrameMarkedObjects();
    return 1;
}

} // namespace

LRESULT RestartClickInOneObjectProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                    LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        SelectVectorLayer(kObjectLayerSlot);
        ClearObjectMarks();
        g_OneObjectMarked = 0;
        RenderVisibleObjects();
        SendToolState(1, 1);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState != 1 || !MarkClickedObject(window, lParam)) return 0;
        // Must be set before the end message, which would otherwise restore the old marks.
        g_OneObjectMarked = 1;
        SendToMain(UM_COMMAND_END, 0, 0);
        return 0;
    case UM_COMMAND_END:
        if (!g_OneObjectMarked) RestoreObjectMarks();
        RenderVisibleObjects();
        SelectVectorLayer(kBaseLayerSlot);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT ClickInMoreObjectsProc(WindowHandle window, uint32_t message, WPARAM wParam,
                               LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        SelectVectorLayer(kObjectLayerSlot);
        SendToolState(1, 1);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == 1 && MarkClickedObject(window, lParam)) RenderVisibleObjects();
        return 0;
    case UM_COMMAND_END:
        SelectVectorLayer(kBaseLayerSlot);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
