// WordPerfect Graphics level 2: a 16-byte file header, then records of a class byte, a type
// byte, and an extension and a length in WordPerfect's variable-length form: start (1200 units
// an inch), a colour palette, one uncompressed 8-bit bitmap (rows top first) and end. A save
// appends the program's blocks after the end record; readers that do not stop at the end
// record walk on by record lengths, so a last record of no meaning spans whatever follows.
#include "encode_internal.h"
#include "platform/imaging.h"

#include <algorithm>

namespace {

constexpr uint8_t kClassPrimary = 1;
constexpr uint8_t kRecordStart = 0x01;
constexpr uint8_t kRecordEnd = 0x02;
constexpr uint8_t kRecordPalette = 0x0C;
constexpr uint8_t kRecordBitmap = 0x0E;
constexpr uint8_t kRecordSpan = 0x10; // a type no reader acts on
constexpr uint32_t kSpanLength = 0x7FFFFFFF;
constexpr uint32_t kUnitsPerInch = 1200;
constexpr int32_t kMaxWordSide = 0xFFFF;
constexpr uint8_t kDepthEightBits = 4;

void PutVariableLength(std::string& out, uint32_t value) {
    if (value < 0xFF) {
        out.push_back(char(value));
    } else if (value < 0x8000) {
        out.push_back(char(0xFF));
        PutLe16(out, value);
    } else {
        out.push_back(char(0xFF));
        PutLe16(out, 0x8000 | value >> 16);
        PutLe16(out, value & 0xFFFF);
    }
}

void PutRecordHead(std::string& out, uint8_t type, uint32_t length) {
    out.push_back(char(kClassPrimary));
    out.push_back(char(type));
    PutVariableLength(out, 0); // no extension
    PutVariableLength(out, length);
}

void PutRecord(std::string& out, uint8_t type, const std::string& body) {
    PutRecordHead(out, type, uint32_t(body.size()));
    out += body;
}

// The picture's size at its resolution, in 1200ths of an inch with 16-bit positions.
std::string StartBody(const SaveArea& area) {
    int32_t dpi = area.resolution > 0 ? area.resolution : 75;
    std::string body;
    PutLe16(body, kUnitsPerInch);
    PutLe16(body, kUnitsPerInch);
    body.push_back(0); // 16-bit positions
    PutLe16(body, 0);
    PutLe16(body, 0);
    PutLe16(body,
            uint32_t(std::min<int64_t>(kMaxWordSide, int64_t(area.width) * kUnitsPerInch / dpi)));
    PutLe16(body,
            uint32_t(std::min<int64_t>(kMaxWordSide, int64_t(area.height) * kUnitsPerInch / dpi)));
    return body;
}

// Red, Green, Blue and an opacity byte (0, opaque) an entry.
std::string PaletteBody(const SaveArea& area) {
    std::string body;
    PutLe16(body, 0);
    PutLe16(body, uint32_t(area.paletteCount));
    for (int32_t i = 0; i < area.paletteCount; ++i) {
        const uint8_t* entry = area.palette + 4 * i;
        body.append({char(entry[2]), char(entry[1]), char(entry[0]), 0});
    }
    return body;
}

std::string BitmapBody(const SaveArea& area) {
    std::string body;
    PutLe16(body, uint32_t(area.width));
    PutLe16(body, uint32_t(area.height));
    body.push_back(char(kDepthEightBits));
    body.push_back(0); // uncompressed
    body.append(reinterpret_cast<const char*>(area.pixels.data()), area.pixels.size());
    return body;
}

} // namespace

int EncodeWpg(const SaveArea& source, std::string& out) {
    if (source.width > kMaxWordSide || source.height > kMaxWordSide) return IMAGING_ERROR_TOO_LARGE;
    if (int64_t(source.width) * source.height > int64_t(kSpanLength) - 64)
        return IMAGING_ERROR_TOO_LARGE;
    SaveArea area = source;
    int result = QuantiseSaveArea(&area);
    if (result != IMAGING_OK) return result;
    out.assign("\xFFWPC", 4);
    PutLe32(out, 16);    // data offset
    out.push_back(1);    // product: WordPerfect
    out.push_back(0x16); // file type: graphics
    out.push_back(2);    // major version
    out.push_back(0);    // minor version
    PutLe16(out, 0);     // not encrypted
    PutLe16(out, 0);
    PutRecord(out, kRecordStart, StartBody(area));
    PutRecord(out, kRecordPalette, PaletteBody(area));
    PutRecord(out, kRecordBitmap, BitmapBody(area));
    PutRecord(out, kRecordEnd, std::string());
    PutRecordHead(out, kRecordSpan, kSpanLength);
    return IMAGING_OK;
}
