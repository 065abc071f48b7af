/*
 * Works out which colour the stacked layers show at a point or along a row. The point lookups walk
 * from slot 0 and stop at the first pixel that is not ground, while the row version paints from
 * the highest slot down and lets lower slots overwrite. Both orders must give the same picture, so
 * a change to the rule belongs in both. The frame and repeat variants only replace what the active
 * layer contributes.
 */
#include "layer/layered_composite.h"

#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "layer/layered_frame_preview.h"

#include "platform/pixel_rows.h"

#include <algorithm>

namespace {

// Walking from slot 0 down the stack, the first counted pixel is the one the walk from the
// highest slot upwards would have kept last.
template <typename Candidate> uint32_t LowestCounted(Candidate candidate) {
    // The candidate must set the pixel whenever it answers nonzero, since the value is then
    // compared with the ground colour.
    uint32_t ground = BgrOfColour(g_LayerGroundColour);
    for (int32_t i = 0; i < g_LayerCount; ++i) {
        uint32_t pixel;
        if (candidate(i, &pixel) && pixel != ground) return pixel;
    }
    return BgrOfColour(g_BackgroundColour);
}

} // namespace

uint32_t GetLayeredCompositePixel(int32_t x, int32_t y) {
    uint32_t ground = BgrOfColour(g_LayerGroundColour);
    for (int32_t i = 0; i < g_LayerCount; ++i) {
        uint32_t pixel;
        if (LayerPixelAt(g_LayerTable[i], x, y, &pixel) && pixel != ground) return pixel;
    }
    return BgrOfColour(g_BackgroundColour);
}

uint32_t GetRepeatLayeredPixel(int32_t x, int32_t y) {
    return GetLayeredCompositePixel(x, y);
}

uint32_t GetRepeatLayeredSourcePixel(int32_t sourceX, int32_t sourceY, int32_t x, int32_t y) {
    return LowestCounted([&](int32_t i, uint32_t* pixel) -> int {
        // Only the active layer is read at the source point, so the other layers stay in place
        // while its content appears repeated.
        if (i == g_ActiveLayer) return LayerPixelAt(g_LayerTable[i], sourceX, sourceY, pixel);
        return LayerPixelAt(g_LayerTable[i], x, y, pixel);
    });
}

uint32_t GetLayeredFramePixel(int32_t sourceX, int32_t sourceY, int32_t x, int32_t y) {
    int32_t source = g_FrameSourceLayer;
    return LowestCounted([&](int32_t i, uint32_t* pixel) -> int {
        if (i != g_ActiveLayer) return LayerPixelAt(g_LayerTable[i], x, y, pixel);
        // A source slot outside the table counts as no pixel, so the walk goes on to the next
        // layer. The range test must come before the table is indexed.
        return source >= 0 && source < kLayerSlots &&
               LayerPixelAt(g_LayerTable[source], sourceX, sourceY, pixel);
    });
}

uint32_t GetLayeredFramePixelTransparent(int32_t sourceX, int32_t sourceY, int32_t x, int32_t y) {
    int32_t source = g_FrameSourceLayer;
    uint32_t ground = BgrOfColour(g_LayerGroundColour);
    uint32_t transparent = BgrOfColour(g_TransparentColour);
    return LowestCounted([&](int32_t i, uint32_t* pixel) -> int {
        const LayerRecord& own = g_LayerTable[i];
        if (i != g_ActiveLayer) return LayerPixelAt(own, x, y, pixel);
        // Starting from ground covers a source without a pixel here: the value is handed on as
        // ground and LowestCounted passes over it. If ground and transparent are the same colour,
        // the active layer's own pixel is tried instead.
        uint32_t c = ground;
        if (source >= 0 && source < kLayerSlots)
            LayerPixelAt(g_LayerTable[source], sourceX, sourceY, &c);
        if (c == transparent) return LayerPixelAt(own, x, y, pixel);
        *pixel = c;
        return 1;
    });
}

void ComposeLayeredRow(int32_t left, int32_t y, int32_t count, uint8_t* out) {
    uint32_t background = BgrOfColour(g_BackgroundColour);
    for (int32_t k = 0; k < count; ++k)
        WriteBgr(out + size_t(k) * 3, background);
    uint32_t ground = BgrOfColour(g_LayerGroundColour);
    for (int32_t i = g_LayerCount - 1; i >= 0; --i) {
        const LayerRecord& l = g_LayerTable[i];
        const Rect& b = l.bounds;
        if (!l.shown || !l.bits || y < b.top || y >= b.bottom) continue;
        // Cuts the run to the columns that both the request and the layer cover; without this the
        // copy would leave the row or the output buffer.
        int32_t first = std::max(left, b.left), end = std::min(left + count, b.right);
        if (first >= end) continue;
        // Rows are bottom-up: for bounds from 10 to 20, y = 19 reads row 0 and y = 10 reads row 9.
        size_t row = size_t(b.bottom - 1 - y) * size_t(b.right - b.left);
        const uint8_t* s = l.bits + (row + size_t(first - b.left)) * 3;
        CopyOpaqueRow24(out + size_t(first - left) * 3, s, size_t(end - first), ground);
    }
}

int FramedAt(int32_t x, int32_t y) {
    // The range tests come first because the plane must not be indexed with a point outside the
    // image.
    return x >= 0 && y >= 0 && x < g_ImageWidth && y < g_ImageHeight &&
           (g_FramePlane[ImagePixelIndex(x, y)] & kFrameInside);
}

uint32_t LayeredPixelOutsideFloat(int32_t x, int32_t y) {
    if (g_OverlayMode == 3 && FramedAt(x, y)) return BgrOfColour(g_BackgroundColour);
    return GetLayeredCompositePixel(x, y);
}
