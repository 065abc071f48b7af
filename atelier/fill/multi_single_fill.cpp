/*
 * Passes each window message first to the colour collector, then acts on the tool state: state 1
 * forwards picked colours to the colour set's window, and state 3 fills under each left click. A
 * fill traces the region of set colours around the clicked pixel, then its holes, then paints.
 * Each click has its own undo snapshot, which a failed fill is rolled back to.
 */
#include "fill/multi_single_fill.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_backup.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "fill/colour_fill.h"
#include "fill/colour_set.h"
#include "fill/colour_set_collect.h"
#include "fill/colour_set_fill.h"
#include "fill/colour_set_window.h"
#include "fill/fill_engine.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/vector_fill.h"
#include "shell/command_records.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace {

void FillUnderClick(WindowHandle window, LPARAM lParam) {
    Point p;
    if (!ImagePointInside(window, lParam, &p)) return;
    // A snapshot a fill, as Color Fill takes: an Esc or a return to collecting keeps the
    // earlier fills.
    TakeUndoSnapshot(1);
    Rect fill;
    if (MultiSingleFillAtPoint(p.x, p.y, &fill)) {
        RefreshImageRect(window, FillRectToImageRect(fill));
        return;
    }
    UndoFailedFill(fill);
}

} // namespace

// The snapshot comes last, so the new level holds the restored image. A left of -1 means no area
// was recorded, so there are no marks to clear.
void UndoFailedFill(const Rect& fillRect) {
    RestoreImageFromUndo();
    Rect r = FillRectToImageRect(fillRect);
    if (r.left != -1) ClearMaskFlagBits(r.left, r.top, r.right, r.bottom);
    TakeUndoSnapshot(1);
}

int MultiSingleFillAtPoint(int32_t x, int32_t y, Rect* fillRect) {
    if (g_WorkMode == kWorkModeVector) return FloodFillColourSetAtPointVector(x, y, fillRect);
    g_FillDiagonals = ColourFillDiagonalsOn();
    // Set before the early returns, so a caller given 1 can tell by -1 that nothing was filled.
    fillRect->left = -1;
    // Image rows are counted from the bottom: at a height of 100, y 0 is row 99 and y 99 is row 0.
    int32_t row = g_ImageHeight - 1 - y;
    const uint8_t* bits = g_ColourSetSourceBits;
    if (!g_ImageBits || !bits || g_ColourSetCount == 0) return 1;
    if (x < 0 || row < 0 || x >= g_ImageWidth || row >= g_ImageHeight) return 1;
    // The bounds test above must come first, since this reads the pixel.
    if (!TestSetBit(FillPixelValue(g_ImageBits, x, row), bits)) return 1;
    CursorHandle previous = ShowWaitCursor();
    // Each step needs the one before: the outline sets the rectangle that the hole trace and the
    // painting work in. A 0 skips the rest, and the click handler then undoes the fill.
    int done = TraceColourSetOutline(g_ImageBits, g_FramePlane, x, row, bits, fillRect) &&
               TraceColourSetHoles(g_ImageBits, g_FramePlane, *fillRect, bits) &&
               PaintFillSpans(g_ImageBits, g_FramePlane, *fillRect, g_UndoRowSpans);
    SetCursor(previous);
    return done;
}

LRESULT MultiSingleFillProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    int handled = 0;
    // The collector sees every message first, and one it handles never reaches the cases below.
    CollectColourSetMessage(window, message, wParam, lParam, &handled);
    if (handled) return 0;
    switch (message) {
    case UM_COMMAND_START:
        StartColourSetCollecting();
        SendToolState(1, 1);
        return 0;
    case UM_COLOUR_PICKED:
        if (g_ToolState == 1) SendMessage(g_ColourSetWindow, UM_COLOUR_PICKED, 1, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (g_ToolState == 3) FillUnderClick(window, lParam);
        return 0;
    case UM_COMMAND_END:
        EndColourSetCollecting();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}
