// The painter behind the pattern fills: every marked run of a traced rectangle takes the pattern
// pixels that the tiling maps it to.
#pragma once

#include "fill/fill_walk.h"
#include "fill/pattern_fill.h"
#include "fill/pattern_map.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/view_toggles.h"

#include "platform/pixel_rows.h"

#include <algorithm>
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
    const uint8_t* At(Point s) const { return AtIndex(size_t(s.y) * stride + size_t(s.x)); }
    const uint8_t* AtIndex(size_t i) const {
        if (!(shape[i] & kFrameInside)) return nullptr;
        const uint8_t* v = pixels + i * kBytesPerPixel;
        if (transparency && PixelValueAt(v) == transparent) return nullptr;
        return v;
    }
};

// Count pixels of one pattern row from point s on painted into dst, the pixels the pattern
// leaves taking those of `under`. A piece wholly inside the shape is one copy.
inline void PaintPatternPiece(const PatternSource& source, Point s, uint8_t* dst,
                              const uint8_t* under, size_t count) {
    const size_t i = size_t(s.y) * source.stride + size_t(s.x);
    const uint8_t* shape = source.shape + i;
    const uint8_t* pixels = source.pixels + i * kBytesPerPixel;
    if (source.transparency) {
        for (size_t k = 0; k < count; ++k) {
            const uint8_t* v = source.At({s.x + int32_t(k), s.y});
            std::memcpy(dst + k * kBytesPerPixel, v ? v : under + k * kBytesPerPixel,
                        kBytesPerPixel);
        }
        return;
    }
    uint8_t inside = kFrameInside;
    for (size_t k = 0; k < count; ++k)
        inside &= shape[k];
    if (inside) return (void)std::memcpy(dst, pixels, count * kBytesPerPixel);
    std::memcpy(dst, under, count * kBytesPerPixel);
    CopyMarkedRow24(dst, pixels, shape, kFrameInside, count);
}

// Paints a run from the pattern placed at q (storage rows), the pixels it leaves from `undo`, in
// pieces that run along one pattern row to the tile's edge. `fillMask`, when given, gets 1 on
// every pixel painted.
inline auto MappedRunPainter(const PatternSource& source, const uint8_t* undo, uint8_t* image,
                             const Rect& p, const Rect& q, uint8_t* fillMask) {
    const size_t width = size_t(g_ImageWidth);
    const int32_t tileEnd = p.left + q.right - q.left + 1;
    return [=](int32_t row, int32_t first, int32_t last) {
        size_t at = size_t(row) * width + size_t(first);
        if (fillMask) std::memset(fillMask + at, 1, size_t(last - first + 1));
        for (int32_t x = first; x <= last;) {
            Point s = PatternFillSourcePoint(x, row, p, q);
            int32_t count = std::min(last - x + 1, tileEnd - s.x);
            PaintPatternPiece(source, s, image + at * kBytesPerPixel, undo + at * kBytesPerPixel,
                              size_t(count));
            x += count, at += size_t(count);
        }
    };
}

// The marked runs of the traced rectangle (storage rows) painted as MappedRunPainter paints
// them, their rows saved for undo and their marks cleared. 1 done, 0 Esc.
inline int PaintMappedSpans(const PatternSource& source, const uint8_t* undo, uint8_t* image,
                            uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans,
                            const Rect& p, const Rect& q, uint8_t* fillMask) {
    return PaintMarkedRuns(plane, traced, undoSpans,
                           MappedRunPainter(source, undo, image, p, q, fillMask));
}

// Traces the one-colour area under storage point (x, row), clears the fill mask for it and
// paints its runs with `paint` as the island scan passes them; only where
// ColourAreaPaintsAsItScans. 1 done, 0 Esc.
template <typename Paint>
int TraceAndPaintColourArea(int32_t x, int32_t row, Rect* traced, Paint paint) {
    const uint32_t seed = FillPixelValue(g_ImageBits, x, row);
    if (!TraceFillOutline(g_ImageBits, g_FramePlane, x, row, traced)) return 0;
    ClearFillMaskFor(*traced);
    return ScanAndPaintColourArea(g_ImageBits, g_FramePlane, *traced, seed, g_UndoRowSpans, paint);
}
