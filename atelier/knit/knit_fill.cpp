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
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kPatternPixels = 32;

// The colour 32 times over, for the scans and painters that take 32 pixels a step.
struct ColourPattern {
    alignas(32) uint8_t bytes[kPatternPixels * kBytesPerPixel];

    explicit ColourPattern(uint32_t colour) {
        for (int i = 0; i < kPatternPixels; ++i)
            std::memcpy(bytes + kBytesPerPixel * i, &colour, kBytesPerPixel);
    }
};

#if defined(__x86_64__)
__attribute__((target("avx2"))) inline __m256i Load32(const uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void Store32(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) inline uint32_t Lanes(__m256i v) {
    return uint32_t(_mm256_movemask_epi8(v));
}
#endif

// A step of 32 pixels compared with the region: a bit for each of the 96 colour bytes (set
// where it matches), one for each stitch (set where it matches) and one for each mark (set where
// it stops the scan).
struct SameLanes {
    uint32_t colour[3];
    uint32_t stitch;
    uint32_t marked;
};

// The first pixel of the step that differs in a colour byte or the stitch or is marked; the
// step must hold one. Pixels come in byte order, so the first differing byte is the first pixel's.
int FirstDifferentLane(const SameLanes& same) {
    int byte = 96;
    for (int i = 2; i >= 0; --i)
        if (~same.colour[i]) byte = 32 * i + __builtin_ctz(~same.colour[i]);
    int lane = byte / kBytesPerPixel;
    if (~same.stitch) lane = std::min(lane, __builtin_ctz(~same.stitch));
    if (same.marked) lane = std::min(lane, __builtin_ctz(same.marked));
    return lane;
}

// Pixels of one colour and one stitch; points outside the image are outside the region.
struct KnitRegion {
    const uint8_t* image;
    const uint8_t* stitches;
    uint32_t colour;
    uint8_t stitch;
    int32_t width = g_ImageWidth;
    int32_t height = g_ImageHeight;
    ColourPattern pattern;

    KnitRegion(const uint8_t* image, const uint8_t* stitches, uint32_t colour, uint8_t stitch)
        : image(image), stitches(stitches), colour(colour), stitch(stitch), pattern(colour) {}

    bool In(int32_t x, int32_t row) const {
        if (x < 0 || row < 0 || x >= width || row >= height) return false;
        size_t at = size_t(row) * size_t(width) + size_t(x);
        return stitches[at] == stitch && PixelValueAt(image + at * kBytesPerPixel) == colour;
    }

    // The run scans' fast path: thirty-two (where the processor can), sixteen, then eight
    // pixels' stitches and colours compared a step.
    int32_t FirstOutside(int32_t row, int32_t from, int32_t to) const {
        if (from > to || from < 0 || row < 0 || row >= height) return from;
        const int32_t last = std::min(to, width - 1);
#if defined(__x86_64__)
        if (last - from >= 63 && FillWalkHasAvx2())
            return FirstOutsideAvx2(row, from, last, nullptr, 0);
#endif
        const size_t rowStart = size_t(row) * size_t(width);
        const uint64_t stitch8 = stitch * 0x0101010101010101ull;
        uint64_t colour8[3];
        std::memcpy(colour8, pattern.bytes, sizeof colour8);
        int32_t x = from;
#if defined(__SSE2__)
        x = SixteenAtATime(row, x, last);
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

    // FirstOutside and FindMarkedPixel in one sweep: the first x in from..to outside the region
    // or with `bit` in its mark, else to + 1.
    int32_t FirstOutsideOrMarked(int32_t row, int32_t from, int32_t to, const uint8_t* marks,
                                 uint8_t bit) const {
#if defined(__x86_64__)
        if (from >= 0 && row >= 0 && row < height && to < width && to - from >= 63 &&
            FillWalkHasAvx2())
            return FirstOutsideAvx2(row, from, to, marks, bit);
#endif
        return FirstOutside(row, from, FindMarkedPixel(marks, from, to, bit) - 1);
    }

#if defined(__x86_64__)
    // FirstOutside over at least 32 pixels of the image, stopping also at a mark with `bit` when
    // marks are given: 32 pixels a step, the last step ending on `last`.
    __attribute__((target("avx2"))) int32_t FirstOutsideAvx2(int32_t row, int32_t x, int32_t last,
                                                             const uint8_t* marks,
                                                             uint8_t bit) const {
        const uint8_t* p = pattern.bytes;
        const __m256i c0 = Load32(p), c1 = Load32(p + 32), c2 = Load32(p + 64);
        const __m256i s = _mm256_set1_epi8(char(stitch));
        const __m256i bits = _mm256_set1_epi8(char(bit));
        const size_t rowStart = size_t(row) * size_t(width);
        for (;;) {
            const int32_t at = std::min(x, last - 31);
            const uint8_t* c = image + (rowStart + size_t(at)) * kBytesPerPixel;
            const SameLanes same = {Lanes(_mm256_cmpeq_epi8(Load32(c), c0)),
                                    Lanes(_mm256_cmpeq_epi8(Load32(c + 32), c1)),
                                    Lanes(_mm256_cmpeq_epi8(Load32(c + 64), c2)),
                                    Lanes(_mm256_cmpeq_epi8(Load32(stitches + rowStart + at), s)),
                                    marks ? MarkedLanes(marks + at, bits) : 0u};
            if ((same.colour[0] & same.colour[1] & same.colour[2] & same.stitch) != ~0u ||
                same.marked)
                return at + FirstDifferentLane(same);
            if (at + 32 > last) return last + 1;
            x = at + 32;
        }
    }
#endif

#if defined(__SSE2__)
    // The first x of a step of sixteen holding a pixel outside, or the last step's end.
    int32_t SixteenAtATime(int32_t row, int32_t x, int32_t last) const {
        const auto load = [](const uint8_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const uint8_t* p = pattern.bytes;
        const __m128i c0 = load(p), c1 = load(p + 16), c2 = load(p + 32);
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

#if defined(__x86_64__)
// At least 32 pixels of colour and stitch, 32 a step, the last step ending on the last pixel.
__attribute__((target("avx2"))) void PaintRunAvx2(uint8_t* colour, uint8_t* stitches, size_t count,
                                                  const ColourPattern& pattern, uint8_t stitch) {
    const uint8_t* p = pattern.bytes;
    const __m256i c0 = Load32(p), c1 = Load32(p + 32), c2 = Load32(p + 64);
    const __m256i s = _mm256_set1_epi8(char(stitch));
    for (size_t i = 0;; i += kPatternPixels) {
        const size_t at = std::min(i, count - kPatternPixels);
        uint8_t* c = colour + at * kBytesPerPixel;
        Store32(c, c0);
        Store32(c + 32, c1);
        Store32(c + 64, c2);
        Store32(stitches + at, s);
        if (at + kPatternPixels >= count) return;
    }
}
#endif

// Gives a run the current colour and the default stitch; answers its first plane index.
struct RunPainter {
    uint8_t* image;
    uint8_t* stitches;
    uint32_t colour = CurrentColourValue();
    uint8_t stitch = KnitDefaultStitch();
    ColourPattern pattern{colour};

    size_t operator()(int32_t row, int32_t first, int32_t last) const {
        size_t at = size_t(row) * size_t(g_ImageWidth) + size_t(first);
        size_t count = size_t(last - first + 1);
#if defined(__x86_64__)
        if (count >= 2 * kPatternPixels && FillWalkHasAvx2()) {
            PaintRunAvx2(image + at * kBytesPerPixel, stitches + at, count, pattern, stitch);
            return at;
        }
#endif
        FillPixels24(image + at * kBytesPerPixel, count, colour);
        std::memset(stitches + at, stitch, count);
        return at;
    }
};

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
    return PaintMarkedRuns(plane, rect, undoSpans, RunPainter{image, stitchPlane});
}

namespace {

template <typename Paint>
int ScanAndPaintRegion(const KnitRegion& region, uint8_t* plane, const Rect& rect,
                       RowSpanPair* undoSpans, Paint paint) {
    if (g_FillDiagonals) return ScanAndPaintMarkedRuns<true>(plane, region, rect, undoSpans, paint);
    return ScanAndPaintMarkedRuns<false>(plane, region, rect, undoSpans, paint);
}

} // namespace

int KnitScanAndPaintFillSpans(uint8_t* image, uint8_t* stitchPlane, uint8_t* plane,
                              const Rect& rect, uint32_t colour, uint8_t stitch,
                              RowSpanPair* undoSpans) {
    const KnitRegion region = {image, stitchPlane, colour, stitch};
    return ScanAndPaintRegion(region, plane, rect, undoSpans, RunPainter{image, stitchPlane});
}

int KnitRepaintTradedPlanes(const uint8_t* oldImage, const uint8_t* oldStitches, uint8_t* image,
                            uint8_t* stitchPlane, uint8_t* plane, const Rect& rect, uint32_t colour,
                            uint8_t stitch) {
    size_t written = 0; // every pixel before this plane index has its bytes
    const auto copyUpTo = [&](size_t end) {
        std::memcpy(image + written * kBytesPerPixel, oldImage + written * kBytesPerPixel,
                    (end - written) * kBytesPerPixel);
        std::memcpy(stitchPlane + written, oldStitches + written, end - written);
        written = end;
    };
    // Runs come in plane order, so the pixels between them are copied in the same sweep.
    const RunPainter painter{image, stitchPlane};
    const KnitRegion region = {oldImage, oldStitches, colour, stitch};
    int done = ScanAndPaintRegion(
        region, plane, rect, nullptr, [&](int32_t row, int32_t first, int32_t last) {
            copyUpTo(size_t(row) * size_t(g_ImageWidth) + size_t(first));
            written = painter(row, first, last) + size_t(last - first + 1);
        });
    copyUpTo(size_t(g_ImageWidth) * size_t(g_ImageHeight));
    return done;
}

namespace {

// Over most of the image, trading the planes with their undo copies and writing each pixel once
// beats copying the rectangle's rows into the undo level and painting over them.
int KnitFillTracedRegion(const Rect& rect, uint32_t colour, uint8_t stitch) {
    int64_t area = int64_t(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1);
    int64_t image = int64_t(g_ImageWidth) * g_ImageHeight;
    if (3 * area >= 2 * image && KnitSaveEveryRowForRewrite(0))
        return KnitRepaintTradedPlanes(g_UndoBits, g_KnitStitchPlaneUndo, g_ImageBits,
                                       g_KnitStitchPlane, g_FramePlane, rect, colour, stitch);
    return KnitScanAndPaintFillSpans(g_ImageBits, g_KnitStitchPlane, g_FramePlane, rect, colour,
                                     stitch, g_UndoRowSpans);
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
               KnitFillTracedRegion(*fillRect, seedColour, seedStitch);
    SetCursor(previous);
    return done;
}
