/*
 * Copies the selected words of a row over `dst` with a bitwise loop or, where the CPU has AVX2,
 * eight words at a time. The kernel list is built once with the baseline first, and the public
 * call settles on its last entry at first use.
 */
#include "knit/select_words.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void CopySelectedBaseline(uint32_t* __restrict dst, const uint32_t* __restrict src,
                          const uint32_t* __restrict select, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        dst[i] = (src[i] & select[i]) | (dst[i] & ~select[i]);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void CopySelectedAvx2(uint32_t* dst, const uint32_t* src,
                                                      const uint32_t* select, int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* at = reinterpret_cast<__m256i*>(dst + i);
        __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(select + i));
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        // The blend picks whole bytes by their top bit, which matches the baseline only because
        // each select word is all ones or zero: a select of 1 would copy one bit there and nothing
        // here.
        _mm256_storeu_si256(at, _mm256_blendv_epi8(_mm256_loadu_si256(at), s, m));
    }
    // For count = 19 the loop covers 16 words and the baseline does the last 3.
    CopySelectedBaseline(dst + i, src + i, select + i, count - i);
}
#endif

struct KernelList {
    SelectWordsKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"baseline", CopySelectedBaseline};
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) kernels[count++] = {"avx2", CopySelectedAvx2};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

const SelectWordsKernelInfo* AvailableSelectWordsKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

void CopySelectedWords(uint32_t* dst, const uint32_t* src, const uint32_t* select, int32_t count) {
    static const SelectWordsKernel chosen = Kernels().kernels[Kernels().count - 1].copy;
    chosen(dst, src, select, count);
}
