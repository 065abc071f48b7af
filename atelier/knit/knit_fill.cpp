#include "knit/knit_fill.h"

#include "drawarea/image_buffers.h"
#include "fill/fill_engine.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knit/knit_spans.h"
#include "knit/knit_undo.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Pixels of one colour and one stitch; points outside the image are outside the region.
struct KnitRegion {
    const uint8_t* image;
    const uint8_t* stitches;
    uint32_t colour;
    uint8_t stitch;
    int32_t width = g_ImageWidth;
    int32_t height = g_ImageHeight;

    bool In(int32_t x, int32_t row) const {
        if (x < 0 || row < 0 || x >= width || row >= height) return false;
        size_t at = size_t(row) * size_t(width) + size_t(x);
        return stitches[at] == stitch && PixelValueAt(image + at * kBytesPerPixel) == colour;
    }

    // The run scans' fast path: sixteen, then eight pixels' stitches and colours compared a step.
    int32_t FirstOutside(int32_t row, int32_t from, int32_t to) const {
        if (from > to || from < 0 || row < 0 || row >= height) return from;
        const int32_t last = std::min(to, width - 1);
        const size_t rowStart = size_t(row) * size_t(width);
        const uint64_t stitch8 = stitch * 0x0101010101010101ull;
        uint64_t colour8[3];
        uint8_t pattern[48];
        for (int i = 0; i < 16; ++i)
            std::memcpy(pattern + 3 * i, &colour, 3);
        std::memcpy(colour8, pattern, sizeof colour8);
        int32_t x = from;
#if defined(__SSE2__)
        x = SixteenAtATime(row, x, last, pattern);
#endif
        for (; x + 8 <= last + 1; x += 8) {
            uint64_t s, c[3];
            std::memcpy(&s, stitches + rowStart + size_t(x), 8);
            std::memcpy(c, image + (rowStart + size_t(x)) * kBytesPerPixel, 24);
            if (s != stitch8 || c[0] != colour8[0] || c[1] != colour8[1] || c[2] != colour8[2])
                break;
        }
        while (x <= last && In(x, row))
            ++x;
        return x;
    }

#if defined(__SSE2__)
    // The first x of a step of sixteen holding a pixel outside, or the last step's end.
    int32_t SixteenAtATime(int32_t row, int32_t x, int32_t last, const uint8_t* pattern) const {
        const auto load = [](const uint8_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const __m128i c0 = load(pattern), c1 = load(pattern + 16), c2 = load(pattern + 32);
        const __m128i s = _mm_set1_epi8(char(stitch));
        const size_t rowStart = size_t(row) * size_t(width);
        for (; x + 16 <= last + 1; x += 16) {
            const uint8_t* c = image + (rowStart + size_t(x)) * kBytesPerPixel;
            __m128i same =
                _mm_and_si128(_mm_cmpeq_epi8(load(c), c0), _mm_cmpeq_epi8(load(c + 16), c1));
            same = _mm_and_si128(same, _mm_cmpeq_epi8(load(c + 32), c2));
            same = _mm_and_si128(same, _mm_cmpeq_epi8(load(stitches + rowStart + size_t(x)), s));
            if (_mm_movemask_epi8(same) != 0xFFFF) break;
        }
        return x;
    }
#endif
};

int InsideImage(int32_t x, int32_t row) {
    return x >= 0 && row >= 0 && x < g_ImageWidth && row < g_ImageHeight;
}

uint8_t StitchAt(int32_t x, int32_t row) {
    return g_KnitStitchPlane[size_t(row) * size_t(g_ImageWidth) + size_t(x)];
}

KnitRegion RegionOf(const uint8_t* image, int32_t x, int32_t row) {
    return {image, g_KnitStitchPlane, FillPixelValue(image, x, row), StitchAt(x, row)};
}

template <bool Diagonals>
int TraceKnitOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect) {
    fillRect->left = -1;
    if (!g_KnitStitchPlane || !InsideImage(x, row)) return 1;
    return WalkFillOutline<1, Diagonals>(plane, RegionOf(image, x, row), x, row, fillRect);
}

template <bool Diagonals>
int TraceKnitIsland(uint8_t* image, uint8_t* plane, int32_t x, int32_t row) {
    if (!g_KnitStitchPlane || !InsideImage(x, row)) return 1;
    return WalkFillOutline<-1, Diagonals>(plane, RegionOf(image, x, row), x, row, nullptr);
}

void PaintRun(uint8_t* image, uint8_t* stitchPlane, size_t at, size_t count, uint32_t colour,
              uint8_t stitch) {
    FillPixels24(image + at * kBytesPerPixel, count, colour);
    std::memset(stitchPlane + at, stitch, count);
}

} // namespace

int KnitTraceFillBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                            Rect* fillRect) {
    return TraceKnitOutline<false>(image, plane, x, row, fillRect);
}

int KnitTraceFillBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                                     Rect* fillRect) {
    return TraceKnitOutline<true>(image, plane, x, row, fillRect);
}

int KnitTraceFillOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect) {
    return TraceUntilOuterOutline(plane, x, row, fillRect, [&](int32_t sx, int32_t sr, Rect* r) {
        if (g_FillDiagonals) return KnitTraceFillBoundary24Diagonals(image, plane, sx, sr, r);
        return KnitTraceFillBoundary24(image, plane, sx, sr, r);
    });
}

int KnitTraceIslandBoundary(uint8_t* image, uint8_t* plane, int32_t x, int32_t row) {
    if (g_FillDiagonals) return KnitTraceIslandBoundary24Diagonals(image, plane, x, row);
    return KnitTraceIslandBoundary24(image, plane, x, row);
}

int KnitTraceIslandBoundary24(uint8_t* image, uint8_t* plane, int32_t x, int32_t row) {
    return TraceKnitIsland<false>(image, plane, x, row);
}

int KnitTraceIslandBoundary24Diagonals(uint8_t* image, uint8_t* plane, int32_t x, int32_t row) {
    return TraceKnitIsland<true>(image, plane, x, row);
}

int KnitTraceFillHoles(uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour,
                       uint8_t stitch) {
    return KnitScanFillHoles(image, plane, rect, colour, stitch);
}

int KnitScanFillHoles(uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour,
                      uint8_t stitch) {
    if (!g_KnitStitchPlane) return 1;
    KnitRegion region = {image, g_KnitStitchPlane, colour, stitch};
    if (g_FillDiagonals) return ScanFillIslands<true>(plane, region, rect);
    return ScanFillIslands<false>(plane, region, rect);
}

int KnitPaintFillSpans(uint8_t* image, uint8_t* stitchPlane, uint8_t* plane, const Rect& rect,
                       RowSpanPair* undoSpans) {
    const uint32_t colour = CurrentColourValue();
    const uint8_t stitch = KnitDefaultStitch();
    const size_t width = size_t(g_ImageWidth);
    return PaintMarkedRuns(plane, rect, undoSpans, [&](int32_t row, int32_t first, int32_t last) {
        size_t at = size_t(row) * width + size_t(first);
        PaintRun(image, stitchPlane, at, size_t(last - first + 1), colour, stitch);
    });
}

int KnitRepaintTradedPlanes(const uint8_t* oldImage, const uint8_t* oldStitches, uint8_t* image,
                            uint8_t* stitchPlane, uint8_t* plane, const Rect& rect) {
    const uint32_t colour = CurrentColourValue();
    const uint8_t stitch = KnitDefaultStitch();
    const size_t width = size_t(g_ImageWidth);
    size_t written = 0; // every pixel before this plane index has its bytes
    const auto copyUpTo = [&](size_t end) {
        std::memcpy(image + written * kBytesPerPixel, oldImage + written * kBytesPerPixel,
                    (end - written) * kBytesPerPixel);
        std::memcpy(stitchPlane + written, oldStitches + written, end - written);
        written = end;
    };
    // Runs come in plane order, so the pixels between them are copied in the same sweep.
    int done = PaintMarkedRuns(plane, rect, nullptr, [&](int32_t row, int32_t first, int32_t last) {
        size_t at = size_t(row) * width + size_t(first);
        size_t count = size_t(last - first + 1);
        copyUpTo(at);
        PaintRun(image, stitchPlane, at, count, colour, stitch);
        written = at + count;
    });
    copyUpTo(width * size_t(g_ImageHeight));
    return done;
}

namespace {

// Over most of the image, trading the planes with their undo copies and writing each pixel once
// beats copying the rectangle's rows into the undo level and painting over them.
int KnitPaintFill(const Rect& rect) {
    int64_t area = int64_t(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1);
    int64_t image = int64_t(g_ImageWidth) * g_ImageHeight;
    if (3 * area >= 2 * image && KnitSaveEveryRowForRewrite(0))
        return KnitRepaintTradedPlanes(g_UndoBits, g_KnitStitchPlaneUndo, g_ImageBits,
                                       g_KnitStitchPlane, g_FramePlane, rect);
    return KnitPaintFillSpans(g_ImageBits, g_KnitStitchPlane, g_FramePlane, rect, g_UndoRowSpans);
}

} // namespace

int KnitFloodFillAtPoint(int32_t x, int32_t y, Rect* fillRect) {
    fillRect->left = -1;
    int32_t row = g_ImageHeight - 1 - y;
    if (!g_ImageBits || !g_KnitStitchPlane || !InsideImage(x, row)) return 1;
    uint32_t seedColour = FillPixelValue(g_ImageBits, x, row);
    uint8_t seedStitch = StitchAt(x, row);
    // A seed of the current colour but another stitch is filled: its region takes the stitch.
    if (seedColour == CurrentColourValue() && seedStitch == KnitDefaultStitch()) return 1;
    CursorHandle previous = ShowWaitCursor();
    int done = KnitTraceFillOutline(g_ImageBits, g_FramePlane, x, row, fillRect) &&
               KnitTraceFillHoles(g_ImageBits, g_FramePlane, *fillRect, seedColour, seedStitch) &&
               KnitPaintFill(*fillRect);
    SetCursor(previous);
    return done;
}
