// WordPerfect Graphics level 1: a 16-byte file header, then records of a type byte and a
// variable-length size: start, a colour map of the palette, one 8-bit bitmap whose rows (top
// row first) are literal runs of at most 127 bytes, and end.
#include "encode_internal.h"
#include "platform/imaging.h"

#include <algorithm>

namespace {

constexpr uint8_t kRecordColourMap = 0x0E;
constexpr uint8_t kRecordBitmap = 0x0B;
constexpr uint8_t kRecordStart = 0x0F;
constexpr uint8_t kRecordEnd = 0x10;
constexpr int32_t kMaxWordSide = 0xFFFF;

void PutRecord(std::string& out, uint8_t type, const std::string& body) {
    out.push_back(char(type));
    size_t size = body.size();
    if (size < 0xFF) {
        out.push_back(char(size));
    } else if (size < 0x8000) {
        out.push_back(char(0xFF));
        PutLe16(out, uint32_t(size));
    } else {
        out.push_back(char(0xFF));
        PutLe16(out, uint32_t(0x8000 | size >> 16));
        PutLe16(out, uint32_t(size & 0xFFFF));
    }
    out += body;
}

std::string ColourMapBody(const SaveArea& area) {
    std::string body;
    PutLe16(body, 0);
    PutLe16(body, uint32_t(area.paletteCount));
    for (int32_t i = 0; i < area.paletteCount; ++i) {
        const uint8_t* entry = area.palette + 4 * i;
        body.push_back(char(entry[2]));
        body.push_back(char(entry[1]));
        body.push_back(char(entry[0]));
    }
    return body;
}

std::string BitmapBody(const SaveArea& area) {
    std::string body;
    int32_t dpi = area.resolution > 0 && area.resolution <= kMaxWordSide ? area.resolution : 75;
    for (uint32_t word :
         {uint32_t(area.width), uint32_t(area.height), 8u, uint32_t(dpi), uint32_t(dpi)})
        PutLe16(body, word);
    const uint8_t* row = area.pixels.data();
    for (int32_t y = 0; y < area.height; ++y, row += area.width)
        for (int32_t x = 0; x < area.width; x += 127) {
            int32_t count = std::min(127, area.width - x);
            body.push_back(char(count));
            body.append(reinterpret_cast<const char*>(row + x), size_t(count));
        }
    return body;
}

} // namespace

int EncodeWpg(const SaveArea& source, std::string& out) {
    if (source.width > kMaxWordSide || source.height > kMaxWordSide) return IMAGING_ERROR_TOO_LARGE;
    SaveArea area = source;
    int result = QuantiseSaveArea(&area);
    if (result != IMAGING_OK) return result;
    out.assign("\xFFWPC", 4);
    PutLe32(out, 16);    // data offset
    out.push_back(1);    // product: WordPerfect
    out.push_back(0x16); // file type: graphics
    out.push_back(1);    // major version
    out.push_back(0);    // minor version
    PutLe16(out, 0);     // not encrypted
    PutLe16(out, 0);
    std::string start;
    start.push_back(1); // version
    start.push_back(0); // flags
    // The page in 1200ths of an inch, the picture's size at its resolution.
    int32_t dpi = area.resolution > 0 ? area.resolution : 75;
    PutLe16(start, uint32_t(std::min<int64_t>(kMaxWordSide, int64_t(area.width) * 1200 / dpi)));
    PutLe16(start, uint32_t(std::min<int64_t>(kMaxWordSide, int64_t(area.height) * 1200 / dpi)));
    PutRecord(out, kRecordStart, start);
    PutRecord(out, kRecordColourMap, ColourMapBody(area));
    PutRecord(out, kRecordBitmap, BitmapBody(area));
    PutRecord(out, kRecordEnd, std::string());
    return IMAGING_OK;
}
