// Sixteen blended bytes, shared by the kernels that blend a moved row over its target.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>

// p's bytes kept by keep %, moved's by the rest, rounded down: both halves of the blend stay
// below 25500, and (x × 0x51EC) >> 21 is x / 100 for every such x.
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
#endif
