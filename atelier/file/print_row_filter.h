// A row of the print bitmap copied from the image while the runs of one colour that may be
// remapped are found, with the widest kernel the running CPU has (chosen once): only those
// are looked up.
#pragma once

#include <cstdint>

// For each of a pixel's three bytes, the values that byte takes in some remapped colour: bit
// v % 8 of bits[b * 32 + v / 8] for value v of byte b. The last 32 bytes stay clear.
struct RemapByteSets {
    alignas(64) uint8_t bits[128];
};

void AddToRemapByteSets(RemapByteSets* sets, const uint8_t* pixel);

// The first pixel after the run of pixels equal to pixel i of the row of width pixels.
int32_t RowRunEnd(const uint8_t* row, int32_t i, int32_t width);

// Copies width pixels of three bytes from in to out and writes to candidates, in order, the
// first pixel of each run of equal pixels whose three bytes all lie in sets; returns their
// number. candidates holds width entries. Reads and writes only the row's bytes.
int32_t CopyRowFindingCandidates(uint8_t* out, const uint8_t* in, int32_t width,
                                 const RemapByteSets& sets, int32_t* candidates);

using CopyRowFindingCandidatesKernel = int32_t (*)(uint8_t* out, const uint8_t* in, int32_t width,
                                                   const RemapByteSets& sets, int32_t* candidates);
struct RowFilterKernelInfo {
    const char* name;
    CopyRowFindingCandidatesKernel copy;
};
// The kernels this CPU can run, the baseline first; count receives their number.
const RowFilterKernelInfo* AvailableRowFilterKernels(int* count);
