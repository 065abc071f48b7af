// The AVX-512 kernel's group form of a picture up to 32 bytes a row, for a row of cells of that
// picture each in its own colours: up to eight cells side by side make a group of up to 192
// bytes a row, shaded 64 bytes at a time. Each level k is spread over a word as k × 257 and each
// picture byte P as P × 256 + 1: the high byte of their product's high word is then ⌊k × P / 255⌋
// for every k and P, one multiply a lane. The even and the odd bytes of 64 are shaded in two
// registers and merged in one blend, so no narrowing is needed.
#pragma once

#include "knit/shaded_rows.h"

#include <cstddef>
#include <cstdint>

// The bytes a picture's group form takes, its alignment slack included; 0 for a picture without
// one.
size_t GroupFormBytes(const StitchPicture& pic);
// Writes the group form into the GroupFormBytes(pic) bytes from `at`.
void PrepareGroupForm(const StitchPicture& pic, uint8_t* at);

#if defined(__x86_64__)
// Writes the rows as ShadeMaskedCellRows does, from their pictures' group forms prepared at
// forms[k], all pictures of one width. Needs AVX-512BW, AVX-512VL and BMI2.
void ShadeGroupsAvx512(const MaskedCellRow* rows, const uint8_t* const* forms, int32_t count,
                       int32_t stride);
#endif
