// The palette handed to the kit by a palette save, and the lookup of a colour's index in it.
#pragma once

#include <cstdint>

constexpr int32_t kSavePaletteEntries = 256;
constexpr int32_t kSavePaletteMissing = 256;

// 256 entries of Blue, Green, Red, 0; entries beyond the current save's colours keep what an
// earlier save left.
extern uint8_t g_SaveKitPalette[kSavePaletteEntries * 4];

// Builds the lookup over all 256 entries; call after g_SaveKitPalette changes.
void IndexSavePalette();
// The index of the first entry with exactly that colour; kSavePaletteMissing when none has
// it. Constant time: the save asks once a pixel.
int32_t SavePaletteIndexOf(uint8_t red, uint8_t green, uint8_t blue);
