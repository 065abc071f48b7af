/*
 * Paints the background colour over image pixels, either along the dragged mouse or in one go
 * inside the frame, outside it or over the whole image. The one-go clears share an order: an undo
 * snapshot first, then each row saved before its pixels are overwritten, with ClearRows picking
 * pixels by runs of the frame plane. ClearProc drives the eraser and joins successive mouse
 * positions through g_EraserLastPoint. In vector work mode the one-go clears also clear objects,
 * and Finish then renders the object layer in place of a plain redraw.
 */
#include "frame/clear.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/shape_spans.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/object_transforms.h"
#include "layer/vector_render.h"
#include "shell/private_messages.h"
#include "tools/pen_segment.h"

#include "platform/cursor.h"
#include "platform/window.h"

#include <algorithm>

// Set once a press has taken its undo snapshot, so a move with the button held but no press seen
// here erases nothing.
int32_t g_EraserDown = 0;
Point g_EraserLastPoint = {0, 0};
SubCommandTable<3> ClearSubCommands;

namespace {

// The background colour with blue in the low byte, as the image stores it.
uint32_t BackgroundPixel() {
    // Swaps the outer bytes and keeps the middle one: 0x112233 becomes 0x332211.
    uint32_t c = g_BackgroundColour;
    return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
}

// The end of the run from i of plane bytes that are all non-zero (nonZero 1) or all zero,
// eight bytes a step through the long runs and gaps a frame's rows are made of.
int32_t PlaneRunEnd(const uint8_t* plane, int32_t i, int32_t n, int nonZero) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = FramePlaneWord(plane + i);
        // A high bit survives here just when some byte of w is zero. Borrows can mark further
        // bytes above a true zero, which does no harm as the test asks for a yes or no and not for
        // the position.
        bool noZeroByte = ((w - kOnes) & ~w & kHighs) == 0;
        if (nonZero ? !noZeroByte : w != 0) break;
    }
    // The word loop stops short of the first mixed word and this loop finds the exact end: for 19
    // non-zero bytes from i = 0, two words take i to 16 and three single steps to 19.
    while (i < n && (plane[i] != 0) == bool(nonZero))
        ++i;
    return i;
}

// Rows bottom - 1 up to top, columns left .. right - 1: each row saved for undo, then the pixels
// whose plane byte is non-zero (inside 1) or zero (inside 0) get the background.
void ClearRows(int32_t left, int32_t top, int32_t right, int32_t bottom, int inside) {
    uint32_t colour = BackgroundPixel();
    const int32_t width = right - left;
    for (int32_t y = bottom - 1; y >= top; --y) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right - 1, y);
        size_t at = ImagePixelIndex(left, y);
        const uint8_t* plane = g_FramePlane + at;
        uint8_t* pixels = g_ImageBits + at * kBytesPerPixel;
        // Plane bytes 0 0 1 1 0 with inside 1 give i = 2 and end = 4, so two pixels are filled;
        // the next search returns the width, 5, and the loop ends.
        for (int32_t i = PlaneRunEnd(plane, 0, width, !inside); i < width;) {
            int32_t end = PlaneRunEnd(plane, i, width, inside);
            FillPixels24(pixels + size_t(i) * kBytesPerPixel, size_t(end - i), colour);
            i = PlaneRunEnd(plane, end, width, !inside);
        }
    }
}

void FillRowsWithBackground(int32_t top, int32_t bottom) {
    uint32_t colour = BackgroundPixel();
    for (int32_t y = bottom - 1; y >= top; --y) {
        SaveUndoRowSpan(&g_UndoRowSpans[y], 0, g_ImageWidth - 1, y);
        FillPixels24(g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel, size_t(g_ImageWidth),
                     colour);
    }
}

Point ImagePoint(WindowHandle w, LPARAM lParam) {
    return WindowToImagePoint(w, PointX(lParam), PointY(lParam));
}

// Redraws and ends the command, as each sub-command does.
void Finish() {
    if (g_WorkMode == kWorkModeVector)
        RenderObjectsIntoLayer(0, 0, g_ImageWidth, g_ImageHeight, kObjectLayerSlot);
    else
        RedrawViewInPlace();
    SendToMain(UM_COMMAND_END, 0, 0);
}

} // namespace

