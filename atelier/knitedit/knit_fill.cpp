/*
 * Fills a connected region of one colour and one stitch in three stages: trace the outline into
 * the frame plane, mark the holes inside it, and paint the runs between the marks. KnitRegion
 * supplies the membership test to the shared walks and RunPainter the writing, so the engine needs
 * no knowledge of stitches. KnitFloodFillAtPoint drives the stages and hands the traced rectangle
 * to one of two painters, chosen by its size. Rows here are storage rows, bottom-up, except for
 * the y of that entry point.
 */
#include "knitedit/knit_fill.h"

#include "drawarea/image_buffers.h"
#include "fill/fill_engine.h"
#include "fill/fill_walk.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "knit/knit_planes.h"
#include "knitedit/knit_spans.h"
#include "knitedit/knit_undo.h"

#include "platform/cursor.h"

#include <algorithm>
#include <cstring>

namespace {

// Pixels a step of the region scans.
constexpr int32_t kScanStep = 32;

// The colour kScanStep times over, for the scans.
struct ColourPattern {
    uint8_t bytes[kScanStep * kBytesPerPixel];

    // Copies the leading bytes of the colour word, which on a little-endian machine are blue,
    // green and red, the byte order of the image.
    explicit ColourPattern(uint32_t colour) {
        for (int32_t i = 0; i < kScanStep; ++i)
            std::memcpy(bytes + kBytesPerPixel * i, &colour, kBytesPerPixel);
    }
};

// Pixels of one colour and one stitch; points outside the image are outside the region.
struct KnitRegion {
    // Both planes are borrowed and must outlive the region. One index, row * width + x, serves
    // both, as the image rows have no padding.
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
        // The bounds are tested first because the planes may not be indexed with a point outside
        // the image.
        if (x < 0 || row < 0 || x >= width || row >= height) return false;
        size_t at = size_t(row) * size_t(width) + size_t(x);
        return stitches[at] == stitch && PixelValueAt(image + at * kBytesPerPixel) == colour;
    }

    // A step's differences are gathered before one test, so that the compiler compares many
    // bytes at once.
    int32_t FirstOutside(int32_t row, int32_t from, int32_t to) const {
        // An empty range answers from, which FirstOutsideOrMarked relies on when the very first
        // pixel is marked.
        if (from > to || from < 0 || row < 0 || row >= height) return from;
        // A run that reaches the image's right edge ends at width, even when to lies further
        // right.
        const int32_t last = std::min(to, width - 1);
        const size_t rowStart = size_t(row) * size_t(width);
        int32_t x = from;
        // Only whole steps that end at or before last are compared. With from 10, to 99 and the
        // first difference at 50, the step 10 to 41 passes and the step 42 to 73 stops the loop.
        for (; x + kScanStep <= last + 1; x += kScanStep) {
            const uint8_t* s = stitches + rowStart + size_t(x);
            const uint8_t* c = image + (rowStart + size_t(x)) * kBytesPerPixel;
            uint8_t differ = 0;
            // The exclusive or is 0 only for equal bytes, so differ stays 0 only when every stitch
            // and colour byte of the step matches.
            for (int32_t i = 0; i < kScanStep; ++i)
                differ |= uint8_t(s[i] ^ stitch);
            for (int32_t i = 0; i < kScanStep * kBytesPerPixel; ++i)
                differ |= uint8_t(c[i] ^ pattern.bytes[i]);
            if (differ) break;
        }
        // Finds the exact pixel inside the step that differed, and also covers the tail of fewer
        // than 32 pixels.
        while (x <= last && In(x, row))
            ++x;
        return x;
    }

    // The first x in from..to outside the region or with `bit` in its mark, else to + 1.
    int32_t FirstOutsideOrMarked(int32_t row, int32_t from, int32_t to, const uint8_t* marks,
                                 uint8_t bit) const {
        return FirstOutside(row, from, FindMarkedPixel(marks, from, to, bit) - 1);
    }
};

int InsideImage(int32_t x, int32_t row) {
    return x >= 0 && row >= 0 && x < g_ImageWidth && row < g_ImageHeight;
}

// The point must be inside the image and the stitch plane must exist; the callers test both first.
uint8_t StitchAt(int32_t x, int32_t row) {
    return g_KnitStitchPlane[size_t(row) * size_t(g_ImageWidth) + size_t(x)];
}

KnitRegion RegionOf(const uint8_t* image, int32_t x, int32_t row) {
    return {image, g_KnitStitchPlane, FillPixelValue(image, x, row), StitchAt(x, row)};
}

template <bool Diagonals>
int TraceKnitOutline(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect) {
    // Set before the tests, so that a caller who gets 1 can tell from left -1 that nothing was
    // traced.
    fillRect->left = -1;
    if (!g_KnitStitchPlane || !InsideImage(x, row)) return 1;
    return WalkFillOutline<1, Diagonals>(plane, RegionOf(image, x, row), x, row, fillRect);
}

template <bool Diagonals>
int TraceKnitIsland(uint8_t* image, uint8_t* plane, int32_t x, int32_t row) {
    if (!g_KnitStitchPlane || !InsideImage(x, row)) return 1;
    // Uses the same membership as the outline but passes no rectangle, so an island never changes
    // the region's bounds.
    return WalkFillOutline<-1, Diagonals>(plane, RegionOf(image, x, row), x, row, nullptr);
}

