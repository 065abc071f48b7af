#include "knitedit/knit_floating_image.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "knit/knit_pattern_file.h"
#include "knitedit/knit_tool_preview.h"
#include "shell/view_toggles.h"

#include <algorithm>
#include <cstring>

namespace {

// The target's top-left, which the floating image's top-left pixel lies on.
Point g_Anchor = {0, 0};

// Row r (from the top) of the read planes: its stitches and values, and the columns it has;
// none where the planes stop short.
struct ReadRow {
    const uint8_t* stitches = nullptr;
    const uint8_t* values = nullptr;
    int32_t width = 0;
};

ReadRow ReadPlanesRow(int32_t r) {
    if (!g_ReadKnitStitchPlane || !g_ReadKnitValuePlane) return {};
    if (r < 0 || r >= g_ReadKnitHeight) return {};
    size_t e = size_t(g_ReadKnitHeight - 1 - r) * size_t(g_ReadKnitWidth);
    return {g_ReadKnitStitchPlane + e, g_ReadKnitValuePlane + 2 * e, g_ReadKnitWidth};
}

inline KnitShownPixel JerseyPixel(const uint8_t* bgr) {
    return {uint32_t(bgr[0]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16, 0, 0, 0, 1};
}

KnitShownPixel FloatingPixel(const uint8_t* bgr, const ReadRow& row, int32_t c) {
    KnitShownPixel p = JerseyPixel(bgr);
    // Pixels the read planes do not reach lie as jersey, as the put-down lays them.
    if (c < 0 || c >= row.width) return p;
    p.stitch = row.stitches[c];
    p.column = row.values[2 * c];
    p.row = row.values[2 * c + 1];
    return p;
}

void ReachedPixels(const uint8_t* bgr, const uint8_t* stitches, const uint8_t* values,
                   int32_t count, KnitShownPixel* out) {
    for (int32_t j = 0; j < count; ++j, bgr += 3, values += 2)
        out[j] = {uint32_t(bgr[0]) | uint32_t(bgr[1]) << 8 | uint32_t(bgr[2]) << 16, stitches[j],
                  values[0], values[1], 1};
}

// A run of pixels all inside: those the read planes reach with their stitches and places, the
// others as jersey.
void AllFloating(const uint8_t* colour, const ReadRow& row, int32_t c0, int32_t count,
                 KnitShownPixel* out) {
    const int32_t from = std::clamp(-c0, 0, count), to = std::clamp(row.width - c0, from, count);
    for (int32_t j = 0; j < from; ++j)
        out[j] = JerseyPixel(colour + 3 * j);
    if (to > from)
        ReachedPixels(colour + 3 * from, row.stitches + c0 + from, row.values + 2 * (c0 + from),
                      to - from, out + from);
    for (int32_t j = to; j < count; ++j)
        out[j] = JerseyPixel(colour + 3 * j);
}

void FloatingImageRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out) {
    int32_t r = y - g_Anchor.y, c0 = left - g_Anchor.x;
    const uint8_t* colour = FloatRow(r) + size_t(c0) * 3;
    const uint8_t* shape = FloatShapeRow(r);
    const ReadRow row = ReadPlanesRow(r);
    const int keyed = g_TransparencyOn; // the per-pixel test only while transparency is on
    if (!shape && !keyed) return AllFloating(colour, row, c0, count, out);
    size_t own = ImagePixelIndex(left, y);
    for (int32_t j = 0; j < count; ++j, colour += 3) {
        int32_t c = c0 + j;
        int inside = (!shape || shape[c]) && !(keyed && KnitSkipsTransparent(colour));
        out[j] = inside ? FloatingPixel(colour, row, c) : KnitImagePixel(own + size_t(j));
    }
}

} // namespace

void KnitDrawFloatingImageCells(uint8_t* block, int32_t stride, const Rect& visible,
                                const Rect& whole, int32_t cw, int32_t ch, int32_t) {
    if (!g_FloatBitmap.bits) return;
    g_Anchor = {whole.left, whole.top};
    // Knit S2's cells are all stitch cells: its cell drawers take over inside RenderKnitCells.
    int flat = g_WorkMode == kWorkModeKnitS1 && EffectiveZoomLevel() == 3;
    RenderKnitCells(block, stride, visible, cw, ch, flat, FloatingImageRule);
}
