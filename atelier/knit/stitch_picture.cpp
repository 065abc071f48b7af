#include "knit/stitch_picture.h"

#include "shell/alloc.h"

#include "platform/bitmap.h"

#include <algorithm>
#include <vector>

uint8_t g_ShadeTable[256][256];

namespace {

int s_ShadeTableBuilt = 0;

// The width x height bottom-up 24-bit pixels of the bitmap's top-left corner, packed. With
// padWhite, columns beyond a narrower bitmap read white: the zoom-4 jersey mask is one column
// narrower than its cell, and that column is stitch.
int ReadPacked(BitmapHandle bitmap, int32_t width, int32_t height, int padWhite,
               std::vector<uint8_t>* out) {
    BitmapInfo info;
    if (!bitmap || !GetBitmapInfo(bitmap, &info)) return 0;
    if ((info.width < width && !padWhite) || info.height < height) return 0;
    int rowBytes = BitmapRowBytes(info.width, 24);
    std::vector<uint8_t> rows(size_t(rowBytes) * size_t(info.height));
    if (!GetBitmapPixels(bitmap, 24, true, rows.data(), int64_t(rows.size()))) return 0;
    out->assign(size_t(width) * size_t(height) * 3, 255);
    int32_t copied = std::min(width, info.width);
    // The bitmap's top rows are the last ones bottom-up.
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* from = rows.data() + size_t(info.height - height + r) * size_t(rowBytes);
        std::copy(from, from + size_t(copied) * 3, out->data() + size_t(r) * size_t(width) * 3);
    }
    return 1;
}

uint8_t MaskClass(const uint8_t* bgr, int32_t twoClass) {
    if (bgr[0] == 255 && bgr[1] == 255 && bgr[2] == 255) return kMaskStitch;
    if (!twoClass) return kMaskBelow;
    return bgr[0] == 0 && bgr[1] == 0 && bgr[2] == 0 ? kMaskBelow : kMaskAbove;
}

} // namespace

void BuildShadeTable() {
    if (s_ShadeTableBuilt) return;
    for (int k = 0; k < 256; ++k)
        for (int p = 0; p < 256; ++p)
            g_ShadeTable[k][p] = uint8_t(k * p / 255);
    s_ShadeTableBuilt = 1;
}

StitchPicture BuildStitchPicture(BitmapHandle picture, BitmapHandle mask, int32_t width,
                                 int32_t height, int32_t twoClass) {
    StitchPicture out = {};
    std::vector<uint8_t> pixels, maskPixels;
    if (width <= 0 || height <= 0) return out;
    if (!ReadPacked(picture, width, height, 0, &pixels)) return out;
    if (!ReadPacked(mask, width, height, 1, &maskPixels)) return out;
    BuildShadeTable();
    size_t count = size_t(width) * size_t(height);
    out.pixels = static_cast<uint8_t*>(AllocOrWarn(count * 3, 0));
    out.mask = static_cast<uint8_t*>(AllocOrWarn(count, 0));
    std::copy(pixels.begin(), pixels.end(), out.pixels);
    for (size_t i = 0; i < count; ++i)
        out.mask[i] = MaskClass(&maskPixels[i * 3], twoClass);
    for (int k = 0; k < 256; ++k) {
        int32_t g = 50 * k / 255;
        out.greyTable[k] = g | g << 8 | g << 16;
    }
    out.width = width;
    out.height = height;
    return out;
}

void FreeStitchPicture(StitchPicture* picture) {
    FreeBlock(picture->pixels);
    FreeBlock(picture->mask);
    *picture = {};
}
