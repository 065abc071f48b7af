// The save area as the kit's encoders see it, and the encoders that write whole files into
// memory. Each answers an ImagingResult.
#pragma once

#include "platform/imaging_save.h"

#include <cstdint>
#include <string>
#include <vector>

// Pixels top row first, rows packed: three bytes (Blue, Green, Red) or one index a pixel.
struct SaveArea {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 24; // 24 or 8
    std::vector<uint8_t> pixels;
    uint8_t palette[256 * 4] = {}; // Blue, Green, Red, 0
    int32_t paletteCount = 0;
    int32_t resolution = 0;
};

// Pulls every row of the request through its callback, indices beyond the palette taken as 0.
int GatherSaveArea(const KitSaveRequest* request, SaveArea* area);

// The Blue, Green, Red bytes of a pixel.
inline const uint8_t* AreaPixel(const SaveArea& area, int64_t x, int64_t y) {
    int64_t at = y * area.width + x;
    if (area.bits == 24) return area.pixels.data() + at * 3;
    return area.palette + area.pixels[size_t(at)] * 4;
}

// Black below luminance 128.
inline bool IsDarkPixel(const uint8_t* bgr) {
    return 299 * bgr[2] + 587 * bgr[1] + 114 * bgr[0] < 128 * 1000;
}

// Turns a 24-bit area into an 8-bit one of at most 256 colours (ImageMagick's quantiser).
int QuantiseSaveArea(SaveArea* area);

void PutLe16(std::string& out, uint32_t value);
void PutLe32(std::string& out, uint32_t value);
void PutBe32(std::string& out, uint32_t value);

int EncodeMsp(const SaveArea& area, std::string& out);
int EncodeMacPaint(const SaveArea& area, std::string& out);
int EncodeWpg(const SaveArea& area, std::string& out);
int EncodeWmf(const SaveArea& area, std::string& out);
int EncodeEps(const SaveArea& area, std::string& out);
int EncodePat(const SaveArea& area, std::string& out);
// The formats the kit writes itself when the area is one of indices and 8 bits are asked:
// 8-bit palette files, PSD as RGB.
bool HasOwnPaletteEncoder(int32_t format);
int EncodePaletteFile(int32_t format, const SaveArea& area, std::string& out);
// A 24-bit Sun raster, its length counting the rows' padding.
int EncodeSunRaster24(const SaveArea& area, std::string& out);
// Takes bytes of a file at offset from its start; answers false when they cannot be written.
typedef bool (*PutBytes)(const char* bytes, size_t size, uint64_t offset, void* sink);
// The own writers of 24-bit bitmaps and TIFF, the bytes ImageMagick's coders wrote for them:
// they take the request's rows a batch at a time and hand the file on in pieces, so no copy of
// the whole area or file is made. Each refuses a file beyond four gigabytes as too large.
uint64_t Bmp24FileBytes(const KitSaveRequest* request);
int EncodeBmp24(const KitSaveRequest* request, PutBytes put, void* sink);
uint64_t Tiff24FileBytes(const KitSaveRequest* request);
int EncodeTiff24(const KitSaveRequest* request, PutBytes put, void* sink);
// The 24-bit PNG as ImageMagick's coder wrote it: its own libpng writer for more than 256
// colours, the coder itself for fewer, which it writes as a palette or grey.
int EncodePng24(const KitSaveRequest* request, PutBytes put, void* sink);
namespace Magick {
class Blob;
}
// Through ImageMagick: every other format, into memory; reads the rows itself, in batches.
int EncodeWithMagick(const KitSaveRequest* request, Magick::Blob* blob);
