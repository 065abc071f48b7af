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

#define WIDE_TARGET __attribute__((target("avx512bw,bmi2")))

// Which of bytes at .. at + 63 of the row differ from those three before; bytes past the
// row (from `bytes` on) count as equal and are not read.
WIDE_TARGET uint64_t DifferingBytes(const uint8_t* row, size_t at, size_t bytes) {
    if (at >= bytes) return 0;
    if (bytes - at >= 64)
        return _mm512_cmpneq_epu8_mask(_mm512_loadu_si512(row + at),
                                       _mm512_loadu_si512(row + at - 3));
    const __mmask64 mask = ~uint64_t(0) >> (64 - (bytes - at));
    return _mm512_mask_cmpneq_epu8_mask(mask, _mm512_maskz_loadu_epi8(mask, row + at),
                                        _mm512_maskz_loadu_epi8(mask, row + at - 3));
}

// Bit k set when pixel k of the 64 whose bytes start at `at` differs from the pixel before:
// the three bytes' differences folded onto the pixel's first byte, whose positions are then
// gathered (pixel k's first byte is byte 3k of the 192).
WIDE_TARGET uint64_t DifferingPixels(const uint8_t* row, size_t at, size_t bytes) {
    const uint64_t d0 = DifferingBytes(row, at, bytes);
    const uint64_t d1 = DifferingBytes(row, at + 64, bytes);
    const uint64_t d2 = DifferingBytes(row, at + 128, bytes);
    const uint64_t f0 = d0 | d0 >> 1 | d1 << 63 | d0 >> 2 | d1 << 62;
    const uint64_t f1 = d1 | d1 >> 1 | d2 << 63 | d1 >> 2 | d2 << 62;
    const uint64_t f2 = d2 | d2 >> 1 | d2 >> 2;
    return _pext_u64(f0, 0x9249249249249249u) | _pext_u64(f1, 0x4924924924924924u) << 22 |
           _pext_u64(f2, 0x2492492492492492u) << 43;
}

// The row is copied whole first (the library's copy stores aligned; wide stores at the
// scan's steps would split cache lines), then read back from the first-level cache 64
// pixels a step, from pixel 1.
WIDE_TARGET int32_t CopyRowFindingRunsAvx512(uint8_t* out, const uint8_t* in, int32_t width,
                                             int32_t* starts) {
    if (width < 1) return 0;
    const size_t bytes = size_t(width) * 3;
    std::memcpy(out, in, bytes);
    int32_t runs = 0;
    starts[runs++] = 0;
    for (int32_t pixel = 1; pixel < width; pixel += 64)
        for (uint64_t differ = DifferingPixels(out, size_t(pixel) * 3, bytes); differ;
             differ &= differ - 1)
            starts[runs++] = pixel + std::countr_zero(differ);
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
        if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512bw+bmi2", CopyRowFindingRunsAvx512};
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
