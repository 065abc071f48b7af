#include "bit_word_kernels.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Word k of a row's count words under the end masks.
inline uint64_t MaskedWord(const uint64_t* words, int64_t k, int64_t count, uint64_t head,
                           uint64_t tail) {
    uint64_t w = words[k];
    if (k == 0) w &= head;
    if (k == count - 1) w &= tail;
    return w;
}

inline void FillWordPortable(uint32_t* dst, uint64_t bits, uint32_t pixel) {
    for (; bits; bits &= bits - 1)
        dst[std::countr_zero(bits)] = pixel;
}

inline void CopyWordPortable(uint32_t* dst, const uint32_t* src, uint64_t bits, uint32_t alpha) {
    for (; bits; bits &= bits - 1) {
        int i = std::countr_zero(bits);
        dst[i] = src[i] | alpha;
    }
}

void FillRowPortable(uint32_t* dst, const uint64_t* words, int64_t count, uint64_t head,
                     uint64_t tail, uint32_t pixel) {
    for (int64_t k = 0; k < count; ++k)
        FillWordPortable(dst + 64 * k, MaskedWord(words, k, count, head, tail), pixel);
}

void CopyRowPortable(uint32_t* dst, const uint32_t* src, const uint64_t* words, int64_t count,
                     uint64_t head, uint64_t tail, uint32_t alpha) {
    for (int64_t k = 0; k < count; ++k)
        CopyWordPortable(dst + 64 * k, src + 64 * k, MaskedWord(words, k, count, head, tail),
                         alpha);
}

#if defined(__x86_64__)
// Eight pixels a masked store; a dotted row's words are sparse, so empty eighths are skipped.
__attribute__((target("avx2"))) inline __m256i LaneMask8(uint64_t bits) {
    const __m256i lanes = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(bits & 0xFF)), lanes), lanes);
}

__attribute__((target("avx2"))) inline void FillWordAvx2(uint32_t* dst, uint64_t bits,
                                                         uint32_t pixel) {
    const __m256i v = _mm256_set1_epi32(int(pixel));
    for (; bits; bits >>= 8, dst += 8)
        if (bits & 0xFF) _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), LaneMask8(bits), v);
}

__attribute__((target("avx2"))) inline void CopyWordAvx2(uint32_t* dst, const uint32_t* src,
                                                         uint64_t bits, uint32_t alpha) {
    const __m256i a = _mm256_set1_epi32(int(alpha));
    for (; bits; bits >>= 8, dst += 8, src += 8) {
        if (!(bits & 0xFF)) continue;
        __m256i m = LaneMask8(bits);
        __m256i p = _mm256_maskload_epi32(reinterpret_cast<const int*>(src), m);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), m, _mm256_or_si256(p, a));
    }
}

__attribute__((target("avx2"))) void FillRowAvx2(uint32_t* dst, const uint64_t* words,
                                                 int64_t count, uint64_t head, uint64_t tail,
                                                 uint32_t pixel) {
    for (int64_t k = 0; k < count; ++k)
        FillWordAvx2(dst + 64 * k, MaskedWord(words, k, count, head, tail), pixel);
}

__attribute__((target("avx2"))) void CopyRowAvx2(uint32_t* dst, const uint32_t* src,
                                                 const uint64_t* words, int64_t count,
                                                 uint64_t head, uint64_t tail, uint32_t alpha) {
    for (int64_t k = 0; k < count; ++k)
        CopyWordAvx2(dst + 64 * k, src + 64 * k, MaskedWord(words, k, count, head, tail), alpha);
}

// Sixteen pixels a masked store, all four of a word's without a test: a store under an empty
// mask touches nothing, and a dotted row's quarters are too often empty and too often not for
// a branch on them to be foreseen.
__attribute__((target("avx512f"))) inline void FillWordAvx512(uint32_t* dst, uint64_t bits,
                                                              uint32_t pixel) {
    const __m512i v = _mm512_set1_epi32(int(pixel));
    for (int q = 0; q < 4; ++q)
        _mm512_mask_storeu_epi32(dst + 16 * q, __mmask16(bits >> 16 * q), v);
}

__attribute__((target("avx512f"))) inline void CopyWordAvx512(uint32_t* dst, const uint32_t* src,
                                                              uint64_t bits, uint32_t alpha) {
    const __m512i a = _mm512_set1_epi32(int(alpha));
    for (int q = 0; q < 4; ++q) {
        auto m = __mmask16(bits >> 16 * q);
        __m512i p = _mm512_maskz_loadu_epi32(m, src + 16 * q);
        _mm512_mask_storeu_epi32(dst + 16 * q, m, _mm512_or_si512(p, a));
    }
}

__attribute__((target("avx512f"))) void FillRowAvx512(uint32_t* dst, const uint64_t* words,
                                                      int64_t count, uint64_t head, uint64_t tail,
                                                      uint32_t pixel) {
    for (int64_t k = 0; k < count; ++k)
        FillWordAvx512(dst + 64 * k, MaskedWord(words, k, count, head, tail), pixel);
}

__attribute__((target("avx512f"))) void CopyRowAvx512(uint32_t* dst, const uint32_t* src,
                                                      const uint64_t* words, int64_t count,
                                                      uint64_t head, uint64_t tail,
                                                      uint32_t alpha) {
    for (int64_t k = 0; k < count; ++k)
        CopyWordAvx512(dst + 64 * k, src + 64 * k, MaskedWord(words, k, count, head, tail), alpha);
}
#endif

struct KernelTable {
    BitWordKernels kernels[3];
    int count;
};

KernelTable FindKernels() {
    KernelTable t = {{{"portable", FillRowPortable, CopyRowPortable}}, 1};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) t.kernels[t.count++] = {"avx2", FillRowAvx2, CopyRowAvx2};
    if (__builtin_cpu_supports("avx512f"))
        t.kernels[t.count++] = {"avx512f", FillRowAvx512, CopyRowAvx512};
#endif
    return t;
}

const KernelTable& Kernels() {
    static const KernelTable table = FindKernels();
    return table;
}

} // namespace

const BitWordKernels* AvailableBitWordKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

const BitWordKernels& ChosenBitWordKernels() {
    return Kernels().kernels[Kernels().count - 1];
}
