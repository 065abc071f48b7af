/*
 * Copies rows of three-byte pixels for printing and narrows down which runs need a colour lookup.
 * The byte sets are filled through AddToRemapByteSets first; CopyRowFindingCandidates then tests
 * the first pixel of each run against them, and RowRunEnd finds where a run stops. The sets judge
 * the three bytes separately, so a candidate may still be no remapped colour and needs an exact
 * lookup.
 */
#include "file/print_row_filter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

static_assert(std::endian::native == std::endian::little, "the run scan reads bytes in order");

// Bytes p .. p + 7 against the eight from three before: how many lead equal, 8 for all.
int32_t LeadingRepeatBytes(const uint8_t* p) {
    uint64_t d = Load8(p) ^ Load8(p - 3);
    return d ? std::countr_zero(d) / 8 : 8;
}

bool InSet(const RemapByteSets& sets, int byte, uint8_t value) {
    return sets.bits[byte * 32 + value / 8] >> (value % 8) & 1;
}

// With colours 1,2,3 and 4,5,6 in the sets, 1,5,3 passes as well.
bool InSets(const RemapByteSets& sets, const uint8_t* p) {
    return InSet(sets, 0, p[0]) && InSet(sets, 1, p[1]) && InSet(sets, 2, p[2]);
}

} // namespace

int32_t RowRunEnd(const uint8_t* row, int32_t i, int32_t width) {
    int32_t j = i + 1;
    // Five pixels at a time while fifteen bytes lie in the row.
    for (; j + 4 < width; j += 5) {
        const uint8_t* p = row + size_t(j) * 3;
        int32_t same = LeadingRepeatBytes(p);
        // The second read starts at byte 7, so the two cover the fifteen bytes of five pixels; a
        // first difference at byte 10 ends the run at pixel j + 3.
        if (same == 8) same = 7 + LeadingRepeatBytes(p + 7);
        if (same < 15) return j + same / 3;
    }
    const uint8_t* first = row + size_t(i) * 3;
    while (j < width && std::memcmp(row + size_t(j) * 3, first, 3) == 0)
        ++j;
    return j;
}

void AddToRemapByteSets(RemapByteSets* sets, const uint8_t* pixel) {
    for (int b = 0; b < 3; ++b)
        sets->bits[b * 32 + pixel[b] / 8] |= uint8_t(1 << (pixel[b] % 8));
}

int32_t CopyRowFindingCandidates(uint8_t* out, const uint8_t* in, int32_t width,
                                 const RemapByteSets& sets, int32_t* candidates) {
    if (width < 1) return 0;
    std::memcpy(out, in, size_t(width) * 3);
    int32_t found = 0;
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = in + size_t(x) * 3;
        if ((x == 0 || std::memcmp(p, p - 3, 3) != 0) && InSets(sets, p)) candidates[found++] = x;
    }
    return found;
}

int32_t CopyAgreeingPixels(uint8_t* out, const uint8_t* done, const uint8_t* in,
                           const uint8_t* above, int32_t width) {
    const size_t bytes = size_t(std::max(width, 0)) * 3;
    // The division drops a partly equal pixel: a first difference at byte 7 gives 2.
    const int32_t same = int32_t(size_t(std::mismatch(in, in + bytes, above).first - in) / 3);
    std::memcpy(out, done, size_t(same) * 3);
    return same;
}