// Gives a run the current colour and the default stitch; answers its first plane index.
struct RunPainter {
    // The colour and stitch are read once, when the painter is made, so one sweep paints every run
    // alike.
    uint8_t* image;
    uint8_t* stitches;
    uint32_t colour = CurrentColourValue();
    uint8_t stitch = KnitDefaultStitch();

    size_t operator()(int32_t row, int32_t first, int32_t last) const {
        // Both ends of a run are inclusive: at width 100, row 2 from 5 to 9 starts at index 205
        // and counts 5 pixels.
        size_t at = size_t(row) * size_t(g_ImageWidth) + size_t(first);
        size_t count = size_t(last - first + 1);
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
        // The setting becomes a template argument here, so the walk itself need not test it at
        // each pixel.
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
    // Membership is read from the current stitch plane, so image must be the picture that belongs
    // to it.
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
    // The region reads the planes that the painter writes. KnitFloodFillAtPoint has ruled out a
    // seed that already has both the new colour and the new stitch, so a painted pixel no longer
    // counts as part of the region.
    const KnitRegion region = {image, stitchPlane, colour, stitch};
    return ScanAndPaintRegion(region, plane, rect, undoSpans, RunPainter{image, stitchPlane});
}

int KnitRepaintTradedPlanes(const uint8_t* oldImage, const uint8_t* oldStitches, uint8_t* image,
                            uint8_t* stitchPlane, uint8_t* plane, const Rect& rect, uint32_t colour,
                            uint8_t stitch) {
    size_t written = 0; // every pixel before this plane index has its bytes
    // Copies from the last written index up to end, which must not be lower than written, or the
    // unsigned length would wrap. At width 100 a run from 5 to 9 in row 2 first copies up to index
    // 204, and painting then moves written to 210.
    const auto copyUpTo = [&](size_t end) {
        std::memcpy(image + written * kBytesPerPixel, oldImage + written * kBytesPerPixel,
                    (end - written) * kBytesPerPixel);
        std::memcpy(stitchPlane + written, oldStitches + written, end - written);
        written = end;
    };
    // Runs come in plane order, so the pixels between them are copied in the same sweep.
    const RunPainter painter{image, stitchPlane};
    // Membership comes from the old buffers, which stay unchanged during the sweep, so painting
    // cannot affect the test.
    const KnitRegion region = {oldImage, oldStitches, colour, stitch};
    // No undo spans are passed, because the old buffers are themselves the undo copy.
    int done = ScanAndPaintRegion(
        region, plane, rect, nullptr, [&](int32_t row, int32_t first, int32_t last) {
            copyUpTo(size_t(row) * size_t(g_ImageWidth) + size_t(first));
            written = painter(row, first, last) + size_t(last - first + 1);
        });
    // Copies what follows the last run. After a stop with Esc this is the whole unpainted
    // remainder, without which the new planes would keep stale pixels.
    copyUpTo(size_t(g_ImageWidth) * size_t(g_ImageHeight));
    return done;
}

namespace {

// Over most of the image, trading the planes with their undo copies and writing each pixel once
// beats copying the rectangle's rows into the undo level and painting over them.
int KnitFillTracedRegion(const Rect& rect, uint32_t colour, uint8_t stitch) {
    // The rectangle is inclusive, hence the + 1, and the 64-bit product keeps large images from
    // overflowing.
    int64_t area = int64_t(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1);
    int64_t image = int64_t(g_ImageWidth) * g_ImageHeight;
    // The limit is two thirds: in a 1000 x 1000 image a rectangle of 800 x 900 gives 2160000
    // against 2000000 and takes this path. The planes trade only when the area is large enough,
    // and if the save answers 0 the row-by-row path is used. The buffer globals must be read after
    // the save, since it exchanges them.
    if (3 * area >= 2 * image && KnitSaveEveryRowForRewrite(0))
        return KnitRepaintTradedPlanes(g_UndoBits, g_KnitStitchPlaneUndo, g_ImageBits,
                                       g_KnitStitchPlane, g_FramePlane, rect, colour, stitch);
    return KnitScanAndPaintFillSpans(g_ImageBits, g_KnitStitchPlane, g_FramePlane, rect, colour,
                                     stitch, g_UndoRowSpans);
}

} // namespace

int KnitFloodFillAtPoint(int32_t x, int32_t y, Rect* fillRect) {
    fillRect->left = -1;
    // Turns y from the top into a storage row: at height 100, y 0 is row 99.
    int32_t row = g_ImageHeight - 1 - y;
    if (!g_ImageBits || !g_KnitStitchPlane || !InsideImage(x, row)) return 1;
    // The seed's colour and stitch are kept as values, since painting overwrites the seed pixel
    // itself.
    uint32_t seedColour = FillPixelValue(g_ImageBits, x, row);
    uint8_t seedStitch = StitchAt(x, row);
    // A seed of the current colour but another stitch is filled: its region takes the stitch.
    if (seedColour == CurrentColourValue() && seedStitch == KnitDefaultStitch()) return 1;
    CursorHandle previous = ShowWaitCursor();
    // A trace stopped with Esc answers 0 and skips the painting, so the image stays untouched; the
    // cursor is put back either way.
    int done = KnitTraceFillOutline(g_ImageBits, g_FramePlane, x, row, fillRect) &&
               KnitFillTracedRegion(*fillRect, seedColour, seedStitch);
    SetCursor(previous);
    return done;
}
