/*
 * Writes 32-bit pixels wherever a row of bits is set, 64 pixels to a word, either with one value
 * or from a source row. Each word is masked at the row's ends, then only its set bits are visited,
 * so empty words cost almost nothing.
 */
#include "bit_word_kernels.h"

#include <bit>

namespace {

// Word k of a row's count words under the end masks.
inline uint64_t MaskedWord(const uint64_t* words, int64_t k, int64_t count, uint64_t head,
                           uint64_t tail) {
    // With a count of 1 the same word is both first and last, and both masks apply.
    uint64_t w = words[k];
    if (k == 0) w &= head;
    if (k == count - 1) w &= tail;
    return w;
}

inline void FillWordPortable(uint32_t* dst, uint64_t bits, uint32_t pixel) {
    // bits & (bits - 1) drops the lowest set bit: 10100 in binary writes pixels 2 and 4, then
    // stops.
    for (; bits; bits &= bits - 1)
        dst[std::countr_zero(bits)] = pixel;
}

inline void CopyWordPortable(uint32_t* dst, const uint32_t* src, uint64_t bits, uint32_t alpha) {
    for (; bits; bits &= bits - 1) {
        int i = std::countr_zero(bits);
        dst[i] = src[i] | alpha;
    }
}

} // namespace

void FillBitRowPixels(uint32_t* dst, const uint64_t* words, int64_t count, uint64_t head,
                      uint64_t tail, uint32_t pixel) {
    for (int64_t k = 0; k < count; ++k)
        FillWordPortable(dst + 64 * k, MaskedWord(words, k, count, head, tail), pixel);
}

void CopyBitRowPixels(uint32_t* dst, const uint32_t* src, const uint64_t* words, int64_t count,
                      uint64_t head, uint64_t tail, uint32_t alpha) {
    for (int64_t k = 0; k < count; ++k)
        CopyWordPortable(dst + 64 * k, src + 64 * k, MaskedWord(words, k, count, head, tail),
                         alpha);
}
