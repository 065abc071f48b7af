// Picture files for the reading tests: 24-bit BMP files, optionally followed by a window block,
// in a temporary folder of their own.
#pragma once

#include "file/trailer_chain.h"
#include "file/window_block.h"

#include "../platform_files/temp_folder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The test pattern's pixel (x, y), y counted from the top: Blue, Green, Red.
inline void PatternPixel(int32_t x, int32_t y, uint8_t out[3]) {
    out[0] = uint8_t(x * 7 + 1);
    out[1] = uint8_t(y * 11 + 2);
    out[2] = uint8_t(x + y + 3);
}

inline void PutLe(std::vector<uint8_t>& v, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        v.push_back(uint8_t(value >> (8 * i)));
}

// A w x h picture of the test pattern (or one colour when `solid` is given).
inline std::vector<uint8_t> BmpBytes(int32_t w, int32_t h, const uint8_t* solid = nullptr) {
    uint32_t stride = (uint32_t(w) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> v;
    v.push_back('B');
    v.push_back('M');
    PutLe(v, 54 + stride * uint32_t(h), 4);
    PutLe(v, 0, 4);
    PutLe(v, 54, 4);
    PutLe(v, 40, 4);
    PutLe(v, uint32_t(w), 4);
    PutLe(v, uint32_t(h), 4);
    PutLe(v, 1, 2);
    PutLe(v, 24, 2);
    PutLe(v, 0, 4);
    PutLe(v, stride * uint32_t(h), 4);
    for (int i = 0; i < 4; ++i)
        PutLe(v, 0, 4);
    for (int32_t y = h - 1; y >= 0; --y) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t p[3];
            PatternPixel(x, y, p);
            if (solid) std::memcpy(p, solid, 3);
            v.insert(v.end(), p, p + 3);
        }
        for (uint32_t pad = uint32_t(w) * 3; pad < stride; ++pad)
            v.push_back(0);
    }
    return v;
}

// The same as an uncompressed TIFF. The kit's BMP reader refuses a BMP whose length differs
// from the size its header gives, so pictures with a trailer chain are TIFF files here.
inline std::vector<uint8_t> TiffBytes(int32_t w, int32_t h) {
    const uint16_t tags[][2] = {{256, 3}, {257, 3}, {258, 3}, {259, 3}, {262, 3},
                                {273, 4}, {277, 3}, {278, 3}, {279, 4}, {284, 3}};
    const uint32_t count = 10, ifd = 8, bits = ifd + 2 + count * 12 + 4, pixels = bits + 6;
    const uint32_t bytes = uint32_t(w) * uint32_t(h) * 3;
    const uint32_t values[] = {uint32_t(w), uint32_t(h), bits,        1,     2,
                               pixels,      3,           uint32_t(h), bytes, 1};
    std::vector<uint8_t> v = {'I', 'I', 42, 0};
    PutLe(v, ifd, 4);
    PutLe(v, count, 2);
    for (uint32_t i = 0; i < count; ++i) {
        PutLe(v, tags[i][0], 2);
        PutLe(v, tags[i][1], 2);
        PutLe(v, tags[i][0] == 258 ? 3 : 1, 4);
        PutLe(v, values[i], 4);
    }
    PutLe(v, 0, 4);
    for (int i = 0; i < 3; ++i)
        PutLe(v, 8, 2);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t p[3];
            PatternPixel(x, y, p);
            v.insert(v.end(), {p[2], p[1], p[0]});
        }
    }
    return v;
}

// A window block of the kind; kind 1 carries `marks` (w x h, bottom row first).
inline void AppendWindowBytes(std::vector<uint8_t>& v, int32_t kind, int32_t w, int32_t h,
                              const std::vector<uint8_t>& marks) {
    v.insert(v.end(), marks.begin(), marks.end());
    TrailerRecord r;
    std::strcpy(r.marker, kWindowBlockMarker);
    r.kind = kind;
    r.width = w;
    r.height = h;
    r.blockSize = int32_t(marks.size()) + kTrailerRecordSize;
    uint8_t bytes[kTrailerRecordSize];
    EncodeTrailerRecord(&r, bytes);
    v.insert(v.end(), bytes, bytes + kTrailerRecordSize);
}

// Writes the bytes as a file of the folder and answers its path.
inline std::string WritePicture(const TempFolder& folder, const std::string& name,
                                const std::vector<uint8_t>& bytes) {
    std::string path = folder / name;
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    return path;
}
