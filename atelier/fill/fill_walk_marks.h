// The fill walks' sweeps over a row of run marks: finding a mark, clearing marks. Where the
// processor has AVX2 a long sweep takes 32 marks a step, its last step ending on the range's end
// (it may go over marks the step before passed, which changes nothing).
#pragma once

#include "fill/fill_engine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#if defined(__x86_64__)
inline bool FillWalkHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Bit i set where marks[i] has one of `bits`.
__attribute__((target("avx2"))) inline uint32_t MarkedLanes(const uint8_t* marks, __m256i bits) {
    __m256i word = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(marks));
    __m256i unmarked = _mm256_cmpeq_epi8(_mm256_and_si256(word, bits), _mm256_setzero_si256());
    return ~uint32_t(_mm256_movemask_epi8(unmarked));
}

// FindMarkedPixel over at least 32 marks.
__attribute__((target("avx2"))) inline int32_t FindMarkedPixelAvx2(const uint8_t* marks, int32_t x,
                                                                   int32_t to, uint8_t bit) {
    const __m256i bits = _mm256_set1_epi8(char(bit));
    for (;;) {
        const int32_t at = std::min(x, to - 31);
        if (uint32_t lanes = MarkedLanes(marks + at, bits)) return at + __builtin_ctz(lanes);
        if (at + 32 > to) return to + 1;
        x = at + 32;
    }
}

// ClearRunMarks over at least 32 marks.
__attribute__((target("avx2"))) inline void ClearRunMarksAvx2(uint8_t* marks, int32_t x,
                                                              int32_t to) {
    const __m256i keep = _mm256_set1_epi8(char(~kRunMarks));
    for (;;) {
        const int32_t at = std::min(x, to - 31);
        auto* p = reinterpret_cast<__m256i*>(marks + at);
        _mm256_storeu_si256(p, _mm256_and_si256(_mm256_loadu_si256(p), keep));
        if (at + 32 > to) return;
        x = at + 32;
    }
}

// ClearToEndMark over at least 32 marks: a step holding the end mark clears only the marks
// before it.
__attribute__((target("avx2"))) inline int32_t ClearToEndMarkAvx2(uint8_t* marks, int32_t x,
                                                                  int32_t to) {
    const __m256i keep = _mm256_set1_epi8(char(~kRunMarks));
    const __m256i end = _mm256_set1_epi8(char(kRunEndMark));
    const __m256i lane =
        _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    for (;;) {
        const int32_t at = std::min(x, to - 31);
        auto* p = reinterpret_cast<__m256i*>(marks + at);
        __m256i word = _mm256_loadu_si256(p);
        __m256i cleared = _mm256_and_si256(word, keep);
        if (uint32_t ends = MarkedLanes(marks + at, end)) {
            int first = __builtin_ctz(ends);
            __m256i before = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(first)), lane);
            _mm256_storeu_si256(p, _mm256_blendv_epi8(word, cleared, before));
            return at + first;
        }
        _mm256_storeu_si256(p, cleared);
        if (at + 32 > to) return to + 1;
        x = at + 32;
    }
}
#endif

// The first x in from..to whose mark has `bit`, else to + 1; thirty-two (where the processor
// can), sixteen, then eight marks a step.
inline int32_t FindMarkedPixel(const uint8_t* marks, int32_t from, int32_t to, uint8_t bit) {
    const uint64_t bits = bit * 0x0101010101010101ull;
    int32_t x = from;
#if defined(__x86_64__)
    if (to - from >= 63 && FillWalkHasAvx2()) return FindMarkedPixelAvx2(marks, x, to, bit);
#endif
#if defined(__SSE2__)
    const __m128i bits16 = _mm_set1_epi8(char(bit));
    for (; x + 16 <= to + 1; x += 16) {
        __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks + x));
        __m128i unmarked = _mm_cmpeq_epi8(_mm_and_si128(word, bits16), _mm_setzero_si128());
        if (_mm_movemask_epi8(unmarked) != 0xFFFF) break;
    }
#endif
    for (; x + 8 <= to + 1; x += 8) {
        uint64_t word;
        std::memcpy(&word, marks + x, 8);
        if (word & bits) break;
    }
    while (x <= to && !(marks[x] & bit))
        ++x;
    return x;
}

// Clears the run marks of marks[from..to].
inline void ClearRunMarks(uint8_t* marks, int32_t from, int32_t to) {
    constexpr uint64_t kKeep = ~(kRunMarks * 0x0101010101010101ull);
    int32_t x = from;
#if defined(__x86_64__)
    if (to - from >= 63 && FillWalkHasAvx2()) return ClearRunMarksAvx2(marks, x, to);
#endif
    for (; x + 8 <= to + 1; x += 8) {
        uint64_t word;
        std::memcpy(&word, marks + x, 8);
        word &= kKeep;
        std::memcpy(marks + x, &word, 8);
    }
    for (; x <= to; ++x)
        marks[x] &= uint8_t(~kRunMarks);
}

// Clears the run marks from `from` up to the first end mark in from..to, which it keeps; answers
// that mark's x, else to + 1 with every mark of the range cleared.
inline int32_t ClearToEndMark(uint8_t* marks, int32_t from, int32_t to) {
    int32_t x = from;
#if defined(__x86_64__)
    if (to - from >= 63 && FillWalkHasAvx2()) return ClearToEndMarkAvx2(marks, x, to);
#endif
    for (; x <= to && !(marks[x] & kRunEndMark); ++x)
        marks[x] &= uint8_t(~kRunMarks);
    return x;
}
