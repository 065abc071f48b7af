// The two 1-bit paint formats: MS Paint version 1 (plain rows, a set bit white) and MacPaint
// (a fixed 576 x 720 page of PackBits rows, a set bit black) behind a MacBinary header, the
// form in which such files travel and in which ImageMagick reads them.
#include "encode_internal.h"
#include "platform/imaging.h"

#include <algorithm>

namespace {

constexpr int32_t kMaxWordSide = 0xFFFF;
constexpr size_t kMacBinarySize = 128;
constexpr size_t kMacPaintHeaderSize = 512;
constexpr int32_t kMacPaintRowBytes = kMacPaintWidth / 8;

// Bits of one row: light pixels, and columns and rows beyond the area, are set bits when
// setLight is true; dark pixels are the other value.
void PackBitRow(const SaveArea& area, int32_t y, bool setLight, uint8_t* bits, size_t rowBytes) {
    std::fill(bits, bits + rowBytes, setLight ? 0xFF : 0x00);
    if (y >= area.height) return;
    for (int32_t x = 0; x < area.width; ++x) {
        if (IsDarkPixel(AreaPixel(area, x, y))) bits[x >> 3] ^= uint8_t(0x80 >> (x & 7));
    }
}

// PackBits: a run of 2 to 128 equal bytes as 257 - n and the byte, else up to 128 literals.
void PackBitsRow(const uint8_t* row, int32_t size, std::string& out) {
    int32_t at = 0;
    while (at < size) {
        int32_t run = 1;
        while (at + run < size && run < 128 && row[at + run] == row[at])
            ++run;
        if (run >= 2) {
            out.push_back(char(257 - run));
            out.push_back(char(row[at]));
            at += run;
            continue;
        }
        // Literals stop where a run begins; the first byte is never one, since run is 1.
        int32_t start = at;
        while (at < size && at - start < 128 && !(at + 1 < size && row[at + 1] == row[at]))
            ++at;
        out.push_back(char(at - start - 1));
        out.append(reinterpret_cast<const char*>(row + start), size_t(at - start));
    }
}

// MacBinary I: the file's name, type "PNTG" and creator "MPNT", and its data fork's length.
void PutMacBinaryHeader(std::string& out, size_t dataLength) {
    static const char kName[] = "atelier";
    std::string header(kMacBinarySize, '\0');
    header[1] = char(sizeof kName - 1);
    header.replace(2, sizeof kName - 1, kName);
    header.replace(65, 8, "PNTGMPNT");
    std::string length;
    PutBe32(length, uint32_t(dataLength));
    header.replace(83, 4, length);
    out.insert(0, header);
}

} // namespace

int EncodeMsp(const SaveArea& area, std::string& out) {
    if (area.width > kMaxWordSide || area.height > kMaxWordSide) return IMAGING_ERROR_TOO_LARGE;
    uint16_t words[16] = {0x6144, 0x4D6E, uint16_t(area.width), uint16_t(area.height), 1, 1,
                          1,      1,      uint16_t(area.width), uint16_t(area.height)};
    for (int i = 0; i < 12; ++i)
        words[12] ^= words[i];
    for (uint16_t word : words)
        PutLe16(out, word);
    size_t rowBytes = size_t(area.width + 7) / 8;
    std::vector<uint8_t> bits(rowBytes);
    for (int32_t y = 0; y < area.height; ++y) {
        PackBitRow(area, y, true, bits.data(), rowBytes);
        out.append(reinterpret_cast<const char*>(bits.data()), rowBytes);
    }
    return IMAGING_OK;
}

int EncodeMacPaint(const SaveArea& area, std::string& out) {
    if (area.width > kMacPaintWidth || area.height > kMacPaintHeight)
        return IMAGING_ERROR_TOO_LARGE;
    out.assign(kMacPaintHeaderSize, '\0');
    out[3] = 2; // version 2: the header's patterns are the default ones, left empty
    uint8_t bits[kMacPaintRowBytes];
    for (int32_t y = 0; y < kMacPaintHeight; ++y) {
        PackBitRow(area, y, false, bits, sizeof bits);
        PackBitsRow(bits, kMacPaintRowBytes, out);
    }
    PutMacBinaryHeader(out, out.size());
    return IMAGING_OK;
}
