// Every field is checked against the file's size before it is used; a file the readers do not
// take goes to ImageMagick as before, so the checks only decide who reads it, never a message.
#include "plain_readers.h"

#include "decode_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint64_t kBmpFileHeaderBytes = 14;
constexpr uint32_t kBmpInfoBytes = 40, kBmpVersion5Bytes = 124;
// The headers and the largest colour table.
constexpr size_t kBmpHeadBytes = kBmpFileHeaderBytes + kBmpVersion5Bytes + 256 * 4;

// As ImageMagick states a bitmap's resolution (pixels per centimetre) and the kit turns it
// into dots per inch, so the figure is the one it gave.
int32_t DotsPerInchOfPixelsPerMetre(uint32_t perMetre) {
    double inch = double(perMetre) / 100.0 * 2.54;
    return inch > 0 && inch <= 1e6 ? int32_t(std::lround(inch)) : 0;
}

struct BmpLayout {
    int32_t width = 0, height = 0;
    uint32_t bits = 0, colours = 0;
    uint64_t rowBytes = 0, paletteAt = 0, pixelsAt = 0;
    uint32_t perMetreX = 0, perMetreY = 0;
};

// Rows bottom first (a positive height), uncompressed, no colour table with 24 bits, the pixels
// right after the table in the head; the stated file size may be smaller than the file (saved
// pictures carry blocks after their pixels), never larger.
bool ReadBmpLayout(const uint8_t* head, size_t headBytes, uint64_t fileBytes, BmpLayout* layout) {
    if (headBytes < kBmpFileHeaderBytes + kBmpInfoBytes || head[0] != 'B' || head[1] != 'M')
        return false;
    const uint8_t* info = head + kBmpFileHeaderBytes;
    uint32_t infoBytes = Le32(info);
    if (infoBytes != kBmpInfoBytes && infoBytes != kBmpVersion5Bytes) return false;
    if (headBytes < kBmpFileHeaderBytes + infoBytes) return false;
    if (infoBytes == kBmpVersion5Bytes && (Le32(info + 112) != 0 || Le32(info + 116) != 0))
        return false; // an embedded or linked profile
    int32_t width = int32_t(Le32(info + 4)), height = int32_t(Le32(info + 8));
    uint32_t bits = Le16(info + 14), used = Le32(info + 32); // used: entries in the table
    if (width <= 0 || height <= 0 || Le16(info + 12) != 1 || Le32(info + 16) != 0) return false;
    if (bits == 24 ? used != 0 : (bits != 8 || used > 256)) return false;
    layout->width = width;
    layout->height = height;
    layout->bits = bits;
    layout->colours = bits == 8 && used == 0 ? 256 : used;
    layout->rowBytes = (uint64_t(width) * bits + 31) / 32 * 4;
    layout->paletteAt = kBmpFileHeaderBytes + infoBytes;
    layout->pixelsAt = layout->paletteAt + 4 * uint64_t(layout->colours);
    layout->perMetreX = Le32(info + 24);
    layout->perMetreY = Le32(info + 28);
    uint64_t pixelBytes = layout->rowBytes * uint64_t(height), stated = Le32(info + 20);
    return layout->pixelsAt <= headBytes && Le32(head + 10) == layout->pixelsAt &&
           (stated == 0 || stated == pixelBytes) && Le32(head + 2) <= fileBytes &&
           layout->pixelsAt + pixelBytes <= fileBytes;
}

// False at an index beyond the table, which ImageMagick reports as damage.
bool SpreadBmp8Rows(const uint8_t* palette, uint32_t colours, const uint8_t* pixels,
                    uint64_t rowBytes, const ImageBuffer& image) {
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* from = pixels + uint64_t(y) * rowBytes;
        uint8_t* to = image.bits + int64_t(y) * image.stride;
        for (int32_t x = 0; x < image.width; ++x, to += 3) {
            if (from[x] >= colours) return false;
            std::memcpy(to, palette + 4 * from[x], 3);
        }
    }
    return true;
}

bool ReadExactly(FILE* file, uint64_t at, void* into, size_t bytes) {
    return fseeko(file, off_t(at), SEEK_SET) == 0 && std::fread(into, 1, bytes, file) == bytes;
}

