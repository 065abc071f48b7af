/*
 * Decodes a picture from a byte source in a fixed order: signature, size, palette, then two LZW
 * streams, of which the second supplies the pixels. The header parts are checked and the image is
 * allocated before either stream is touched. The decoder passes its output string by string to a
 * row store, which turns palette indices into three-byte pixels and fills the buffer from its last
 * row down to row 0. Once the image exists a short stream is no failure: the result is still 1 and
 * the picture is partial.
 */
#include "file/legacy_image.h"

#include "file/read_image_alloc.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kLegacyPaletteEntries = 192;
constexpr int64_t kLegacySkippedAfterPalette = 3328;
constexpr int32_t kLzwTableSize = 4096;
constexpr int32_t kLzwNone = -1;

// Pixels go row by row into the picture, top row first; the first row stored is the last
// row of the bottom-up buffer.
struct LegacyRowStore {
    ImageBuffer* image = nullptr;
    const uint8_t (*palette)[3] = nullptr;
    // One row of width * 3 bytes, without the padding that the stride may add.
    std::vector<uint8_t> row;
    // Counts pixels, not bytes, and carries the column from one decoded string to the next.
    int32_t filled = 0;
    // Counts down from height - 1; below 0 the picture is full and further pixels are dropped.
    int32_t nextRow = 0;
};

// A string may end inside a row or span several. At width 4, strings of 3 and 6 pixels leave
// filled at 3, then complete two rows and leave it at 1.
void StoreLegacyRow(LegacyRowStore* store, const uint8_t* indices, int32_t count) {
    int32_t width = store->image->width;
    for (int32_t i = 0; i < count && store->nextRow >= 0; i++) {
        std::memcpy(&store->row[size_t(store->filled) * 3], store->palette[indices[i]], 3);
        if (++store->filled < width) continue;
        std::memcpy(store->image->bits + int64_t(store->nextRow) * store->image->stride,
                    store->row.data(), store->row.size());
        store->filled = 0;
        store->nextRow--;
    }
}

// A last incomplete row keeps the pixels of the row before it after its decoded ones.
void FlushLegacyRow(LegacyRowStore* store) {
    if (store->filled == 0 || store->nextRow < 0) return;
    std::memcpy(store->image->bits + int64_t(store->nextRow) * store->image->stride,
                store->row.data(), store->row.size());
}

struct LzwReader {
    ByteSource* source;
    uint8_t block[255];
    int32_t blockLength = 0;
    int32_t blockUsed = 0;
    uint32_t bits = 0;
    int32_t bitCount = 0;
};

// 0 at a zero-length sub-block or a short read: the stream ends there.
int NextLzwCode(LzwReader* reader, int32_t width, int32_t* code) {
    while (reader->bitCount < width) {
        if (reader->blockUsed == reader->blockLength) {
            uint8_t length;
            if (reader->source->Read(&length, 1) != 1 || length == 0) return 0;
            if (reader->source->Read(reader->block, length) != length) return 0;
            reader->blockLength = length;
            reader->blockUsed = 0;
        }
        // New bytes go in above the bits still held, and codes come off the low end. At width 9
        // the bytes 0x04 and 0x01 give 0x104, code 260, with 7 bits left over.
        reader->bits |= uint32_t(reader->block[reader->blockUsed++]) << reader->bitCount;
        reader->bitCount += 8;
    }
    *code = int32_t(reader->bits & ((1u << width) - 1));
    reader->bits >>= width;
    reader->bitCount -= width;
    return 1;
}

