/*
 * Steps one shared 32-bit state, which wraps by unsigned arithmetic, and returns bits 16 to 30 of
 * it.
 */
#include "tools/random.h"

namespace {

uint32_t g_RandomState = 1;

} // namespace

void SeedRandom(uint32_t seed) {
    g_RandomState = seed;
}

int32_t NextRandom() {
    g_RandomState = g_RandomState * 214013u + 2531011u;
    return int32_t((g_RandomState >> 16) & 0x7FFF);
}
