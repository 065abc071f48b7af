/*
 * Holds Pattern Fill's stitches and values in the read-pattern planes, and picks the pixels that
 * the rotated previews show. MakeKnitPatternPlanes has to come first, replacing the read pattern
 * held before; SampleKnitPatternPixel then fills it pixel by pixel, and KnitFillPatternPlanes
 * hands it to the painter. The two rotate rules share TurnedRule and differ only in the function
 * that finds a pixel's source.
 */
#include "knitedit/knit_pattern_fill.h"

#include "fill/rotate_fill_geometry.h"
#include "frame/frame_state.h"
#include "knit/knit_pattern_file.h"
#include "shell/alloc.h"

void MakeKnitPatternPlanes(int32_t width, int32_t height) {
    FreeReadKnitPattern();
    size_t n = size_t(width) * size_t(height);
    g_ReadKnitStitchPlane = static_cast<uint8_t*>(AllocOrWarn(n, 1));
    g_ReadKnitValuePlane = static_cast<uint8_t*>(AllocOrWarn(2 * n, 1));
    g_ReadKnitWidth = width;
    g_ReadKnitHeight = height;
}

void SampleKnitPatternPixel(size_t d, size_t s) {
    // Without a stitch plane the sample is dropped.
    if (!g_ReadKnitStitchPlane) return;
    g_ReadKnitStitchPlane[d] = g_KnitStitchPlane[s];
    std::memcpy(g_ReadKnitValuePlane + 2 * d, g_KnitValuePlane + 2 * s, 2);
}

KnitPatternPlanes KnitFillPatternPlanes() {
    return {g_ReadKnitStitchPlane, g_ReadKnitValuePlane};
}

namespace {

template <int (*SourcePoint)(int32_t, int32_t)>
void TurnedRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    size_t own = ImagePixelIndex(left, y);
    for (int32_t i = 0; i < count; ++i) {
        size_t shown = own + size_t(i);
        if (SourcePoint(left + i, y)) {
            // SourcePoint leaves its result in shared state, so it is read here before the next
            // call overwrites it. A source outside the frame's shape, or a transparent one, leaves
            // the pixel showing itself.
            Point s = g_RotateFillParams.lastSource;
            size_t at = ImagePixelIndex(s.x, s.y);
            if ((g_FramePlane[at] & kFrameInside) &&
                !KnitSkipsTransparent(g_ImageBits + at * kBytesPerPixel))
                shown = at;
        }
        out[i] = KnitImagePixel(shown);
    }
}

} // namespace

void KnitRotateFillRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    TurnedRule<RotateFillSourcePoint>(left, y, count, out);
}

void KnitRotateFillPlacedRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    TurnedRule<RotateFillSourcePointPlaced>(left, y, count, out);
}