// 24-bit rows lie in the buffer's order and padding already: they are read in place. A file
// that changed since its size was taken reads short, and is refused.
bool ReadBmpRows(FILE* file, const uint8_t* head, const BmpLayout& layout,
                 const ImageBuffer& image) {
    size_t pixelBytes = size_t(layout.rowBytes) * size_t(layout.height);
    if (layout.bits == 24) return ReadExactly(file, layout.pixelsAt, image.bits, pixelBytes);
    std::vector<uint8_t> indices;
    try {
        indices.resize(pixelBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return ReadExactly(file, layout.pixelsAt, indices.data(), pixelBytes) &&
           SpreadBmp8Rows(head + layout.paletteAt, layout.colours, indices.data(), layout.rowBytes,
                          image);
}

constexpr uint16_t kTiffShort = 3, kTiffLong = 4, kTiffRational = 5;
constexpr uint32_t kTiffNoRowsPerStrip = 0xFFFFFFFF;

enum TiffTag : uint16_t {
    kWidth = 256,
    kHeight = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kFillOrder = 266,
    kStripOffsets = 273,
    kOrientation = 274,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kXResolution = 282,
    kYResolution = 283,
    kPlanarConfig = 284,
    kResolutionUnit = 296,
    kPageNumber = 297,
    kWhitePoint = 318,
    kPrimaries = 319,
};

struct TiffEntry {
    uint16_t type = 0;
    uint32_t count = 0;
    uint64_t at = 0; // where the values lie: in the entry or at its offset
};

struct TiffFile {
    const uint8_t* data;
    size_t size;
};

uint64_t TypeBytes(uint16_t type) {
    return type == kTiffShort ? 2 : type == kTiffLong ? 4 : type == kTiffRational ? 8 : 0;
}

bool ReadTiffEntry(const TiffFile& file, const uint8_t* p, TiffEntry* entry) {
    entry->type = uint16_t(Le16(p + 2));
    entry->count = Le32(p + 4);
    uint64_t bytes = TypeBytes(entry->type) * entry->count;
    if (bytes == 0) return false;
    entry->at = bytes <= 4 ? uint64_t(p + 8 - file.data) : Le32(p + 8);
    return entry->at + bytes <= file.size;
}

// The i-th of a short or long entry's values.
uint32_t TiffValue(const TiffFile& file, const TiffEntry& entry, uint32_t i) {
    const uint8_t* p = file.data + entry.at;
    return entry.type == kTiffShort ? Le16(p + 2 * i) : Le32(p + 4 * i);
}

bool IsNumber(const TiffEntry& entry) {
    return entry.type == kTiffShort || entry.type == kTiffLong;
}

// One short or long value, or the given one when the tag is absent.
bool SingleValue(const TiffFile& file, const TiffEntry& entry, uint32_t absent, uint32_t* value) {
    if (entry.count == 0) {
        *value = absent;
        return true;
    }
    if (!IsNumber(entry) || entry.count != 1) return false;
    *value = TiffValue(file, entry, 0);
    return true;
}

// As the TIFF library gives a resolution, a single-precision number; absent, 0.
bool ReadResolution(const TiffFile& file, const TiffEntry& entry, double* dots) {
    *dots = 0;
    if (entry.count == 0) return true;
    if (entry.type != kTiffRational || entry.count != 1) return false;
    uint32_t over = Le32(file.data + entry.at), under = Le32(file.data + entry.at + 4);
    if (under == 0) return false;
    *dots = double(float(double(over) / double(under)));
    return true;
}

int32_t DotsPerInch(double dots) {
    return dots > 0 && dots <= 1e6 ? int32_t(std::lround(dots)) : 0;
}

struct TiffLayout {
    int32_t width = 0, height = 0;
    uint32_t rowsPerStrip = 0, strips = 0;
    TiffEntry offsets, counts;
    double xDots = 0, yDots = 0;
};

// The entries of the only directory, each tag at most once and in rising order, none that
// the kit does not write.
bool ReadTiffEntries(const TiffFile& file, TiffEntry (&entries)[kPrimaries + 1]) {
    if (file.size < 8 || std::memcmp(file.data, "II*\0", 4) != 0) return false;
    uint64_t at = Le32(file.data + 4);
    if (at + 2 > file.size) return false;
    uint32_t count = Le16(file.data + at);
    uint64_t end = at + 2 + 12 * uint64_t(count);
    if (end + 4 > file.size || Le32(file.data + end) != 0) return false;
    uint32_t last = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = file.data + at + 2 + 12 * uint64_t(i);
        uint32_t tag = Le16(p);
        bool known = tag == kWidth || tag == kHeight || tag == kBitsPerSample ||
                     tag == kCompression || tag == kPhotometric || tag == kFillOrder ||
                     tag == kStripOffsets || tag == kOrientation || tag == kSamplesPerPixel ||
                     tag == kRowsPerStrip || tag == kStripByteCounts || tag == kXResolution ||
                     tag == kYResolution || tag == kPlanarConfig || tag == kResolutionUnit ||
                     tag == kPageNumber || tag == kWhitePoint || tag == kPrimaries;
        if (!known || tag <= last || !ReadTiffEntry(file, p, &entries[tag])) return false;
        last = tag;
    }
    return true;
}

bool HasEightBitSamples(const TiffFile& file, const TiffEntry& bits) {
    if (bits.type != kTiffShort || bits.count != 3) return false;
    for (uint32_t i = 0; i < 3; ++i)
        if (TiffValue(file, bits, i) != 8) return false;
    return true;
}

// Each strip holds its rows exactly and lies inside the file.
bool StripsFit(const TiffFile& file, const TiffLayout& layout) {
    uint64_t scanline = uint64_t(layout.width) * 3;
    for (uint32_t i = 0; i < layout.strips; ++i) {
        uint64_t rows = std::min<uint64_t>(
            layout.rowsPerStrip, uint64_t(layout.height) - uint64_t(i) * layout.rowsPerStrip);
        uint64_t at = TiffValue(file, layout.offsets, i), bytes = TiffValue(file, layout.counts, i);
        if (bytes != rows * scanline || at + bytes > file.size) return false;
    }
    return true;
}

bool ReadTiffLayout(const TiffFile& file, TiffLayout* layout) {
    TiffEntry e[kPrimaries + 1];
    if (!ReadTiffEntries(file, e)) return false;
    uint32_t width, height, compression, photometric, samples, fill, orientation, planar, unit;
    if (!SingleValue(file, e[kWidth], 0, &width) || !SingleValue(file, e[kHeight], 0, &height) ||
        !SingleValue(file, e[kCompression], 0, &compression) ||
        !SingleValue(file, e[kPhotometric], 0, &photometric) ||
        !SingleValue(file, e[kSamplesPerPixel], 0, &samples) ||
        !SingleValue(file, e[kFillOrder], 1, &fill) ||
        !SingleValue(file, e[kOrientation], 1, &orientation) ||
        !SingleValue(file, e[kPlanarConfig], 1, &planar) ||
        !SingleValue(file, e[kResolutionUnit], 2, &unit) ||
        !SingleValue(file, e[kRowsPerStrip], kTiffNoRowsPerStrip, &layout->rowsPerStrip))
        return false;
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX || compression != 1 ||
        photometric != 2 || samples != 3 || fill != 1 || orientation != 1 || planar != 1 ||
        unit != 2 || layout->rowsPerStrip == 0 || !HasEightBitSamples(file, e[kBitsPerSample]))
        return false;
    if ((e[kXResolution].count == 0) != (e[kYResolution].count == 0) ||
        !ReadResolution(file, e[kXResolution], &layout->xDots) ||
        !ReadResolution(file, e[kYResolution], &layout->yDots))
        return false;
    layout->width = int32_t(width);
    layout->height = int32_t(height);
    layout->rowsPerStrip = std::min(layout->rowsPerStrip, height);
    layout->strips = (height - 1) / layout->rowsPerStrip + 1;
    layout->offsets = e[kStripOffsets];
    layout->counts = e[kStripByteCounts];
    return IsNumber(layout->offsets) && IsNumber(layout->counts) &&
           layout->offsets.count == layout->strips && layout->counts.count == layout->strips &&
           StripsFit(file, *layout);
}

