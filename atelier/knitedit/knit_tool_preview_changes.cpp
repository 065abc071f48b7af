/*
 * Compares the packed stitch keys of a row with their left neighbours and the row below, one bit
 * per pixel; colour plays no part.
 */
#include "knitedit/knit_tool_preview_changes.h"

#include <algorithm>
#include <cstring>

namespace {

void ClearWords(int32_t n, uint64_t* breaks, uint64_t* changed) {
    std::fill(breaks, breaks + n / 64 + 1, 0);
    std::fill(changed, changed + n / 64 + 1, 0);
}

} // namespace

void MarkShownChanges(const KnitShownPixel* row, const KnitShownPixel* below, int32_t n,
                      uint64_t* breaks, uint64_t* changed) {
    ClearWords(n, breaks, changed);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t key = ShownKey(row[i]);
        const uint64_t bit = uint64_t(1) << (i % 64);
        if (i && key != ShownKey(row[i - 1])) breaks[i / 64] |= bit;
        if (!below || key != ShownKey(below[i])) changed[i / 64] |= bit;
    }
    // The closing bit ends the last run at n; with n = 64 it falls in word 1, hence n / 64 + 1
    // words.
    breaks[n / 64] |= uint64_t(1) << (n % 64);
}
