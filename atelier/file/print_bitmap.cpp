#include "file/print_bitmap.h"

#include "colour/colour_cards.h"
#include "drawarea/image_buffers.h"
#include "file/print_job.h"
#include "file/print_row_filter.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A remap pair keyed the way a pixel's three bytes read as one little-endian number.
struct PixelRemap {
    uint32_t key, to;
};

uint32_t PixelKeyOfColourValue(uint32_t value) {
    return (value >> 16 & 0xFF) | (value & 0xFF00) | (value & 0xFF) << 16;
}

uint32_t PixelKey(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// The sorted pairs, the byte sets that pass a row's pixels that may have a pair, and a filter
// of hashed keys: a key whose filter bit is clear has no pair. The filter stays in the
// first-level cache however the keys spread.
constexpr int kFilterBits = 16;
struct RemapLookup {
    PixelRemap* table;
    int32_t count;
    RemapByteSets bytes;
    uint64_t filter[(1 << kFilterBits) / 64];
};

uint32_t FilterSlot(uint32_t key) {
    return (key * 0x9E3779B1u) >> (32 - kFilterBits);
}

bool MayRemap(const RemapLookup& r, uint32_t key) {
    uint32_t slot = FilterSlot(key);
    return r.filter[slot / 64] >> (slot % 64) & 1;
}

const PixelRemap* FindRemap(const PixelRemap* table, int32_t count, uint32_t key) {
    const PixelRemap* end = table + count;
    const PixelRemap* at = std::lower_bound(
        table, end, key, [](const PixelRemap& p, uint32_t k) { return p.key < k; });
    return at != end && at->key == key ? at : nullptr;
}

// The pair of a pixel key; null when the key keeps its colour.
const PixelRemap* RemapOf(const RemapLookup& r, uint32_t key) {
    return MayRemap(r, key) ? FindRemap(r.table, r.count, key) : nullptr;
}

// The row is copied while the few runs of one colour whose pixels' bytes pass the byte sets
// are found; those are looked up, from the image's row, and a remapped one written over the
// copy. candidates holds width entries.
void CopyRemappedRow(uint8_t* out, const uint8_t* in, const RemapLookup& r, int32_t width,
                     int32_t* candidates) {
    int32_t found = CopyRowFindingCandidates(out, in, width, r.bytes, candidates);
    uint32_t lastKey = ~uint32_t(0); // no pixel's key
    const PixelRemap* pair = nullptr;
    for (int32_t i = 0; i < found; ++i) {
        int32_t x = candidates[i];
        uint32_t key = PixelKey(in + size_t(x) * 3);
        if (key != lastKey) pair = RemapOf(r, lastKey = key);
        if (!pair) continue;
        // A run ends at the next one found, or before when a kept colour follows it.
        int32_t end = i + 1 < found && candidates[i + 1] == x + 1 ? x + 1 : RowRunEnd(in, x, width);
        FillPixels24(out + size_t(x) * 3, size_t(end - x), pair->to);
    }
}

// Stripes and repeats have runs of equal rows: as far as a row agrees with the one above (none
// when above is null), it prints as that one did (done), without a filter pass.
void PrintRemappedRow(uint8_t* out, const uint8_t* done, const uint8_t* in, const uint8_t* above,
                      const RemapLookup& r, int32_t width, int32_t* candidates) {
    int32_t same = above ? CopyAgreeingPixels(out, done, in, above, width) : 0;
    size_t skip = size_t(same) * kBytesPerPixel;
    if (same < width) CopyRemappedRow(out + skip, in + skip, r, width - same, candidates);
}

// The pairs in pixel order and their filter; 0 when memory is short.
int BuildRemapLookup(RemapLookup* r) {
    r->count = g_ColourRemapCount;
    r->table = static_cast<PixelRemap*>(AllocQuiet(size_t(r->count) * sizeof(PixelRemap), 0));
    if (!r->table) return 0;
    if (r->count > 1)
        std::qsort(g_ColourRemapPairs, size_t(r->count), sizeof(ColourRemapPair),
                   CompareRemapPairs);
    std::memset(r->filter, 0, sizeof r->filter);
    std::memset(&r->bytes, 0, sizeof r->bytes);
    for (int32_t i = 0; i < r->count; ++i) {
        uint32_t key = PixelKeyOfColourValue(g_ColourRemapPairs[i].from);
        r->table[i] = {key, PixelKeyOfColourValue(g_ColourRemapPairs[i].to)};
        const uint8_t from[3] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16)};
        AddToRemapByteSets(&r->bytes, from);
        uint32_t slot = FilterSlot(key);
        r->filter[slot / 64] |= uint64_t(1) << (slot % 64);
    }
    std::sort(r->table, r->table + r->count,
              [](const PixelRemap& a, const PixelRemap& b) { return a.key < b.key; });
    return 1;
}

// Not cleared: CopyPieceRows writes every byte of every row, padding included.
int AllocPrintBitmap(int32_t width, int32_t height) {
    FreePrintBitmap();
    int64_t stride = ImageRowStride(width, 24);
    if (stride < 0 || height < 1 || stride > kImagingMaxBytes / height) return 0;
    size_t bytes = size_t(stride) * size_t(height);
    auto* bits = static_cast<uint8_t*>(std::malloc(bytes));
    if (!bits) return 0;
    g_PrintBitmap = {width, height, 24, int32_t(stride), 1, g_PrintResolution, g_PrintResolution,
                     bits};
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
    RemapLookup remap;
    int32_t* candidates = nullptr;
    int remapping = g_ColourRemapCount > 0;
    if (remapping && !BuildRemapLookup(&remap)) return 0;
    if (remapping && !(candidates = static_cast<int32_t*>(
                           AllocQuiet(size_t(std::max(width, 1)) * sizeof *candidates, 0)))) {
        FreeBlock(remap.table);
        return 0;
    }
    size_t rowBytes = size_t(width) * kBytesPerPixel;
    const uint8_t* above = nullptr;
    for (int32_t i = 0; i < height; ++i) {
        uint8_t* out = bits + size_t(i) * size_t(stride);
        int32_t y = top + height - 1 - i;
        const uint8_t* in = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
        if (remapping)
            PrintRemappedRow(out, above ? out - stride : nullptr, in, above, remap, width,
                             candidates);
        else
            std::memcpy(out, in, rowBytes);
        std::memset(out + rowBytes, 0, size_t(stride) - rowBytes);
        above = in;
    }
    if (remapping) {
        FreeBlock(candidates);
        FreeBlock(remap.table);
    }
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
