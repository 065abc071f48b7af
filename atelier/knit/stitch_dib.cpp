/*
 * Turns the bitmap payloads of stitch files into 24-bit bottom-up pixels and writes bitmaps back
 * as such payloads. Reading checks the header, prepares a colour table or channel masks from the
 * bytes after it, then converts row by row. The reader that takes a source only fetches the bytes,
 * in two steps, and leaves the conversion to the one that works in memory. Writing builds the
 * whole payload in memory before it goes to the file.
 */
#include "knit/stitch_dib.h"

#include "file/byte_source.h"

#include "platform/bitmap.h"

#include <cstring>

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// Put together byte by byte, so neither alignment nor the machine's byte order matters.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

struct DibHeader {
    int32_t width, height, bits;
    bool topDown;
    uint32_t compression;
    int64_t stride, imageSize;
};

int ParseHeader(const uint8_t* b, DibHeader* h) {
    if (U32(b) != 40 || (b[12] | b[13] << 8) != 1) return 0;
    h->width = int32_t(U32(b + 4));
    int32_t height = int32_t(U32(b + 8));
    h->topDown = height < 0;
    // INT32_MIN has no positive counterpart; it becomes 0, which the side check below refuses.
    h->height = height == INT32_MIN ? 0 : (height < 0 ? -height : height);
    h->bits = b[14] | b[15] << 8;
    h->compression = U32(b + 16);
    h->imageSize = U32(b + 20);
    if (h->width < 1 || h->width > kStitchDibMaxSide) return 0;
    if (h->height < 1 || h->height > kStitchDibMaxSide) return 0;
    int b2 = h->bits;
    if (b2 != 1 && b2 != 4 && b2 != 8 && b2 != 16 && b2 != 24 && b2 != 32) return 0;
    if (h->compression != kBiRgb && !(h->compression == kBiBitfields && (b2 == 16 || b2 == 32)))
        return 0;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32
    // * 4 = 16 bytes.
    h->stride = (int64_t(h->width) * b2 + 31) / 32 * 4;
    // A stated size of 0 is refused, even for uncompressed rows. A larger size than the rows need
    // is accepted, and the surplus counts as part of the payload.
    return h->imageSize >= h->stride * h->height;
}

// A channel of a bit-mask pixel scaled to 0..255.
struct MaskChannel {
    uint32_t mask;
    int shift;
    uint32_t max;
};

MaskChannel MakeChannel(uint32_t mask) {
    MaskChannel c = {mask, 0, 0};
    // A zero mask must leave here, since the loop below looks for a set bit. The mask 0x03E0 gives
    // shift 5 and max 31.
    if (!mask) return c;
    while (!((mask >> c.shift) & 1))
        ++c.shift;
    c.max = mask >> c.shift;
    return c;
}

uint8_t Channel(uint32_t pixel, const MaskChannel& c) {
    if (!c.max) return 0;
    // Widened to 64 bits because a wide channel times 255 overflows 32. A 5-bit value of 16 gives
    // 16 * 255 / 31 = 131.
    return uint8_t(uint64_t((pixel & c.mask) >> c.shift) * 255 / c.max);
}

struct Decoder {
    const uint8_t* table; // the 1024 bytes after the header
    MaskChannel red, green, blue;
    int32_t colours;
};

void DecodeRow(const DibHeader& h, const Decoder& d, const uint8_t* in, uint8_t* out) {
    for (int32_t x = 0; x < h.width; ++x, out += 3) {
        if (h.bits == 24) {
            std::memcpy(out, in + size_t(x) * 3, 3);
            continue;
        }
        if (h.bits <= 8) {
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 is shifted by 4 and x
            // = 1 by 0.
            int32_t perByte = 8 / h.bits, bit = (perByte - 1 - x % perByte) * h.bits;
            int32_t index = (in[x / perByte] >> bit) & ((1 << h.bits) - 1);
            // Table entries are 4 bytes, of which three are colour. An index past the used colours
            // takes entry 0.
            const uint8_t* entry = d.table + 4 * (index < d.colours ? index : 0);
            std::memcpy(out, entry, 3);
            continue;
        }
        uint32_t pixel = h.bits == 16 ? uint32_t(in[x * 2] | in[x * 2 + 1] << 8) : U32(in + x * 4);
        out[0] = Channel(pixel, d.blue);
        out[1] = Channel(pixel, d.green);
        out[2] = Channel(pixel, d.red);
    }
}

