// Device-independent bitmaps without their file header (.dib, and the DIB inside a clipboard
// file): the 14-byte BMP file header is put in front, with the offset of the pixels worked
// out from the info header, its colour masks and its palette, so the BMP coder reads them.
#include "decode_internal.h"

#include <cstring>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;
constexpr uint16_t kClipboardWin3 = 0xC350;
constexpr uint16_t kClipboardNt = 0xC351;
constexpr uint16_t kClipboardNt2 = 0xC352;
constexpr uint32_t kFormatDib = 8;
constexpr uint32_t kFormatDibV5 = 17;

// A bare DIB has no signature, so its size field stands in for one and any other value is refused.
bool KnownInfoSize(uint32_t size) {
    return size == kCoreHeaderSize || size == 16 || size == 40 || size == 52 || size == 56 ||
           size == 64 || size == 108 || size == 124;
}

bool KnownBitCount(uint32_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The bytes between the info header and the pixels, or -1 with a reason.
int64_t PaletteBytes(const uint8_t* dib, uint32_t infoSize, OwnDecoded* out) {
    // DibToBmp has checked that infoSize bytes are present, so a field is read only when the
    // header is long enough to hold it: a 16-byte header ends after the bit count, leaving
    // compression and colours 0.
    uint32_t bits, colours = 0, compression = 0;
    if (infoSize == kCoreHeaderSize) {
        bits = Le16(dib + 10);
    } else {
        bits = Le16(dib + 14);
        if (infoSize >= 20) compression = Le32(dib + 16);
        if (infoSize >= 36) colours = Le32(dib + 32);
    }
    if (!KnownBitCount(bits)) return Refuse(out, IMAGING_ERROR_DAMAGED, "bad bit count"), -1;
    if (colours > 256) return Refuse(out, IMAGING_ERROR_DAMAGED, "too many colours"), -1;
    // A zero count means a full palette: 8 bits give 256 entries, while 24 bits keep 0.
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    out->bitsPerPixel = int32_t(bits);
    int64_t entryBytes = infoSize == kCoreHeaderSize ? 3 : 4;
    int64_t masks = 0;
    // Only the 40-byte header is followed by separate colour masks, three or four of 4 bytes each.
    // Longer headers with masks hold them inside infoSize, so adding them again would push the
    // pixel offset too far.
    if (infoSize == 40 && compression == kBitFields) masks = 12;
    if (infoSize == 40 && compression == kAlphaBitFields) masks = 16;
    return masks + int64_t(colours) * entryBytes;
}

int CheckSides(const uint8_t* dib, uint32_t infoSize, uint32_t bits, OwnDecoded* out) {
    int64_t width, height;
    if (infoSize == kCoreHeaderSize) {
        width = Le16(dib + 4);
        height = Le16(dib + 6);
    } else {
        width = int32_t(Le32(dib + 4));
        height = int32_t(Le32(dib + 8));
        // A negative height marks a top-down picture; only its size matters here, and in 64 bits
        // even -2^31 can be negated.
        if (height < 0) height = -height;
    }
    if (width < 1 || height < 1) return Refuse(out, IMAGING_ERROR_DAMAGED, "zero width or height");
    // Divided, not multiplied: both sides may be near 2^31.
    int64_t fileRow = (width * bits + 31) / 32 * 4;
    // The 24-bit row is limited too, since few bits widen a lot: 100 pixels at 1 bit take 16 bytes
    // in the file but at least 300 once decoded.
    int64_t bufferRow = ImageRowStride(int32_t(width), 24);
    if (fileRow > kImagingMaxBytes / height || bufferRow > kImagingMaxBytes / height)
        return Refuse(out, IMAGING_ERROR_TOO_LARGE, "too large");
    return IMAGING_OK;
}

} // namespace

int DibToBmp(const uint8_t* data, size_t size, OwnDecoded* out) {
    if (size < 4) return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated header");
    uint32_t infoSize = Le32(data);
    if (!KnownInfoSize(infoSize)) return Refuse(out, IMAGING_ERROR_FORMAT, "not a DIB");
    if (size < infoSize) return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated header");
    int64_t palette = PaletteBytes(data, infoSize, out);
    // PaletteBytes has set the reason already, and both of its refusals are of this kind.
    if (palette < 0) return IMAGING_ERROR_DAMAGED;
    int result = CheckSides(data, infoSize, uint32_t(out->bitsPerPixel), out);
    if (result != IMAGING_OK) return result;
    // With a 40-byte header, 8 bits and no colour count this is 14 + 40 + 1024 = 1078.
    int64_t pixelsAt = int64_t(kFileHeaderSize) + infoSize + palette;
    int64_t fileSize = int64_t(kFileHeaderSize) + int64_t(size);
    if (pixelsAt >= fileSize) return Refuse(out, IMAGING_ERROR_DAMAGED, "no pixels");
    if (fileSize > kImagingMaxBytes) return Refuse(out, IMAGING_ERROR_TOO_LARGE, "too large");
    // The rest of the array starts as zero, which leaves the reserved bytes 6 to 9 clear; the loop
    // fills the two little-endian fields at 2 and 10.
    uint8_t header[kFileHeaderSize] = {'B', 'M'};
    for (int i = 0; i < 4; ++i) {
        header[2 + i] = uint8_t(fileSize >> (8 * i));
        header[10 + i] = uint8_t(pixelsAt >> (8 * i));
    }
    out->bmp.assign(reinterpret_cast<const char*>(header), kFileHeaderSize);
    out->bmp.append(reinterpret_cast<const char*>(data), size);
    return IMAGING_OK;
}

// A clipboard file: a file mark, a count of formats, then one entry per format giving its
// identifier, size and offset; the DIB entry is read.
int ClpToBmp(const uint8_t* data, size_t size, OwnDecoded* out) {
    if (size < 4) return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated header");
    uint32_t mark = Le16(data), count = Le16(data + 2);
    if (mark != kClipboardWin3 && mark != kClipboardNt && mark != kClipboardNt2)
        return Refuse(out, IMAGING_ERROR_FORMAT, "not a clipboard file");
    bool wide = mark != kClipboardWin3;
    size_t entryBytes = wide ? 4 + 4 + 4 + 79 * 2 : 2 + 4 + 4 + 79;
    if ((size - 4) / entryBytes < count)
        return Refuse(out, IMAGING_ERROR_DAMAGED, "truncated format list");
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 4 + i * entryBytes;
        uint32_t format = wide ? Le32(e) : Le16(e);
        const uint8_t* sizes = e + (wide ? 4 : 2);
        uint64_t length = Le32(sizes), offset = Le32(sizes + 4);
        // The first DIB entry in list order decides the result, even if a later one could be read.
        if (format != kFormatDib && format != kFormatDibV5) continue;
        // Offsets count from the start of the file. Testing the offset first keeps size - offset
        // from wrapping below zero.
        if (offset > size || length > size - offset)
            return Refuse(out, IMAGING_ERROR_DAMAGED, "picture past the end");
        return DibToBmp(data + offset, size_t(length), out);
    }
    return Refuse(out, IMAGING_ERROR_FORMAT, "no DIB picture in the clipboard file");
}
