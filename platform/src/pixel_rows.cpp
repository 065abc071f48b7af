// The pixel-row kernels. The AVX2 forms carry their instruction set in a target attribute, so
// the program itself keeps the baseline and runs anywhere; the one processor check is here.
#include "platform/pixel_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Sixteen pixels of the colour, so that long runs go out in whole-pattern copies.
constexpr size_t kPatternPixels = 16;

void Fill24Plain(uint8_t* dst, size_t count, uint32_t colour) {
    uint8_t pattern[kPatternPixels * 3];
    for (size_t i = 0; i < kPatternPixels; ++i)
        std::memcpy(pattern + 3 * i, &colour, 3);
    size_t bytes = count * 3, at = 0;
    for (; at + sizeof pattern <= bytes; at += sizeof pattern)
        std::memcpy(dst + at, pattern, sizeof pattern);
    std::memcpy(dst + at, pattern, bytes - at);
}

void CopyPlain(uint8_t* dst, const uint8_t* src, size_t bytes) {
    if (bytes) std::memcpy(dst, src, bytes);
}

void CopyMarked24Plain(uint8_t* dst, const uint8_t* src, const uint8_t* plane, uint8_t bits,
                       size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (plane[i] & bits) std::memcpy(dst + 3 * i, src + 3 * i, 3);
}

void CopyOpaque24Plain(uint8_t* dst, const uint8_t* src, size_t count, uint32_t transparent) {
    const uint8_t b = uint8_t(transparent), g = uint8_t(transparent >> 8),
                  r = uint8_t(transparent >> 16);
    for (size_t i = 0; i < count; ++i, dst += 3, src += 3)
        if (src[0] != b || src[1] != g || src[2] != r) std::memcpy(dst, src, 3);
}

void CopySelectedPlain(uint32_t* __restrict dst, const uint32_t* __restrict src,
                       const uint32_t* __restrict select, size_t count) {
    for (size_t i = 0; i < count; ++i)
        dst[i] = (src[i] & select[i]) | (dst[i] & ~select[i]);
}

void BlendPlain(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t bytes, int32_t weight) {
    const uint32_t wa = uint32_t(100 - weight), wb = uint32_t(weight);
    for (size_t i = 0; i < bytes; ++i)
        out[i] = uint8_t((a[i] * wa + b[i] * wb) / 100u);
}

// Each pixel but the last goes as a word whose fourth byte the next pixel overwrites: two
// moves a pixel instead of four. An AVX2 gather was slower than this loop.
void Gather24Plain(uint8_t* dst, const uint8_t* src, const int32_t* offsets, size_t count) {
    if (!count) return;
    for (size_t i = 0; i + 1 < count; ++i, dst += 3) {
        uint32_t word;
        std::memcpy(&word, src + offsets[i], 4);
        std::memcpy(dst, &word, 4);
    }
    std::memcpy(dst, src + offsets[count - 1], 3);
}

// The loop vectorises; the AVX2 form is the same loop at twice the width. The coordinates step
// as unsigned words, so that the step past the last one cannot overflow.
inline int LineOffsets24Loop(int32_t* offsets, size_t count, int32_t u, int32_t v, int32_t du,
                             int32_t dv, int32_t width, int32_t margin) {
    constexpr uint32_t kFraction = (1u << kLineFractionBits) - 1;
    const uint32_t low = uint32_t(margin), span = 2 * uint32_t(margin);
    uint32_t near = 0, x = uint32_t(u), y = uint32_t(v);
    for (size_t i = 0; i < count; ++i, x += uint32_t(du), y += uint32_t(dv)) {
        near |= uint32_t(((x + low) & kFraction) < span) | uint32_t(((y + low) & kFraction) < span);
        offsets[i] =
            ((int32_t(x) >> kLineFractionBits) - (int32_t(y) >> kLineFractionBits) * width) * 3;
    }
    return int(near);
}

int LineOffsets24Plain(int32_t* offsets, size_t count, int32_t u, int32_t v, int32_t du, int32_t dv,
                       int32_t width, int32_t margin) {
    return LineOffsets24Loop(offsets, count, u, v, du, dv, width, margin);
}

void Spread24Plain(uint32_t* dst, const uint8_t* src, size_t count, uint32_t high) {
    for (size_t i = 0; i < count; ++i, src += 3)
        dst[i] = high | uint32_t(src[2]) << 16 | uint32_t(src[1]) << 8 | src[0];
}

