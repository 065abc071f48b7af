// PCX with eight bits in each of three planes (red, green, blue), run-length packed: a
// 128-byte header of little-endian words, then the packed rows, top row first, each row the
// three planes one after the other. A byte of 0xC0 or more repeats the next byte by its low
// six bits; any other byte stands for itself. Runs may cross row ends, as many writers let
// them. Every other kind of PCX is left to ImageMagick.
#include "decode_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 128;
constexpr uint8_t kMaker = 0x0A;
constexpr uint8_t kRunLength = 1;

// The packed stream, read one row at a time; a run left over at a row's end goes on into the
// next row.
struct Unpacker {
    const uint8_t* in;
    size_t size, at = 0;
    size_t runLeft = 0;
    uint8_t runByte = 0;

    // False when the data ends early.
    bool Row(uint8_t* out, size_t bytes) {
        size_t done = 0;
        while (done < bytes) {
            if (!runLeft && !NextRun()) return false;
            size_t count = std::min(runLeft, bytes - done);
            std::memset(out + done, runByte, count);
            done += count, runLeft -= count;
        }
        return true;
    }
    bool NextRun() {
        if (at >= size) return false;
        runByte = in[at++], runLeft = 1;
        if (runByte < 0xC0) return true;
        if (at >= size) return false;
        runLeft = runByte & 0x3F, runByte = in[at++];
        return true;
    }
};

void PutPlanarRow(uint8_t* row, const uint8_t* planes, size_t planeBytes, int64_t width) {
    const uint8_t *r = planes, *g = planes + planeBytes, *b = planes + 2 * planeBytes;
    for (int64_t x = 0; x < width; ++x) {
        *row++ = b[x];
        *row++ = g[x];
        *row++ = r[x];
    }
}

} // namespace

int DecodePcx24(const uint8_t* data, size_t size, OwnDecoded* out) {
    if (size < 1 || data[0] != kMaker) return Refuse(out, IMAGING_ERROR_FORMAT, "not a PCX file");
    if (size < kHeaderSize) return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated header");
    if (data[2] != kRunLength || data[3] != 8 || data[65] != 3)
        return Refuse(out, IMAGING_ERROR_FORMAT, "not a packed 24-bit PCX");
    int64_t left = Le16(data + 4), top = Le16(data + 6);
    int64_t width = int64_t(Le16(data + 8)) - left + 1, height = int64_t(Le16(data + 10)) - top + 1;
    size_t planeBytes = Le16(data + 66);
    int result = CheckBgr24Sides(out, width, height);
    if (result != IMAGING_OK) return result;
    if (planeBytes < size_t(width)) return Refuse(out, IMAGING_ERROR_DAMAGED, "rows too short");
    // Each packed byte gives at most 63 bytes: a short file is refused before any buffer.
    size_t rowBytes = 3 * planeBytes;
    if (uint64_t(rowBytes) * uint64_t(height) > uint64_t(kImagingMaxBytes))
        return Refuse(out, IMAGING_ERROR_TOO_LARGE, "too large");
    if ((size - kHeaderSize) < rowBytes * size_t(height) / 63)
        return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated rows");
    result = AllocBgr24(out, width, height);
    if (result != IMAGING_OK) return result;
    out->bitsPerPixel = 24;
    out->image.xResolution = int32_t(Le16(data + 12));
    out->image.yResolution = int32_t(Le16(data + 14));
    std::vector<uint8_t> planes(rowBytes);
    Unpacker packed = {data + kHeaderSize, size - kHeaderSize};
    for (int64_t y = 0; y < height; ++y) {
        if (!packed.Row(planes.data(), rowBytes))
            return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated rows");
        PutPlanarRow(TopDownRow(out->image, y), planes.data(), planeBytes, width);
    }
    return IMAGING_OK;
}
