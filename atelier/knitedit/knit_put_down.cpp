/*
 * Lays the framed knit pixels down at a new place, turned as asked, and makes that place the new
 * frame. The eight public put-downs differ only in three flags passed to one routine, which opens
 * an undo level, lifts the frame into the undo copies, writes the target from those copies and
 * then moves the frame rectangle. Lifting has to come first, because the writer takes its source
 * pixels and mask bytes from the undo copies alone. The lift and the writer are also handed as
 * callbacks to the builder of the flipped block.
 */
#include "knitedit/knit_put_down.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/copy_flip.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "frame/put_down.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_undo.h"

#include "platform/cursor.h"

#include <cstring>

namespace {

constexpr size_t kValueBytes = 2;

// Image and undo planes are both required, since the lift fills one set from the other and the
// writer goes the opposite way.
int KnitPutDownReady() {
    return g_ImageBits && g_UndoBits && g_FramePlane && g_UndoFramePlane && g_KnitStitchPlane &&
           g_KnitStitchPlaneUndo && g_KnitValuePlane && g_KnitValuePlaneUndo;
}

// right is inclusive here, so callers holding an exclusive edge pass it less one.
void SaveRowForUndo(int32_t left, int32_t right, int32_t y) {
    KnitSaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
    SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], left, right, y);
}

void ClearToBackgroundJersey(size_t at, int32_t w) {
    uint32_t bg = g_BackgroundColour;
    // Pixels are stored blue, green, red, with red in the colour's low byte: 0x112233 becomes the
    // bytes 11, 22, 33.
    const uint8_t bgr[3] = {uint8_t(bg >> 16), uint8_t(bg >> 8), uint8_t(bg)};
    for (int32_t i = 0; i < w; ++i) {
        if (!(g_FramePlane[at + size_t(i)] & kFrameInside)) continue;
        std::memcpy(g_ImageBits + (at + size_t(i)) * kBytesPerPixel, bgr, 3);
        g_KnitStitchPlane[at + size_t(i)] = 0;
    }
}

void LiftKnitFrame(int clearToBackground) {
    const Rect& f = g_FrameRect;
    int32_t w = f.right - f.left;
    BeforeUndoFramePlaneWrite();
    for (int32_t y = f.bottom - 1; y >= f.top; --y) {
        SaveRowForUndo(f.left, f.right - 1, y);
        size_t at = ImagePixelIndex(f.left, y);
        // The spans saved only columns new to this level; the frame's own area is copied whole,
        // so that the source keeps every plane bit it had.
        KnitCopyPlaneRect(
            g_ImageBits + at * kBytesPerPixel, g_UndoBits + at * kBytesPerPixel,
            g_KnitStitchPlane + at, g_KnitStitchPlaneUndo + at, g_KnitValuePlane + at * kValueBytes,
            g_KnitValuePlaneUndo + at * kValueBytes, w, 1, g_ImageWidth, g_ImageWidth);
        std::memcpy(g_UndoFramePlane + at, g_FramePlane + at, size_t(w));
        // Clearing must precede the loop below, which wipes the inside bits that it tests.
        if (clearToBackground) ClearToBackgroundJersey(at, w);
        for (int32_t i = 0; i < w; ++i)
            if (g_FramePlane[at + size_t(i)] & kFrameInside) g_FramePlane[at + size_t(i)] = 0;
    }
}

void KnitPutDown(const Rect& inclusive, int move, int mirrored, int upsideDown) {
    if (!KnitPutDownReady() || g_FrameRect.left == -1) return;
    CursorHandle cursor = ShowWaitCursor();
    TakeUndoSnapshot(3);
    LiftKnitFrame(move);
    const Rect& f = g_FrameRect;
    // Inclusive sides become exclusive ones: columns 10 to 14 turn into 10 and 15, a width of 5.
    Rect t = {inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1};
    // A turned copy starts at the opposite edge: for a frame with left 20 and right 25, the
    // mirrored walk begins at column 24.
    KnitWriteFloatingRows(mirrored ? f.right - 1 : f.left, upsideDown ? f.bottom - 1 : f.top, t,
                          mirrored, upsideDown);
    // Left until last because f refers to the global frame rectangle, which the lines above still
    // need as the source.
    SetFrameRect(t.left, t.top, t.right, t.bottom);
    SetCursor(cursor);
}

} // namespace

