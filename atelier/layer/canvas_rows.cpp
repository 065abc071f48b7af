#include "layer/canvas_rows.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>
#include <immintrin.h>

namespace {

// Sixteen pixels go out as 48 bytes: each group of four is shuffled down to twelve bytes and
// the four groups are merged into three full 16-byte stores.
__attribute__((target("ssse3"))) int32_t PackSixteensSsse3(const uint32_t* src, uint8_t* dst,
                                                           int32_t width) {
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t x = 0;
    for (; x + 16 <= width; x += 16, dst += 48) {
        __m128i a =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), drop);
        __m128i b =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 4)), drop);
        __m128i c =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 8)), drop);
        __m128i d =
            _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x + 12)), drop);
        // Three full words: a and the first four bytes of b; the rest of b and eight of c;
        // the last four of c and d.
        __m128i w0 = _mm_or_si128(a, _mm_slli_si128(b, 12));
        __m128i w1 = _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8));
        __m128i w2 = _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), w0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), w1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32), w2);
    }
    return x;
}

// Byte k of the three output words of 64 pixels: colour byte k % 3 of pixel k / 3, counted
// from the first of the two input words each output word takes its bytes from.
struct WideIndex {
    uint8_t word[3][64];
};

constexpr WideIndex MakeWideIndex() {
    WideIndex t = {};
    for (int w = 0; w < 3; ++w)
        for (int k = 0; k < 64; ++k) {
            int out = 64 * w + k;
            t.word[w][k] = uint8_t((out / 3 - 16 * w) * 4 + out % 3);
        }
    return t;
}

alignas(64) constexpr WideIndex kWideIndex = MakeWideIndex();

// Sixty-four pixels go out as 192 bytes: each output word gathers its bytes from two
// neighbouring input words in one permute, so the row costs one load and under one store per
// sixteen pixels. With `clear` (src itself) the pixels read are cleared while in registers.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int32_t
PackRowVbmi(const uint32_t* src, uint8_t* dst, int32_t width, uint32_t* clear) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i i0 = _mm512_load_si512(kWideIndex.word[0]);
    const __m512i i1 = _mm512_load_si512(kWideIndex.word[1]);
    const __m512i i2 = _mm512_load_si512(kWideIndex.word[2]);
    int32_t x = 0;
    for (; x + 64 <= width; x += 64, dst += 192) {
        __m512i a = _mm512_loadu_si512(src + x), b = _mm512_loadu_si512(src + x + 16);
        __m512i c = _mm512_loadu_si512(src + x + 32), d = _mm512_loadu_si512(src + x + 48);
        _mm512_storeu_si512(dst, _mm512_permutex2var_epi8(a, i0, b));
        _mm512_storeu_si512(dst + 64, _mm512_permutex2var_epi8(b, i1, c));
        _mm512_storeu_si512(dst + 128, _mm512_permutex2var_epi8(c, i2, d));
        if (!clear) continue;
        for (int k = 0; k < 4; ++k)
            _mm512_storeu_si512(clear + x + 16 * k, zero);
    }
    // The last pixels the same way, with the words past the row neither read nor written.
    int32_t n = width - x;
    if (n <= 0) return x;
    __m512i in[4];
    for (int k = 0; k < 4; ++k) {
        int32_t have = std::clamp(n - 16 * k, 0, 16);
        __mmask16 words = __mmask16((1u << have) - 1);
        in[k] = _mm512_maskz_loadu_epi32(words, src + x + 16 * k);
        if (clear) _mm512_mask_storeu_epi32(clear + x + 16 * k, words, zero);
    }
    const __m512i index[3] = {i0, i1, i2};
    for (int w = 0; w < 3; ++w) {
        int32_t bytes = std::clamp(3 * n - 64 * w, 0, 64);
        __mmask64 keep = bytes == 64 ? ~0ull : (1ull << bytes) - 1;
        _mm512_mask_storeu_epi8(dst + 64 * w, keep,
                                _mm512_permutex2var_epi8(in[w], index[w], in[w + 1]));
    }
    return width;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int32_t
PackSixtyFoursVbmi(const uint32_t* src, uint8_t* dst, int32_t width) {
    return PackRowVbmi(src, dst, width, nullptr);
}

bool HasVbmi() {
    static const bool has =
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    return has;
}

using SixteensKernel = int32_t (*)(const uint32_t*, uint8_t*, int32_t);

