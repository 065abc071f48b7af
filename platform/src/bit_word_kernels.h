// Internal to the layer: the writers of one word of a bit row's pixels, one per instruction set,
// and the choice among them by the running CPU. Free of Qt, so that tests can call each.
#pragma once

#include <cstdint>

// For each set bit i of bits: dst[i] = pixel (a fill), or dst[i] = src[i] | alpha (a copy). Only
// those words are read or written, so dst and src may stand before their rows where the low
// bits are clear.
using BitWordFill = void (*)(uint32_t* dst, uint64_t bits, uint32_t pixel);
using BitWordCopy = void (*)(uint32_t* dst, const uint32_t* src, uint64_t bits, uint32_t alpha);

// The same over count consecutive words of a row (dst and src at word 0's first pixel), word 0
// taken under head and the last word under tail: a row's words in one call, not a call a word.
using BitRowFill = void (*)(uint32_t* dst, const uint64_t* words, int64_t count, uint64_t head,
                            uint64_t tail, uint32_t pixel);
using BitRowCopy = void (*)(uint32_t* dst, const uint32_t* src, const uint64_t* words,
                            int64_t count, uint64_t head, uint64_t tail, uint32_t alpha);

struct BitWordKernels {
    const char* name;
    BitWordFill fill;
    BitWordCopy copy;
    BitRowFill fillRow;
    BitRowCopy copyRow;
};

// The kernels this CPU can run, the portable ones first; count receives their number.
const BitWordKernels* AvailableBitWordKernels(int* count);
// The fastest of them, chosen once.
const BitWordKernels& ChosenBitWordKernels();
