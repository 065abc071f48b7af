#include "file/save_palette.h"

#include <cstring>

uint8_t g_SaveKitPalette[kSavePaletteEntries * 4] = {};

namespace {

// Open addressing over twice the entries, so probes stay short; the first entry of a colour
// is the one kept, as a search from the start would find it.
constexpr uint32_t kSlots = 512;
uint32_t s_slotKey[kSlots];
int16_t s_slotIndex[kSlots];

uint32_t SlotOf(uint32_t key) {
    return (key * 2654435761u) >> 23;
}

uint32_t KeyOf(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16;
}

} // namespace

void IndexSavePalette() {
    std::memset(s_slotIndex, 0xFF, sizeof s_slotIndex);
    for (int32_t i = 0; i < kSavePaletteEntries; ++i) {
        const uint8_t* entry = g_SaveKitPalette + 4 * i;
        uint32_t key = KeyOf(entry[2], entry[1], entry[0]);
        uint32_t slot = SlotOf(key);
        while (s_slotIndex[slot] >= 0 && s_slotKey[slot] != key)
            slot = (slot + 1) % kSlots;
        if (s_slotIndex[slot] >= 0) continue;
        s_slotKey[slot] = key;
        s_slotIndex[slot] = int16_t(i);
    }
}

int32_t SavePaletteIndexOf(uint8_t red, uint8_t green, uint8_t blue) {
    uint32_t key = KeyOf(red, green, blue);
    for (uint32_t slot = SlotOf(key);; slot = (slot + 1) % kSlots) {
        if (s_slotIndex[slot] < 0) return kSavePaletteMissing;
        if (s_slotKey[slot] == key) return s_slotIndex[slot];
    }
}
