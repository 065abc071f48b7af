/*
 * Turns a finished Resize target into pixels. CommitResize cuts the target to the image, hands
 * knit work to its own routine, and otherwise has WriteResizedRows fill the rows from the undo
 * buffer, which must hold the source before the first write. Vector objects are resized next,
 * while g_FrameRect still describes the source, and then the frame moves to the target and the
 * view is redrawn.
 */
#include "transform/resize_commit.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knitedit/knit_transform.h"
#include "layer/object_transforms.h"
#include "layer/vector_render.h"
#include "transform/resize_rows.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>

namespace {

// The frame's rows go into the undo copy first: the writes read them from there, so a target
// overlapping the frame never reads what it has already changed.
void CopyFrameRowsToUndo() {
    const Rect& f = g_FrameRect;
    int32_t left = std::max(f.left, 0), right = std::min(f.right, g_ImageWidth);
    int32_t top = std::max(f.top, 0), bottom = std::min(f.bottom, g_ImageHeight);
    if (right <= left) return;
    size_t bytes = size_t(right - left) * kBytesPerPixel;
    for (int32_t y = top; y < bottom; ++y) {
        size_t at = ImagePixelIndex(left, y) * kBytesPerPixel;
        std::memcpy(g_UndoBits + at, g_ImageBits + at, bytes);
    }
}

// A target wholly outside the image comes back with right < left or bottom < top, which
// CommitResize tests for before it touches anything.
Rect ClipToImage(const Rect& t) {
    return {std::max(t.left, 0), std::max(t.top, 0), std::min(t.right, g_ImageWidth - 1),
            std::min(t.bottom, g_ImageHeight - 1)};
}

} // namespace

void WriteResizedRows(const uint8_t* source, uint8_t* image, const uint8_t* sourcePlane,
                      int32_t width, int32_t height, int32_t rowLength, Rect clipped, int32_t left,
                      int32_t bottom) {
    // The column tables must exist before ResizeRow runs; if they cannot be built, no row is saved
    // or written.
    if (!PrepareResizeColumns(clipped.left, clipped.right)) return;
    size_t stride = size_t(rowLength) * kBytesPerPixel;
    for (int32_t k = 0; k < height; ++k) {
        // image starts at the bottom row and moves forward one stride per step while y falls by
        // one, so both name the same row.
        int32_t y = bottom - k;
        SaveUndoRowSpan(&g_UndoRowSpans[y], clipped.left, clipped.right, y);
        ResizeRow({source, sourcePlane}, left, y, width, image + size_t(k) * stride, nullptr);
    }
}

void CommitResize(Rect target, int dragSides) {
    Rect c = ClipToImage(target);
    if (c.right < c.left || c.bottom < c.top) return;
    if (KnitWorkMode()) {
        KnitCommitResize(c.left, c.top, c.right, c.bottom, dragSides);
        if (g_hDrawArea) RefreshImageRect(g_hDrawArea, g_VisibleRect);
        return;
    }
    CursorHandle cursor = ShowWaitCursor();
    const uint8_t* plane = g_UndoFramePlane;
    // A typed or clicked resize takes its own snapshot here; a side drag must not, because its
    // source already lies in the undo buffer and its plane in g_UndoFramePlane.
    if (!dragSides) {
        TakeUndoSnapshot(3);
        CopyFrameRowsToUndo();
        plane = g_FramePlane;
    }
    uint8_t* image = g_ImageBits + ImagePixelIndex(c.left, c.bottom) * kBytesPerPixel;
    WriteResizedRows(g_UndoBits, image, plane, c.right - c.left + 1, c.bottom - c.top + 1,
                     g_ImageWidth, c, c.left, c.bottom);
    if (g_WorkMode == kWorkModeVector) ResizeObjects(g_FrameRect, c, kObjectLayerSlot);
    const Rect& f = g_FrameRect;
    // f refers to g_FrameRect itself, so the old marks must go before the frame is replaced.
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    if (dragSides) {
        // The target's edges are inclusive, the frame's right and bottom exclusive: columns 10..19
        // give a frame from 10 to 20.
        g_FrameRect = {c.left, c.top, c.right + 1, c.bottom + 1};
    } else {
        SetFrameRect(c.left, c.top, c.right + 1, c.bottom + 1);
    }
    MarkFrameBorder(c.left, c.top, c.right + 1, c.bottom + 1);
    if (g_WorkMode == kWorkModeVector)
        RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
    else if (g_hDrawArea)
        RefreshImageRect(g_hDrawArea, g_VisibleRect);
    SetCursor(cursor);
}
