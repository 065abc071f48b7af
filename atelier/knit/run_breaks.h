// Where a row of cells changes: cell i is compared with cell i - 1 plane by plane, and the
// differences gathered as bits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Sets bit i of `breaks` (bit i % 64 of word i / 64) for each cell 0 < i < columns whose
// `size` bytes (1, 2 or 3) in `plane` differ from those of cell i - 1; leaves the other bits.
// Reads only the columns' bytes.
void MarkRunBreaks(const uint8_t* plane, int32_t size, int32_t columns, uint64_t* breaks);

// The first bit set after bit `from`; one must be.
inline int32_t NextRunBreak(const uint64_t* breaks, int32_t from) {
    size_t k = size_t(from + 1) / 64;
    uint64_t word = breaks[k] & (~uint64_t(0) << ((from + 1) % 64));
    while (!word)
        word = breaks[++k];
    return int32_t(k * 64) + std::countr_zero(word);
}
