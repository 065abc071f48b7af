// The blit of a 24-bit Blue-Green-Red bottom-up buffer onto a context: the hot path of
// the view refresh. Rows are converted straight into the surface, without a temporary.
#include "draw_internal.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// From about a megapixel on, a blit no longer fits the caches beside its source.
constexpr int64_t kStreamingPixels = 1 << 20;

// Four pixels are read as three words and written as four.
void ConvertRowPortable(const uint8_t* src, uint32_t* dst, int count) {
    int x = 0;
    for (; x + 4 <= count; x += 4, src += 12) {
        uint32_t w0, w1, w2;
        std::memcpy(&w0, src, 4);
        std::memcpy(&w1, src + 4, 4);
        std::memcpy(&w2, src + 8, 4);
        dst[x] = 0xFF000000u | (w0 & 0xFFFFFF);
        dst[x + 1] = 0xFF000000u | (w0 >> 24) | ((w1 & 0xFFFF) << 8);
        dst[x + 2] = 0xFF000000u | (w1 >> 16) | ((w2 & 0xFF) << 16);
        dst[x + 3] = 0xFF000000u | (w2 >> 8);
    }
    for (; x < count; ++x, src += 3)
        dst[x] = 0xFF000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
}

#if defined(__x86_64__)
// Sixteen pixels a step: three 16-byte loads hold them exactly, and one byte shuffle
// spreads each four over four words. All loads come before the stores, so that a store
// never waits on a load of an address that merely looks alike.
template <bool kStream>
__attribute__((target("ssse3"))) void ConvertRowSsse3(const uint8_t* src, uint32_t* dst,
                                                      int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    if (kStream) {
        // Streaming stores need 16-byte aligned targets.
        int head = int(((16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15) / 4);
        if (head > count) head = count;
        ConvertRowPortable(src, dst, head);
        x = head;
        src += 3 * head;
    }
    for (; x + 16 <= count; x += 16, src += 48) {
        __m128i in0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        __m128i in1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        __m128i in2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
        __m128i p0 = in0;
        __m128i p1 = _mm_alignr_epi8(in1, in0, 12);
        __m128i p2 = _mm_alignr_epi8(in2, in1, 8);
        __m128i p3 = _mm_srli_si128(in2, 4);
        auto* out = reinterpret_cast<__m128i*>(dst + x);
        __m128i q0 = _mm_or_si128(_mm_shuffle_epi8(p0, spread), opaque);
        __m128i q1 = _mm_or_si128(_mm_shuffle_epi8(p1, spread), opaque);
        __m128i q2 = _mm_or_si128(_mm_shuffle_epi8(p2, spread), opaque);
        __m128i q3 = _mm_or_si128(_mm_shuffle_epi8(p3, spread), opaque);
        if (kStream) {
            _mm_stream_si128(out, q0);
            _mm_stream_si128(out + 1, q1);
            _mm_stream_si128(out + 2, q2);
            _mm_stream_si128(out + 3, q3);
        } else {
            _mm_storeu_si128(out, q0);
            _mm_storeu_si128(out + 1, q1);
            _mm_storeu_si128(out + 2, q2);
            _mm_storeu_si128(out + 3, q3);
        }
    }
    ConvertRowPortable(src, dst + x, count - x);
}
#endif

// Large blits write past the caches anyway; streaming stores spare reading the target first.
void ConvertRow(const uint8_t* src, uint32_t* dst, int count, bool stream) {
#if defined(__x86_64__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3 && stream) return ConvertRowSsse3<true>(src, dst, count);
    if (ssse3) return ConvertRowSsse3<false>(src, dst, count);
#else
    (void)stream;
#endif
    ConvertRowPortable(src, dst, count);
}

void ScaleRow(const uint8_t* src, uint32_t* dst, int count, int srcLeft, int srcWidth,
              int targetOffset, int targetWidth) {
    for (int i = 0; i < count; ++i) {
        int sx = srcLeft + int((int64_t(targetOffset + i) * srcWidth) / targetWidth);
        const uint8_t* s = src + 3 * sx;
        dst[i] = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
    }
}

// A monochrome target holds black and white only.
void MakeMonochrome(const DrawContext* dc, QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            uint32_t p = row[x];
            row[x] = TargetPixel(dc, MakeColour(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)));
        }
    }
}

bool ValidBuffer(const BgrBuffer& b) {
    return b.bits && b.width > 0 && b.height > 0 && int64_t(b.stride) >= int64_t(b.width) * 3;
}

// Top-down picture row y of the bottom-up buffer.
const uint8_t* PictureRow(const BgrBuffer& b, int y) {
    return b.bits + int64_t(b.stride) * (b.height - 1 - y);
}

QRect SourceRect(const BgrBuffer& b, const Rect* source) {
    QRect all(0, 0, b.width, b.height);
    if (!source) return all;
    return QRect(QPoint(source->left, source->top), QPoint(source->right - 1, source->bottom - 1)) &
           all;
}

void Draw(DrawContext* dc, const QRect& target, const BgrBuffer& b, const QRect& from) {
    QRegion drawable = DrawableRegion(dc) & target;
    if (drawable.isEmpty()) return;
    QRect bounds = drawable.boundingRect();
    PrepareSurface(dc, bounds);
    QImage& image = dc->surface->image;
    bool unscaled = target.size() == from.size();
    bool stream = int64_t(bounds.width()) * bounds.height() >= kStreamingPixels;
    for (const QRect& r : drawable) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(y)) + r.left();
            int dy = y - target.top();
            if (unscaled) {
                const uint8_t* src =
                    PictureRow(b, from.top() + dy) + 3 * (from.left() + r.left() - target.left());
                ConvertRow(src, dst, r.width(), stream);
                continue;
            }
            int sy = from.top() + int((int64_t(dy) * from.height()) / target.height());
            ScaleRow(PictureRow(b, sy), dst, r.width(), from.left(), from.width(),
                     r.left() - target.left(), target.width());
        }
    }
#if defined(__x86_64__)
    if (stream) _mm_sfence();
#endif
    if (IsMonoTarget(dc)) MakeMonochrome(dc, image, bounds);
    FinishSurface(dc, bounds);
}

} // namespace

bool BlitBgrBuffer(DcHandle dc, int x, int y, const BgrBuffer& buffer, const Rect* source) {
    if (!IsLiveDc(dc) || !ValidBuffer(buffer)) return false;
    QRect from = SourceRect(buffer, source);
    if (from.isEmpty()) return true;
    QRect target = MapRect(dc, x, y, x + from.width(), y + from.height());
    Draw(dc, target, buffer, from);
    return true;
}

bool StretchBgrBuffer(DcHandle dc, const Rect& dest, const BgrBuffer& buffer, const Rect* source) {
    if (!IsLiveDc(dc) || !ValidBuffer(buffer)) return false;
    QRect from = SourceRect(buffer, source);
    QRect target = MapRect(dc, dest.left, dest.top, dest.right, dest.bottom);
    if (from.isEmpty() || target.isEmpty()) return true;
    Draw(dc, target, buffer, from);
    return true;
}
