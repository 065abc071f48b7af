/*
 * Answers each left click with one outline, traced and painted by OutlineAreaAtPoint between an
 * undo snapshot and a screen refresh.
 */
#include "tools/outline_tool.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/refresh.h"
#include "fill/fill_engine.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/messages.h"
#include "platform/window.h"

namespace {

void OutlineClick(WindowHandle window, LPARAM lParam) {
    Point p = MouseImagePoint(window, lParam);
    // Tested before the snapshot, so a click on the current colour or beside the image uses up no
    // undo level.
    if (!DiffersFromCurrentColour(p.x, p.y)) return;
    TakeUndoSnapshot(1);
    Rect traced;
    int done = OutlineAreaAtPoint(p.x, p.y, &traced);
    // The trace counts rows from the bottom, while the mark clearing and the refresh below take
    // image rows.
    Rect r = FillRectToImageRect(traced);
    // Esc: the image goes back over what the band had painted and a fresh level opens.
    if (!done) RestoreImageFromUndo();
    // Needed after Esc as well, because a stopped trace leaves its marks in the frame plane.
    if (r.left != -1) ClearMaskFlagBits(r.left, r.top, r.right, r.bottom);
    if (!done) TakeUndoSnapshot(1);
    if (r.left != -1) RefreshImageRect(window, r);
}

} // namespace

LRESULT OutlineProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        SendToolState(1, 1);
        return 0;
    case UM_COMMAND_END:
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == 1) OutlineClick(window, lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
