// A row of the print bitmap copied from the image while the runs of one colour that may be
// remapped are found, or from the row printed before as far as the image's rows agree, with
// the widest kernels the running CPU has (chosen once): only those runs are looked up.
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

// Where the pixels of row in equal those of row above, the printed row out equals done, the
// row printed from above: copies done's pixels from the row's start up to the first pixel of
// in that differs from above's, and returns that pixel (width when none does). May write
// done's bytes further, up to the row's end.
int32_t CopyAgreeingPixels(uint8_t* out, const uint8_t* done, const uint8_t* in,
                           const uint8_t* above, int32_t width);