Decoder MakeDecoder(const uint8_t* info, const DibHeader& h) {
    Decoder d = {info + 40, {}, {}, {}, 0};
    uint32_t r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF;
    if (h.bits == 16) r = 0x7C00, g = 0x03E0, b = 0x001F;
    // The masks take the place of the colour table, directly after the 40-byte header.
    if (h.compression == kBiBitfields) r = U32(info + 40), g = U32(info + 44), b = U32(info + 48);
    d.red = MakeChannel(r);
    d.green = MakeChannel(g);
    d.blue = MakeChannel(b);
    if (h.bits <= 8) {
        uint32_t used = U32(info + 32);
        int32_t full = 1 << h.bits;
        // A count of 0 or one too large means the full table, so 20 colours at 4 bits become 16.
        // The largest table, 256 entries of 4 bytes, just fills the 1024 bytes after the header.
        d.colours = used == 0 || used > uint32_t(full) ? full : int32_t(used);
    }
    return d;
}

} // namespace

int DecodeStitchDib(const uint8_t* bytes, int64_t size, DibPixels* out, int64_t* used) {
    DibHeader h;
    if (size < kStitchDibInfoSize || !ParseHeader(bytes, &h)) return 0;
    // With ParseHeader's size check this keeps each row read below inside `bytes`. `out` is still
    // untouched when a check fails.
    if (h.imageSize > size - kStitchDibInfoSize) return 0;
    Decoder d = MakeDecoder(bytes, h);
    size_t outStride = size_t(BitmapRowBytes(h.width, 24));
    out->width = h.width;
    out->height = h.height;
    out->rows.assign(outStride * size_t(h.height), 0);
    const uint8_t* pixels = bytes + kStitchDibInfoSize;
    for (int32_t y = 0; y < h.height; ++y) {
        // A top-down source is turned over: with 3 rows, output row 0 comes from source row 2.
        int32_t from = h.topDown ? h.height - 1 - y : y;
        DecodeRow(h, d, pixels + h.stride * from, out->rows.data() + outStride * size_t(y));
    }
    *used = kStitchDibInfoSize + h.imageSize;
    return 1;
}

int ReadStitchDib(ByteSource* source, int64_t limit, DibPixels* out) {
    uint8_t info[kStitchDibInfoSize];
    if (limit < kStitchDibInfoSize || source->Read(info, sizeof info) != int64_t(sizeof info))
        return 0;
    DibHeader h;
    // Checked before the allocation, so a header cannot ask for more than the block's own limit.
    if (!ParseHeader(info, &h) || h.imageSize > limit - kStitchDibInfoSize) return 0;
    std::vector<uint8_t> payload(size_t(kStitchDibInfoSize + h.imageSize));
    std::memcpy(payload.data(), info, sizeof info);
    if (source->Read(payload.data() + kStitchDibInfoSize, h.imageSize) != h.imageSize) return 0;
    int64_t used = 0;
    return DecodeStitchDib(payload.data(), int64_t(payload.size()), out, &used);
}

BitmapHandle MakeDibBitmap(const DibPixels& pixels) {
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(pixels.width, pixels.height, 24, &bits);
    if (!bitmap) return nullptr;
    // One copy is enough because the section has the same width, depth and bottom-up order as
    // `rows`. The caller owns the bitmap.
    std::memcpy(bits, pixels.rows.data(), pixels.rows.size());
    return bitmap;
}

int WriteStitchDib(FILE* file, BitmapHandle bitmap, int64_t* size) {
    BitmapInfo info;
    *size = 0;
    if (!bitmap || !GetBitmapInfo(bitmap, &info) || info.width < 1 || info.height < 1) return 0;
    int64_t stride = BitmapRowBytes(info.width, 24);
    // Zero-filled, so the fields not set below, compression and colour count among them, read as
    // uncompressed without a table.
    std::vector<uint8_t> payload(size_t(kStitchDibInfoSize + stride * info.height), 0);
    uint8_t* h = payload.data();
    PutU32(h, 40);
    PutU32(h + 4, uint32_t(info.width));
    PutU32(h + 8, uint32_t(info.height));
    h[12] = 1;
    h[14] = 24;
    PutU32(h + 20, uint32_t(stride * info.height));
    uint8_t* pixels = h + kStitchDibInfoSize;
    if (!GetBitmapPixels(bitmap, 24, true, pixels, stride * info.height)) return 0;
    if (std::fwrite(payload.data(), 1, payload.size(), file) != payload.size()) return 0;
    *size = int64_t(payload.size());
    return 1;
}