// Needs g_ShapeSpans allocated and an undo snapshot taken, both of which ClearProc sees to on the
// press.
void EraseAlongSegment(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    uint8_t saved[3] = {g_CurrentColour[0], g_CurrentColour[1], g_CurrentColour[2]};
    uint32_t bg = BackgroundPixel();
    // The span fill paints with g_CurrentColour, so the background is lent to it and the saved
    // colour put back at the end; a return added in between would leave the drawing colour
    // changed.
    g_CurrentColour[0] = uint8_t(bg);
    g_CurrentColour[1] = uint8_t(bg >> 8);
    g_CurrentColour[2] = uint8_t(bg >> 16);
    ResetShapeSpans();
    Rect r;
    RasterisePenSegment(&r, g_ShapeSpans, x1, y1, x2, y2, 0, 0, g_ImageWidth - 1,
                        g_ImageHeight - 1);
    FillShapeSpansWithCurrentColour(window, r.left, r.top, r.right, r.bottom, g_ShapeSpans,
                                    g_UndoRowSpans);
    RefreshImageRect(window, r);
    std::copy(saved, saved + 3, g_CurrentColour);
}

void ClearMaskedRows(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ClearRows(left, top, right, bottom, 1);
}

void ClearInsideFrame() {
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(1);
    const Rect& f = g_FrameRect;
    // ClearRows does not clamp, so a frame reaching past the image is cut here: left -5 becomes 0,
    // and a right edge beyond the image becomes g_ImageWidth.
    ClearRows(std::max(f.left, 0), std::max(f.top, 0), std::min(f.right, g_ImageWidth),
              std::min(f.bottom, g_ImageHeight), 1);
    if (g_WorkMode == kWorkModeVector) ClearObjectsInsideFrame(g_FrameRect, kObjectLayerSlot);
    SetCursor(cursor);
}

void ClearOutsideFrame() {
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(1);
    // Pixels outside the frame can lie on any row, so the whole image is scanned and not just the
    // frame's rectangle.
    ClearRows(0, 0, g_ImageWidth, g_ImageHeight, 0);
    if (g_WorkMode == kWorkModeVector) ClearObjectsOutsideFrame(g_FrameRect, kObjectLayerSlot);
    SetCursor(cursor);
}

void ClearWholeDrawingArea() {
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(1);
    FillRowsWithBackground(0, g_ImageHeight);
    if (g_WorkMode == kWorkModeVector) ClearAllObjects(g_FrameRect, kObjectLayerSlot);
    SetCursor(cursor);
}

void ClrIFCmd() {
    // A left of -1 means there is no frame. Finish is not reached on this path, so the command is
    // ended here.
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    ClearInsideFrame();
    Finish();
}

void ClrOFCmd() {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        SendToMain(UM_COMMAND_END, 0, 0);
        return;
    }
    ClearOutsideFrame();
    Finish();
}

void ClrWDACmd() {
    ClearWholeDrawingArea();
    Finish();
}

LRESULT ClearProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UM_COMMAND_START:
        return 0;
    case WM_LBUTTONDOWN: {
        // The span buffers live for one stroke, never per mouse move.
        if (!g_ShapeSpans && !AllocShapeSpans()) return 0;
        g_EraserLastPoint = ImagePoint(window, lParam);
        // Taken once per press and before the first segment saves its rows, so the whole stroke is
        // undone in one step.
        TakeUndoSnapshot(1);
        // A segment of no length, so that a click without a drag still erases one pen mark.
        EraseAlongSegment(window, g_EraserLastPoint.x, g_EraserLastPoint.y, g_EraserLastPoint.x,
                          g_EraserLastPoint.y);
        g_EraserDown = 1;
        return 0;
    }
    case WM_MOUSEMOVE: {
        // The comparison is exact: a second button, or Shift or Ctrl held, changes wParam and
        // stops the erasing until the next press.
        if (wParam != MK_LBUTTON) {
            g_EraserDown = 0;
            return 0;
        }
        if (!g_EraserDown) return 0;
        Point p = ImagePoint(window, lParam);
        EraseAlongSegment(window, g_EraserLastPoint.x, g_EraserLastPoint.y, p.x, p.y);
        g_EraserLastPoint = p;
        return 0;
    }
    // The span buffers stay allocated here for the next press to reuse; UM_COMMAND_END frees them.
    case WM_LBUTTONUP:
        g_EraserDown = 0;
        return 0;
    case UM_COMMAND_END:
        for (int i = 1; i <= 3; ++i)
            ClearSubCommands[i].state = 0;
        g_EraserDown = 0;
        FreeShapeSpans();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Records are filled from index 1, which is why ClearProc resets the states of 1 to 3.
void FillClearSubCommands(CommandRecord* t) {
    SetCommandRecord(&t[1], 765, 309, "ClrIF", "ClrIF", kKindImmediate, 0, 0, 0,
                     HandlerAction(ClrIFCmd));
    SetCommandRecord(&t[2], 766, 310, "ClrOF", "ClrOF", kKindImmediate, 0, 0, 0,
                     HandlerAction(ClrOFCmd));
    SetCommandRecord(&t[3], 767, 311, "ClrWDA", "ClrWDA", kKindImmediate, 0, 0, 0,
                     HandlerAction(ClrWDACmd));
}
