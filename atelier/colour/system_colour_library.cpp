/*
 * Reads a colour library from text and turns each entry of four colours into a block of 128
 * swatches. The reader builds ramps into consecutive slots until an entry fails or the table is
 * full, and keeps those built so far. Slots below g_SystemColourRampCount own their blocks until
 * FreeSystemColourLibrary runs.
 */
#include "colour/system_colour_library.h"

#include "colour/colour_library_file.h"
#include "shell/alloc.h"

SystemColourRamp* g_SystemColourRamps[kMaxSystemColourRamps];
int32_t g_SystemColourRampCount = 0;

namespace {

constexpr int kRampSteps = 64;

void FillRampHalf(uint8_t (*out)[4], const uint8_t from[4], const uint8_t to[4]) {
    for (int i = 0; i < kRampSteps; ++i) {
        for (int c = 0; c < 3; ++c)
            out[i][c] = uint8_t(from[c] + (to[c] - from[c]) * i / (kRampSteps - 1));
        out[i][3] = 0;
    }
}

} // namespace

int BuildSystemColourRamp(LibraryTokens* tokens, int32_t index) {
    uint8_t c[4][4];
    // All four colours are parsed before the allocation, so an incomplete entry leaves nothing to
    // free and its slot untouched.
    for (auto& colour : c)
        if (!ParseRgbTriple(tokens, colour)) return 0;
    auto* ramp = static_cast<SystemColourRamp*>(AllocOrWarn(sizeof(SystemColourRamp), 1));
    if (!ramp) return 0;
    FillRampHalf(ramp->colours, c[0], c[1]);
    FillRampHalf(ramp->colours + kRampSteps, c[2], c[3]);
    g_SystemColourRamps[index] = ramp;
    return 1;
}

int32_t ReadSystemColourLibraryFile(const char* path) {
    // Blocks of an earlier read are not freed here; FreeSystemColourLibrary has to run first.
    g_SystemColourRampCount = 0;
    size_t size = 0;
    char* text = ReadLibraryText(path, 0, &size);
    if (!text) return 0;
    LibraryTokens tokens = StartLibraryTokens(text, size);
    while (g_SystemColourRampCount < kMaxSystemColourRamps &&
           BuildSystemColourRamp(&tokens, g_SystemColourRampCount))
        ++g_SystemColourRampCount;
    FreeBlock(text);
    return g_SystemColourRampCount;
}

int32_t ReadSystemColourLibrary() {
    return ReadSystemColourLibraryFile(UserLibraryPath("syslib.cod").c_str());
}

void FreeSystemColourLibrary() {
    for (int32_t i = 0; i < g_SystemColourRampCount; ++i) {
        FreeBlock(g_SystemColourRamps[i]);
        g_SystemColourRamps[i] = nullptr;
    }
    // With the count at 0 a second call does nothing.
    g_SystemColourRampCount = 0;
}
