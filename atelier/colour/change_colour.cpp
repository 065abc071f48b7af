/*
 * Writes a new colour over matching pixels in the frame, over marked pixels, or over matches in
 * the whole image. Each routine saves a row to the undo spans before writing to it. The two frame
 * routines read their colours from the globals, so the caller sets these first, and in vector mode
 * they also recolour the objects and render the layer again. The whole-image routine takes its own
 * undo snapshot and asks the main window to redraw, while the frame routines leave the redraw to
 * the caller.
 */
#include "colour/change_colour.h"

#include "colour/colour_precision.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "fill/colour_set.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/object_colours.h"
#include "layer/vector_render.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"

#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/window.h"

#include <algorithm>

uint32_t g_ChangeFromColour = uint32_t(-1);
uint32_t g_ChangeToColour = uint32_t(-1);
uint32_t g_ChangeTargetColour = uint32_t(-1);

namespace {

// The frame is cut to the image: a left of -5 becomes 0, and a right of 700 in an image 640 wide
// becomes 640. Right and bottom are exclusive.
Rect FrameRectInImage() {
    const Rect& f = g_FrameRect;
    return {std::max(f.left, 0), std::max(f.top, 0), std::min(f.right, g_ImageWidth),
            std::min(f.bottom, g_ImageHeight)};
}

} // namespace

void ReplaceColourInFrame(RowSpanPair* spans) {
    CursorHandle cursor = ShowWaitCursor();
    PixelBytes from = ToPixelBytes(g_ChangeFromColour), to = ToPixelBytes(g_ChangeToColour);
    Rect f = FrameRectInImage();
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        SaveUndoRowSpan(&spans[y], f.left, f.right - 1, y);
        // The plane holds one byte per pixel and the image kBytesPerPixel, so the same index is
        // scaled only for the image.
        const uint8_t* plane = g_FramePlane + ImagePixelIndex(f.left, y);
        uint8_t* p = g_ImageBits + ImagePixelIndex(f.left, y) * kBytesPerPixel;
        for (int32_t x = f.left; x < f.right; ++x, ++plane, p += kBytesPerPixel)
            if ((*plane & kFrameInside) && PixelIs(p, from)) PutPixel(p, to);
    }
    if (g_WorkMode == kWorkModeVector) {
        // The objects take the new colour before the layer is rendered from them, else the
        // rendering would use the old one.
        ReplaceObjectColour(g_FrameRect, g_ChangeFromColour, g_ChangeToColour, kObjectLayerSlot);
        RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
    }
    SetCursor(cursor);
}

void ReplaceMarkedPixels(RowSpanPair* spans) {
    // With no collected colour nothing is touched, not even the undo rows.
    if (g_ColourSetCount < 1) return;
    CursorHandle cursor = ShowWaitCursor();
    PixelBytes to = ToPixelBytes(g_ChangeTargetColour);
    Rect f = FrameRectInImage();
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        SaveUndoRowSpan(&spans[y], f.left, f.right - 1, y);
        const uint8_t* plane = g_FramePlane + ImagePixelIndex(f.left, y);
        uint8_t* p = g_ImageBits + ImagePixelIndex(f.left, y) * kBytesPerPixel;
        for (int32_t x = f.left; x < f.right; ++x, ++plane, p += kBytesPerPixel)
            if (*plane & kColourGroupMark) PutPixel(p, to);
    }
    if (g_WorkMode == kWorkModeVector) {
        ReplaceObjectColourSet(g_FrameRect, g_ColourSetCount, g_ColourSetList, g_ChangeTargetColour,
                               kObjectLayerSlot);
        RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
    }
    SetCursor(cursor);
}

void ReplaceColourInImage(uint32_t fromColour, uint32_t toColour) {
    if (fromColour == toColour || !g_ImageBits) return;
    PixelBytes from = ToPixelBytes(fromColour), to = ToPixelBytes(toColour);
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(1);
    for (int32_t y = g_ImageHeight - 1; y >= 0; --y) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], 0, g_ImageWidth - 1, y);
        uint8_t* p = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
        uint8_t* end = p + size_t(g_ImageWidth) * kBytesPerPixel;
        for (; p < end; p += kBytesPerPixel)
            if (PixelIs(p, from)) PutPixel(p, to);
    }
    SetCursor(cursor);
    if (g_hMainWindow)
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2,
                    MakeLParam(g_VisibleRect.left, g_VisibleRect.top));
}
