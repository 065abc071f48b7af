// Which frame pixels a bend shows.
#pragma once

#include <cstdint>

// A frame pixel contributes when it lies in the frame's shape and is not the transparent
// colour (a COLORREF, so red and blue change places against the image's bytes).
struct BendSourceRule {
    const uint8_t* bits;
    int transparencyOn;
    uint8_t key[3];
};
BendSourceRule BendSourceRuleOver(const uint8_t* bits);
