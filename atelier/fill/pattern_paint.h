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

// Rows of the traced rectangle (storage rows) saved for undo, then each run from a begin mark
// to its end mark painted from the pattern placed at q (storage rows) and its marks cleared;
// no run passes the rectangle's right edge. `fillMask`, when given, gets 1 on every pixel
// painted. 1 done, 0 Esc.
inline int PaintMappedSpans(const PatternSource& source, const uint8_t* undo, uint8_t* image,
                            uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans,
                            const Rect& p, const Rect& q, uint8_t* fillMask) {
    Rect r = traced;
    if (!ClampFillRect(&r)) return 1;
    const size_t width = size_t(g_ImageWidth);
    FillPoll poll;
    for (int32_t row = r.top; row <= r.bottom; ++row) {
        if (FillEscPressed(&poll, r.right - r.left + 1)) return 0;
        int32_t y = g_ImageHeight - 1 - row;
        if (undoSpans) SaveUndoRowSpan(&undoSpans[y], r.left, r.right, y);
        size_t rowStart = size_t(row) * width;
        uint8_t* marks = plane + rowStart;
        for (int32_t x = r.left; x <= r.right; ++x) {
            if (!(marks[x] & kRunBeginMark)) continue;
            int32_t end = x;
            while (!(marks[end] & kRunEndMark) && end < r.right)
                ++end;
            int paired = (marks[end] & kRunEndMark) != 0;
            for (int32_t i = x; i <= end; ++i) {
                marks[i] &= uint8_t(~kRunMarks);
                // A begin mark left unpaired would paint beyond its run: only its mark goes.
                if (!paired) continue;
                size_t at = rowStart + size_t(i);
                if (fillMask) fillMask[at] = 1;
                const uint8_t* v = source.At(PatternFillSourcePoint(i, row, p, q));
                std::memcpy(image + at * kBytesPerPixel, v ? v : undo + at * kBytesPerPixel,
                            kBytesPerPixel);
            }
            x = end;
        }
    }
    return 1;
}
