/*
 * Compares each shown pixel's key with its left neighbour's and with the one at the same place in
 * `below`, and gathers the differences as two bitmaps. A plain loop and, on x86-64, an AVX-512
 * kernel set the same bits. The kernel list is built once, on first use, and the public call keeps
 * to its last entry.
 */
#include "knit/knit_tool_preview_changes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>

namespace {

// Both bitmaps need n / 64 + 1 words, since `breaks` also holds bit n: for n = 128 that is bit 0
// of word 2.
void ClearWords(int32_t n, uint64_t* breaks, uint64_t* changed) {
    std::fill(breaks, breaks + n / 64 + 1, 0);
    std::fill(changed, changed + n / 64 + 1, 0);
}

void MarkShownChangesPlain(const KnitShownPixel* row, const KnitShownPixel* below, int32_t n,
                           uint64_t* breaks, uint64_t* changed) {
    ClearWords(n, breaks, changed);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t key = ShownKey(row[i]);
        const uint64_t bit = uint64_t(1) << (i % 64);
        if (i && key != ShownKey(row[i - 1])) breaks[i / 64] |= bit;
        if (!below || key != ShownKey(below[i])) changed[i / 64] |= bit;
    }
    // The row's end counts as a break, so a search for the next one stops at n.
    breaks[n / 64] |= uint64_t(1) << (n % 64);
}

#if defined(__x86_64__)
#define WIDE_TARGET __attribute__((target("avx512f,bmi2")))

// Eight records a register: the key is each one's high half. A step's left neighbours are the
// register before's last record and its own first seven; the first record is its own.
WIDE_TARGET void MarkShownChangesAvx512(const KnitShownPixel* row, const KnitShownPixel* below,
                                        int32_t n, uint64_t* breaks, uint64_t* changed) {
    ClearWords(n, breaks, changed);
    const __m512i keys = _mm512_set1_epi64(int64_t(0xFFFFFFFF00000000ull));
    int64_t first;
    std::memcpy(&first, row, sizeof first);
    __m512i last = _mm512_set1_epi64(first);
    for (int32_t x = 0; x < n; x += 8) {
        // With n = 13 the second step has 5 records left and `take` is 0x1F, so the masked loads
        // read nothing past the row.
        const __mmask8 take = __mmask8(_bzhi_u32(0xFF, uint32_t(std::min(n - x, 8))));
        const __m512i own = _mm512_maskz_loadu_epi64(take, row + x);
        // The masked form: the plain one's unset source makes this compiler warn.
        const __m512i left = _mm512_maskz_alignr_epi64(__mmask8(0xFF), own, last, 7);
        const uint64_t broke = _mm512_mask_test_epi64_mask(take, _mm512_xor_si512(own, left), keys);
        uint64_t other = take;
        if (below)
            other = _mm512_mask_test_epi64_mask(
                take, _mm512_xor_si512(own, _mm512_maskz_loadu_epi64(take, below + x)), keys);
        // x is a multiple of 8, so the eight bits start at 56 at the latest and never straddle two
        // words.
        breaks[x / 64] |= broke << (x % 64);
        changed[x / 64] |= other << (x % 64);
        // Only a full register is followed by another step, so a partial load's zeroed lanes never
        // serve as neighbours.
        last = own;
    }
    breaks[n / 64] |= uint64_t(1) << (n % 64);
}
#endif

struct KernelList {
    ShownChangesKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"baseline", MarkShownChangesPlain};
#if defined(__x86_64__)
        __builtin_cpu_init();
        // The kernel is compiled for both features, so both must be present.
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512f", MarkShownChangesAvx512};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

void MarkShownChanges(const KnitShownPixel* row, const KnitShownPixel* below, int32_t n,
                      uint64_t* breaks, uint64_t* changed) {
    static const MarkShownChangesKernel chosen = Kernels().kernels[Kernels().count - 1].mark;
    chosen(row, below, n, breaks, changed);
}

const ShownChangesKernelInfo* AvailableShownChangesKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}
