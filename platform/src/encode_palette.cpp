// Palette areas in the formats whose ImageMagick writers pick their own depth (fewer bits for
// few colours, greyscale for grey ones, palettes reordered): 8-bit files of one index a pixel
// and a palette of exactly the area's entries, in the area's order; PSD as RGB (see there).
// And the 24-bit Sun raster, whose ImageMagick writer states a length without the padding.
#include "encode_internal.h"
#include "platform/imaging.h"

#include <zlib.h>

#include <cmath>

namespace {

constexpr double kInchesPerMetre = 39.3701;

uint32_t PixelsPerMetre(int32_t resolution) {
    return resolution > 0 ? uint32_t(std::lround(resolution * kInchesPerMetre)) : 0;
}

const char* RowOf(const SaveArea& area, int32_t yFromTop) {
    return reinterpret_cast<const char*>(area.pixels.data()) + int64_t(yFromTop) * area.width;
}

// Windows BMP (40-byte header, the palette's own length) or OS/2 1.x (12-byte core header,
// whose colour table always has 256 three-byte entries, the spare ones black); rows bottom
// first, padded to four bytes.
int EncodeBmp8(const SaveArea& area, bool os2, std::string& out) {
    uint32_t headerSize = os2 ? 12 : 40;
    uint32_t entryBytes = os2 ? 3 : 4;
    uint32_t rowBytes = (uint32_t(area.width) + 3) / 4 * 4;
    int32_t entries = os2 ? 256 : area.paletteCount;
    uint32_t paletteBytes = uint32_t(entries) * entryBytes;
    uint32_t offset = 14 + headerSize + paletteBytes;
    uint64_t fileSize = uint64_t(offset) + uint64_t(rowBytes) * uint64_t(area.height);
    if (fileSize > 0xFFFFFFFFu || (os2 && (area.width > 0xFFFF || area.height > 0xFFFF)))
        return IMAGING_ERROR_TOO_LARGE;
    out = "BM";
    PutLe32(out, uint32_t(fileSize));
    PutLe32(out, 0);
    PutLe32(out, offset);
    PutLe32(out, headerSize);
    if (os2) {
        PutLe16(out, uint32_t(area.width));
        PutLe16(out, uint32_t(area.height));
        PutLe16(out, 1);
        PutLe16(out, 8);
    } else {
        PutLe32(out, uint32_t(area.width));
        PutLe32(out, uint32_t(area.height));
        PutLe16(out, 1);
        PutLe16(out, 8);
        PutLe32(out, 0); // uncompressed
        PutLe32(out, rowBytes * uint32_t(area.height));
        PutLe32(out, PixelsPerMetre(area.resolution));
        PutLe32(out, PixelsPerMetre(area.resolution));
        PutLe32(out, uint32_t(area.paletteCount));
        PutLe32(out, uint32_t(area.paletteCount));
    }
    for (int32_t i = 0; i < entries; ++i)
        out.append(reinterpret_cast<const char*>(area.palette + 4 * i), entryBytes);
    out.reserve(size_t(fileSize));
    std::string padding(rowBytes - uint32_t(area.width), '\0');
    for (int32_t y = area.height - 1; y >= 0; --y) {
        out.append(RowOf(area, y), size_t(area.width));
        out += padding;
    }
    return IMAGING_OK;
}

// Colour-mapped Targa, uncompressed; the descriptor says the top row comes first.
int EncodeTga8(const SaveArea& area, std::string& out) {
    if (area.width > 0xFFFF || area.height > 0xFFFF) return IMAGING_ERROR_TOO_LARGE;
    out.assign({0, 1, 1}); // no id, a colour map, colour-mapped image
    PutLe16(out, 0);
    PutLe16(out, uint32_t(area.paletteCount));
    out.push_back(24);
    PutLe32(out, 0); // origin
    PutLe16(out, uint32_t(area.width));
    PutLe16(out, uint32_t(area.height));
    out.push_back(8);
    out.push_back(0x20);
    for (int32_t i = 0; i < area.paletteCount; ++i)
        out.append(reinterpret_cast<const char*>(area.palette + 4 * i), 3);
    out.append(reinterpret_cast<const char*>(area.pixels.data()), area.pixels.size());
    return IMAGING_OK;
}

void PutSunHeader(std::string& out, const SaveArea& area, uint32_t depth, uint32_t length,
                  uint32_t mapLength) {
    for (uint32_t word : {0x59A66A95u, uint32_t(area.width), uint32_t(area.height), depth, length,
                          1u, mapLength ? 1u : 0u, mapLength})
        PutBe32(out, word);
}

// Sun raster of the standard type with an RGB colour map (all reds, then greens, then
// blues); rows top first, padded to two bytes.
int EncodeSun8(const SaveArea& area, std::string& out) {
    uint32_t rowBytes = (uint32_t(area.width) + 1) / 2 * 2;
    uint64_t length = uint64_t(rowBytes) * uint64_t(area.height);
    if (length > 0xFFFFFFFFu) return IMAGING_ERROR_TOO_LARGE;
    out.clear();
    PutSunHeader(out, area, 8, uint32_t(length), uint32_t(area.paletteCount) * 3);
    for (int channel = 2; channel >= 0; --channel)
        for (int32_t i = 0; i < area.paletteCount; ++i)
            out.push_back(char(area.palette[4 * i + channel]));
    std::string padding(rowBytes - uint32_t(area.width), '\0');
    for (int32_t y = 0; y < area.height; ++y) {
        out.append(RowOf(area, y), size_t(area.width));
        out += padding;
    }
    return IMAGING_OK;
}

void PutTiffEntry(std::string& out, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    PutLe16(out, tag);
    PutLe16(out, type);
    PutLe32(out, count);
    PutLe32(out, value);
}

// Little-endian TIFF, one uncompressed strip; the colour map must hold 256 entries of
// sixteen bits a channel, the entries beyond the area's being black.
int EncodeTiff8(const SaveArea& area, std::string& out) {
    constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;
    constexpr uint32_t kEntries = 13;
    uint32_t ifdSize = 2 + kEntries * 12 + 4;
    uint32_t resolutionAt = 8 + ifdSize;
    uint32_t mapAt = resolutionAt + 16;
    uint32_t pixelsAt = mapAt + 3 * 256 * 2;
    uint64_t length = uint64_t(area.width) * uint64_t(area.height);
    if (pixelsAt + length > 0xFFFFFFFFu) return IMAGING_ERROR_TOO_LARGE;
    uint32_t dpi = area.resolution > 0 ? uint32_t(area.resolution) : 72;
    out = "II";
    PutLe16(out, 42);
    PutLe32(out, 8);
    PutLe16(out, kEntries);
    PutTiffEntry(out, 256, kLong, 1, uint32_t(area.width));
    PutTiffEntry(out, 257, kLong, 1, uint32_t(area.height));
    PutTiffEntry(out, 258, kShort, 1, 8);
    PutTiffEntry(out, 259, kShort, 1, 1); // no compression
    PutTiffEntry(out, 262, kShort, 1, 3); // palette colour
    PutTiffEntry(out, 273, kLong, 1, pixelsAt);
    PutTiffEntry(out, 277, kShort, 1, 1);
    PutTiffEntry(out, 278, kLong, 1, uint32_t(area.height));
    PutTiffEntry(out, 279, kLong, 1, uint32_t(length));
    PutTiffEntry(out, 282, kRational, 1, resolutionAt);
    PutTiffEntry(out, 283, kRational, 1, resolutionAt + 8);
    PutTiffEntry(out, 296, kShort, 1, 2); // inches
    PutTiffEntry(out, 320, kShort, 3 * 256, mapAt);
    PutLe32(out, 0);
    for (int i = 0; i < 2; ++i) {
        PutLe32(out, dpi);
        PutLe32(out, 1);
    }
    for (int channel = 2; channel >= 0; --channel)
        for (int32_t i = 0; i < 256; ++i)
            PutLe16(out, i < area.paletteCount ? area.palette[4 * i + channel] * 257u : 0);
    out.append(reinterpret_cast<const char*>(area.pixels.data()), area.pixels.size());
    return IMAGING_OK;
}

void PutPngChunk(std::string& out, const char* type, const std::string& data) {
    PutBe32(out, uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBe32(out,
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// Each row behind filter type 0, deflated in one go.
int DeflatePngRows(const SaveArea& area, std::string& compressed) {
    std::string raw;
    raw.reserve(size_t(area.width + 1) * size_t(area.height));
    for (int32_t y = 0; y < area.height; ++y) {
        raw.push_back('\0');
        raw.append(RowOf(area, y), size_t(area.width));
    }
    uLongf size = compressBound(uLong(raw.size()));
    compressed.resize(size);
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6) != Z_OK)
        return IMAGING_ERROR_NO_MEMORY;
    compressed.resize(size);
    return IMAGING_OK;
}

int EncodePng8(const SaveArea& area, std::string& out) {
    std::string idat;
    int result = DeflatePngRows(area, idat);
    if (result != IMAGING_OK) return result;
    out = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBe32(header, uint32_t(area.width));
    PutBe32(header, uint32_t(area.height));
    header.append({8, 3, 0, 0, 0}); // 8 bits, palette, deflate, no filter choice, no interlace
    PutPngChunk(out, "IHDR", header);
    if (area.resolution > 0) {
        std::string density;
        PutBe32(density, PixelsPerMetre(area.resolution));
        PutBe32(density, PixelsPerMetre(area.resolution));
        density.push_back(1); // per metre
        PutPngChunk(out, "pHYs", density);
    }
    std::string palette;
    for (int32_t i = 0; i < area.paletteCount; ++i)
        palette.append({char(area.palette[4 * i + 2]), char(area.palette[4 * i + 1]),
                        char(area.palette[4 * i])});
    PutPngChunk(out, "PLTE", palette);
    PutPngChunk(out, "IDAT", idat);
    PutPngChunk(out, "IEND", std::string());
    return IMAGING_OK;
}

void PutBe16(std::string& out, uint32_t value) {
    out.push_back(char(value >> 8 & 0xFF));
    out.push_back(char(value & 0xFF));
}

// Photoshop's RGB mode: ImageMagick 6 refuses every indexed PSD (it asks three channels of
// one), and writes a grey palette as a greyscale file, so the area's colours go out as three
// uncompressed 8-bit planes, with the resolution resource and no layers.
int EncodePsdRgb(const SaveArea& area, std::string& out) {
    if (area.width > 30000 || area.height > 30000) return IMAGING_ERROR_TOO_LARGE;
    out = "8BPS";
    PutBe16(out, 1);
    out.append(6, '\0');
    PutBe16(out, 3);
    PutBe32(out, uint32_t(area.height));
    PutBe32(out, uint32_t(area.width));
    PutBe16(out, 8);
    PutBe16(out, 3); // RGB
    PutBe32(out, 0); // no colour mode data
    // ResolutionInfo: horizontal and vertical dots per inch as 16.16 fixed, in inches.
    uint32_t dpi = area.resolution > 0 ? uint32_t(area.resolution) : 72;
    std::string resource = "8BIM";
    PutBe16(resource, 0x03ED);
    PutBe16(resource, 0); // empty name, padded
    PutBe32(resource, 16);
    for (int axis = 0; axis < 2; ++axis) {
        PutBe32(resource, dpi << 16);
        PutBe16(resource, 1); // shown in dots per inch
        PutBe16(resource, 1); // widths in inches
    }
    PutBe32(out, uint32_t(resource.size()));
    out += resource;
    PutBe32(out, 0); // no layers
    PutBe16(out, 0); // raw data
    out.reserve(out.size() + area.pixels.size() * 3);
    for (int channel = 2; channel >= 0; --channel)
        for (uint8_t index : area.pixels)
            out.push_back(char(area.palette[4 * index + channel]));
    return IMAGING_OK;
}

} // namespace

int EncodeSunRaster24(const SaveArea& area, std::string& out) {
    uint32_t rowBytes = (uint32_t(area.width) * 3 + 1) / 2 * 2;
    uint64_t length = uint64_t(rowBytes) * uint64_t(area.height);
    if (length > 0xFFFFFFFFu) return IMAGING_ERROR_TOO_LARGE;
    out.clear();
    out.reserve(32 + size_t(length));
    PutSunHeader(out, area, 24, uint32_t(length), 0);
    for (int32_t y = 0; y < area.height; ++y) {
        for (int32_t x = 0; x < area.width; ++x)
            out.append(reinterpret_cast<const char*>(AreaPixel(area, x, y)), 3); // Blue, Green, Red
        if (area.width % 2) out.push_back('\0');
    }
    return IMAGING_OK;
}

bool HasOwnPaletteEncoder(int32_t format) {
    switch (format) {
    case KIT_FORMAT_BMP:
    case KIT_FORMAT_OS2:
    case KIT_FORMAT_TGA:
    case KIT_FORMAT_RAS:
    case KIT_FORMAT_TIF:
    case KIT_FORMAT_PNG:
    case KIT_FORMAT_PSD:
        return true;
    }
    return false;
}

int EncodePaletteFile(int32_t format, const SaveArea& area, std::string& out) {
    switch (format) {
    case KIT_FORMAT_BMP:
        return EncodeBmp8(area, false, out);
    case KIT_FORMAT_OS2:
        return EncodeBmp8(area, true, out);
    case KIT_FORMAT_TGA:
        return EncodeTga8(area, out);
    case KIT_FORMAT_RAS:
        return EncodeSun8(area, out);
    case KIT_FORMAT_TIF:
        return EncodeTiff8(area, out);
    case KIT_FORMAT_PSD:
        return EncodePsdRgb(area, out);
    }
    return EncodePng8(area, out);
}
