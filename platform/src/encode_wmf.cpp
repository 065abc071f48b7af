// A placeable Windows metafile holding the area as one StretchDIB record of a 24-bit
// bottom-up DIB, in logical units of one pixel.
#include "encode_internal.h"
#include "platform/imaging.h"

namespace {

// EncodeWmf refuses longer sides, so the casts of a side to 16 bits in the headers and records
// lose nothing.
constexpr int32_t kMaxShortSide = 0x7FFF;
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kStretchDib = 0x0F43;
constexpr int32_t kDefaultDpi = 96;

void PutPlaceableHeader(std::string& out, const SaveArea& area) {
    // The field is one word, so a resolution that is unset or above 32767 becomes 96.
    int32_t dpi =
        area.resolution > 0 && area.resolution <= kMaxShortSide ? area.resolution : kDefaultDpi;
    // The key goes low word first, then a zero handle, the bounds as left, top, right, bottom, the
    // units an inch and two reserved words.
    uint16_t words[10] = {uint16_t(kPlaceableKey & 0xFFFF),
                          uint16_t(kPlaceableKey >> 16),
                          0,
                          0,
                          0,
                          uint16_t(area.width),
                          uint16_t(area.height),
                          uint16_t(dpi),
                          0,
                          0};
    uint16_t checksum = 0;
    // The checksum is the exclusive-or of the ten words before it, so it must be written last.
    for (uint16_t word : words) {
        PutLe16(out, word);
        checksum ^= word;
    }
    PutLe16(out, checksum);
}

// The length is in 16-bit words and counts this head's own three, so a record with two parameters
// has length 5.
void PutRecordHead(std::string& out, uint32_t words, uint16_t function) {
    PutLe32(out, words);
    PutLe16(out, function);
}

void PutDib(std::string& out, const SaveArea& area) {
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, stored as 16.
    uint32_t rowBytes = (uint32_t(area.width) * 3 + 3) & ~3u;
    // Multiplied in 64 bits before the division; 300 dots an inch gives 3000000 / 254 = 11811.
    int32_t dotsPerMetre = area.resolution > 0 ? int32_t(area.resolution * 10000LL / 254) : 0;
    for (uint32_t value : {40u, uint32_t(area.width), uint32_t(area.height)})
        PutLe32(out, value);
    PutLe16(out, 1);
    PutLe16(out, 24);
    for (uint32_t value : {0u, rowBytes * uint32_t(area.height), uint32_t(dotsPerMetre),
                           uint32_t(dotsPerMetre), 0u, 0u})
        PutLe32(out, value);
    // One buffer serves all rows; only the pixel bytes are replaced, so the padding stays zero.
    std::string row(rowBytes, '\0');
    for (int32_t y = area.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < area.width; ++x)
            row.replace(size_t(x) * 3, 3, reinterpret_cast<const char*>(AreaPixel(area, x, y)), 3);
        out += row;
    }
}

} // namespace

int EncodeWmf(const SaveArea& area, std::string& out) {
    if (area.width > kMaxShortSide || area.height > kMaxShortSide) return IMAGING_ERROR_TOO_LARGE;
    // Must match the row size in PutDib, because the lengths are written before the pixels. At the
    // largest sides the product is 98304 * 32767, which still fits in 32 bits.
    uint32_t rowBytes = (uint32_t(area.width) * 3 + 3) & ~3u;
    uint32_t dibWords = (40 + rowBytes * uint32_t(area.height)) / 2;
    // Head, raster operation, colour usage, eight coordinates, then the DIB. A 5 by 2 area has (40
    // + 32) / 2 = 36 DIB words, so 50 here and 72 in the total.
    uint32_t stretchWords = 3 + 2 + 1 + 8 + dibWords;
    // The placeable header is not part of this total.
    uint32_t totalWords = 9 + 5 + 5 + stretchWords + 3;
    PutPlaceableHeader(out, area);
    PutLe16(out, 1);      // in memory
    PutLe16(out, 9);      // header words
    PutLe16(out, 0x0300); // version
    PutLe32(out, totalWords);
    PutLe16(out, 0); // objects
    // The longest record in the file, which is this one.
    PutLe32(out, stretchWords);
    PutLe16(out, 0);
    PutRecordHead(out, 5, kSetWindowOrg);
    PutLe16(out, 0);
    PutLe16(out, 0);
    // Metafile parameters are stored last first, so height precedes width here and in the
    // StretchDIB coordinates.
    PutRecordHead(out, 5, kSetWindowExt);
    PutLe16(out, uint32_t(area.height));
    PutLe16(out, uint32_t(area.width));
    PutRecordHead(out, stretchWords, kStretchDib);
    PutLe32(out, kSourceCopy);
    PutLe16(out, 0); // colours are RGB values
    for (int32_t value : {area.height, area.width, 0, 0, area.height, area.width, 0, 0})
        PutLe16(out, uint32_t(value));
    PutDib(out, area);
    PutRecordHead(out, 3, 0); // end of file
    return IMAGING_OK;
}
