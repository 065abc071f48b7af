// The system colour library (the user's "syslib.cod"): entries of four colours, each
// turned into a page of two 64-step ramps.
#pragma once

#include "colour/library_tokens.h"

#include <cstdint>

constexpr int kMaxSystemColourRamps = 100;
constexpr int kSystemRampColours = 128;

struct SystemColourRamp {
    uint8_t colours[kSystemRampColours][4]; // Blue, Green, Red, spare 0
};

extern SystemColourRamp* g_SystemColourRamps[kMaxSystemColourRamps];
extern int32_t g_SystemColourRampCount;

// Reads the user's file; answers the number of ramps built (at most kMaxSystemColourRamps,
// later entries are left out).
int32_t ReadSystemColourLibrary();
// The same from any file.
int32_t ReadSystemColourLibraryFile(const char* path);
void FreeSystemColourLibrary();
// 1 when four colours were read from the tokens and ramp `index` was built.
int BuildSystemColourRamp(LibraryTokens* tokens, int32_t index);
