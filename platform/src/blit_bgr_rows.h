// Internal to the layer: the row kernels of the 24-bit blit, one per instruction set, and the
// choice among them by the running CPU. Free of Qt, so that tests can call each kernel.
#pragma once

#include <cstdint>

// Converts `count` Blue-Green-Red pixels at src into opaque 32-bit pixels at dst. With `stream`
// the stores bypass the caches (the caller ends the blit with StoreFence). A kernel reads only
// the 3 x count bytes at src and writes only the count words at dst.
using BgrRowKernel = void (*)(const uint8_t* src, uint32_t* dst, int count, bool stream);

struct BgrRowKernelInfo {
    const char* name;
    BgrRowKernel convert;
};

// The kernels this CPU can run, the portable one first; count receives their number.
const BgrRowKernelInfo* AvailableBgrRowKernels(int* count);
// The fastest of them, chosen once.
BgrRowKernel ChosenBgrRowKernel();
// Before a blit: clears the upper halves of the wide vector registers where the CPU has them,
// so that code in the legacy SSE encoding does not pay for the state earlier code left.
void CleanVectorState();
// After streaming stores.
void StoreFence();
