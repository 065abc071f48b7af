/*
 * Moves the pixels of the registered tile around within it so that a clicked point comes to its
 * middle. A click goes from ShiftOriginProc to ShiftOriginToPoint, which turns the point into a
 * distance, and on to MoveTileContent, which saves the rows and copies the wrapped parts from the
 * undo buffer to the image. The neighbour table is shared state and must be built for the same
 * tile before the move. The remaining functions serve a strip of toggles and buttons and pass
 * their work to the shared repeat and split code.
 */
#include "repeat/shift_origin.h"

#include "repeat/repeat_management.h"
#include "repeat/repeat_neighbours.h"
#include "repeat/repeat_state.h"
#include "repeat/repeat_view.h"
#include "repeat/split_reform.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_put_down.h"
#include "shell/private_messages.h"
#include "tools/tool_protocol.h"

#include "platform/window.h"

#include <cstring>

SubCommandTable<4> ShiftOriginSubCommands;
// The percent last put in the strip's box; split_panel.cpp updates it from the registered percents
// or from typed text.
double g_ShiftOriginShownPercent = 50.0;
int32_t g_ShiftOriginDropShiftValue = 0;

// The right edge is exclusive here, while a row span ends on its last column. A rectangle without
// height saves nothing.
void SaveRectRowsForUndo(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = bottom - 1; y >= top; --y)
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right - 1, y);
}

void CopyRectFromUndo(Rect source, Rect target) {
    // The knit modes move the stitch and value planes with the colours, so that they never part.
    if (KnitWorkMode()) {
        int32_t rows = source.bottom - source.top;
        // Both indices point at the bottom row, the lowest in memory, and the target takes its
        // height from the source. The value plane holds two elements per pixel, hence the doubled
        // offsets below.
        size_t from = ImagePixelIndex(source.left, source.bottom - 1);
        size_t to = ImagePixelIndex(target.left, target.top + rows - 1);
        return KnitCopyPlaneRect(g_UndoBits + from * kBytesPerPixel,
                                 g_ImageBits + to * kBytesPerPixel, g_KnitStitchPlaneUndo + from,
                                 g_KnitStitchPlane + to, g_KnitValuePlaneUndo + from * 2,
                                 g_KnitValuePlane + to * 2, source.right - source.left, rows,
                                 g_ImageWidth, g_ImageWidth);
    }
    size_t bytes = size_t(source.right - source.left) * kBytesPerPixel;
    // Reading from the undo buffer and writing to the image lets source and target overlap without
    // a row being overwritten before it is read.
    for (int32_t k = source.bottom - source.top - 1; k >= 0; --k) {
        size_t from = ImagePixelIndex(source.left, source.top + k) * kBytesPerPixel;
        size_t to = ImagePixelIndex(target.left, target.top + k) * kBytesPerPixel;
        std::memcpy(g_ImageBits + to, g_UndoBits + from, bytes);
    }
}

void MoveTileContent(Rect tile, int32_t dx, int32_t dy) {
    TakeUndoSnapshot(1);
    // Must come before the loop, whose copies take their pixels from the undo buffer.
    SaveRectRowsForUndo(tile.left, tile.top, tile.right, tile.bottom);
    for (int i = 0; i < kRepeatNeighbourCount; ++i) {
        // Both rectangles are set afresh for each neighbour because ClipToNeighbour cuts them down
        // in place. In a plain repeat with tile columns 0 to 99 and dx = 30, column 80 would land
        // on 110 and comes back at 10.
        Rect source = tile;
        Rect target = {tile.left + dx, tile.top + dy, tile.right + dx, tile.bottom + dy};
        if (ClipToNeighbour(&source, &target, i)) CopyRectFromUndo(source, target);
    }
}

void ShiftOriginToPoint(int32_t x, int32_t y) {
    const Rect& t = g_RepeatPosition;
    // The edges are exclusive, hence the - 1. For columns 0 to 99 the middle is 49, so a click on
    // 80 gives dx = -31.
    MoveTileContent(t, (t.left + t.right - 1) / 2 - x, (t.top + t.bottom - 1) / 2 - y);
}

LRESULT ShiftOriginProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        BuildRegisteredNeighbours();
        g_RepeatPositionDisplayOn = 1;
        RedrawViewInPlace();
        SendToolState(1, 1);
        return 0;
    case WM_LBUTTONDOWN: {
        if (g_ToolState != 1) return 0;
        Point p = MouseImagePoint(window, lParam);
        const Rect& t = g_RepeatPosition;
        // Clicks beside the tile are ignored; the right and bottom edges already count as outside.
        if (p.x < t.left || p.x >= t.right || p.y < t.top || p.y >= t.bottom) return 0;
        // A change of the repeat only renews the view window below, so the table is rebuilt before
        // each move.
        BuildRegisteredNeighbours();
        ShiftOriginToPoint(p.x, p.y);
        RedrawViewInPlace();
        return 0;
    }
    case UM_COMMAND_END:
        return RepeatManagementProc(window, message, wParam, lParam);
    case UM_REPEAT_CHANGED:
        ShowRepeatedViewWindow(g_hDrawArea, 1);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Its own record is passed first and the other toggle second; the drop command swaps them.
void ShiftOriginHorizontalShiftCmd() {
    ToggleRepeatKind(ShiftOriginSubCommands, kOriginShift, kOriginDrop, REPEAT_KIND_SHIFT);
}

void ShiftOriginHalfDropCmd() {
    ToggleRepeatKind(ShiftOriginSubCommands, kOriginDrop, kOriginShift, REPEAT_KIND_DROP);
}

void ShiftOriginLastFrameCmd() {
    ShiftOriginSubCommands[kOriginLastFrame].state = 0;
    FrameLastSplit();
}

void ShiftOriginRegisterCmd() {
    ShiftOriginSubCommands[kOriginRegister].state = 0;
    RegisterSplitFrame();
}

// Record 0 starts the tool itself and the others call plain handlers. Their places must match the
// kOrigin constants, by which the panel looks up the toggles.
void FillShiftOriginSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[0], 810, 660, "ShiftOrigin", "ShiftOrigin", kKindImmediate, 0, 0, 0,
                     ToolAction(ShiftOriginProc));
    SetCommandRecord(&t[kOriginShift], 779, 0, "HorizontalShift", "HorizontalShift",
                     kKindSelfToggling, 0, 0, 0, HandlerAction(ShiftOriginHorizontalShiftCmd));
    SetCommandRecord(&t[kOriginDrop], 780, 0, "HalfDrop", "HalfDrop", kKindSelfToggling, 0, 0, 0,
                     HandlerAction(ShiftOriginHalfDropCmd));
    SetCommandRecord(&t[kOriginLastFrame], 764, 0, "LastSplitFrame", "LastSplitFrame",
                     kKindImmediate, 0, 0, 0, HandlerAction(ShiftOriginLastFrameCmd));
    SetCommandRecord(&t[kOriginRegister], 1099, 651, "RegisterRepeat", "RegisterRepeat",
                     kKindImmediate, 0, 0, 0, HandlerAction(ShiftOriginRegisterCmd));
}