void Pack24Plain(uint8_t* dst, const uint32_t* src, size_t count) {
    for (size_t i = 0; i < count; ++i, dst += 3) {
        dst[0] = uint8_t(src[i]);
        dst[1] = uint8_t(src[i] >> 8);
        dst[2] = uint8_t(src[i] >> 16);
    }
}

// Eight marks a step, then one by one.
size_t FindMarkedPlain(const uint8_t* marks, size_t count, uint8_t bits) {
    const uint64_t bits8 = bits * 0x0101010101010101ull;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, marks + i, 8);
        if (word & bits8) break;
    }
    while (i < count && !(marks[i] & bits))
        ++i;
    return i;
}

void ShadePlain(uint8_t* dst, const uint8_t* src, size_t bytes, const uint8_t table[256]) {
    for (size_t i = 0; i < bytes; ++i)
        dst[i] = table[src[i]];
}

void ShadePickedPlain(uint8_t* __restrict out, const uint8_t* __restrict own,
                      const uint8_t* __restrict under, const uint8_t* __restrict picks,
                      const uint8_t* __restrict values, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) {
        const uint32_t level = uint32_t((own[i] & picks[i]) | (under[i] & ~picks[i]));
        out[i] = uint8_t(level * values[i] / 255u);
    }
}

constexpr PixelRowKernels kPlain = {
    "plain",           Fill24Plain,     CopyPlain,     CopyMarked24Plain,  CopyOpaque24Plain,
    CopySelectedPlain, BlendPlain,      Gather24Plain, LineOffsets24Plain, Spread24Plain,
    Pack24Plain,       FindMarkedPlain, ShadePlain,    ShadePickedPlain};

#if defined(__x86_64__)
#define ATELIER_AVX2 __attribute__((target("avx2")))

ATELIER_AVX2 inline __m256i Load(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

ATELIER_AVX2 inline void Store(void* p, __m256i v) {
    _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

// Thirty-two pixels (96 bytes, three stores) a step.
ATELIER_AVX2 void Fill24Avx2(uint8_t* dst, size_t count, uint32_t colour) {
    // A run shorter than a step goes out pixel by pixel: the step's pattern would cost more.
    if (count < 32) {
        for (size_t i = 0; i < count; ++i)
            std::memcpy(dst + 3 * i, &colour, 3);
        return;
    }
    uint8_t pattern[96];
    for (size_t i = 0; i < 32; ++i)
        std::memcpy(pattern + 3 * i, &colour, 3);
    const __m256i p0 = Load(pattern), p1 = Load(pattern + 32), p2 = Load(pattern + 64);
    size_t i = 0;
    for (; i + 32 <= count; i += 32, dst += 96) {
        Store(dst, p0);
        Store(dst + 32, p1);
        Store(dst + 64, p2);
    }
    std::memcpy(dst, pattern, 3 * (count - i));
}

// Shorter copies stay cached: their stores cost less than the fence.
constexpr size_t kStreamedBytes = 4096;

ATELIER_AVX2 void CopyAvx2(uint8_t* dst, const uint8_t* src, size_t bytes) {
    if (bytes < kStreamedBytes) return CopyPlain(dst, src, bytes);
    size_t head = (32 - (reinterpret_cast<uintptr_t>(dst) & 31)) & 31;
    std::memcpy(dst, src, head);
    size_t i = head;
    for (; i + 32 <= bytes; i += 32)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), Load(src + i));
    std::memcpy(dst + i, src + i, bytes - i);
    _mm_sfence();
}

// Bit i set where marks[i] has one of `bits`.
ATELIER_AVX2 inline uint32_t MarkedLanes(const uint8_t* marks, __m256i bits) {
    __m256i unmarked =
        _mm256_cmpeq_epi8(_mm256_and_si256(Load(marks), bits), _mm256_setzero_si256());
    return ~uint32_t(_mm256_movemask_epi8(unmarked));
}

// Thirty-two pixels a step: a step wholly marked is copied as 96 bytes, one with no mark is
// passed over, the rest one by one.
ATELIER_AVX2 void CopyMarked24Avx2(uint8_t* dst, const uint8_t* src, const uint8_t* plane,
                                   uint8_t bits, size_t count) {
    const __m256i b = _mm256_set1_epi8(char(bits));
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        uint32_t lanes = MarkedLanes(plane + i, b);
        if (lanes == ~0u) {
            Store(dst + 3 * i, Load(src + 3 * i));
            Store(dst + 3 * i + 32, Load(src + 3 * i + 32));
            Store(dst + 3 * i + 64, Load(src + 3 * i + 64));
        } else if (lanes) {
            CopyMarked24Plain(dst + 3 * i, src + 3 * i, plane + i, bits, 32);
        }
    }
    CopyMarked24Plain(dst + 3 * i, src + 3 * i, plane + i, bits, count - i);
}