// Decodes one stream; the decoded bytes go to the store, or nowhere when it is null.
void DecodeLzwStream(ByteSource* source, LegacyRowStore* store) {
    uint8_t codeSize;
    // At most 8 bits keeps each literal within one byte, and so within the 256 palette entries.
    if (source->Read(&codeSize, 1) != 1 || codeSize < 2 || codeSize > 8) return;
    std::vector<int16_t> prefix(kLzwTableSize);
    std::vector<uint8_t> suffix(kLzwTableSize);
    std::vector<uint8_t> string(kLzwTableSize);
    const int32_t clear = 1 << codeSize;
    const int32_t end = clear + 1;
    for (int32_t i = 0; i < clear; i++)
        suffix[size_t(i)] = uint8_t(i);
    // For codeSize 8, clear is 256, end is 257, the first free code is 258, and codes start 9 bits
    // wide with a limit of 512.
    int32_t next = clear + 2, width = codeSize + 1, limit = 1 << width;
    int32_t old = kLzwNone, first = 0;
    LzwReader reader{source, {}};
    int32_t code;
    while (NextLzwCode(&reader, width, &code)) {
        if (code == end || code > next) break;
        if (code == clear) {
            next = clear + 2, width = codeSize + 1, limit = 1 << width, old = kLzwNone;
            continue;
        }
        // The string is built backwards from its last byte.
        int32_t length = 0, walk = code;
        // The code being defined right now stands for the previous string plus its own first byte.
        // With codeSize 2, the codes 4, 1, 6 give a clear, then 1, then 1 1.
        if (code == next) {
            if (old == kLzwNone) break;
            string[kLzwTableSize - ++length] = uint8_t(first);
            walk = old;
        }
        // An entry's prefix is a lower code than the entry itself, so the walk must come down to a
        // literal.
        while (walk >= clear) {
            string[size_t(kLzwTableSize - ++length)] = suffix[size_t(walk)];
            walk = prefix[size_t(walk)];
        }
        string[size_t(kLzwTableSize - ++length)] = uint8_t(walk);
        first = walk;
        if (store) StoreLegacyRow(store, &string[size_t(kLzwTableSize - length)], length);
        // The first code after a clear has no predecessor and adds no entry; a full table stays as
        // it is until the next clear.
        if (next < kLzwTableSize && old != kLzwNone) {
            prefix[size_t(next)] = int16_t(old);
            suffix[size_t(next)] = uint8_t(first);
            if (++next == limit && width < 12) width++, limit <<= 1;
        }
        old = code;
    }
}

int ReadLegacyPalette(ByteSource* source, uint8_t palette[256][3]) {
    int32_t a, b;
    if (!ReadInt16Pair(source, &a, &b)) return 0;
    if (!SkipBytes(source, int64_t(a) * b + 8)) return 0;
    uint8_t stored[kLegacyPaletteEntries * 3];
    if (source->Read(stored, sizeof stored) != int64_t(sizeof stored)) return 0;
    // Entries 192 to 255 stay black, so an index beyond the stored colours still reads a defined
    // colour.
    std::memset(palette, 0, 256 * 3);
    for (int32_t i = 0; i < kLegacyPaletteEntries; i++) {
        // The three components are stored in the reverse of the buffer's order and scaled by 4, so
        // 63 becomes 252.
        palette[i][0] = uint8_t(stored[i * 3 + 2] * 4);
        palette[i][1] = uint8_t(stored[i * 3 + 1] * 4);
        palette[i][2] = uint8_t(stored[i * 3] * 4);
    }
    return SkipBytes(source, kLegacySkippedAfterPalette);
}

void DecodeLegacyPixels(ByteSource* source, ImageBuffer* image, const uint8_t palette[256][3]) {
    LegacyRowStore store;
    store.image = image;
    store.palette = palette;
    store.row.assign(size_t(image->width) * 3, 0);
    store.nextRow = image->height - 1;
    DecodeLzwStream(source, &store);
    FlushLegacyRow(&store);
}

} // namespace

int ReadLegacyImage(ByteSource* source, ImageBuffer* image) {
    int32_t signature, width, height;
    if (!ReadInt16(source, &signature) || signature != kLegacyImageSignature) return 0;
    if (!ReadInt16Pair(source, &width, &height) || width < 1 || height < 1) return 0;
    uint8_t palette[256][3];
    if (!ReadLegacyPalette(source, palette)) return 0;
    // The caller's image is untouched up to here, so a bad header or palette leaves it as it was.
    if (!AllocReadImage(image, width, height)) return 0;
    DecodeLzwStream(source, nullptr);
    DecodeLegacyPixels(source, image, palette);
    return 1;
}
