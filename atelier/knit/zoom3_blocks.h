// Zoom 3's blocks: each image pixel as four copies across three rows, written straight into
// all three, with the widest kernel the running CPU has (chosen once).
#pragma once

#include <cstdint>

// `count` Blue-Green-Red pixels at `pixel` become 12 bytes each in every one of `rows`; reads
// only the 3 x count bytes at `pixel`, writes only the 12 x count bytes of each row.
void PutImageBlockRows(uint8_t* const rows[3], const uint8_t* pixel, int32_t count);

using BlockRowsKernel = void (*)(uint8_t* const rows[3], const uint8_t* pixel, int32_t count);
struct BlockRowsKernelInfo {
    const char* name;
    BlockRowsKernel put;
};
// The kernels this CPU can run, the baseline first; count receives their number.
const BlockRowsKernelInfo* AvailableBlockRowsKernels(int* count);