// Top-first Red-Green-Blue strips into bottom-first Blue-Green-Red rows.
void TurnTiffStrips(const TiffFile& file, const TiffLayout& layout, const ImageBuffer& image) {
    size_t scanline = size_t(layout.width) * 3;
    for (int32_t y = 0; y < layout.height; ++y) {
        uint32_t strip = uint32_t(y) / layout.rowsPerStrip;
        const uint8_t* from = file.data + TiffValue(file, layout.offsets, strip) +
                              size_t(uint32_t(y) % layout.rowsPerStrip) * scanline;
        uint8_t* to = TopDownRow(image, y);
        for (size_t x = 0; x < scanline; x += 3) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
        }
    }
}

// Within the limits, which ImageMagick would otherwise refuse the picture for, and the kit's
// buffer.
bool PictureFits(int64_t width, int64_t height, const ImagingLimits& limits) {
    if (width > limits.maxWidth || height > limits.maxHeight || width * height >= limits.maxPixels)
        return false;
    return ImageRowStride(int32_t(width), 24) * height <= kImagingMaxBytes;
}

// The pixels are left for the reader to write.
bool AllocPicture(int32_t width, int32_t height, ImageBuffer* image) {
    int64_t stride = ImageRowStride(width, 24);
    auto* bits = static_cast<uint8_t*>(std::malloc(size_t(stride) * size_t(height)));
    if (!bits) return false;
    *image = ImageBuffer{};
    image->width = width;
    image->height = height;
    image->bitsPerPixel = 24;
    image->stride = int32_t(stride);
    image->bits = bits;
    return true;
}

