// Remove Scattered Dots' three passes over the frame rectangle of the 24-bit image: patches of
// one exact colour smaller than the threshold are painted over with the colours round them, or
// short runs along the rows or the columns are shortened away.
#pragma once

#include <cstdint>

constexpr int32_t kMinDotsThreshold = 1, kMaxDotsThreshold = 99;
// Number Of Dots, kept for the whole run.
extern int32_t g_DotsThreshold;

// Each saves the frame rectangle's rows for undo first (the caller took the snapshot) and
// answers 0 without a frame or without the undo copy. The patch pass takes 4-connected patches
// when `ignoreDiagonals`, else 8-connected ones.
int RemoveScatteredDots(int32_t threshold, int ignoreDiagonals);
int CleanDotsHorizontally(int32_t threshold);
int CleanDotsVertically(int32_t threshold);
