#include "knit/run_breaks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstring>

namespace {

void SetBit(uint64_t* breaks, int32_t i) {
    breaks[i / 64] |= uint64_t(1) << (i % 64);
}

void MarkRunBreaksPlain(const uint8_t* plane, int32_t size, int32_t columns, uint64_t* breaks) {
    for (int32_t i = 1; i < columns; ++i)
        if (std::memcmp(plane + size_t(i) * size, plane + size_t(i - 1) * size, size_t(size)))
            SetBit(breaks, i);
}

#if defined(__x86_64__)

#define WIDE_TARGET __attribute__((target("avx512bw,bmi2")))

// The cells a 64-byte step holds, and the bit of each cell's first byte among the 64.
struct CellStep {
    int32_t cells;
    uint64_t firstBytes;
};

constexpr CellStep kSteps[4] = {
    {0, 0}, {64, ~uint64_t(0)}, {32, 0x5555555555555555u}, {21, 0x1249249249249249u}};

// Cells `cells` at a time from cell 1: the bytes of each against those one cell back, every
// differing byte folded onto its cell's first and gathered to one bit a cell.
WIDE_TARGET void MarkRunBreaksAvx512(const uint8_t* plane, int32_t size, int32_t columns,
                                     uint64_t* breaks) {
    if (size < 1 || size > 3) return MarkRunBreaksPlain(plane, size, columns, breaks);
    const CellStep step = kSteps[size];
    for (int32_t first = 1; first < columns; first += step.cells) {
        int32_t cells = columns - first < step.cells ? columns - first : step.cells;
        const __mmask64 bytes = ~uint64_t(0) >> (64 - cells * size);
        const uint8_t* at = plane + size_t(first) * size_t(size);
        __m512i here = _mm512_maskz_loadu_epi8(bytes, at);
        __m512i left = _mm512_maskz_loadu_epi8(bytes, at - size);
        uint64_t differ = _mm512_mask_cmpneq_epu8_mask(bytes, here, left);
        if (size > 1) differ |= differ >> 1;
        if (size > 2) differ |= differ >> 1;
        uint64_t bits = _pext_u64(differ, step.firstBytes);
        int32_t shift = first % 64;
        breaks[first / 64] |= bits << shift;
        if (shift && first / 64 + 1 <= (columns - 1) / 64)
            breaks[first / 64 + 1] |= bits >> (64 - shift);
    }
}

#endif

struct KernelList {
    RunBreaksKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"plain", MarkRunBreaksPlain};
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512bw", MarkRunBreaksAvx512};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

const RunBreaksKernelInfo* AvailableRunBreaksKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

void MarkRunBreaks(const uint8_t* plane, int32_t size, int32_t columns, uint64_t* breaks) {
    static const MarkRunBreaksKernel chosen = Kernels().kernels[Kernels().count - 1].mark;
    chosen(plane, size, columns, breaks);
}
