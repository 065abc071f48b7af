// Masked word copies for stitch footprints: the words of a row whose selection word is all ones
// taken from a source, the others left as they are, with the widest kernel the CPU has.
#pragma once

#include <cstdint>

// dst[i] = select[i] ? src[i] : dst[i] for i < count; every select word is all ones or zero.
// Reads and writes nothing past count; dst may not overlap src or select.
void CopySelectedWords(uint32_t* dst, const uint32_t* src, const uint32_t* select, int32_t count);

using SelectWordsKernel = void (*)(uint32_t* dst, const uint32_t* src, const uint32_t* select,
                                   int32_t count);
struct SelectWordsKernelInfo {
    const char* name;
    SelectWordsKernel copy;
};
// The kernels this CPU can run, the baseline first; count receives their number.
const SelectWordsKernelInfo* AvailableSelectWordsKernels(int* count);
