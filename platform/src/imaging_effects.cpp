// The image effects and the in-memory bitmaps they work on.
#include "platform/imaging.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The stride may exceed the pixels' bytes, as rows are padded: 5 pixels take 15 bytes in a stride
// of 16.
int ValidBgr24(const ImageBuffer& image) {
    return image.bits && image.bitsPerPixel == 24 && image.width > 0 && image.height > 0 &&
           image.stride >= int64_t(image.width) * 3;
}

// Row y counted from the picture's top.
uint8_t* TopRow(const ImageBuffer& image, int32_t y) {
    // In a bottom-up picture of height 4, row 0 is stored row 3.
    int32_t stored = image.bottomUp ? image.height - 1 - y : y;
    return image.bits + int64_t(stored) * image.stride;
}

// Pixels lie as blue, green, red. The weights add up to 1000 and 500 rounds, so the result stays
// within 0 to 255; pure red gives 76.
int32_t Brightness(const uint8_t* p) {
    return (p[2] * 299 + p[1] * 587 + p[0] * 114 + 500) / 1000;
}

// The tile must lie inside the picture and hold at least one pixel, since the sums are divided by
// its pixel count.
void FillTile(const ImageBuffer& image, int32_t left, int32_t top, int32_t w, int32_t h) {
    int64_t sum[3] = {0, 0, 0};
    for (int32_t y = top; y < top + h; ++y) {
        const uint8_t* p = TopRow(image, y) + int64_t(left) * 3;
        for (int32_t x = 0; x < w; ++x, p += 3) {
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
        }
    }
    int64_t n = int64_t(w) * h;
    uint8_t mean[3];
    // Half the count rounds to nearest: a sum of 10 over 4 pixels gives 3.
    for (int c = 0; c < 3; ++c)
        mean[c] = uint8_t((sum[c] + n / 2) / n);
    for (int32_t y = top; y < top + h; ++y) {
        uint8_t* p = TopRow(image, y) + int64_t(left) * 3;
        for (int32_t x = 0; x < w; ++x, p += 3)
            std::memcpy(p, mean, 3);
    }
}

} // namespace

int CreateImageBgr24(ImageBuffer* image, int32_t width, int32_t height, int32_t bottomUp) {
    if (!image) return IMAGING_ERROR_ARGUMENT;
    *image = ImageBuffer{};
    // A width of zero or less comes back as a stride of -1 and is refused below.
    int64_t stride = ImageRowStride(width, 24);
    if (height <= 0 || height > kImagingMaxSide || stride <= 0) return IMAGING_ERROR_ARGUMENT;
    if (stride * height > kImagingMaxBytes) return IMAGING_ERROR_TOO_LARGE;
    image->bits = static_cast<uint8_t*>(std::calloc(size_t(stride) * size_t(height), 1));
    if (!image->bits) return IMAGING_ERROR_NO_MEMORY;
    image->width = width;
    image->height = height;
    image->bitsPerPixel = 24;
    image->stride = int32_t(stride);
    image->bottomUp = bottomUp;
    return IMAGING_OK;
}

// The copy is cleared before the source is read, so the two must be different buffers; pixels the
// copy held before are not freed.
int CopyImageBuffer(ImageBuffer* copy, const ImageBuffer& source) {
    if (!copy) return IMAGING_ERROR_ARGUMENT;
    *copy = ImageBuffer{};
    if (!ValidBgr24(source)) return IMAGING_ERROR_ARGUMENT;
    size_t bytes = size_t(source.stride) * size_t(source.height);
    uint8_t* bits = static_cast<uint8_t*>(std::malloc(bytes));
    if (!bits) return IMAGING_ERROR_NO_MEMORY;
    std::memcpy(bits, source.bits, bytes);
    *copy = source;
    // The assignment above also took over the source's pointer; each buffer must own its pixels,
    // or freeing both would free them twice.
    copy->bits = bits;
    return IMAGING_OK;
}

// Turns the picture into a grey relief: a pixel as bright as the one above becomes 128. Depth is a
// percentage: brightness 100 below 60 at depth 150 gives 128 + 60 = 188.
int EmbossImage(ImageBuffer* image, int32_t depth) {
    if (!image || !ValidBgr24(*image) || depth < 0 || depth > 1000) return IMAGING_ERROR_ARGUMENT;
    // From the bottom up, so that the row above is still unchanged when a row is done.
    for (int32_t y = image->height - 1; y >= 0; --y) {
        uint8_t* p = TopRow(*image, y);
        // The top row is compared with itself and so becomes 128 throughout.
        const uint8_t* above = TopRow(*image, y > 0 ? y - 1 : y);
        for (int32_t x = 0; x < image->width; ++x, p += 3, above += 3) {
            int32_t relief = (Brightness(p) - Brightness(above)) * depth / 100;
            uint8_t grey = uint8_t(std::clamp(128 + relief, 0, 255));
            p[0] = p[1] = p[2] = grey;
        }
    }
    return IMAGING_OK;
}

int MosaicImage(ImageBuffer* image, int32_t tileSize) {
    if (!image || !ValidBgr24(*image) || tileSize < 1 || tileSize > 1000)
        return IMAGING_ERROR_ARGUMENT;
    for (int32_t top = 0; top < image->height; top += tileSize) {
        // Tiles at the right and bottom edges are cut to fit: width 10 with tiles of 4 gives 4, 4
        // and 2.
        int32_t h = std::min(tileSize, image->height - top);
        for (int32_t left = 0; left < image->width; left += tileSize)
            FillTile(*image, left, top, std::min(tileSize, image->width - left), h);
    }
    return IMAGING_OK;
}

int PosterizeImage(ImageBuffer* image, int32_t levels) {
    if (!image || !ValidBgr24(*image) || levels < 2 || levels > 64) return IMAGING_ERROR_ARGUMENT;
    uint8_t table[256];
    int32_t steps = levels - 1;
    for (int32_t v = 0; v < 256; ++v) {
        // Picks the nearest level, then spreads the levels over 0 to 255. With 4 levels, 100 falls
        // on level 1 and becomes 85; 0 and 255 stay as they are. At least 2 levels keep the
        // divisor above zero.
        int32_t level = (v * steps + 127) / 255;
        table[v] = uint8_t((level * 255 + steps / 2) / steps);
    }
    for (int32_t y = 0; y < image->height; ++y) {
        uint8_t* p = TopRow(*image, y);
        // The three channels share one table, so the row is walked byte by byte, short of its
        // padding.
        for (int32_t i = 0; i < image->width * 3; ++i)
            p[i] = table[p[i]];
    }
    return IMAGING_OK;
}
