#include "file/trailer_blocks.h"

#include "file/save_area.h"
#include "shell/shared_services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int32_t PaddedThumbnailWidth(int32_t width) {
    return width / 8 * 8 + 8;
}

void SampleSavePixel(const uint8_t* from, uint8_t* to, int32_t outBytes) {
    if (g_SaveBytesPerPixel == 1 || outBytes == 1) {
        to[0] = from[0];
    } else if (g_SaveBytesPerPixel == 2) {
        uint32_t v = uint32_t(from[0]) | uint32_t(from[1]) << 8;
        to[0] = uint8_t((v & 0x1F) << 3);
        to[1] = uint8_t(((v >> 5) & 0x1F) << 3);
        to[2] = uint8_t(((v >> 10) & 0x1F) << 3);
    } else {
        std::memcpy(to, from, 3);
    }
}

int AppendThumbnailBlock(FILE* file, int32_t kind) {
    int32_t width = kThumbnailBox;
    int32_t height = kThumbnailBox;
    // The box goes in as the size to fit and comes out as the fitted picture.
    FitSizeIntoBox(&width, &height, g_SaveWidth, g_SaveHeight);
    int ok = 1;
    int64_t payload = int64_t(width) * height * 3;
    if (kind == THUMB_KIND_8) {
        ok = WriteThumbnailPalette(file);
        payload = kThumbnailPaletteBytes + int64_t(width) * height;
    }
    ok = ok && WriteThumbnailRows(file, width, height);
    TrailerRecord record;
    std::strcpy(record.marker, kHeaderBlockMarker);
    record.kind = kind;
    record.width = width;
    record.height = height;
    record.blockSize = int32_t(payload + kTrailerRecordSize);
    return FinishTrailerAppend(file, &record) && ok;
}

uint8_t* AllocThumbnail(ImageBuffer* image, int32_t width, int32_t height) {
    int64_t stride = ImageRowStride(width, 24);
    image->bits = static_cast<uint8_t*>(std::calloc(size_t(stride) * size_t(height), 1));
    if (!image->bits) return nullptr;
    image->width = width;
    image->height = height;
    image->bitsPerPixel = 24;
    image->stride = int32_t(stride);
    image->bottomUp = 1;
    return image->bits;
}

void ReadThumbnailPalette(ByteSource* source, uint8_t bgr[256][3]) {
    uint8_t stored[kThumbnailPaletteBytes] = {};
    source->Read(stored, kThumbnailPaletteBytes);
    std::memset(bgr, 0, 256 * 3);
    for (int i = 0; i < kThumbnailPaletteEntries; i++) {
        bgr[i][0] = stored[i * 4 + 2];
        bgr[i][1] = stored[i * 4 + 1];
        bgr[i][2] = stored[i * 4];
    }
}

} // namespace

int WriteThumbnailPalette(FILE* file) {
    uint8_t palette[kThumbnailPaletteBytes] = {};
    int32_t count = std::min(g_SavePaletteCount, kThumbnailPaletteEntries);
    if (count > 0 && g_SaveSourcePalette)
        std::memcpy(palette, g_SaveSourcePalette, size_t(count) * 4);
    return std::fwrite(palette, 1, sizeof palette, file) == sizeof palette;
}

int WriteThumbnailRows(FILE* file, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return 1;
    int32_t outBytes = g_SaveBytesPerPixel == 1 ? 1 : 3;
    double stepX = width > 1 ? double(g_SaveWidth - 1) / (width - 1) : 0;
    double stepY = height > 1 ? double(g_SaveHeight - 1) / (height - 1) : 0;
    std::vector<uint8_t> row(size_t(width) * outBytes);
    double y = 0;
    for (int32_t r = 0; r < height; r++, y += stepY) {
        const uint8_t* source =
            g_SaveBits + int64_t(std::floor(y + 0.5)) * g_SaveStride * g_SaveBytesPerPixel;
        double x = 0;
        for (int32_t c = 0; c < width; c++, x += stepX) {
            int64_t column = int64_t(std::floor(x + 0.5));
            SampleSavePixel(source + column * g_SaveBytesPerPixel, &row[size_t(c) * outBytes],
                            outBytes);
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size()) return 0;
    }
    return 1;
}

int AppendHeaderBlock(const char* path, int32_t kind) {
    int oneByte = g_SaveBytesPerPixel == 1;
    if (!g_SaveBits || g_SaveWidth < 1 || g_SaveHeight < 1) return 0;
    if (kind != (oneByte ? THUMB_KIND_8 : THUMB_KIND_24)) return 0;
    FILE* file = OpenTrailerAppend(path);
    if (!file) return 0;
    return AppendThumbnailBlock(file, kind);
}

int64_t ThumbnailPayloadSize(int32_t kind, int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > kThumbnailBox || height > kThumbnailBox) return -1;
    if (kind == THUMB_KIND_24) return int64_t(width) * height * 3;
    if (kind == THUMB_KIND_8) return kThumbnailPaletteBytes + int64_t(width) * height;
    if (kind == THUMB_KIND_24_PADDED) return int64_t(height) * PaddedThumbnailWidth(width) * 3;
    return -1;
}

int ReadThumbnailPayload(ByteSource* source, int32_t kind, int32_t width, int32_t height,
                         ImageBuffer* image) {
    if (ThumbnailPayloadSize(kind, width, height) < 0) return 0;
    int32_t bitmapWidth = kind == THUMB_KIND_24_PADDED ? PaddedThumbnailWidth(width) : width;
    if (!AllocThumbnail(image, bitmapWidth, height)) return 0;
    uint8_t palette[256][3];
    if (kind == THUMB_KIND_8) ReadThumbnailPalette(source, palette);
    std::vector<uint8_t> row(size_t(bitmapWidth) * 3);
    size_t rowBytes = kind == THUMB_KIND_8 ? size_t(width) : row.size();
    for (int32_t y = 0; y < height; y++) {
        if (source->Read(row.data(), int64_t(rowBytes)) != int64_t(rowBytes)) break;
        uint8_t* to = image->bits + int64_t(y) * image->stride;
        if (kind != THUMB_KIND_8) {
            std::memcpy(to, row.data(), row.size());
            continue;
        }
        for (int32_t x = 0; x < width; x++)
            std::memcpy(to + x * 3, palette[row[size_t(x)]], 3);
    }
    return 1;
}

int ReadHeaderThumbnail(ByteSource* source, ImageBuffer* image) {
    TrailerRecord record;
    if (!FindTrailerBlock(source, kHeaderBlockMarker, &record)) return 0;
    int64_t payload = ThumbnailPayloadSize(record.kind, record.width, record.height);
    if (payload < 0 || payload > int64_t(record.blockSize) - kTrailerRecordSize) return 0;
    return ReadThumbnailPayload(source, record.kind, record.width, record.height, image);
}

int ReadHdrSideCarThumbnail(ByteSource* source, ImageBuffer* image) {
    int32_t kind, width, height;
    if (!source->Seek(0) || !ReadInt32(source, &kind) || !ReadInt32(source, &width) ||
        !ReadInt32(source, &height))
        return 0;
    return ReadThumbnailPayload(source, kind, width, height, image);
}

void MakeHdrFileName(std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    std::string extension;
    if (dot != std::string::npos && dot >= nameStart) {
        extension = path.substr(dot + 1);
        path.erase(dot);
    }
    path += "_" + extension + ".HDR";
}
