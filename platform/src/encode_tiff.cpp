// The 24-bit TIFF, byte for byte as saved files have always been: a little-endian header, the
// uncompressed Red-Green-Blue strips top row first, the directory, then its values that do not
// fit in their entries (resolution, bits per sample, the strip tables, the sRGB primaries and
// white point). A strip holds the most rows, a multiple of 16, that fit in a megabyte.
// The kit's rows come bottom first, so each batch goes to its place from the end backwards.
#include "encode_internal.h"
#include "platform/imaging.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t kShort = 3, kLong = 4, kRational = 5;
constexpr uint32_t kHeaderBytes = 8;
constexpr uint32_t kStripTarget = 1 << 20;
constexpr uint32_t kStripRowStep = 16;
// As rationals, as the saved files state them.
constexpr uint32_t kPrimaries[12] = {5368709, 8388608, 11072963, 33554432, 5033165,  16777216,
                                     5033165, 8388608, 5033165,  33554432, 16106127, 268435456};
constexpr uint32_t kWhitePoint[4] = {10492471, 33554432, 689963, 2097152};

struct TiffLayout {
    uint64_t scanline = 0;
    uint32_t rowsPerStrip = 0;
    uint32_t strips = 0;
    uint64_t directoryAt = 0;
    uint32_t entries = 0;
    uint64_t valuesAt = 0; // the first value after the directory
    uint64_t fileBytes = 0;
};

TiffLayout LayoutOf(const KitSaveRequest* request) {
    TiffLayout layout;
    uint32_t height = uint32_t(request->height);
    layout.scanline = uint64_t(request->width) * 3;
    uint64_t rows = kStripTarget / layout.scanline / kStripRowStep * kStripRowStep;
    layout.rowsPerStrip = uint32_t(std::clamp<uint64_t>(rows, 1, height));
    layout.strips = (height + layout.rowsPerStrip - 1) / layout.rowsPerStrip;
    uint64_t pixelEnd = kHeaderBytes + layout.scanline * height;
    layout.directoryAt = pixelEnd + pixelEnd % 2;
    bool resolution = request->resolution > 0;
    layout.entries = resolution ? 18 : 15;
    layout.valuesAt = layout.directoryAt + 2 + 12 * layout.entries + 4;
    uint64_t values = (resolution ? 16 : 0) + 6 + sizeof kPrimaries + sizeof kWhitePoint;
    if (layout.strips > 1) values += 8 * uint64_t(layout.strips);
    layout.fileBytes = layout.valuesAt + values;
    return layout;
}

void PutEntry(std::string& out, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    PutLe16(out, tag);
    PutLe16(out, type);
    PutLe32(out, count);
    if (type == kShort && count == 1) {
        PutLe16(out, value);
        PutLe16(out, 0);
    } else {
        PutLe32(out, value);
    }
}

// A count that the writer stores as a short when it fits.
void PutCountEntry(std::string& out, uint16_t tag, uint32_t value) {
    PutEntry(out, tag, value <= 0xFFFF ? kShort : kLong, 1, value);
}

uint32_t StripBytes(const TiffLayout& layout, uint32_t strip, int32_t height) {
    uint32_t rows = std::min(layout.rowsPerStrip, uint32_t(height) - strip * layout.rowsPerStrip);
    return uint32_t(rows * layout.scanline);
}

