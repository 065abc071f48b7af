// The knit pattern fills: Pattern Fill, its multi-single and half-drop forms and Rotate Pattern
// Fill trace their region as in the normal mode (the knit tracing kernels take colour and stitch
// together); their painters here lay each filled pixel's colour, stitch and value from the same
// pattern pixel. Pixels the pattern leaves keep all three planes, from the undo copies.
#pragma once

#include "drawarea/image_buffers.h"
#include "fill/fill_walk.h"
#include "fill/pattern_map.h"
#include "fill/pattern_paint.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_tool_preview.h"

#include <cstring>

// The pattern's stitch plane (a byte a pixel) and value plane (two), of the pattern source's
// geometry.
struct KnitPatternPlanes {
    const uint8_t* stitch;
    const uint8_t* value;
};

// The image's undo copies, the pattern of the fills that tile the frame from them.
inline KnitPatternPlanes KnitUndoPatternPlanes() {
    return {g_KnitStitchPlaneUndo, g_KnitValuePlaneUndo};
}

// The marked runs of the traced rectangle (storage rows) painted from the pattern point that
// map(column, storage row) gives, their rows saved for undo and their marks cleared. 1 done,
// 0 Esc.
template <typename Map>
int KnitPaintSpansByMap(const PatternSource& source, const KnitPatternPlanes& planes,
                        const Rect& traced, uint8_t* fillMask, Map map) {
    const size_t width = size_t(g_ImageWidth);
    auto paint = [&](int32_t row, int32_t first, int32_t last) {
        size_t at = size_t(row) * width + size_t(first);
        for (int32_t x = first; x <= last; ++x, ++at) {
            if (fillMask) fillMask[at] = 1;
            Point s = map(x, row);
            const uint8_t* v = source.At(s);
            size_t i = size_t(s.y) * source.stride + size_t(s.x);
            const uint8_t* stitch = v ? planes.stitch + i : g_KnitStitchPlaneUndo + at;
            const uint8_t* value = v ? planes.value + 2 * i : g_KnitValuePlaneUndo + 2 * at;
            std::memcpy(g_ImageBits + at * kBytesPerPixel, v ? v : g_UndoBits + at * kBytesPerPixel,
                        kBytesPerPixel);
            g_KnitStitchPlane[at] = *stitch;
            std::memcpy(g_KnitValuePlane + 2 * at, value, 2);
        }
    };
    return PaintMarkedRuns(g_FramePlane, traced, g_UndoRowSpans, paint);
}

// The same from the pattern tiled from placement q (storage rows).
inline int KnitPaintPatternSpans(const PatternSource& source, const KnitPatternPlanes& planes,
                                 const Rect& traced, const Rect& p, const Rect& q,
                                 uint8_t* fillMask) {
    return KnitPaintSpansByMap(source, planes, traced, fillMask, [&](int32_t x, int32_t row) {
        return PatternFillSourcePoint(x, row, p, q);
    });
}

// The pattern's stitch and value planes of Pattern Fill, sampled from the frame as its colours
// are (pattern pixel d from the frame's plane index s), held as the read pattern of the
// floating image that previews it, so that its cells show the pattern's stitches.
void MakeKnitPatternPlanes(int32_t width, int32_t height);
void SampleKnitPatternPixel(size_t d, size_t s);
KnitPatternPlanes KnitFillPatternPlanes();

// Rotate Pattern Fill's previews: the turned frame about the defining centre and at the placing
// point, where the source lies in the frame's shape and is not transparent.
void KnitRotateFillRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out);
void KnitRotateFillPlacedRule(int32_t left, int32_t y, int32_t count, KnitShownPixel* out);
