// A row of the print bitmap copied from the image while its runs of one colour are found, with
// the widest kernel the running CPU has (chosen once): the remap then looks each run up once.
#pragma once

#include <cstdint>

// Copies width pixels of three bytes from in to out and writes the first pixel of each run of
// equal pixels to starts, in order (starts[0] is 0); returns the number of runs. starts holds
// width entries. Reads and writes only the row's bytes.
int32_t CopyRowFindingRuns(uint8_t* out, const uint8_t* in, int32_t width, int32_t* starts);

using CopyRowFindingRunsKernel = int32_t (*)(uint8_t* out, const uint8_t* in, int32_t width,
                                             int32_t* starts);
struct RowRunsKernelInfo {
    const char* name;
    CopyRowFindingRunsKernel copy;
};
// The kernels this CPU can run, the baseline first; count receives their number.
const RowRunsKernelInfo* AvailableRowRunsKernels(int* count);
