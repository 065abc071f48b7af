// The program's one pseudo-random generator (a 32-bit linear congruential state).
#pragma once

#include <cstdint>

constexpr int32_t kRandomMax = 32767;

void SeedRandom(uint32_t seed);
// 0 .. kRandomMax.
int32_t NextRandom();
