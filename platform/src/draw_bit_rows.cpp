// Fills and copies of pixels given as the set bits of rows: each word of a row is clipped and
// written with masked stores, where a batch of rectangles would map, cut and write a one-pixel
// rectangle per dot. Each pixel lands as its own FillRect or BitBlt would land it.
#include "bit_word_kernels.h"
#include "draw_internal.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <vector>

namespace {

// A one-pixel rectangle per set bit, for the calls of a context the masked stores do not serve:
// under a scaled mapping a copy of a longer run would stretch differently at the source's edge.
std::vector<Rect> PixelsOf(const PixelBitRow* rows, size_t count) {
    std::vector<Rect> pixels;
    for (size_t i = 0; i < count; ++i) {
        const PixelBitRow& r = rows[i];
        for (int64_t k = 0; k < r.count; ++k)
            for (uint64_t w = r.words[k]; w; w &= w - 1) {
                int x = int(r.x + 64 * k + std::countr_zero(w));
                pixels.push_back({x, r.y, x + 1, r.y + 1});
            }
    }
    return pixels;
}

// Surface pixels, right and bottom exclusive; empty while left >= right.
struct Bounds {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

// put(y, column, words, count, head, tail) for every row that keeps set bits within clip: its
// words from the first the clip reaches, bit 0 of the first standing for surface pixel (column,
// y), the first word taken under head and the last under tail; answers the bounds of the pixels
// put.
template <typename Put>
Bounds PutClippedRows(const PixelBitRow* rows, size_t count, QPoint shift, const QRect& clip,
                      Put put) {
    Bounds drawn;
    int64_t clipLeft = clip.left(), clipRight = int64_t(clip.right()) + 1;
    for (size_t i = 0; i < count; ++i) {
        const PixelBitRow& r = rows[i];
        int y = r.y + shift.y();
        if (y < clip.top() || y > clip.bottom() || r.count <= 0) continue;
        int64_t x = int64_t(r.x) + shift.x();
        int64_t lo = std::max<int64_t>(clipLeft - x, 0);
        int64_t hi = std::min<int64_t>(clipRight - x, 64 * int64_t(r.count));
        if (lo >= hi) continue;
        int64_t k0 = lo >> 6, k1 = (hi - 1) >> 6;
        uint64_t head = ~0ull << (lo & 63), tail = ~0ull >> (63 - ((hi - 1) & 63));
        auto word = [&](int64_t k) {
            uint64_t w = r.words[k];
            if (k == k0) w &= head;
            if (k == k1) w &= tail;
            return w;
        };
        // The first and last words with a bit to put bound the row; most often its ends.
        int64_t first = k0, last = k1;
        while (first <= k1 && !word(first))
            ++first;
        if (first > k1) continue;
        while (!word(last))
            --last;
        put(y, x + 64 * k0, r.words + k0, k1 - k0 + 1, head, tail);
        int left = int(x + 64 * first + std::countr_zero(word(first)));
        int right = int(x + 64 * last + 64 - std::countl_zero(word(last)));
        drawn = {std::min(drawn.left, left), std::min(drawn.top, y), std::max(drawn.right, right),
                 std::max(drawn.bottom, y + 1)};
    }
    return drawn;
}

void FinishDrawn(DrawContext* dc, const Bounds& b) {
    if (b.left < b.right)
        FinishSurface(dc, QRect(b.left, b.top, b.right - b.left, b.bottom - b.top));
}

struct Pixels {
    uchar* bits;
    qsizetype bytesPerLine;
    uint32_t* At(int64_t x, int y) const {
        return reinterpret_cast<uint32_t*>(bits + y * bytesPerLine) + x;
    }
};

// The rows' words cut to clip, as one rectangle of surface pixels.
QRect WordBounds(const PixelBitRow* rows, size_t count, QPoint shift, const QRect& clip) {
    Bounds b;
    int64_t clipLeft = clip.left(), clipRight = int64_t(clip.right()) + 1;
    for (size_t i = 0; i < count; ++i) {
        const PixelBitRow& r = rows[i];
        int y = r.y + shift.y();
        if (y < clip.top() || y > clip.bottom()) continue;
        int64_t x = int64_t(r.x) + shift.x(), end = x + 64 * int64_t(std::max(r.count, 0));
        int64_t left = std::max(x, clipLeft), right = std::min(end, clipRight);
        if (left >= right) continue;
        b = {std::min(b.left, int(left)), std::min(b.top, y), std::max(b.right, int(right)),
             std::max(b.bottom, y + 1)};
    }
    return b.left < b.right ? QRect(b.left, b.top, b.right - b.left, b.bottom - b.top) : QRect();
}

// A mirror owing pixels within the words' bounds is brought in step there once for the call,
// not pixel by pixel: its copies beside the set bits are made early, which leaves the pixels a
// later copy would leave, since every writer of a mirrored area makes its copies first.
void PrepareWords(Surface* surface, const QRect& bounds) {
    if (!bounds.isEmpty() && MirrorOwes(surface, bounds)) SyncMirroredArea(surface, bounds);
}

} // namespace

bool FillBitRows(DcHandle dc, const PixelBitRow* rows, size_t count, BrushHandle brush) {
    auto* b = static_cast<BrushObject*>(LiveObject(brush, GdiKind::Brush));
    if (!IsLiveDc(dc) || !b) return false;
    QRect drawable = SimpleDrawableRect(dc);
    QPoint shift;
    if (drawable.isEmpty() || b->style != BrushStyle::Solid || ShadowedBitmap(dc) ||
        !SurfaceShift(dc, &shift)) {
        std::vector<Rect> pixels = PixelsOf(rows, count);
        return FillRects(dc, pixels.data(), pixels.size(), brush);
    }
    PrepareWords(dc->surface, WordBounds(rows, count, shift, drawable));
    QImage& image = dc->surface->image;
    Pixels to = {image.bits(), image.bytesPerLine()};
    uint32_t pixel = TargetPixel(dc, b->colour);
    FinishDrawn(dc, PutClippedRows(rows, count, shift, drawable,
                                   [&](int y, int64_t x, const uint64_t* words, int64_t n,
                                       uint64_t head, uint64_t tail) {
                                       FillBitRowPixels(to.At(x, y), words, n, head, tail, pixel);
                                   }));
    return true;
}

bool CopyBitRows(DcHandle dest, DcHandle source, const PixelBitRow* rows, size_t count) {
    if (!IsLiveDc(dest) || !IsLiveDc(source)) return false;
    QRect drawable = SimpleDrawableRect(dest);
    QPoint destShift, sourceShift;
    bool direct = !drawable.isEmpty() && IsFastCopy(dest, source) && !ShadowedBitmap(dest) &&
                  !ShadowedBitmap(source) && SurfaceShift(dest, &destShift) &&
                  SurfaceShift(source, &sourceShift) && destShift == sourceShift;
    if (!direct) {
        std::vector<Rect> pixels = PixelsOf(rows, count);
        return CopyRects(dest, source, pixels.data(), pixels.size());
    }
    QRect clip = drawable & source->surface->image.rect();
    QRect bounds = WordBounds(rows, count, destShift, clip);
    PrepareWords(source->surface, bounds);
    PrepareWords(dest->surface, bounds);
    // Under equal shifts a pixel's source is at the same surface place.
    QImage& image = dest->surface->image;
    const QImage& sourceImage = source->surface->image;
    Pixels to = {image.bits(), image.bytesPerLine()};
    Pixels from = {const_cast<uchar*>(sourceImage.constBits()), sourceImage.bytesPerLine()};
    bool noAlpha = source->memory && source->state.bitmap && source->state.bitmap->wrapped;
    uint32_t alpha = noAlpha ? 0xFF000000u : 0;
    FinishDrawn(dest, PutClippedRows(rows, count, destShift, clip,
                                     [&](int y, int64_t x, const uint64_t* words, int64_t n,
                                         uint64_t head, uint64_t tail) {
                                         CopyBitRowPixels(to.At(x, y), from.At(x, y), words, n,
                                                          head, tail, alpha);
                                     }));
    return true;
}