int32_t NoSixteens(const uint32_t*, uint8_t*, int32_t) {
    return 0;
}

SixteensKernel ChosenSixteens() {
    static const SixteensKernel kernel = HasVbmi()                         ? PackSixtyFoursVbmi
                                         : __builtin_cpu_supports("ssse3") ? PackSixteensSsse3
                                                                           : NoSixteens;
    return kernel;
}

// Four pixels go out as three words.
void PackFrom(const uint32_t* src, uint8_t* dst, int32_t x, int32_t width) {
    dst += size_t(x) * 3;
    for (; x + 4 <= width; x += 4, dst += 12) {
        uint32_t p0 = src[x] & 0xFFFFFFu, p1 = src[x + 1] & 0xFFFFFFu;
        uint32_t p2 = src[x + 2] & 0xFFFFFFu, p3 = src[x + 3] & 0xFFFFFFu;
        uint64_t low = uint64_t(p0 | p1 << 24) | uint64_t(p1 >> 8 | p2 << 16) << 32;
        uint32_t high = p2 >> 16 | p3 << 8;
        std::memcpy(dst, &low, 8);
        std::memcpy(dst + 8, &high, 4);
    }
    for (; x < width; ++x, dst += 3)
        std::memcpy(dst, src + x, 3);
}

constexpr uint64_t kTwoColours = 0x00FFFFFF00FFFFFFull;

// Bit i set where pixel i of the sixteen at p has any colour.
inline uint32_t LitOfSixteen(const uint32_t* p) {
    const __m128i colours = _mm_set1_epi32(0xFFFFFF), zero = _mm_setzero_si128();
    uint32_t black = 0;
    for (int k = 0; k < 4; ++k) {
        __m128i v =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * k)), colours);
        black |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, zero)))) << (4 * k);
    }
    return ~black & 0xFFFFu;
}

} // namespace

int32_t FirstLitPixel(const uint32_t* src, int32_t from, int32_t to) {
    int32_t x = from;
    for (; x + 16 <= to; x += 16) {
        uint64_t w[8];
        std::memcpy(w, src + x, sizeof w);
        if ((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) & kTwoColours) break;
    }
    for (; x + 4 <= to; x += 4) {
        uint64_t a, b;
        std::memcpy(&a, src + x, 8);
        std::memcpy(&b, src + x + 2, 8);
        if ((a | b) & kTwoColours) break;
    }
    while (x < to && !(src[x] & 0xFFFFFFu))
        ++x;
    return x;
}

// Sixteen pixels a step: all lit ones join the run packed at once, mixed ones go pixel by
// pixel, black ones are passed over. What was read lit is cleared while it is in the cache.
void OverlayCanvasRow(uint32_t* src, uint8_t* dst, int32_t width) {
    auto packRun = [&](int32_t from, int32_t to) {
        PackCanvasRow(src + from, dst + size_t(from) * 3, to - from);
        std::memset(src + from, 0, size_t(to - from) * 4);
    };
    int32_t run = -1; // start of the pending run of lit sixteens
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        uint32_t lit = LitOfSixteen(src + x);
        if (lit == 0xFFFFu) {
            if (run < 0) run = x;
            continue;
        }
        if (run >= 0) packRun(run, x), run = -1;
        if (!lit) continue;
        for (; lit; lit &= lit - 1) {
            int32_t at = x + __builtin_ctz(lit);
            std::memcpy(dst + size_t(at) * 3, src + at, 3);
        }
        std::memset(src + x, 0, 16 * 4);
    }
    if (run >= 0) packRun(run, x);
    for (; x < width; ++x) {
        if (!(src[x] & 0xFFFFFFu)) continue;
        std::memcpy(dst + size_t(x) * 3, src + x, 3);
        src[x] = 0;
    }
}

void PackCanvasRowPlain(const uint32_t* src, uint8_t* dst, int32_t width) {
    PackFrom(src, dst, 0, width);
}

void PackCanvasRow(const uint32_t* src, uint8_t* dst, int32_t width) {
    PackFrom(src, dst, ChosenSixteens()(src, dst, width), width);
}

void PackAndClearCanvasRow(uint32_t* src, uint8_t* dst, int32_t width) {
    if (HasVbmi()) {
        PackRowVbmi(src, dst, width, src);
        return;
    }
    PackCanvasRow(src, dst, width);
    std::memset(src, 0, size_t(width) * 4);
}
