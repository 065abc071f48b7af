// The painter behind the pattern fills: every marked run of a traced rectangle takes, pixel by
// pixel, the pattern pixel that the tiling maps it to.
#pragma once

#include "fill/fill_walk.h"
#include "fill/pattern_map.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/view_toggles.h"

#include <cstring>

// A pattern read in place: pixel (column, row) at row x stride + column, painted where its
// shape byte has the inside bit and it is not the transparent colour while transparency is on.
struct PatternSource {
    const uint8_t* pixels;
    const uint8_t* shape;
    size_t stride;
    int transparency = g_TransparencyOn;
    uint32_t transparent = uint32_t(ColourBlue(g_TransparentColour)) |
                           uint32_t(ColourGreen(g_TransparentColour)) << 8 |
                           uint32_t(ColourRed(g_TransparentColour)) << 16;

    // Null where the pattern leaves the image as it was.
    const uint8_t* At(Point s) const {
        size_t i = size_t(s.y) * stride + size_t(s.x);
        if (!(shape[i] & kFrameInside)) return nullptr;
        const uint8_t* v = pixels + i * kBytesPerPixel;
        if (transparency && PixelValueAt(v) == transparent) return nullptr;
        return v;
    }
};

// The marked runs of the traced rectangle (storage rows) painted from the pattern point that
// map(column, storage row) gives, their rows saved for undo and their marks cleared.
// `fillMask`, when given, gets 1 on every pixel painted. 1 done, 0 Esc.
template <typename Map>
int PaintSpansByMap(const PatternSource& source, const uint8_t* undo, uint8_t* image,
                    uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans, uint8_t* fillMask,
                    Map map) {
    const size_t width = size_t(g_ImageWidth);
    auto paint = [&](int32_t row, int32_t first, int32_t last) {
        size_t at = size_t(row) * width + size_t(first);
        for (int32_t x = first; x <= last; ++x, ++at) {
            if (fillMask) fillMask[at] = 1;
            const uint8_t* v = source.At(map(x, row));
            std::memcpy(image + at * kBytesPerPixel, v ? v : undo + at * kBytesPerPixel,
                        kBytesPerPixel);
        }
    };
    return PaintMarkedRuns(plane, traced, undoSpans, paint);
}

// The same from the pattern placed at q (storage rows).
inline int PaintMappedSpans(const PatternSource& source, const uint8_t* undo, uint8_t* image,
                            uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans,
                            const Rect& p, const Rect& q, uint8_t* fillMask) {
    return PaintSpansByMap(
        source, undo, image, plane, traced, undoSpans, fillMask,
        [&](int32_t x, int32_t row) { return PatternFillSourcePoint(x, row, p, q); });
}
