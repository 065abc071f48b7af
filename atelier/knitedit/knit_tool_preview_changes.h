// Where a row of shown pixels changes, as bits: a pixel's stitch, place and table against its
// left neighbour's and against the pixel below.
#pragma once

#include "knitedit/knit_tool_preview.h"

#include <cstdint>

// Sets bit i (bit i % 64 of word i / 64) of `breaks` for each 0 < i < n whose pixel's stitch,
// place or table differ from pixel i - 1's, and bit n; of `changed` for each i < n whose
// differ from below[i]'s, or every one without `below`. Clears the other bits of words 0 ..
// n / 64 of both, and writes no other words. n is at least 1.
void MarkShownChanges(const KnitShownPixel* row, const KnitShownPixel* below, int32_t n,
                      uint64_t* breaks, uint64_t* changed);
