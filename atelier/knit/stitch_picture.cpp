/*
 * Builds stitch pictures: packed 24-bit pixels, bottom row first, with one class byte per pixel
 * taken from a mask. Bitmaps go through ReadPacked into temporary rows, and then take the same
 * path as rows a caller already has in memory. FillPicture does the final copy for both the
 * allocating builder and the one that uses the caller's memory. It also readies the shade table
 * and attaches the grey table, which all pictures share.
 */
#include "knit/stitch_picture.h"

#include "shell/alloc.h"

#include "platform/bitmap.h"

#include <algorithm>
#include <vector>

// Row k scales a level p by k / 255, rounded down: [128][200] is 25600 / 255 = 100, and row 255
// leaves p unchanged.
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
    // Starting from white gives columns the copy does not reach the colour that MaskClass reads as
    // stitch.
    out->assign(size_t(width) * size_t(height) * 3, 255);
    int32_t copied = std::min(width, info.width);
    // The bitmap's top rows are the last ones bottom-up.
    for (int32_t r = 0; r < height; ++r) {
        // For the top 4 rows of a bitmap 10 high, r runs over source rows 6 to 9. The source steps
        // by its own rowBytes, the output by exactly width * 3.
        const uint8_t* from = rows.data() + size_t(info.height - height + r) * size_t(rowBytes);
        std::copy(from, from + size_t(copied) * 3, out->data() + size_t(r) * size_t(width) * 3);
    }
    return 1;
}

// White is stitch in both modes. With twoClass set, pure black is below and any other colour
// above; without it, everything that is not white is below.
uint8_t MaskClass(const uint8_t* bgr, int32_t twoClass) {
    if (bgr[0] == 255 && bgr[1] == 255 && bgr[2] == 255) return kMaskStitch;
    if (!twoClass) return kMaskBelow;
    return bgr[0] == 0 && bgr[1] == 0 && bgr[2] == 0 ? kMaskBelow : kMaskAbove;
}

// 50 / 255 of each level in all three channels; the same for every picture.
struct GreyEntries {
    int32_t entries[256];
    GreyEntries() {
        for (int k = 0; k < 256; ++k) {
            int32_t g = 50 * k / 255;
            entries[k] = g | g << 8 | g << 16;
        }
    }
};

const GreyEntries& GreyTable() {
    // Built on the first call and kept until the program ends, so pictures can hold a pointer to
    // its entries without owning them.
    static const GreyEntries table;
    return table;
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
    std::vector<uint8_t> pixels, maskPixels;
    if (width <= 0 || height <= 0) return {};
    if (!ReadPacked(picture, width, height, 0, &pixels)) return {};
    if (!ReadPacked(mask, width, height, 1, &maskPixels)) return {};
    // ReadPacked's rows are bottom-up: the top row is the last, the next one down before it.
    ptrdiff_t rowBytes = ptrdiff_t(width) * 3, last = ptrdiff_t(height - 1) * rowBytes;
    // Starting at the top row with a negative step presents the bottom-up rows as top-down. At 10
    // x 4 a row is 30 bytes and last is 90, so the bottom row is found at 90 - 3 * 30 = 0.
    return BuildStitchPictureOfRows(pixels.data() + last, maskPixels.data() + last, -rowBytes,
                                    width, height, twoClass);
}

namespace {

// Copies the rows into the picture's own pixels and mask, bottom row first.
void FillPicture(StitchPicture* out, const uint8_t* pixels, const uint8_t* mask, ptrdiff_t rowBytes,
                 int32_t twoClass) {
    BuildShadeTable();
    size_t rowPixels = size_t(out->width);
    for (int32_t r = 0; r < out->height; ++r) {
        // The source pointers address the top row, so output row 0 takes the source row height - 1
        // steps away. The same offset serves the mask, which must therefore have 3 bytes per pixel
        // and the same row step.
        ptrdiff_t from = ptrdiff_t(out->height - 1 - r) * rowBytes;
        std::copy(pixels + from, pixels + from + rowPixels * 3, out->pixels + r * rowPixels * 3);
        uint8_t* classes = out->mask + r * rowPixels;
        // Without a mask the whole picture counts as stitch, and the loop below does not run.
        if (!mask) std::fill(classes, classes + rowPixels, kMaskStitch);
        for (size_t x = 0; x < rowPixels && mask; ++x)
            classes[x] = MaskClass(mask + from + x * 3, twoClass);
    }
    out->greyTable = GreyTable().entries;
}

} // namespace

// Pixels and mask are two separate blocks that the caller releases with FreeStitchPicture.
StitchPicture BuildStitchPictureOfRows(const uint8_t* pixels, const uint8_t* mask,
                                       ptrdiff_t rowBytes, int32_t width, int32_t height,
                                       int32_t twoClass) {
    if (width <= 0 || height <= 0) return {};
    size_t count = size_t(width) * size_t(height);
    StitchPicture out = {static_cast<uint8_t*>(AllocOrWarn(count * 3, 0)),
                         static_cast<uint8_t*>(AllocOrWarn(count, 0)), width, height, nullptr};
    FillPicture(&out, pixels, mask, rowBytes, twoClass);
    return out;
}

size_t StitchPictureBytes(int32_t width, int32_t height) {
    // Three colour bytes and one mask byte per pixel: 10 x 4 needs 160.
    return width <= 0 || height <= 0 ? 0 : size_t(width) * size_t(height) * 4;
}

// The memory must hold StitchPictureBytes(width, height) bytes and outlive the picture. The mask
// points into that block, right after the pixels, so such a picture must not go to
// FreeStitchPicture.
StitchPicture BuildStitchPictureOfRowsIn(uint8_t* memory, const uint8_t* pixels,
                                         const uint8_t* mask, ptrdiff_t rowBytes, int32_t width,
                                         int32_t height, int32_t twoClass) {
    if (width <= 0 || height <= 0) return {};
    StitchPicture out = {memory, memory + size_t(width) * size_t(height) * 3, width, height,
                         nullptr};
    FillPicture(&out, pixels, mask, rowBytes, twoClass);
    return out;
}

void FreeStitchPicture(StitchPicture* picture) {
    FreeBlock(picture->pixels);
    FreeBlock(picture->mask);
    *picture = {};
}

// Answers are remembered by the picture's address, not its content, so they hold only while the
// mask at that address stays the same. When the entries run out, the oldest is overwritten.
int SolidPictures::Of(const StitchPicture& picture) {
    for (const Entry& e : entries_)
        if (e.picture == &picture) return e.solid;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    e = {&picture, 1};
    size_t pixels = size_t(picture.width) * size_t(picture.height);
    // The scan stops at the first pixel that is not stitch; a picture without pixels keeps the
    // initial 1.
    for (size_t i = 0; i < pixels && e.solid; ++i)
        e.solid = picture.mask[i] == kMaskStitch;
    return e.solid;
}
