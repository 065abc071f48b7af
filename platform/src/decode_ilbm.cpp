// IFF interleaved bitmaps: a "FORM" of type "ILBM" holding chunks (big-endian sizes, padded
// to even length): BMHD the header, CMAP the colours, CAMG the display mode, BODY the rows.
// A row holds one row of bits per plane in turn (plus a mask plane when masking is 1), each
// a whole number of 16-bit words, packed or not by ByteRun1.
#include "decode_internal.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kModeHam = 0x800;
constexpr uint32_t kModeHalfBrite = 0x80;

// What ReadChunks gathers. The cmap and body pointers lead into the caller's data and are not
// copies, so the data must outlive this struct.
struct Ilbm {
    int64_t width = 0, height = 0;
    int planes = 0, masking = 0, compression = 0;
    const uint8_t* cmap = nullptr;
    size_t cmapBytes = 0;
    uint32_t mode = 0;
    const uint8_t* body = nullptr;
    size_t bodyBytes = 0;
    bool hasHeader = false;
};

int ReadHeader(const uint8_t* p, size_t size, Ilbm& f, OwnDecoded* out) {
    if (size < 20) return Refuse(out, IMAGING_ERROR_DAMAGED, "bad BMHD length");
    f.width = Be16(p);
    f.height = Be16(p + 2);
    f.planes = p[8];
    f.masking = p[9];
    f.compression = p[10];
    // Up to 8 planes give an index that fits the 256-entry palette in DecodeIlbm; 24 planes hold
    // the colour itself.
    if (!((f.planes >= 1 && f.planes <= 8) || f.planes == 24))
        return Refuse(out, IMAGING_ERROR_FORMAT, "unsupported plane count");
    if (f.masking > 3) return Refuse(out, IMAGING_ERROR_DAMAGED, "bad masking");
    if (f.compression > 1) return Refuse(out, IMAGING_ERROR_FORMAT, "unsupported compression");
    f.hasHeader = true;
    return IMAGING_OK;
}

int ReadChunks(const uint8_t* data, size_t size, Ilbm& f, OwnDecoded* out) {
    if (size < 12 || std::memcmp(data, "FORM", 4) != 0)
        return Refuse(out, IMAGING_ERROR_FORMAT, "not an IFF file");
    if (std::memcmp(data + 8, "ILBM", 4) != 0)
        return Refuse(out, IMAGING_ERROR_FORMAT, "not an interleaved bitmap");
    size_t end = size_t(Be32(data + 4)) + 8 < size ? size_t(Be32(data + 4)) + 8 : size;
    for (size_t at = 12; end - at >= 8 && !f.body;) {
        const uint8_t* id = data + at;
        size_t length = Be32(data + at + 4);
        at += 8;
        if (length > end - at) return Refuse(out, IMAGING_ERROR_DAMAGED, "chunk past the end");
        const uint8_t* p = data + at;
        // Chunks before the BODY may come in any order, and a repeated one replaces the earlier
        // values. The loop ends at the BODY, so a CMAP or CAMG after it has no effect.
        if (std::memcmp(id, "BMHD", 4) == 0) {
            int result = ReadHeader(p, length, f, out);
            if (result != IMAGING_OK) return result;
        } else if (std::memcmp(id, "CMAP", 4) == 0) {
            f.cmap = p;
            f.cmapBytes = length;
        } else if (std::memcmp(id, "CAMG", 4) == 0 && length >= 4) {
            f.mode = Be32(p);
        } else if (std::memcmp(id, "BODY", 4) == 0) {
            f.body = p;
            f.bodyBytes = length;
        }
        // The size field leaves out the pad byte: a chunk of 5 bytes advances by 6. The clamp
        // below covers a last odd chunk whose pad byte is absent.
        at += length + (length & 1);
        if (at > end) at = end;
    }
    if (!f.hasHeader) return Refuse(out, IMAGING_ERROR_DAMAGED, "no BMHD before the BODY");
    if (!f.body) return Refuse(out, IMAGING_ERROR_DAMAGED, "no BODY");
    return IMAGING_OK;
}

// Without a colour map the indices read as a grey ramp. Half-brite pictures add 32 darker
// copies of their first 32 colours.
void BuildPalette(const Ilbm& f, Rgb* palette) {
    int colours = f.planes <= 8 ? 1 << f.planes : 0;
    for (int i = 0; i < colours; ++i) {
        uint8_t grey = uint8_t(colours > 1 ? i * 255 / (colours - 1) : 0);
        palette[i] = {grey, grey, grey};
    }
    // A short CMAP replaces only the colours it holds in full: 10 bytes set three, and the rest
    // stay grey.
    for (size_t i = 0; i < size_t(colours) && i * 3 + 3 <= f.cmapBytes; ++i)
        palette[i] = {f.cmap[i * 3], f.cmap[i * 3 + 1], f.cmap[i * 3 + 2]};
    if ((f.mode & kModeHalfBrite) && f.planes == 6)
        for (int i = 0; i < 32; ++i)
            palette[32 + i] = {uint8_t(palette[i].r / 2), uint8_t(palette[i].g / 2),
                               uint8_t(palette[i].b / 2)};
}