ATELIER_AVX2 void CopySelectedAvx2(uint32_t* dst, const uint32_t* src, const uint32_t* select,
                                   size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        Store(dst + i, _mm256_blendv_epi8(Load(dst + i), Load(src + i), Load(select + i)));
    CopySelectedPlain(dst + i, src + i, select + i, count - i);
}

// Each byte of a is paired with its byte of b, so that one multiply-add of unsigned bytes by the
// two weights gives the 16-bit sum (at most 25500, no saturation); (x 0x51EC) >> 21 is x / 100
// for every such x. Unpacking within each 128-bit half and packing back keeps the byte order.
ATELIER_AVX2 inline __m256i Blend32(__m256i a, __m256i b, int32_t weight) {
    const __m256i weights = _mm256_set1_epi16(short(weight << 8 | (100 - weight)));
    const __m256i byInverse = _mm256_set1_epi16(short(0x51EC));
    __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), weights);
    __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), weights);
    low = _mm256_srli_epi16(_mm256_mulhi_epu16(low, byInverse), 5);
    high = _mm256_srli_epi16(_mm256_mulhi_epu16(high, byInverse), 5);
    return _mm256_packus_epi16(low, high);
}

ATELIER_AVX2 void BlendAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t bytes,
                            int32_t weight) {
    size_t i = 0;
    for (; i + 32 <= bytes; i += 32)
        Store(out + i, Blend32(Load(a + i), Load(b + i), weight));
    BlendPlain(out + i, a + i, b + i, bytes - i, weight);
}

// Eight pixels from two 16-byte loads, bytes 0-15 and 12-27 of the eight, one to each half;
// the in-lane shuffle spreads each half's four pixels. The second load reads 4 bytes past the
// pixels, so the wide steps stop 2 pixels before the row's end; a loop takes four steps.
ATELIER_AVX2 inline __m256i Spread8(const uint8_t* src, __m256i spread, __m256i top) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
    const __m256i in = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
    return _mm256_or_si256(_mm256_shuffle_epi8(in, spread), top);
}

ATELIER_AVX2 void Spread24Avx2(uint32_t* dst, const uint8_t* src, size_t count, uint32_t high) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i top = _mm256_set1_epi32(int(high));
    size_t i = 0;
    for (; i + 34 <= count; i += 32, src += 96) {
        const __m256i a = Spread8(src, spread, top), b = Spread8(src + 24, spread, top);
        const __m256i c = Spread8(src + 48, spread, top), d = Spread8(src + 72, spread, top);
        Store(dst + i, a), Store(dst + i + 8, b), Store(dst + i + 16, c), Store(dst + i + 24, d);
    }
    for (; i + 10 <= count; i += 8, src += 24)
        Store(dst + i, Spread8(src, spread, top));
    Spread24Plain(dst + i, src, count - i, high);
}

// Thirty-two pixels a step, spread to words and compared with the colour: a step with no
// transparent pixel is copied as 96 bytes, one with nothing else is passed over, the rest one by
// one. The spread reads 4 bytes past a step, so the steps stop 2 pixels before the span's end.
ATELIER_AVX2 void CopyOpaque24Avx2(uint8_t* dst, const uint8_t* src, size_t count,
                                   uint32_t transparent) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i key = _mm256_set1_epi32(int(transparent & 0xFFFFFF));
    size_t i = 0;
    for (; i + 34 <= count; i += 32) {
        const uint8_t* s = src + 3 * i;
        const __m256i a = _mm256_cmpeq_epi32(Spread8(s, spread, zero), key);
        const __m256i b = _mm256_cmpeq_epi32(Spread8(s + 24, spread, zero), key);
        const __m256i c = _mm256_cmpeq_epi32(Spread8(s + 48, spread, zero), key);
        const __m256i d = _mm256_cmpeq_epi32(Spread8(s + 72, spread, zero), key);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d));
        if (_mm256_testz_si256(any, any)) {
            Store(dst + 3 * i, Load(s));
            Store(dst + 3 * i + 32, Load(s + 32));
            Store(dst + 3 * i + 64, Load(s + 64));
            continue;
        }
        const __m256i all = _mm256_and_si256(_mm256_and_si256(a, b), _mm256_and_si256(c, d));
        if (uint32_t(_mm256_movemask_epi8(all)) == ~0u) continue;
        CopyOpaque24Plain(dst + 3 * i, s, 32, transparent);
    }
    CopyOpaque24Plain(dst + 3 * i, src + 3 * i, count - i, transparent);
}

