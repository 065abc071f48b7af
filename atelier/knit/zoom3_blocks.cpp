#include "knit/zoom3_blocks.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Four copies of each of `count` image pixels, as three words each, never reading back what
// was just written (which stalls the stores).
void PutBlocks(uint8_t* out, const uint8_t* pixel, int32_t count) {
    for (int32_t i = 0; i < count; ++i, pixel += 3, out += 12) {
        uint32_t c = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16;
        uint32_t first = c | c << 24, second = c >> 8 | c << 16, third = c >> 16 | c << 8;
        std::memcpy(out, &first, 4);
        std::memcpy(out + 4, &second, 4);
        std::memcpy(out + 8, &third, 4);
    }
}

// The first row built, the others copied from it.
void PutBlockRowsBaseline(uint8_t* const rows[3], const uint8_t* pixel, int32_t count) {
    PutBlocks(rows[0], pixel, count);
    std::memcpy(rows[1], rows[0], size_t(count) * 12);
    std::memcpy(rows[2], rows[0], size_t(count) * 12);
}

#if defined(__x86_64__)
// Four pixels a step: one 16-byte load (kept inside the row by stopping two pixels early),
// three byte shuffles make their 48 bytes, stored into each row.
__attribute__((target("ssse3"))) void PutBlockRowsSsse3(uint8_t* const rows[3],
                                                        const uint8_t* pixel, int32_t count) {
    const __m128i first = _mm_setr_epi8(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 3, 4, 5, 3);
    const __m128i second = _mm_setr_epi8(4, 5, 3, 4, 5, 3, 4, 5, 6, 7, 8, 6, 7, 8, 6, 7);
    const __m128i third = _mm_setr_epi8(8, 6, 7, 8, 9, 10, 11, 9, 10, 11, 9, 10, 11, 9, 10, 11);
    int32_t i = 0;
    for (; i + 6 <= count; i += 4, pixel += 12) {
        __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
        __m128i a = _mm_shuffle_epi8(in, first), b = _mm_shuffle_epi8(in, second),
                c = _mm_shuffle_epi8(in, third);
        for (int r = 0; r < 3; ++r) {
            auto* out = reinterpret_cast<__m128i*>(rows[r] + size_t(i) * 12);
            _mm_storeu_si128(out, a);
            _mm_storeu_si128(out + 1, b);
            _mm_storeu_si128(out + 2, c);
        }
    }
    for (int r = 0; r < 3; ++r)
        PutBlocks(rows[r] + size_t(i) * 12, pixel, count - i);
}
#endif

struct KernelList {
    BlockRowsKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"baseline", PutBlockRowsBaseline};
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("ssse3")) kernels[count++] = {"ssse3", PutBlockRowsSsse3};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

const BlockRowsKernelInfo* AvailableBlockRowsKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

void PutImageBlockRows(uint8_t* const rows[3], const uint8_t* pixel, int32_t count) {
    static const BlockRowsKernel chosen = Kernels().kernels[Kernels().count - 1].put;
    chosen(rows, pixel, count);
}
