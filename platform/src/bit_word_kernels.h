// Internal to the layer: the writers of one word of a bit row's pixels, one per instruction set,
// and the choice among them by the running CPU. Free of Qt, so that tests can call each.
#pragma once

#include <cstdint>

// For each set bit i of bits: dst[i] = pixel (a fill), or dst[i] = src[i] | alpha (a copy). Only
// those words are read or written, so dst and src may stand before their rows where the low
// bits are clear.
using BitWordFill = void (*)(uint32_t* dst, uint64_t bits, uint32_t pixel);
using BitWordCopy = void (*)(uint32_t* dst, const uint32_t* src, uint64_t bits, uint32_t alpha);

struct BitWordKernels {
    const char* name;
    BitWordFill fill;
    BitWordCopy copy;
};

// The kernels this CPU can run, the portable ones first; count receives their number.
const BitWordKernels* AvailableBitWordKernels(int* count);
// The fastest of them, chosen once.
const BitWordKernels& ChosenBitWordKernels();
