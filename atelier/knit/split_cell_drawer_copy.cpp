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

// The last kTail bytes of a cell, in one plain store of that width.
template <int32_t kTail> WIDE_TARGET inline void StoreTail(uint8_t* to, const uint8_t* from) {
    if constexpr (kTail == 8)
        std::memcpy(to, from, 8);
    else if constexpr (kTail == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    else if constexpr (kTail == 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    else
        _mm512_storeu_si512(to, _mm512_loadu_si512(from));
}

// A cell of more than 64 bytes a row in 64-byte pieces, a cell at a time, and the bytes past the
// last whole piece in one narrow plain store that ends with the cell: no masks, and a store of
// few bytes seldom crosses a cache line.
template <int32_t kTail>
WIDE_TARGET void CopyWideCells(const uint8_t* tiled, int32_t cellBytes, int32_t height,
                               uint8_t* cell, int32_t stride, int32_t count) {
    const int32_t tiledBytes = TiledRowBytes(cellBytes);
    const int32_t whole = (cellBytes - 1) / 64 * 64, tail = cellBytes - kTail;
    for (int32_t r = 0; r < height; ++r, tiled += tiledBytes) {
        uint8_t* out = cell + int64_t(r) * stride;
        // The one whole piece of a cell of up to 128 bytes stays in a register.
        if (whole == 64) {
            const __m512i head = _mm512_loadu_si512(tiled);
            for (int32_t k = 0; k < count; ++k, out += cellBytes) {
                _mm512_storeu_si512(out, head);
                StoreTail<kTail>(out + tail, tiled + tail);
            }
            continue;
        }
        for (int32_t k = 0; k < count; ++k, out += cellBytes) {
            for (int32_t at = 0; at < whole; at += 64)
                _mm512_storeu_si512(out + at, _mm512_loadu_si512(tiled + at));
            StoreTail<kTail>(out + tail, tiled + tail);
        }
    }
}

// The run's rows stored alike, so that each row's stores are as many and as far apart as the
// last row's and its branches go as they went, and masks only where a run is shorter than a
// store: cells of up to 64 bytes as many whole cells a store as fit, the last store ending with
// the run, wider ones a cell at a time.
WIDE_TARGET void CopyCellAvx512(const uint8_t* tiled, int32_t cellBytes, int32_t height,
                                uint8_t* cell, int32_t stride, int32_t count) {
    if (cellBytes > 64) {
        const int32_t left = cellBytes - (cellBytes - 1) / 64 * 64;
        if (left <= 8) return CopyWideCells<8>(tiled, cellBytes, height, cell, stride, count);
        if (left <= 16) return CopyWideCells<16>(tiled, cellBytes, height, cell, stride, count);
        if (left <= 32) return CopyWideCells<32>(tiled, cellBytes, height, cell, stride, count);
        return CopyWideCells<64>(tiled, cellBytes, height, cell, stride, count);
    }
    const int32_t tiledBytes = TiledRowBytes(cellBytes);
    const int64_t length = int64_t(cellBytes) * count;
    if (length < 64) {
        const __mmask64 lanes = _bzhi_u64(~uint64_t(0), uint32_t(length));
        for (int32_t r = 0; r < height; ++r, tiled += tiledBytes)
            _mm512_mask_storeu_epi8(cell + int64_t(r) * stride, lanes, _mm512_loadu_si512(tiled));
        return;
    }
    // The run's last 64 bytes start where the period stands 64 bytes before a cell's end.
    const int32_t step = 64 / cellBytes * cellBytes, beyond = 64 - step;
    const int32_t endPhase = beyond ? cellBytes - beyond : 0;
    for (int32_t r = 0; r < height; ++r, tiled += tiledBytes) {
        const __m512i bytes = _mm512_loadu_si512(tiled);
        uint8_t* out = cell + int64_t(r) * stride;
        for (int64_t at = 0; at < length - 64; at += step)
            _mm512_storeu_si512(out + at, bytes);
        _mm512_storeu_si512(out + length - 64, _mm512_loadu_si512(tiled + endPhase));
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