// Eight words to 24 bytes: each half's four pixels shuffled to its low twelve bytes, the halves
// joined by a word permute, stored as sixteen bytes and eight.
ATELIER_AVX2 inline void Pack8(uint8_t* dst, __m256i words) {
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                          1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
    const __m256i p = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, pack), join);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(p, 1));
}

ATELIER_AVX2 void Pack24Avx2(uint8_t* dst, const uint32_t* src, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8, dst += 24)
        Pack8(dst, Load(src + i));
    Pack24Plain(dst, src + i, count - i);
}

ATELIER_AVX2 int LineOffsets24Avx2(int32_t* offsets, size_t count, int32_t u, int32_t v, int32_t du,
                                   int32_t dv, int32_t width, int32_t margin) {
    return LineOffsets24Loop(offsets, count, u, v, du, dv, width, margin);
}

// Thirty-two marks a step, the last step ending on the range's end (it may go over marks the
// step before passed, which changes nothing).
ATELIER_AVX2 size_t FindMarkedAvx2(const uint8_t* marks, size_t count, uint8_t bits) {
    if (count < 32) return FindMarkedPlain(marks, count, bits);
    const __m256i b = _mm256_set1_epi8(char(bits));
    for (size_t i = 0;;) {
        const size_t at = std::min(i, count - 32);
        if (uint32_t lanes = MarkedLanes(marks + at, b)) return at + size_t(__builtin_ctz(lanes));
        if (at + 32 >= count) return count;
        i = at + 32;
    }
}

// Thirty-two bytes in 16-bit lanes: k × P stays below 2^16, and (x × 0x8081) >> 23 is x / 255
// for every such x. Unpacking within each 128-bit half and packing back keeps the byte order.
ATELIER_AVX2 inline __m256i ShadePicked32(__m256i own, __m256i under, __m256i picks,
                                          __m256i values) {
    const __m256i zero = _mm256_setzero_si256(), byInverse = _mm256_set1_epi16(short(0x8081));
    const __m256i level =
        _mm256_or_si256(_mm256_and_si256(picks, own), _mm256_andnot_si256(picks, under));
    __m256i low =
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(level, zero), _mm256_unpacklo_epi8(values, zero));
    __m256i high =
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(level, zero), _mm256_unpackhi_epi8(values, zero));
    low = _mm256_srli_epi16(_mm256_mulhi_epu16(low, byInverse), 7);
    high = _mm256_srli_epi16(_mm256_mulhi_epu16(high, byInverse), 7);
    return _mm256_packus_epi16(low, high);
}

// The last step ends on the span's end, going again over bytes the step before shaded, which
// changes nothing: out overlaps none of the inputs.
ATELIER_AVX2 void ShadePickedAvx2(uint8_t* out, const uint8_t* own, const uint8_t* under,
                                  const uint8_t* picks, const uint8_t* values, size_t bytes) {
    if (bytes < 32) return ShadePickedPlain(out, own, under, picks, values, bytes);
    for (size_t i = 0;; i += 32) {
        const size_t at = std::min(i, bytes - 32);
        Store(out + at,
              ShadePicked32(Load(own + at), Load(under + at), Load(picks + at), Load(values + at)));
        if (at + 32 == bytes) return;
    }
}

constexpr PixelRowKernels kAvx2 = {
    "avx2",           Fill24Avx2,     CopyAvx2,      CopyMarked24Avx2,  CopyOpaque24Avx2,
    CopySelectedAvx2, BlendAvx2,      Gather24Plain, LineOffsets24Avx2, Spread24Avx2,
    Pack24Avx2,       FindMarkedAvx2, ShadePlain,    ShadePickedAvx2};

struct KernelTable {
    PixelRowKernels kernels[2];
    int count;
};

KernelTable FindKernels() {
    KernelTable t = {{kPlain}, 1};
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) t.kernels[t.count++] = kAvx2;
    return t;
}
#else
struct KernelTable {
    PixelRowKernels kernels[1];
    int count;
};

KernelTable FindKernels() {
    return {{kPlain}, 1};
}
#endif

const KernelTable& Kernels() {
    static const KernelTable table = FindKernels();
    return table;
}

} // namespace

const PixelRowKernels* AvailablePixelRowKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

const PixelRowKernels& ChosenPixelRowKernels() {
    static const PixelRowKernels& chosen = Kernels().kernels[Kernels().count - 1];
    return chosen;
}
