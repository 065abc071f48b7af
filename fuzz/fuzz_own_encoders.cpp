// The kit's own encoders on random areas (up to 64 x 64, 24-bit or palette), read back for
// comparison: MSP through the own decoder, MacPaint by its PackBits rows, PAT by its layout,
// WPG, WMF and the palette files through ImageMagick. The first bytes choose format, sides
// and kind.
#include "support.h"

#include <platform/imaging.h>
#include <platform/imaging_save.h>
#include <platform/own_decoders.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds a picture from the input, saves it through SaveImageArea and aborts if the save fails or
// the written file does not pass its format's check. MakeArea derives the picture, Rows hands its
// pixels to the encoder, and the switch at the end picks the check. The checks that compare pixels
// go through PixelAt, which hides both the bottom-up storage and the palette.
const int32_t kFormats[] = {KIT_FORMAT_MSP, KIT_FORMAT_MAC, KIT_FORMAT_PAT, KIT_FORMAT_WPG,
                            KIT_FORMAT_WMF, KIT_FORMAT_EPS, KIT_FORMAT_BMP, KIT_FORMAT_OS2,
                            KIT_FORMAT_TGA, KIT_FORMAT_RAS, KIT_FORMAT_TIF, KIT_FORMAT_PNG};
// Runs parallel to kFormats, as one index picks from both: 3 gives KIT_FORMAT_WPG and a.wpg.
// Insert or remove entries in both at the same place.
const char* const kNames[] = {"a.msp", "a.mac", "a.pat", "a.wpg", "a.wmf", "a.eps",
                              "a.bmp", "a.os2", "a.tga", "a.ras", "a.tif", "a.png"};
constexpr int kFormatCount = int(sizeof kFormats / sizeof kFormats[0]);

// Rows are packed without padding, so a 24-bit area 5 wide takes 15 bytes a row. With 8 bits each
// pixel is an index below count into palette, which has four bytes an entry.
struct Area {
    int32_t width, height, bits;
    std::vector<uint8_t> pixels; // bottom row first
    uint8_t palette[256 * 4];
    int32_t count;
};

// Copies a run of rows, first being counted from the bottom as in pixels. rowBytes also serves as
// the step to the first row, so it must equal the packed row size.
int Rows(uint8_t* buffer, int32_t first, int32_t rows, int32_t rowBytes, void* user) {
    const Area* area = static_cast<const Area*>(user);
    std::memcpy(buffer, area->pixels.data() + size_t(first) * rowBytes, size_t(rows) * rowBytes);
    return 1;
}

// Blue, Green, Red of the pixel counted from the top.
const uint8_t* PixelAt(const Area& area, int32_t x, int32_t y) {
    // In an area of 4 x 3, x 1 and y 0 give (3 - 1 - 0) * 4 + 1 = 9, which lies in the last stored
    // row.
    size_t at = size_t(area.height - 1 - y) * area.width + x;
    return area.bits == 24 ? area.pixels.data() + at * 3 : area.palette + area.pixels[at] * 4;
}

// The weights add up to 1000, so whole numbers suffice: grey 127 gives 127000 and is dark, grey
// 128 gives 128000 and is not. An encoder with another threshold fails the bilevel checks.
bool Dark(const uint8_t* bgr) {
    return 299 * bgr[2] + 587 * bgr[1] + 114 * bgr[0] < 128 * 1000;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void CheckBilevel(const Area& area, const ImageBuffer& image) {
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x) {
            // The blue byte alone decides: zero is black, any other value white.
            uint8_t got = image.bits[int64_t(image.height - 1 - y) * image.stride + x * 3];
            if ((got == 0) != Dark(PixelAt(area, x, y))) std::abort();
        }
}

void CheckMsp(const Area& area, const std::string& bytes) {
    OwnDecoded decoded;
    if (DecodeMsp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &decoded) !=
        IMAGING_OK)
        std::abort();
    if (decoded.image.width != area.width || decoded.image.height != area.height) std::abort();
    CheckBilevel(area, decoded.image);
    FreeImage(&decoded.image);
}

// 128 bytes of MacBinary, 512 of header, then 720 PackBits rows of 72 bytes, a set bit black.
void CheckMacPaint(const Area& area, const std::string& bytes) {
    size_t at = 640;
    std::vector<uint8_t> row;
    for (int32_t y = 0; y < kMacPaintHeight; ++y) {
        row.clear();
        while (row.size() < 72) {
            if (at >= bytes.size()) std::abort();
            int8_t n = int8_t(bytes[at++]);
            // A count byte of 0 or more announces n + 1 literal bytes, a negative one a single
            // byte repeated 1 - n times: 2 means three literals, -3 means four copies.
            size_t count = n >= 0 ? size_t(n) + 1 : size_t(1 - n);
            // A run must end within its row and its data within the file, so a packet spanning two
            // rows aborts.
            if (row.size() + count > 72 || at + (n >= 0 ? count : 1) > bytes.size()) std::abort();
            for (size_t i = 0; i < count; ++i)
                row.push_back(uint8_t(bytes[n >= 0 ? at + i : at]));
            at += n >= 0 ? count : 1;
        }
        for (int32_t x = 0; x < kMacPaintWidth; ++x) {
            bool black = row[size_t(x) / 8] & (0x80 >> (x & 7));
            // Beyond the area's sides nothing counts as dark, so the rest of the page must be
            // blank.
            bool dark = x < area.width && y < area.height && Dark(PixelAt(area, x, y));
            if (black != dark) std::abort();
        }
    }
}

