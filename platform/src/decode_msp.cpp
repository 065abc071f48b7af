// Microsoft Paint: a 32-byte header of little-endian words, then 1-bit rows, top row first,
// a set bit white. Version 1 stores the rows plainly; version 2 has a table of each row's
// packed size and packs rows in runs. The header checksum is not checked: the two key words
// already identify the file, and a wrong checksum spoils no pixel.
#include "decode_internal.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 32;

void PutBitRow(uint8_t* row, const uint8_t* bits, int64_t width) {
    for (int64_t x = 0; x < width; ++x) {
        uint8_t v = (bits[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
        *row++ = v;
        *row++ = v;
        *row++ = v;
    }
}

// A packed row: a zero byte, a count and a value repeat the value; any other byte n is
// followed by n bytes to copy.
int UnpackRow(const uint8_t* in, size_t size, uint8_t* row, size_t rowBytes) {
    size_t done = 0;
    for (size_t at = 0; at < size;) {
        size_t count = in[at++];
        if (count == 0) {
            if (size - at < 2) return 0;
            count = in[at];
            uint8_t value = in[at + 1];
            at += 2;
            if (count > rowBytes - done) return 0;
            std::memset(row + done, value, count);
        } else {
            if (count > size - at || count > rowBytes - done) return 0;
            std::memcpy(row + done, in + at, count);
            at += count;
        }
        done += count;
    }
    return 1;
}

int DecodePackedRows(const uint8_t* data, size_t size, OwnDecoded* out, size_t rowBytes) {
    const ImageBuffer& image = out->image;
    size_t mapSize = size_t(image.height) * 2;
    if (size - kHeaderSize < mapSize)
        return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated row map");
    const uint8_t* map = data + kHeaderSize;
    size_t at = kHeaderSize + mapSize;
    std::vector<uint8_t> row(rowBytes);
    for (int32_t y = 0; y < image.height; ++y) {
        size_t packed = Le16(map + 2 * size_t(y));
        if (packed > size - at) return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated rows");
        // An empty row is all white.
        std::memset(row.data(), 0xFF, rowBytes);
        if (packed && !UnpackRow(data + at, packed, row.data(), rowBytes))
            return Refuse(out, IMAGING_ERROR_DAMAGED, "bad row packing");
        PutBitRow(TopDownRow(image, y), row.data(), image.width);
        at += packed;
    }
    return IMAGING_OK;
}

int DecodePlainRows(const uint8_t* data, size_t size, OwnDecoded* out, size_t rowBytes) {
    const ImageBuffer& image = out->image;
    if ((size - kHeaderSize) / rowBytes < size_t(image.height))
        return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated rows");
    for (int32_t y = 0; y < image.height; ++y)
        PutBitRow(TopDownRow(image, y), data + kHeaderSize + size_t(y) * rowBytes, image.width);
    return IMAGING_OK;
}

} // namespace

int DecodeMsp(const uint8_t* data, size_t size, OwnDecoded* out) {
    uint32_t key1 = size >= 4 ? Le16(data) : 0, key2 = size >= 4 ? Le16(data + 2) : 0;
    int version = key1 == 0x6144 && key2 == 0x4D6E ? 1 : key1 == 0x694C && key2 == 0x536E ? 2 : 0;
    if (!version) return Refuse(out, IMAGING_ERROR_FORMAT, "not a Paint file");
    if (size < kHeaderSize) return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated header");
    int64_t width = Le16(data + 4), height = Le16(data + 6);
    int result = CheckBgr24Sides(out, width, height);
    if (result != IMAGING_OK) return result;
    // The plain rows or the row map must fit in the file before any buffer is taken.
    size_t rowBytes = size_t(width + 7) / 8;
    size_t needed = version == 1 ? rowBytes * size_t(height) : 2 * size_t(height);
    if (size - kHeaderSize < needed) return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated rows");
    result = AllocBgr24(out, width, height);
    if (result != IMAGING_OK) return result;
    out->bitsPerPixel = 1;
    if (version == 1) return DecodePlainRows(data, size, out, rowBytes);
    return DecodePackedRows(data, size, out, rowBytes);
}
