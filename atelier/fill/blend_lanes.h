// Blended bytes a vector at a time, shared by the kernels that blend a moved row over its target:
// each byte p kept by keep %, its moved byte by the rest, rounded down. Every width gives the
// same bytes: both halves of the blend stay below 25500, and (x × 0x51EC) >> 21 is x / 100 for
// every such x.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>

inline __m128i BlendMovedSse2(__m128i p, __m128i moved, int32_t keep) {
    const __m128i keepShare = _mm_set1_epi16(short(keep));
    const __m128i textureShare = _mm_set1_epi16(short(100 - keep));
    const __m128i byInverse = _mm_set1_epi16(short(0x51EC));
    const __m128i zero = _mm_setzero_si128();
    __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(moved, zero), textureShare),
                                _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), keepShare));
    __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(moved, zero), textureShare),
                                 _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), keepShare));
    low = _mm_srli_epi16(_mm_mulhi_epu16(low, byInverse), 5);
    high = _mm_srli_epi16(_mm_mulhi_epu16(high, byInverse), 5);
    return _mm_packus_epi16(low, high);
}

// From SSSE3 on, each moved byte is paired with its pixel byte, so that one multiply-add of
// unsigned bytes by the two shares gives the 16-bit sum (at most 25500, no saturation).
__attribute__((target("ssse3"))) inline __m128i BlendMovedSsse3(__m128i p, __m128i moved,
                                                                int32_t keep) {
    const __m128i shares = _mm_set1_epi16(short(keep << 8 | (100 - keep)));
    const __m128i byInverse = _mm_set1_epi16(short(0x51EC));
    __m128i low = _mm_maddubs_epi16(_mm_unpacklo_epi8(moved, p), shares);
    __m128i high = _mm_maddubs_epi16(_mm_unpackhi_epi8(moved, p), shares);
    low = _mm_srli_epi16(_mm_mulhi_epu16(low, byInverse), 5);
    high = _mm_srli_epi16(_mm_mulhi_epu16(high, byInverse), 5);
    return _mm_packus_epi16(low, high);
}

// Unpacking within each 128-bit half and packing back keeps the byte order.
__attribute__((target("avx2"))) inline __m256i BlendMovedAvx2(__m256i p, __m256i moved,
                                                              int32_t keep) {
    const __m256i shares = _mm256_set1_epi16(short(keep << 8 | (100 - keep)));
    const __m256i byInverse = _mm256_set1_epi16(short(0x51EC));
    __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(moved, p), shares);
    __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(moved, p), shares);
    low = _mm256_srli_epi16(_mm256_mulhi_epu16(low, byInverse), 5);
    high = _mm256_srli_epi16(_mm256_mulhi_epu16(high, byInverse), 5);
    return _mm256_packus_epi16(low, high);
}

__attribute__((target("avx512bw"))) inline __m512i BlendMovedAvx512(__m512i p, __m512i moved,
                                                                    int32_t keep) {
    const __m512i shares = _mm512_set1_epi16(short(keep << 8 | (100 - keep)));
    const __m512i byInverse = _mm512_set1_epi16(short(0x51EC));
    __m512i low = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(moved, p), shares);
    __m512i high = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(moved, p), shares);
    low = _mm512_srli_epi16(_mm512_mulhi_epu16(low, byInverse), 5);
    high = _mm512_srli_epi16(_mm512_mulhi_epu16(high, byInverse), 5);
    return _mm512_packus_epi16(low, high);
}
#endif
