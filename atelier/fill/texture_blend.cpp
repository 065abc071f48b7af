#include "fill/texture_blend.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void BlendBytesOneByOne(uint8_t* pixel, const uint8_t* raise, const uint8_t* lower, size_t count,
                        int32_t keep) {
    for (size_t i = 0; i < count; ++i) {
        int32_t a = std::clamp(int32_t(pixel[i]) + raise[i] - lower[i], 0, 255);
        pixel[i] = uint8_t(uint32_t((100 - keep) * a + keep * pixel[i]) / 100u);
    }
}

#if defined(__x86_64__)
// Both halves of the blend stay below 25500, and (x × 0x51EC) >> 21 is x / 100 for every such
// x; the clamp is a saturating add of `raise` and subtract of `lower`, exact since one of
// them is 0.
void BlendBytesSse2(uint8_t* pixel, const uint8_t* raise, const uint8_t* lower, size_t count,
                    int32_t keep) {
    const __m128i keepShare = _mm_set1_epi16(short(keep));
    const __m128i textureShare = _mm_set1_epi16(short(100 - keep));
    const __m128i byInverse = _mm_set1_epi16(short(0x51EC));
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* at = reinterpret_cast<__m128i*>(pixel + i);
        __m128i p = _mm_loadu_si128(at);
        __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raise + i));
        __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        __m128i moved = _mm_subs_epu8(_mm_adds_epu8(p, up), down);
        __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(moved, zero), textureShare),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), keepShare));
        __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(moved, zero), textureShare),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), keepShare));
        low = _mm_srli_epi16(_mm_mulhi_epu16(low, byInverse), 5);
        high = _mm_srli_epi16(_mm_mulhi_epu16(high, byInverse), 5);
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
    BlendBytesOneByOne(pixel + i, raise + i, lower + i, count - i, keep);
}

// Each moved byte is paired with its pixel byte, so that one multiply-add of unsigned bytes by
// the two shares gives the 16-bit sum (at most 25500, no saturation).
__attribute__((target("avx2"))) void BlendBytesAvx2(uint8_t* pixel, const uint8_t* raise,
                                                    const uint8_t* lower, size_t count,
                                                    int32_t keep) {
    const __m256i shares = _mm256_set1_epi16(short(keep << 8 | (100 - keep)));
    const __m256i byInverse = _mm256_set1_epi16(short(0x51EC));
    size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        auto* at = reinterpret_cast<__m256i*>(pixel + i);
        __m256i p = _mm256_loadu_si256(at);
        __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(raise + i));
        __m256i down = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i));
        __m256i moved = _mm256_subs_epu8(_mm256_adds_epu8(p, up), down);
        // Unpacking within each 128-bit half and packing back keeps the byte order.
        __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(moved, p), shares);
        __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(moved, p), shares);
        low = _mm256_srli_epi16(_mm256_mulhi_epu16(low, byInverse), 5);
        high = _mm256_srli_epi16(_mm256_mulhi_epu16(high, byInverse), 5);
        _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
    }
    BlendBytesSse2(pixel + i, raise + i, lower + i, count - i, keep);
}
#endif

struct KernelList {
    TextureBlendKernelInfo kernels[2];
    int count = 0;
    KernelList() {
#if defined(__x86_64__)
        kernels[count++] = {"sse2", BlendBytesSse2};
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) kernels[count++] = {"avx2", BlendBytesAvx2};
#else
        kernels[count++] = {"portable", BlendBytesOneByOne};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

const TextureBlendKernelInfo* AvailableTextureBlendKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

void BlendTextureBytes(uint8_t* pixel, const uint8_t* raise, const uint8_t* lower, size_t count,
                       int32_t keep) {
    static const TextureBlendKernel chosen = Kernels().kernels[Kernels().count - 1].blend;
    chosen(pixel, raise, lower, count, keep);
}
