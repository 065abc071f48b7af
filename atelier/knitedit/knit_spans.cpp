/*
 * Paints the row spans of a shape into the knit image and takes them back from the undo copies.
 * Painting writes the colour plane and the stitch plane together, both found by one pixel index,
 * and leaves the value plane alone; restoring copies all three. A row's old content is saved just
 * before it is painted, when the caller passes undo spans.
 */
#include "knitedit/knit_spans.h"

#include "colour/colour_state.h"
#include "drawarea/image_buffers.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knitedit/knit_undo.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs the colour in the byte order KnitFillSpan unpacks: bytes 10, 20, 30 become 0x1E140A, with
// 10 in the low byte.
uint32_t PackedKnitColour() {
    return uint32_t(g_CurrentColour[0]) | uint32_t(g_CurrentColour[1]) << 8 |
           uint32_t(g_CurrentColour[2]) << 16;
}

void PaintShapeSpan(int32_t left, int32_t right, int32_t y, uint32_t colour,
                    RowSpanPair* undoSpans) {
    // Span ends are inclusive, so right below left means an empty span, while left equal to right
    // paints one pixel.
    if (right < left) return;
    // The save has to come before the fill, which overwrites the old colours and stitches.
    if (undoSpans) KnitSaveUndoRowSpan(&undoSpans[y], left, right, y);
    KnitFillSpan(g_ImageBits, g_KnitStitchPlane, left, right, y, colour);
}

} // namespace

uint8_t KnitDefaultStitch() {
    return uint8_t(g_KnitGauge.reverseJersey & 0xFF);
}

void KnitFillSpan(uint8_t* colourPlane, uint8_t* stitchPlane, int32_t left, int32_t right,
                  int32_t y, uint32_t colour) {
    // The clamp narrows left and right in place, so the index and count below come from the part
    // inside the image.
    if (!colourPlane || !stitchPlane || !ClampSpanToImage(&left, &right, y)) return;
    size_t at = ImagePixelIndex(left, y);
    size_t count = size_t(right - left + 1);
    uint8_t* p = colourPlane + at * kBytesPerPixel;
    for (size_t i = 0; i < count; ++i, p += kBytesPerPixel) {
        p[0] = uint8_t(colour);
        p[1] = uint8_t(colour >> 8);
        p[2] = uint8_t(colour >> 16);
    }
    std::memset(stitchPlane + at, KnitDefaultStitch(), count);
}

void KnitFillShapeSpansWithCurrentColour(WindowHandle, int32_t, int32_t top, int32_t,
                                         int32_t bottom, const RowSpanPair* spans,
                                         RowSpanPair* undoSpans) {
    if (!spans) return;
    uint32_t colour = PackedKnitColour();
    // Spans are indexed by image row, not from top, so this cut also keeps spans[y] and
    // undoSpans[y] within the image's rows; bottom is exclusive.
    top = std::max(top, 0);
    bottom = std::min(bottom, g_ImageHeight);
    for (int32_t y = top; y < bottom; ++y) {
        PaintShapeSpan(spans[y].left1, spans[y].right1, y, colour, undoSpans);
        PaintShapeSpan(spans[y].left2, spans[y].right2, y, colour, undoSpans);
    }
}

void KnitRestoreShapeSpansFromUndo(WindowHandle, int32_t, int32_t top, int32_t, int32_t bottom,
                                   const RowSpanPair* spans) {
    if (!spans || !g_UndoBits || !g_KnitStitchPlaneUndo || !g_KnitValuePlaneUndo) return;
    top = std::max(top, 0);
    bottom = std::min(bottom, g_ImageHeight);
    for (int32_t y = top; y < bottom; ++y) {
        const RowSpanPair& e = spans[y];
        KnitRestoreSpanFromUndo(g_ImageBits, g_UndoBits, g_KnitStitchPlane, g_KnitStitchPlaneUndo,
                                g_KnitValuePlane, g_KnitValuePlaneUndo, e.left1, e.right1, y);
        KnitRestoreSpanFromUndo(g_ImageBits, g_UndoBits, g_KnitStitchPlane, g_KnitStitchPlaneUndo,
                                g_KnitValuePlane, g_KnitValuePlaneUndo, e.left2, e.right2, y);
    }
}

void ReverseJerseyProc() {
    // Only the gauge changes: pixels already painted keep their stitch index, and later fills
    // write the new one.
    g_KnitGauge.reverseJersey = g_KnitGauge.reverseJersey == 0 ? 1 : 0;
}
