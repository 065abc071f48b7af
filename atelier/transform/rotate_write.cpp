/*
 * Writes the turned copy of the framed content into the image and makes the outline of what landed
 * the new frame. PlaceRotatedImage leaves knit mode to its own commit; otherwise it copies the
 * frame's pixels into the undo buffer, clears the old border marks and runs WriteAndTrace. That
 * renders row by row from the undo copies, so a target row may overlap its own source, then traces
 * the marked pixels. g_FrameRect has to describe the old frame until the trace has succeeded.
 */
#include "transform/rotate_write.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knitedit/knit_transform.h"
#include "layer/object_transforms.h"
#include "shell/view_toggles.h"
#include "transform/rotate_geometry.h"
#include "transform/rotate_preview.h"
#include "transform/trace_marked_region.h"

#include "platform/cursor.h"

#include <cstring>

namespace {

// The frame's pixels into the undo copy, where the write reads them; rows it overwrites are
// saved again span by span, so Undo restores exactly what changed.
void CopyFrameIntoUndoBits() {
    const Rect& f = g_FrameRect;
    size_t bytes = size_t(f.right - f.left) * kBytesPerPixel;
    for (int32_t y = f.top; y < f.bottom; ++y) {
        size_t at = ImagePixelIndex(f.left, y) * kBytesPerPixel;
        std::memcpy(g_UndoBits + at, g_ImageBits + at, bytes);
    }
}

void WriteRotatedRow(const uint8_t* sourcePixels, const uint8_t* sourcePlane, const Rect& placed,
                     int32_t y, Point* seed) {
    const Rect& f = g_FrameRect;
    const Point c = g_RotationParams.placingCentre;
    Colour t = g_TransparentColour;
    const uint8_t key[3] = {ColourBlue(t), ColourGreen(t), ColourRed(t)};
    const int transparencyOn = g_TransparencyOn;
    size_t target = ImagePixelIndex(placed.left, y);
    RotatedRowWalk walk(c, placed.left, y);
    for (int32_t x = placed.left; x <= placed.right; ++x, ++target) {
        Point s = walk.Next();
        // The unsigned cast folds both limits into one compare: with left 10 and right 20, a
        // source x of 9 gives -1, which wraps to 4294967295, is not below 10 and is skipped.
        if (uint32_t(s.x - f.left) >= uint32_t(f.right - f.left) ||
            uint32_t(s.y - f.top) >= uint32_t(f.bottom - f.top))
            continue;
        size_t source = ImagePixelIndex(s.x, s.y);
        if (!(sourcePlane[source] & kFrameInside)) continue;
        const uint8_t* p = sourcePixels + source * kBytesPerPixel;
        // A source pixel of the transparent colour leaves the image as it is, but it still gets
        // the plane byte below and so belongs to the new frame.
        if (!transparencyOn || p[0] != key[0] || p[1] != key[1] || p[2] != key[2])
            std::memcpy(g_ImageBits + target * kBytesPerPixel, p, kBytesPerPixel);
        g_FramePlane[target] = kFrameInside;
        *seed = {x, y};
    }
}

int WriteAndTrace(const Rect& placed) {
    Point seed;
    if (!RenderRotatedImage(g_UndoBits, g_UndoFramePlane, placed, &seed)) return kRotateStopped;
    if (seed.x == -1) return kRotateNothingPlaced;
    Rect out;
    // placed is inclusive, hence the + 1. The trace visits a pixel at most once for each of its
    // four sides, so a 3 x 2 rectangle has area 6 and a bound of 28 steps.
    int64_t area = int64_t(placed.right - placed.left + 1) * (placed.bottom - placed.top + 1);
    if (!TraceMarkedRegion(g_FramePlane, g_FramePlane, kFrameInside, kFrameEdgeMarks, seed.x,
                           g_ImageHeight - 1 - seed.y, 4 * area + 4, &out))
        return kRotateStopped;
    // Only a placed rotation carries the objects: the others are taken back.
    if (g_WorkMode == kWorkModeVector) {
        const RotationParams& rp = g_RotationParams;
        RotateObjects(g_FrameRect, rp.sin, rp.cos, rp.sourceCentre, rp.placingCentre,
                      kObjectLayerSlot);
    }
    // The trace counts rows from the image's bottom and its rectangle is inclusive: in an image
    // 100 high, rows 10 to 19 become top 80 and bottom 90, exclusive. This comes after
    // RotateObjects, which is given the old frame.
    SetFrameRect(out.left, g_ImageHeight - 1 - out.bottom, out.right + 1, g_ImageHeight - out.top);
    return kRotatePlaced;
}

} // namespace

int RenderRotatedImage(const uint8_t* sourcePixels, const uint8_t* sourcePlane, Rect placed,
                       Point* seed) {
    *seed = {-1, -1};
    FillPoll poll;
    poll.countdown = 1; // an Esc already queued stops the write before its first row
    int32_t width = placed.right - placed.left + 1;
    for (int32_t y = placed.bottom; y >= placed.top; --y) {
        if (FillEscPressed(&poll, width)) return 0;
        SaveUndoRowSpan(&g_UndoRowSpans[y], placed.left, placed.right, y);
        SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], placed.left, placed.right, y);
        WriteRotatedRow(sourcePixels, sourcePlane, placed, y, seed);
    }
    return 1;
}

int PlaceRotatedImage(Rect placed) {
    // The previews' kept copy was turned from the pixels and frame this changes.
    ForgetRotatePreviewCopy();
    if (KnitWorkMode()) return KnitCommitRotate(placed);
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    CopyFrameIntoUndoBits();
    const Rect f = g_FrameRect;
    ClearFrameBorderMarks(f.left, f.top, f.right, f.bottom);
    int result = WriteAndTrace(placed);
    SetCursor(cursor);
    return result;
}
