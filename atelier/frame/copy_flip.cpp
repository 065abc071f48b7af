/*
 * Lifts the frame's pixels, writes up to three turned copies around it and frames the resulting
 * block as one undo step. The lift and write routines are parameters, so a caller can keep this
 * order of steps with its own pair.
 */
#include "frame/copy_flip.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "knitedit/knit_put_down.h"
#include "shell/private_messages.h"

#include "platform/cursor.h"

#include <algorithm>

void CopyFlipRightOverCmd() {
    if (g_FrameRect.left == -1) return;
    if (KnitWorkMode()) return KnitCopyFlipRightOver();
    BuildFlipRightOverBlock(PutDownFrameRows, WriteFloatingRows);
}

void BuildFlipRightOverBlock(void (*lift)(), FloatingRowWriter write) {
    CursorHandle cursor = ShowWaitCursor();
    const Rect f = g_FrameRect;
    // In an image 100 wide, a frame from 40 to 75 gives min(110, 100) = 100, so the right-hand
    // copy keeps 25 of its 35 columns. A frame touching the edge gets no copy there.
    int32_t right = std::min(f.left + 2 * (f.right - f.left), g_ImageWidth);
    int32_t bottom = std::min(f.top + 2 * (f.bottom - f.top), g_ImageHeight);
    TakeUndoSnapshot(3);
    lift();
    if (right > f.right) write(f.right - 1, f.top, {f.right, f.top, right, f.bottom}, 1, 0);
    if (bottom > f.bottom) write(f.left, f.bottom - 1, {f.left, f.bottom, f.right, bottom}, 0, 1);
    if (right > f.right && bottom > f.bottom)
        write(f.right - 1, f.bottom - 1, {f.right, f.bottom, right, bottom}, 1, 1);
    SetFrameRect(f.left, f.top, right, bottom);
    ClearFrameBorderMarks(f.left, f.top, right, bottom);
    MarkFrameBorder(f.left, f.top, right, bottom);
    SendToMain(UM_COMMAND_END, 0, 0);
    SetCursor(cursor);
}