// The directory and its values, from the end of the pixels on.
std::string Tail(const KitSaveRequest* request, const TiffLayout& layout) {
    uint64_t pixelEnd = kHeaderBytes + layout.scanline * uint32_t(request->height);
    std::string out(layout.directoryAt - pixelEnd, '\0');
    bool resolution = request->resolution > 0;
    bool stripTables = layout.strips > 1;
    uint32_t at = uint32_t(layout.valuesAt);
    uint32_t resolutionAt = at, bitsAt = at + (resolution ? 16 : 0), countsAt = bitsAt + 6;
    uint32_t offsetsAt = countsAt + (stripTables ? 4 * layout.strips : 0);
    uint32_t primariesAt = offsetsAt + (stripTables ? 4 * layout.strips : 0);
    uint32_t whiteAt = primariesAt + sizeof kPrimaries;
    PutLe16(out, layout.entries);
    PutCountEntry(out, 256, uint32_t(request->width));
    PutCountEntry(out, 257, uint32_t(request->height));
    PutEntry(out, 258, kShort, 3, bitsAt);
    PutEntry(out, 259, kShort, 1, 1); // no compression
    PutEntry(out, 262, kShort, 1, 2); // RGB
    PutEntry(out, 266, kShort, 1, 1); // fill order: high bit first
    PutEntry(out, 273, kLong, layout.strips, stripTables ? offsetsAt : kHeaderBytes);
    PutEntry(out, 274, kShort, 1, 1); // top row first, left to right
    PutEntry(out, 277, kShort, 1, 3);
    PutCountEntry(out, 278, layout.rowsPerStrip);
    PutEntry(out, 279, kLong, layout.strips,
             stripTables ? countsAt : StripBytes(layout, 0, request->height));
    if (resolution) {
        PutEntry(out, 282, kRational, 1, resolutionAt);
        PutEntry(out, 283, kRational, 1, resolutionAt + 8);
    }
    PutEntry(out, 284, kShort, 1, 1);                 // one plane
    if (resolution) PutEntry(out, 296, kShort, 1, 2); // inches
    PutEntry(out, 297, kShort, 2, 1 << 16);           // page 0 of 1
    PutEntry(out, 318, kRational, 2, whiteAt);
    PutEntry(out, 319, kRational, 6, primariesAt);
    PutLe32(out, 0); // no further directory
    for (int axis = 0; resolution && axis < 2; ++axis) {
        PutLe32(out, uint32_t(request->resolution));
        PutLe32(out, 1);
    }
    for (int channel = 0; channel < 3; ++channel)
        PutLe16(out, 8);
    for (uint32_t strip = 0; stripTables && strip < layout.strips; ++strip)
        PutLe32(out, StripBytes(layout, strip, request->height));
    for (uint32_t strip = 0; stripTables && strip < layout.strips; ++strip)
        PutLe32(out, uint32_t(kHeaderBytes + strip * layout.rowsPerStrip * layout.scanline));
    for (uint32_t value : kPrimaries)
        PutLe32(out, value);
    for (uint32_t value : kWhitePoint)
        PutLe32(out, value);
    return out;
}

// Bottom-first Blue-Green-Red rows into top-first Red-Green-Blue ones.
void TurnRows(const uint8_t* bgr, int32_t count, size_t scanline, std::string& rgb) {
    rgb.resize(size_t(count) * scanline);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* from = bgr + size_t(i) * scanline;
        uint8_t* to = reinterpret_cast<uint8_t*>(rgb.data()) + size_t(count - 1 - i) * scanline;
        for (size_t x = 0; x < scanline; x += 3) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
        }
    }
}

} // namespace

uint64_t Tiff24FileBytes(const KitSaveRequest* request) {
    return LayoutOf(request).fileBytes;
}

int EncodeTiff24(const KitSaveRequest* request, PutBytes put, void* sink) {
    TiffLayout layout = LayoutOf(request);
    if (layout.fileBytes > 0xFFFFFFFFu) return IMAGING_ERROR_TOO_LARGE;
    std::string chunk = "II";
    PutLe16(chunk, 42);
    PutLe32(chunk, uint32_t(layout.directoryAt));
    if (!put(chunk.data(), chunk.size(), 0, sink)) return IMAGING_ERROR_OPEN;
    size_t scanline = size_t(layout.scanline);
    std::vector<uint8_t> batch(scanline * kKitSaveRowBatch);
    for (int32_t first = 0; first < request->height; first += kKitSaveRowBatch) {
        int32_t count = std::min(kKitSaveRowBatch, request->height - first);
        if (!request->rows(batch.data(), first, count, int32_t(scanline), request->userData))
            return IMAGING_ERROR_ARGUMENT;
        TurnRows(batch.data(), count, scanline, chunk);
        uint64_t topRow = uint64_t(request->height - first - count);
        if (!put(chunk.data(), chunk.size(), kHeaderBytes + topRow * scanline, sink))
            return IMAGING_ERROR_OPEN;
    }
    chunk = Tail(request, layout);
    uint64_t pixelEnd = kHeaderBytes + layout.scanline * uint32_t(request->height);
    return put(chunk.data(), chunk.size(), pixelEnd, sink) ? IMAGING_OK : IMAGING_ERROR_OPEN;
}
