// GEM raster images: a header of big-endian words (version, header length in words, planes,
// pattern length, pixel size in microns, width, height), optionally extended by an "XIMG"
// palette, then packed scan lines, each holding one row of bytes per plane in turn.
#include "decode_internal.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kBaseHeaderWords = 8;
constexpr int kMaxPlanes = 8;

// The default colours of the first 16 pixel values; 0 is paper white.
constexpr Rgb kDefaultPalette[16] = {
    {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0}, {0, 0, 255}, {255, 0, 255},
    {0, 255, 255},   {192, 192, 192}, {128, 128, 128}, {128, 0, 0},   {0, 128, 0}, {128, 128, 0},
    {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {0, 0, 0},
};

struct GemHeader {
    size_t headerBytes;
    int planes;
    size_t patternBytes;
    int64_t width, height;
};

int ReadHeader(const uint8_t* data, size_t size, GemHeader* h, OwnDecoded* out) {
    if (size < kBaseHeaderWords * 2) return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated header");
    size_t words = Be16(data + 2);
    if (words < kBaseHeaderWords) return Refuse(out, IMAGING_ERROR_DAMAGED, "bad header length");
    h->headerBytes = words * 2;
    if (h->headerBytes > size) return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated header");
    h->planes = int(Be16(data + 4));
    if (h->planes < 1 || h->planes > kMaxPlanes)
        return Refuse(out, IMAGING_ERROR_FORMAT, "unsupported plane count");
    h->patternBytes = Be16(data + 6);
    if (h->patternBytes < 1 || h->patternBytes > 8)
        return Refuse(out, IMAGING_ERROR_DAMAGED, "bad pattern length");
    h->width = Be16(data + 12);
    h->height = Be16(data + 14);
    return IMAGING_OK;
}

// An "XIMG" extension with the RGB model gives one colour per pixel value, each part in
// thousandths; without it one plane is black on white and more use the default colours.
int ReadPalette(const uint8_t* data, const GemHeader& h, Rgb* palette, OwnDecoded* out) {
    int colours = 1 << h.planes;
    size_t ximgBytes = 22 + size_t(colours) * 6;
    if (h.headerBytes >= ximgBytes && std::memcmp(data + 16, "XIMG", 4) == 0 &&
        Be16(data + 20) == 0) {
        for (int i = 0; i < colours; ++i) {
            const uint8_t* p = data + 22 + i * 6;
            uint32_t parts[3] = {Be16(p), Be16(p + 2), Be16(p + 4)};
            for (uint32_t& part : parts)
                part = part > 1000 ? 255 : (part * 255 + 500) / 1000;
            palette[i] = {uint8_t(parts[0]), uint8_t(parts[1]), uint8_t(parts[2])};
        }
        return IMAGING_OK;
    }
    if (h.planes == 1) {
        palette[0] = {255, 255, 255};
        palette[1] = {0, 0, 0};
        return IMAGING_OK;
    }
    if (h.planes > 4) return Refuse(out, IMAGING_ERROR_FORMAT, "no palette for this depth");
    std::memcpy(palette, kDefaultPalette, sizeof kDefaultPalette);
    return IMAGING_OK;
}

struct Unpacker {
    const uint8_t* data;
    size_t size;
    size_t at;
    size_t patternBytes;
};

// Fills one scan line (all planes); runs past its end are clipped. Answers 0 when the data
// end first.
int UnpackLine(Unpacker& u, uint8_t* line, size_t lineBytes) {
    size_t done = 0;
    auto put = [&](uint8_t value) {
        if (done < lineBytes) line[done] = value;
        ++done;
    };
    while (done < lineBytes) {
        if (u.at >= u.size) return 0;
        uint8_t op = u.data[u.at++];
        if (op == 0) {
            if (u.at >= u.size) return 0;
            size_t repeats = u.data[u.at++];
            if (u.size - u.at < u.patternBytes) return 0;
            for (size_t r = 0; r < repeats; ++r)
                for (size_t i = 0; i < u.patternBytes; ++i)
                    put(u.data[u.at + i]);
            u.at += u.patternBytes;
        } else if (op == 0x80) {
            if (u.at >= u.size) return 0;
            size_t count = u.data[u.at++];
            if (u.size - u.at < count) return 0;
            for (size_t i = 0; i < count; ++i)
                put(u.data[u.at + i]);
            u.at += count;
        } else {
            uint8_t value = op & 0x80 ? 0xFF : 0x00;
            for (size_t i = 0, n = op & 0x7F; i < n; ++i)
                put(value);
        }
    }
    return 1;
}

// A line may begin with 00 00 FF n: the line that follows stands for n lines.
size_t ReadLineRepeat(Unpacker& u) {
    if (u.size - u.at >= 4 && u.data[u.at] == 0 && u.data[u.at + 1] == 0 &&
        u.data[u.at + 2] == 0xFF) {
        size_t n = u.data[u.at + 3];
        u.at += 4;
        return n;
    }
    return 1;
}

void PutPlanarRow(uint8_t* row, const uint8_t* line, size_t planeBytes, int planes, int64_t width,
                  const Rgb* palette) {
    for (int64_t x = 0; x < width; ++x) {
        unsigned index = 0;
        for (int p = 0; p < planes; ++p)
            index |= ((line[size_t(p) * planeBytes + size_t(x >> 3)] >> (7 - (x & 7))) & 1u) << p;
        const Rgb& c = palette[index];
        *row++ = c.b;
        *row++ = c.g;
        *row++ = c.r;
    }
}

} // namespace

int DecodeGemImg(const uint8_t* data, size_t size, OwnDecoded* out) {
    GemHeader h;
    int result = ReadHeader(data, size, &h, out);
    if (result != IMAGING_OK) return result;
    Rgb palette[1 << kMaxPlanes];
    result = ReadPalette(data, h, palette, out);
    if (result != IMAGING_OK) return result;
    result = AllocBgr24(out, h.width, h.height);
    if (result != IMAGING_OK) return result;
    out->bitsPerPixel = h.planes;
    size_t planeBytes = size_t(h.width + 7) / 8;
    std::vector<uint8_t> line(planeBytes * size_t(h.planes));
    Unpacker u{data, size, h.headerBytes, h.patternBytes};
    for (int64_t y = 0; y < h.height;) {
        size_t repeats = ReadLineRepeat(u);
        if (!UnpackLine(u, line.data(), line.size()))
            return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated scan lines");
        for (size_t r = 0; r < repeats && y < h.height; ++r, ++y)
            PutPlanarRow(TopDownRow(out->image, y), line.data(), planeBytes, h.planes, h.width,
                         palette);
    }
    return IMAGING_OK;
}
