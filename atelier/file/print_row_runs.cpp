#include "file/print_row_runs.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <bit>
#include <cstring>

namespace {

uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

static_assert(std::endian::native == std::endian::little, "the run scan reads bytes in order");

// Bytes p .. p + 7 against the eight from three before: how many lead equal, 8 for all.
int32_t LeadingRepeatBytes(const uint8_t* p) {
    uint64_t d = Load8(p) ^ Load8(p - 3);
    return d ? std::countr_zero(d) / 8 : 8;
}

bool SamePixel(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The first pixel after the run of equal pixels that starts at i: a pixel equals the run's
// when its bytes repeat those three before, so the run ends at the first byte that does not.
int32_t RunEnd(const uint8_t* row, int32_t i, int32_t width) {
    int32_t j = i + 1;
    // Five pixels at a time while fifteen bytes lie in the row.
    for (; j + 4 < width; j += 5) {
        const uint8_t* p = row + size_t(j) * 3;
        int32_t same = LeadingRepeatBytes(p);
        if (same == 8) same = 7 + LeadingRepeatBytes(p + 7);
        if (same < 15) return j + same / 3;
    }
    const uint8_t* first = row + size_t(i) * 3;
    while (j < width && SamePixel(row + size_t(j) * 3, first))
        ++j;
    return j;
}

int32_t CopyRowFindingRunsPlain(uint8_t* out, const uint8_t* in, int32_t width, int32_t* starts) {
    if (width < 1) return 0;
    std::memcpy(out, in, size_t(width) * 3);
    int32_t runs = 0;
    for (int32_t i = 0; i < width; i = RunEnd(in, i, width))
        starts[runs++] = i;
    return runs;
}

#if defined(__x86_64__)

#define WIDE_TARGET __attribute__((target("avx512bw")))

// 21 pixels a step, from pixel 1: each step's bytes are stored and compared with those one
// pixel back, every differing byte folded onto its pixel's first, bits 0, 3, ... 60.
WIDE_TARGET int32_t CopyRowFindingRunsAvx512(uint8_t* out, const uint8_t* in, int32_t width,
                                             int32_t* starts) {
    if (width < 1) return 0;
    constexpr uint64_t kFirstBytes = 0x1249249249249249u;
    std::memcpy(out, in, 3);
    int32_t runs = 0;
    starts[runs++] = 0;
    const size_t bytes = size_t(width) * 3;
    for (size_t at = 3; at < bytes; at += 63) {
        // Whole loads and stores while a 64th byte lies in the row: masked stores are slow.
        const bool whole = bytes - at >= 64;
        const size_t left = bytes - at < 63 ? bytes - at : 63;
        const __mmask64 mask = ~uint64_t(0) >> (64 - left);
        __m512i here = whole ? _mm512_loadu_si512(in + at) : _mm512_maskz_loadu_epi8(mask, in + at);
        __m512i before =
            whole ? _mm512_loadu_si512(in + at - 3) : _mm512_maskz_loadu_epi8(mask, in + at - 3);
        if (whole)
            _mm512_storeu_si512(out + at, here);
        else
            _mm512_mask_storeu_epi8(out + at, mask, here);
        uint64_t differ = _mm512_mask_cmpneq_epu8_mask(mask, here, before);
        differ |= differ >> 1;
        differ |= differ >> 1;
        differ &= kFirstBytes;
        const int32_t pixel = int32_t(at / 3);
        for (; differ; differ &= differ - 1)
            starts[runs++] = pixel + std::countr_zero(differ) / 3;
    }
    return runs;
}

#endif

struct KernelList {
    RowRunsKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"plain", CopyRowFindingRunsPlain};
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw"))
            kernels[count++] = {"avx512bw", CopyRowFindingRunsAvx512};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

const RowRunsKernelInfo* AvailableRowRunsKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

int32_t CopyRowFindingRuns(uint8_t* out, const uint8_t* in, int32_t width, int32_t* starts) {
    static const CopyRowFindingRunsKernel chosen = Kernels().kernels[Kernels().count - 1].copy;
    return chosen(out, in, width, starts);
}
