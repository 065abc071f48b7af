#include "bit_word_kernels.h"

#include <bit>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void FillWordPortable(uint32_t* dst, uint64_t bits, uint32_t pixel) {
    for (; bits; bits &= bits - 1)
        dst[std::countr_zero(bits)] = pixel;
}

void CopyWordPortable(uint32_t* dst, const uint32_t* src, uint64_t bits, uint32_t alpha) {
    for (; bits; bits &= bits - 1) {
        int i = std::countr_zero(bits);
        dst[i] = src[i] | alpha;
    }
}

#if defined(__x86_64__)
// Eight pixels a masked store; a dotted row's words are sparse, so empty eighths are skipped.
__attribute__((target("avx2"))) inline __m256i LaneMask8(uint64_t bits) {
    const __m256i lanes = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    return _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int(bits & 0xFF)), lanes), lanes);
}

__attribute__((target("avx2"))) void FillWordAvx2(uint32_t* dst, uint64_t bits, uint32_t pixel) {
    const __m256i v = _mm256_set1_epi32(int(pixel));
    for (; bits; bits >>= 8, dst += 8)
        if (bits & 0xFF) _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), LaneMask8(bits), v);
}

__attribute__((target("avx2"))) void CopyWordAvx2(uint32_t* dst, const uint32_t* src, uint64_t bits,
                                                  uint32_t alpha) {
    const __m256i a = _mm256_set1_epi32(int(alpha));
    for (; bits; bits >>= 8, dst += 8, src += 8) {
        if (!(bits & 0xFF)) continue;
        __m256i m = LaneMask8(bits);
        __m256i p = _mm256_maskload_epi32(reinterpret_cast<const int*>(src), m);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), m, _mm256_or_si256(p, a));
    }
}

// Sixteen pixels a masked store.
__attribute__((target("avx512f"))) void FillWordAvx512(uint32_t* dst, uint64_t bits,
                                                       uint32_t pixel) {
    const __m512i v = _mm512_set1_epi32(int(pixel));
    for (; bits; bits >>= 16, dst += 16)
        if (auto m = __mmask16(bits)) _mm512_mask_storeu_epi32(dst, m, v);
}

__attribute__((target("avx512f"))) void CopyWordAvx512(uint32_t* dst, const uint32_t* src,
                                                       uint64_t bits, uint32_t alpha) {
    const __m512i a = _mm512_set1_epi32(int(alpha));
    for (; bits; bits >>= 16, dst += 16, src += 16) {
        auto m = __mmask16(bits);
        if (!m) continue;
        __m512i p = _mm512_maskz_loadu_epi32(m, src);
        _mm512_mask_storeu_epi32(dst, m, _mm512_or_si512(p, a));
    }
}
#endif

struct KernelTable {
    BitWordKernels kernels[3];
    int count;
};

KernelTable FindKernels() {
    KernelTable t = {{{"portable", FillWordPortable, CopyWordPortable}}, 1};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) t.kernels[t.count++] = {"avx2", FillWordAvx2, CopyWordAvx2};
    if (__builtin_cpu_supports("avx512f"))
        t.kernels[t.count++] = {"avx512f", FillWordAvx512, CopyWordAvx512};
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