void KnitCopyPlaneRect(const uint8_t* colourSource, uint8_t* colour, const uint8_t* stitchSource,
                       uint8_t* stitch, const uint8_t* valueSource, uint8_t* value, int32_t columns,
                       int32_t rows, int32_t sourceStride, int32_t destinationStride) {
    // A negative count would turn into a huge size_t below; a negative row count merely skips the
    // loop.
    if (columns <= 0) return;
    size_t n = size_t(columns);
    for (int32_t r = 0; r < rows; ++r) {
        size_t from = size_t(r) * size_t(sourceStride), to = size_t(r) * size_t(destinationStride);
        std::memcpy(colour + to * kBytesPerPixel, colourSource + from * kBytesPerPixel,
                    n * kBytesPerPixel);
        std::memcpy(stitch + to, stitchSource + from, n);
        std::memcpy(value + to * kValueBytes, valueSource + from * kValueBytes, n * kValueBytes);
    }
}

void KnitSaveFrameSourceRows() {
    if (KnitPutDownReady() && g_FrameRect.left != -1) LiftKnitFrame(0);
}

void KnitClearMoveSourceRows() {
    if (KnitPutDownReady() && g_FrameRect.left != -1) LiftKnitFrame(1);
}

void KnitWriteFloatingRows(int32_t srcX, int32_t srcY, const Rect& target, int mirrored,
                           int upsideDown) {
    int32_t n = target.right - target.left;
    if (n <= 0 || !KnitPutDownReady()) return;
    FloatingRule rule = CurrentFloatingRule(mirrored);
    for (int32_t y = target.bottom - 1; y >= target.top; --y) {
        int32_t j = y - target.top;
        // With srcY 9, the target's third row (j = 2) reads source row 11, or row 7 when upside
        // down.
        int32_t sy = upsideDown ? srcY - j : srcY + j;
        // Only columns not yet saved in this level are copied, so where the target overlaps the
        // frame the lifted pixels survive in the undo copies.
        SaveRowForUndo(target.left, target.right - 1, y);
        size_t at = ImagePixelIndex(target.left, y), from = ImagePixelIndex(srcX, sy);
        const uint8_t* s = g_UndoBits + from * kBytesPerPixel;
        const uint8_t* sm = g_UndoFramePlane + from;
        for (int32_t i = 0; i < n; ++i) {
            if (!FloatsAt(s, sm, i, rule)) continue;
            // Signed arithmetic lets the step run backwards: from 100 with step -1, i = 3 reads
            // index 97.
            size_t t = at + size_t(i), f = size_t(int64_t(from) + int64_t(i) * rule.step);
            std::memcpy(g_ImageBits + t * kBytesPerPixel, g_UndoBits + f * kBytesPerPixel, 3);
            g_KnitStitchPlane[t] = g_KnitStitchPlaneUndo[f];
            std::memcpy(g_KnitValuePlane + t * kValueBytes, g_KnitValuePlaneUndo + f * kValueBytes,
                        kValueBytes);
        }
        // The mask comes from the undo copy because the lift has already zeroed the frame's inside
        // bytes in the live plane.
        WritePlaneRow(g_FramePlane + at, sm, n, mirrored, upsideDown);
    }
}

void KnitPutDownCopy(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    KnitPutDown({left, top, right, bottom}, 0, 0, 0);
}
void KnitPutDownCopyMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    KnitPutDown({left, top, right, bottom}, 0, 1, 0);
}
void KnitPutDownCopyUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    KnitPutDown({left, top, right, bottom}, 0, 0, 1);
}
void KnitPutDownCopyUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    KnitPutDown({left, top, right, bottom}, 0, 1, 1);
}
// The source is cleared before the target is written, so in an overlap the floating pixels land on
// top of the background.
void KnitPutDownMove(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    KnitPutDown({left, top, right, bottom}, 1, 0, 0);
}
void KnitPutDownMoveMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    KnitPutDown({left, top, right, bottom}, 1, 1, 0);
}
void KnitPutDownMoveUpsideDown(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    KnitPutDown({left, top, right, bottom}, 1, 0, 1);
}
// Both flips together start at the frame's bottom-right pixel, giving a half turn.
void KnitPutDownMoveUpsideDownMirrored(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    KnitPutDown({left, top, right, bottom}, 1, 1, 1);
}

void KnitCopyFlipRightOver() {
    if (!KnitPutDownReady() || g_FrameRect.left == -1) return;
    // The lift passed here leaves colours and stitches in place, so the original remains part of
    // the block.
    BuildFlipRightOverBlock(KnitSaveFrameSourceRows, KnitWriteFloatingRows);
}