void CheckPattern(const Area& area, const std::string& bytes) {
    size_t header = 32;
    // The length must match exactly: an area of 2 x 3 needs 32 + 18 = 50 bytes, whether its source
    // is palette or 24-bit.
    if (bytes.size() != header + size_t(area.width) * area.height * 3 ||
        bytes.compare(20, 4, "GPAT"))
        std::abort();
    for (int32_t y = 0; y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x) {
            const uint8_t* want = PixelAt(area, x, y);
            const char* got = bytes.data() + header + (size_t(y) * area.width + x) * 3;
            // The file runs from the top row down in red, green, blue order, while PixelAt gives
            // blue first.
            if (uint8_t(got[0]) != want[2] || uint8_t(got[1]) != want[1] ||
                uint8_t(got[2]) != want[0])
                std::abort();
        }
}

// A palette area keeps its colours exactly, a 24-bit one is quantised (or kept, exactly
// written).
void CheckThroughLoader(const Area& area, const std::string& path, bool exact) {
    ImageBuffer image;
    if (LoadImageBgr24(path.c_str(), &image) != IMAGING_OK) std::abort();
    if (image.width != area.width || image.height != area.height) std::abort();
    // Without exact the loop ends at once, leaving only the load and the sides tested.
    for (int32_t y = 0; exact && y < area.height; ++y)
        for (int32_t x = 0; x < area.width; ++x)
            if (std::memcmp(image.bits + int64_t(image.height - 1 - y) * image.stride + x * 3,
                            PixelAt(area, x, y), 3))
                std::abort();
    FreeImage(&image);
}

// A metafile is drawn at the resolution it names, its sides rounded by the renderer.
void CheckMetafileSize(const Area& area, const std::string& path) {
    ImageBuffer image;
    if (LoadImageBgr24(path.c_str(), &image) != IMAGING_OK) std::abort();
    if (std::abs(image.width - area.width) > 1 || std::abs(image.height - area.height) > 1)
        std::abort();
    FreeImage(&image);
}

// Needs at least five bytes, which the caller ensures; with fewer, size - 5 would wrap round.
Area MakeArea(const uint8_t* data, size_t size) {
    Area area{};
    area.width = 1 + data[1] % 64;
    area.height = 1 + data[2] % 64;
    area.bits = data[3] & 1 ? 8 : 24;
    area.count = 1 + data[4];
    const uint8_t* rest = data + 5;
    size_t restSize = size - 5;
    for (int i = 0; i < 256 * 4; ++i)
        area.palette[i] = restSize ? rest[i % restSize] : uint8_t(i);
    size_t bytes = size_t(area.width) * area.height * (area.bits / 8);
    area.pixels.resize(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        // Steps of 7 read the bytes in another order than the palette does: of 10 bytes, the
        // pixels take numbers 3, 0, 7, 4 and so on.
        uint8_t value = restSize ? rest[(i * 7 + 3) % restSize] : uint8_t(i);
        // Keeps each index inside the used palette entries: with a count of 10, the value 23
        // becomes 3.
        area.pixels[i] = area.bits == 8 ? uint8_t(value % area.count) : value;
    }
    return area;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    int which = data[0] % kFormatCount;
    Area area = MakeArea(data, size);
    KitSaveRequest request;
    request.format = kFormats[which];
    request.width = area.width;
    request.height = area.height;
    request.areaBits = area.bits;
    request.palette = area.palette;
    request.paletteCount = area.count;
    request.fileBits = area.bits;
    // The byte that set the palette count is used again here, so a resolution of 0 comes with a
    // one-entry palette.
    request.resolution = data[4];
    request.rows = Rows;
    request.userData = &area;
    std::string path = FuzzFolder() + kNames[which];
    if (SaveImageArea(path.c_str(), &request) != IMAGING_OK) std::abort();
    std::string bytes = ReadAll(path);
    switch (request.format) {
    case KIT_FORMAT_MSP:
        CheckMsp(area, bytes);
        break;
    case KIT_FORMAT_MAC:
        CheckMacPaint(area, bytes);
        break;
    case KIT_FORMAT_PAT:
        CheckPattern(area, bytes);
        break;
    case KIT_FORMAT_WPG:
        CheckThroughLoader(area, path, area.bits == 8);
        break;
    case KIT_FORMAT_WMF:
        CheckMetafileSize(area, path);
        break;
    case KIT_FORMAT_EPS:
        // Only the two signatures are compared, not the picture: the binary header's at the start
        // and the PostScript text's at offset 30.
        if (bytes.compare(0, 4, "\xC5\xD0\xD3\xC6") || bytes.compare(30, 10, "%!PS-Adobe"))
            std::abort();
        break;
    default: // the palette files and the lossless true-colour ones, read back through the loader
        CheckThroughLoader(area, path, true);
    }
    return 0;
}