// The sides are told, as ImageMagick's header would have told them.
template <typename Layout> int NoMemory(const Layout& layout, ImageBuffer* image) {
    image->width = layout.width;
    image->height = layout.height;
    return IMAGING_ERROR_NO_MEMORY;
}

void ClearRowPadding(const ImageBuffer& image) {
    size_t pixelBytes = size_t(image.width) * 3;
    for (int32_t y = 0; y < image.height; ++y)
        std::memset(image.bits + int64_t(y) * image.stride + pixelBytes, 0,
                    size_t(image.stride) - pixelBytes);
}

} // namespace

int ReadPlainBmp(FILE* file, uint64_t fileBytes, const ImagingLimits& limits, ImageBuffer* image) {
    uint8_t head[kBmpHeadBytes];
    size_t headBytes = std::fread(head, 1, sizeof head, file);
    BmpLayout layout;
    if (!ReadBmpLayout(head, headBytes, fileBytes, &layout) ||
        !PictureFits(layout.width, layout.height, limits))
        return IMAGING_ERROR_FORMAT;
    ImageBuffer picture;
    if (!AllocPicture(layout.width, layout.height, &picture)) return NoMemory(layout, image);
    picture.xResolution = DotsPerInchOfPixelsPerMetre(layout.perMetreX);
    picture.yResolution = DotsPerInchOfPixelsPerMetre(layout.perMetreY);
    if (!ReadBmpRows(file, head, layout, picture)) {
        FreeImage(&picture);
        return IMAGING_ERROR_FORMAT;
    }
    ClearRowPadding(picture);
    *image = picture;
    return IMAGING_OK;
}

int ReadPlainTiff(const uint8_t* data, size_t size, const ImagingLimits& limits,
                  ImageBuffer* image) {
    TiffFile file{data, size};
    TiffLayout layout;
    if (!ReadTiffLayout(file, &layout) || !PictureFits(layout.width, layout.height, limits))
        return IMAGING_ERROR_FORMAT;
    ImageBuffer picture;
    if (!AllocPicture(layout.width, layout.height, &picture)) return NoMemory(layout, image);
    picture.xResolution = DotsPerInch(layout.xDots);
    picture.yResolution = DotsPerInch(layout.yDots);
    TurnTiffStrips(file, layout, picture);
    ClearRowPadding(picture);
    *image = picture;
    return IMAGING_OK;
}
