#include "knit/split_cell_drawer_copy.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstring>

namespace {

void CopyCellBaseline(const uint8_t* tiled, int32_t cellBytes, int32_t height, uint8_t* cell,
                      int32_t stride, int32_t count) {
    const int32_t tiledBytes = TiledRowBytes(cellBytes);
    for (int32_t r = 0; r < height; ++r, tiled += tiledBytes) {
        uint8_t* row = cell + int64_t(r) * stride;
        for (int32_t k = 0; k < count; ++k)
            std::memcpy(row + int64_t(k) * cellBytes, tiled, size_t(cellBytes));
    }
}

#if defined(__x86_64__)
#define WIDE_TARGET __attribute__((target("avx512bw,avx512vl,bmi2")))

// Bytes from..to - 1 of one 64-byte line, which `bytes` holds from `from` on.
WIDE_TARGET inline void StoreInLine(uint8_t* from, const uint8_t* to, __m512i bytes) {
    _mm512_mask_storeu_epi8(from, _bzhi_u64(~uint64_t(0), uint32_t(to - from)), bytes);
}

// A row of the run stored a 64-byte line at a time, each line's bytes loaded from the tiled row
// at the line's place in the cells' period: a store that crosses lines costs two.
WIDE_TARGET void CopyCellAvx512(const uint8_t* tiled, int32_t cellBytes, int32_t height,
                                uint8_t* cell, int32_t stride, int32_t count) {
    const int32_t tiledBytes = TiledRowBytes(cellBytes);
    const int64_t length = int64_t(cellBytes) * count;
    const int32_t step = cellBytes > 64 ? 64 : 64 % cellBytes;
    for (int32_t r = 0; r < height; ++r, tiled += tiledBytes) {
        uint8_t* out = cell + int64_t(r) * stride;
        const uint8_t* end = out + length;
        auto* line =
            reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(out) + 63) & ~uintptr_t(63));
        if (line >= end) {
            StoreInLine(out, end, _mm512_loadu_si512(tiled));
            continue;
        }
        if (line > out) StoreInLine(out, line, _mm512_loadu_si512(tiled));
        int32_t phase = int32_t(line - out);
        while (phase >= cellBytes)
            phase -= cellBytes;
        for (; end - line >= 64; line += 64) {
            _mm512_store_si512(line, _mm512_loadu_si512(tiled + phase));
            phase += step;
            if (phase >= cellBytes) phase -= cellBytes;
        }
        if (line < end) StoreInLine(line, end, _mm512_loadu_si512(tiled + phase));
    }
}
#endif

struct KernelList {
    CopyCellKernelInfo kernels[2];
    int count = 0;
    KernelList() {
        kernels[count++] = {"baseline", CopyCellBaseline};
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
            __builtin_cpu_supports("bmi2"))
            kernels[count++] = {"avx512bw", CopyCellAvx512};
#endif
    }
};

const KernelList& Kernels() {
    static const KernelList list;
    return list;
}

} // namespace

int32_t TiledRowBytes(int32_t cellBytes) {
    // A cell of 64 bytes or more repeats once: no division per run.
    if (cellBytes >= 64) return cellBytes * 2;
    return (cellBytes + 64 + cellBytes - 1) / cellBytes * cellBytes;
}

void TileCellRows(uint8_t* tiled, int32_t cellBytes, int32_t height) {
    const int32_t tiledBytes = TiledRowBytes(cellBytes);
    for (int32_t r = 0; r < height; ++r, tiled += tiledBytes)
        for (int32_t at = cellBytes; at < tiledBytes; at += cellBytes)
            std::memcpy(tiled + at, tiled, size_t(cellBytes));
}

const CopyCellKernelInfo* AvailableCopyCellKernels(int* count) {
    *count = Kernels().count;
    return Kernels().kernels;
}

void CopyCellAcross(const uint8_t* tiled, int32_t cellBytes, int32_t height, uint8_t* cell,
                    int32_t stride, int32_t count) {
    static const CopyCellKernel chosen = Kernels().kernels[Kernels().count - 1].copy;
    chosen(tiled, cellBytes, height, cell, stride, count);
}
