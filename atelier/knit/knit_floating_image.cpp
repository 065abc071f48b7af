#include "knit/knit_floating_image.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "knit/knit_pattern_file.h"
#include "knit/knit_tool_preview.h"

namespace {

// The target's top-left, which the floating image's top-left pixel lies on.
Point g_Anchor = {0, 0};

// Read-plane entry of floating pixel (c, r from the top), or -1 where the planes stop short.
int64_t ReadEntry(int32_t c, int32_t r) {
    if (!g_ReadKnitStitchPlane || !g_ReadKnitValuePlane) return -1;
    if (c < 0 || r < 0 || c >= g_ReadKnitWidth || r >= g_ReadKnitHeight) return -1;
    return int64_t(g_ReadKnitHeight - 1 - r) * g_ReadKnitWidth + c;
}

KnitShownPixel FloatingPixel(const uint8_t* bgr, int32_t c, int32_t r) {
    KnitShownPixel p = {uint32_t(bgr[0]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16, 0, 0, 0,
                        1};
    int64_t e = ReadEntry(c, r);
    // Pixels the read planes do not reach lie as jersey, as the put-down lays them.
    if (e < 0) return p;
    p.stitch = g_ReadKnitStitchPlane[e];
    p.column = g_ReadKnitValuePlane[2 * e];
    p.row = g_ReadKnitValuePlane[2 * e + 1];
    return p;
}

void FloatingImageRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    int32_t r = y - g_Anchor.y, c0 = left - g_Anchor.x;
    const uint8_t* colour = FloatRow(r) + size_t(c0) * 3;
    const uint8_t* shape = FloatShapeRow(r);
    size_t own = ImagePixelIndex(left, y);
    for (int32_t j = 0; j < count; ++j, colour += 3) {
        int32_t c = c0 + j;
        int inside = (!shape || shape[c]) && !KnitSkipsTransparent(colour);
        out[j] = inside ? FloatingPixel(colour, c, r) : KnitImagePixel(own + size_t(j));
    }
}

} // namespace

void KnitDrawFloatingImageCells(uint8_t* block, int32_t stride, const Rect& visible,
                                const Rect& whole, int32_t cw, int32_t ch, int32_t) {
    if (!g_FloatBitmap.bits) return;
    g_Anchor = {whole.left, whole.top};
    // Knit S2's cells are all stitch cells: its cell drawers take over inside RenderKnitCells.
    int flat = g_WorkMode == 2 && EffectiveZoomLevel() == 3;
    RenderKnitCells(block, stride, visible, cw, ch, flat, FloatingImageRule);
}
