// The knit composite of the floating image: colour, stitch and value written together.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/floating_image.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_planes.h"
#include "knit/knit_tension.h"
#include "knitedit/knit_undo.h"
#include "knits2/knits2_images.h"
#include "shell/view_toggles.h"

#include "platform/types.h"

#include <cstring>

namespace {

void AdoptReadTension() {
    std::memcpy(g_KnitGauge.name, g_ReadKnitTension.name, kTensionNameLength);
    // The name may fill the whole field without a terminator, so its length is counted within the
    // field's bounds.
    g_KnitGauge.nameLength = int32_t(strnlen(g_ReadKnitTension.name, kTensionNameLength));
    g_KnitGauge.stitchesPerInch = g_ReadKnitTension.stitchesPerInch;
    g_KnitGauge.rowsPerInch = g_ReadKnitTension.rowsPerInch;
}

bool IsTransparent(const uint8_t* bgr) {
    return g_TransparencyOn && bgr[0] == ColourBlue(g_TransparentColour) &&
           bgr[1] == ColourGreen(g_TransparentColour) && bgr[2] == ColourRed(g_TransparentColour);
}

// Read-plane row i from the top, or null when the read planes do not reach it.
const uint8_t* ReadPlaneRow(const uint8_t* plane, int32_t i, int32_t entryBytes) {
    if (!plane || i >= g_ReadKnitHeight) return nullptr;
    // The read planes are stored bottom-up without row padding: with a height of 10, row 0 from
    // the top is storage row 9.
    size_t row = size_t(g_ReadKnitHeight - 1 - i);
    return plane + row * size_t(g_ReadKnitWidth) * size_t(entryBytes);
}

// Writes one row of the floating image, row i, into image row y; right is inclusive. The span must
// already lie inside the image, because the plane indices are taken from it unchecked.
void CompositeKnitRow(int32_t left, int32_t right, int32_t y, int32_t i) {
    const uint8_t* colour = FloatRow(i);
    const uint8_t* shape = FloatShapeRow(i);
    const uint8_t* stitch = ReadPlaneRow(g_ReadKnitStitchPlane, i, 1);
    const uint8_t* value = ReadPlaneRow(g_ReadKnitValuePlane, i, 2);
    uint8_t* image = g_ImageBits + ImagePixelIndex(left, y) * 3;
    size_t at = KnitPlaneIndex(left, y);
    for (int32_t c = 0; c <= right - left; ++c, colour += 3, image += 3) {
        // A pixel outside the shape or of the transparent colour is skipped before the first
        // write, so its colour, stitch and value all stay as they were.
        if ((shape && !shape[c]) || IsTransparent(colour)) continue;
        std::memcpy(image, colour, 3);
        // Where the floating image is wider than the read pattern, the remaining pixels get stitch
        // 0 and value 0.
        bool known = c < g_ReadKnitWidth;
        g_KnitStitchPlane[at + size_t(c)] = stitch && known ? stitch[c] : 0;
        // A value takes two bytes: with at 100 and c 3, bytes 206 and 207 are filled from bytes 6
        // and 7 of the read row.
        g_KnitValuePlane[2 * (at + size_t(c))] = value && known ? value[2 * c] : 0;
        g_KnitValuePlane[2 * (at + size_t(c)) + 1] = value && known ? value[2 * c + 1] : 0;
    }
}

} // namespace

void KnitCompositeFloatingImage(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t withKnit) {
    // withKnit decides only whether the tension and stitch table are taken over; the rows below
    // copy stitches and values from the read planes in either case.
    if (!g_FloatBitmap.bits || !g_KnitStitchPlane) return;
    // A floating image without a read pattern brings no tension of its own.
    if (withKnit && g_ReadKnitStitchPlane) {
        AdoptReadTension();
        MoveReadStitchesToTable();
    }
    for (int32_t i = 0; i <= bottom - top; ++i) {
        int32_t y = top + i;
        // The undo spans must be saved before the row is composited, or they would hold the new
        // pixels.
        KnitSaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
        if (const uint8_t* shape = FloatShapeRow(i)) {
            SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], left, right, y);
            // The shape is copied whole, zeros included, so it replaces the frame mask across the
            // span instead of adding to it.
            std::memcpy(g_FramePlane + ImagePixelIndex(left, y), shape, size_t(right - left + 1));
        }
        CompositeKnitRow(left, right, y, i);
    }
    // The adopted tension may have changed every cell's proportions.
    if (g_WorkMode == kWorkModeKnitS2) {
        FreeKnitS2StitchImages();
        BuildKnitS2StitchImageCache();
    }
}
