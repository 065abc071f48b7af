// Three-byte pixels in the 32-bit lanes of the bends' vector kernels: a lane holds a pixel in
// its low three bytes, as a four-byte gather of it leaves it.
#pragma once

#include <immintrin.h>

#include <cstdint>

// Eight pixels from p spread to eight lanes (their high bytes zero).
__attribute__((target("avx2"))) inline __m256i SpreadPixels(const uint8_t* p) {
    __m256i v = _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 4,
                                            5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    return _mm256_shuffle_epi8(v, spread);
}

// The low three bytes of eight lanes as 24 bytes at out.
__attribute__((target("avx2"))) inline void PackPixels(__m256i v, uint8_t* out) {
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                          1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    __m256i p = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, pack),
                                            _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm256_extracti128_si256(p, 1));
}

// Lanes equal to `value` in the low three bytes.
__attribute__((target("avx2"))) inline __m256i ColourLanesEqual(__m256i lanes, __m256i value) {
    return _mm256_cmpeq_epi32(_mm256_and_si256(lanes, _mm256_set1_epi32(0xFFFFFF)), value);
}

// Lanes whose value lies in 0 .. last, unsigned.
__attribute__((target("avx2"))) inline __m256i LanesAtMost(__m256i v, __m256i last) {
    return _mm256_cmpeq_epi32(_mm256_min_epu32(v, last), v);
}

// The transparent colour `key` (three bytes) in every lane.
__attribute__((target("avx2"))) inline __m256i ColourInLanes(const uint8_t* key) {
    return _mm256_set1_epi32(key[0] | key[1] << 8 | key[2] << 16);
}
