#include "file/print_bitmap.h"

#include "colour/colour_cards.h"
#include "drawarea/image_buffers.h"
#include "file/print_job.h"
#include "file/read_image_alloc.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kColourBitSetBytes = size_t(1) << 21;

// A remap pair keyed the way a pixel's three bytes read as one little-endian number.
struct PixelRemap {
    uint32_t key;
    uint8_t to[3];
};

uint32_t PixelKeyOfColourValue(uint32_t value) {
    return (value >> 16 & 0xFF) | (value & 0xFF00) | (value & 0xFF) << 16;
}

uint32_t PixelKey(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

bool HasBit(const uint8_t* set, uint32_t key) {
    return set[key >> 3] & (0x80 >> (key & 7));
}

const PixelRemap* FindRemap(const PixelRemap* table, int32_t count, uint32_t key) {
    const PixelRemap* end = table + count;
    const PixelRemap* at = std::lower_bound(
        table, end, key, [](const PixelRemap& p, uint32_t k) { return p.key < k; });
    return at != end && at->key == key ? at : nullptr;
}

void RemapPixel(uint8_t* out, uint32_t key, const PixelRemap* table, int32_t count) {
    const PixelRemap* pair = FindRemap(table, count, key);
    if (pair) std::memcpy(out, pair->to, 3);
}

// Every pixel but the last is read as four bytes, its key the low three.
void RemapRow(uint8_t* out, const uint8_t* set, const PixelRemap* table, int32_t count,
              int32_t width) {
    uint8_t* last = out + size_t(width - 1) * 3;
    for (; out < last; out += 3) {
        uint32_t word;
        std::memcpy(&word, out, 4);
        uint32_t key = word & 0xFFFFFF;
        if (HasBit(set, key)) RemapPixel(out, key, table, count);
    }
    uint32_t key = PixelKey(last);
    if (HasBit(set, key)) RemapPixel(last, key, table, count);
}

// The sorted pairs in pixel order and their bit set; null when memory is short.
uint8_t* BuildRemapSet(PixelRemap* table) {
    if (g_ColourRemapCount > 1)
        std::qsort(g_ColourRemapPairs, size_t(g_ColourRemapCount), sizeof(ColourRemapPair),
                   CompareRemapPairs);
    auto* set = static_cast<uint8_t*>(AllocQuiet(kColourBitSetBytes, 1));
    if (!set) return nullptr;
    for (int32_t i = 0; i < g_ColourRemapCount; ++i) {
        uint32_t key = PixelKeyOfColourValue(g_ColourRemapPairs[i].from);
        uint32_t to = PixelKeyOfColourValue(g_ColourRemapPairs[i].to);
        table[i] = {key, {uint8_t(to), uint8_t(to >> 8), uint8_t(to >> 16)}};
        set[key >> 3] |= uint8_t(0x80 >> (key & 7));
    }
    std::sort(table, table + g_ColourRemapCount,
              [](const PixelRemap& a, const PixelRemap& b) { return a.key < b.key; });
    return set;
}

int AllocPrintBitmap(int32_t width, int32_t height) {
    FreePrintBitmap();
    if (!AllocReadImage(&g_PrintBitmap, width, height)) return 0;
    g_PrintBitmap.xResolution = g_PrintResolution;
    g_PrintBitmap.yResolution = g_PrintResolution;
    return 1;
}

// The remap table of the resident cards; none without cards.
void PrepareCardRemap() {
    ColourCard* first = GetColourCardNode(&g_ColourCards, 0);
    if (!first) return;
    AllocColourRemapTable(g_ColourCards.cardCount * first->entryCount);
    FillPrinterColourRemap();
}

} // namespace

void FillPrinterColourRemap() {
    for (int n = 0; n < g_ColourCards.cardCount; ++n) {
        ColourCard* card = GetColourCardNode(&g_ColourCards, n);
        for (int32_t i = 0; card && i < card->entryCount; ++i)
            SetColourRemapPair(&card->entries[i]);
    }
}

int CompareRemapPairs(const void* a, const void* b) {
    uint32_t x = static_cast<const ColourRemapPair*>(a)->from;
    uint32_t y = static_cast<const ColourRemapPair*>(b)->from;
    return x < y ? -1 : x > y ? 1 : 0;
}

int CopyPieceRows(uint8_t* bits, int32_t stride, int32_t left, int32_t top, int32_t width,
                  int32_t height) {
    PixelRemap* table = nullptr;
    uint8_t* set = nullptr;
    if (g_ColourRemapCount > 0) {
        table = static_cast<PixelRemap*>(
            AllocQuiet(size_t(g_ColourRemapCount) * sizeof(PixelRemap), 0));
        set = table ? BuildRemapSet(table) : nullptr;
        if (!set) {
            FreeBlock(table);
            return 0;
        }
    }
    size_t rowBytes = size_t(width) * kBytesPerPixel;
    for (int32_t i = 0; i < height; ++i) {
        uint8_t* out = bits + size_t(i) * size_t(stride);
        int32_t y = top + height - 1 - i;
        std::memcpy(out, g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel, rowBytes);
        if (set) RemapRow(out, set, table, g_ColourRemapCount, width);
    }
    FreeBlock(set);
    FreeBlock(table);
    return 1;
}

int BuildPrintBitmap(int32_t xOffset, int32_t yOffset, int32_t width, int32_t height) {
    if (!AllocPrintBitmap(width, height)) return 0;
    PrepareCardRemap();
    int done = CopyPieceRows(g_PrintBitmap.bits, g_PrintBitmap.stride, g_FrameRect.left + xOffset,
                             g_FrameRect.top + yOffset, width, height);
    FreeColourRemapTable();
    if (!done) FreePrintBitmap();
    return done;
}

int BuildBandedPrintBitmap(int32_t xOffset, int32_t yOffset, int32_t width, int32_t height) {
    if (!AllocPrintBitmap(width, height)) return 0;
    FreeColourRemapTable();
    CopyPieceRows(g_PrintBitmap.bits, g_PrintBitmap.stride, g_FrameRect.left + xOffset,
                  g_FrameRect.top + yOffset, width, height);
    return 1;
}

void FreePrintBitmap() {
    FreeImage(&g_PrintBitmap);
}