// ByteRun1: n of 0..127 copies n + 1 bytes, -1..-127 repeats the next byte 1 - n times,
// -128 does nothing.
int UnpackRow(const uint8_t* in, size_t size, size_t& at, uint8_t* row, size_t rowBytes) {
    // The position at carries on from row to row, but a run that would cross the end of a row is
    // refused. The bytes 02 10 20 30 copy three values, and FE 07 (n = -2) gives 07 three times.
    for (size_t done = 0; done < rowBytes;) {
        if (at >= size) return 0;
        int n = int8_t(in[at++]);
        if (n == -128) continue;
        if (n >= 0) {
            size_t count = size_t(n) + 1;
            if (count > size - at || count > rowBytes - done) return 0;
            std::memcpy(row + done, in + at, count);
            at += count;
            done += count;
        } else {
            size_t count = size_t(1 - n);
            if (at >= size || count > rowBytes - done) return 0;
            std::memset(row + done, in[at++], count);
            done += count;
        }
    }
    return 1;
}

// Plane p supplies bit p of the value, and the leftmost pixel is the top bit of a byte. For x = 10
// that is byte 1 of each plane, shifted right by 5.
unsigned PixelValue(const uint8_t* row, size_t planeBytes, int planes, int64_t x) {
    unsigned value = 0;
    for (int p = 0; p < planes; ++p)
        value |= ((row[size_t(p) * planeBytes + size_t(x >> 3)] >> (7 - (x & 7))) & 1u) << p;
    return value;
}

// Hold-and-modify: the top two bits either pick a colour or replace the high bits of one
// part of the pixel to the left.
void PutHamRow(uint8_t* out, const uint8_t* row, size_t planeBytes, const Ilbm& f,
               const Rgb* palette) {
    int valueBits = f.planes - 2;
    // Each row starts afresh from colour 0, so nothing is held over from the row above.
    Rgb c = palette[0];
    for (int64_t x = 0; x < f.width; ++x) {
        unsigned v = PixelValue(row, planeBytes, f.planes, x);
        unsigned control = v >> valueBits, value = v & ((1u << valueBits) - 1);
        // The value is widened to 8 bits by repeating its top bits, so the largest becomes 255.
        // With 6 planes, v = 42 gives control 2 and value 10, so red becomes 160 + 10 = 170; with
        // 8 planes a value of 33 becomes 132 + 2 = 134.
        uint8_t part = uint8_t(value << (8 - valueBits) | value >> (2 * valueBits - 8));
        if (control == 0) c = palette[value];
        if (control == 1) c.b = part;
        if (control == 2) c.r = part;
        if (control == 3) c.g = part;
        *out++ = c.b;
        *out++ = c.g;
        *out++ = c.r;
    }
}

void PutRow(uint8_t* out, const uint8_t* row, size_t planeBytes, const Ilbm& f,
            const Rgb* palette) {
    // The mode bit counts only with 6 or 8 planes; with 5 or fewer the right shift in PutHamRow
    // would be negative. At other depths the pixels are read as usual.
    if ((f.mode & kModeHam) && (f.planes == 6 || f.planes == 8))
        return PutHamRow(out, row, planeBytes, f, palette);
    for (int64_t x = 0; x < f.width; ++x) {
        unsigned v = PixelValue(row, planeBytes, f.planes, x);
        // Planes 0 to 7 hold red, 8 to 15 green and 16 to 23 blue, so the high byte goes first in
        // BGR order.
        if (f.planes == 24) {
            *out++ = uint8_t(v >> 16);
            *out++ = uint8_t(v >> 8);
            *out++ = uint8_t(v);
        } else {
            *out++ = palette[v].b;
            *out++ = palette[v].g;
            *out++ = palette[v].r;
        }
    }
}

} // namespace

int DecodeIlbm(const uint8_t* data, size_t size, OwnDecoded* out) {
    Ilbm f;
    int result = ReadChunks(data, size, f, out);
    if (result != IMAGING_OK) return result;
    // This must come before the division below: a width of at least 1 makes rowBytes non-zero. It
    // also lets a short unpacked BODY be refused before the buffer is taken.
    result = CheckBgr24Sides(out, f.width, f.height);
    if (result != IMAGING_OK) return result;
    // Planes are padded to 16-bit words: a width of 20 takes 4 bytes. A mask plane lies after the
    // colour planes; it is counted so that the next row starts in the right place, but PutRow does
    // not read it.
    size_t planeBytes = size_t(f.width + 15) / 16 * 2;
    size_t rowBytes = planeBytes * size_t(f.planes + (f.masking == 1 ? 1 : 0));
    if (f.compression == 0 && f.bodyBytes / rowBytes < size_t(f.height))
        return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated BODY");
    result = AllocBgr24(out, f.width, f.height);
    if (result != IMAGING_OK) return result;
    out->bitsPerPixel = f.planes;
    Rgb palette[256];
    BuildPalette(f, palette);
    std::vector<uint8_t> row(rowBytes);
    size_t at = 0;
    for (int64_t y = 0; y < f.height; ++y) {
        if (f.compression == 1) {
            if (!UnpackRow(f.body, f.bodyBytes, at, row.data(), rowBytes))
                return Refuse(out, IMAGING_ERROR_DAMAGED, "bad or truncated BODY");
        } else {
            if (f.bodyBytes - at < rowBytes)
                return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated BODY");
            std::memcpy(row.data(), f.body + at, rowBytes);
            at += rowBytes;
        }
        PutRow(TopDownRow(out->image, y), row.data(), planeBytes, f, palette);
    }
    return IMAGING_OK;
}
