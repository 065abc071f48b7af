// The stitch view's hot loop: a stitch picture shaded in two yarn colours row by row, in
// 16-bit lanes, with the widest kernel the running CPU has (chosen once).
#pragma once

#include "knit/stitch_picture.h"

#include <cstdint>

// Each picture byte P of a stitch pixel becomes ⌊k × P / 255⌋ with k the matching channel of
// `colour`, of a see-through pixel with that of `below` (Blue low byte), exactly as
// g_ShadeTable gives it. Writes the whole width x height cell, rows `stride` bytes apart, and
// nothing else.
void ShadeTwoColourRows(const StitchPicture& picture, uint8_t* cell, int32_t stride,
                        uint32_t colour, uint32_t below);

// The single-colour drawer's hot loop: every picture byte shaded in `colour`, a stitch pixel
// written at its place in the cell, a see-through pixel at its place + maskOffset (the cell
// above, at least the cell's height of rows away), and nothing else.
void ShadeSplitRows(const StitchPicture& picture, uint8_t* cell, int32_t stride, int32_t maskOffset,
                    uint32_t colour);

using ShadeRowsKernel = void (*)(const StitchPicture& picture, uint8_t* cell, int32_t stride,
                                 uint32_t colour, uint32_t below);
using ShadeSplitKernel = void (*)(const StitchPicture& picture, uint8_t* cell, int32_t stride,
                                  int32_t maskOffset, uint32_t colour);
struct ShadeRowsKernelInfo {
    const char* name;
    ShadeRowsKernel shade;
    ShadeSplitKernel split;
};
// The kernels this CPU can run, the baseline first; count receives their number.
const ShadeRowsKernelInfo* AvailableShadeRowsKernels(int* count);
