/*
 * Copies a 24-bit picture into one packed block, bottom row first, and samples a thumbnail from
 * such a block. ScalePictureThumbnail spaces its rows by PictureThumbStride, so the thumbnail
 * buffer needs that many bytes for each of its th rows.
 */
#include "file/picture_copy.h"

#include "shell/alloc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

uint8_t* CopyPictureBottomUp(const ImageBuffer& bitmap) {
    int32_t w = bitmap.width, h = bitmap.height;
    if (w < 1 || h < 1 || !bitmap.bits || bitmap.bitsPerPixel != 24) return nullptr;
    size_t rowBytes = size_t(w) * 3;
    uint8_t* pixels = static_cast<uint8_t*>(AllocOrWarn(rowBytes * size_t(h), 0));
    if (!pixels) return nullptr;
    for (int32_t i = 0; i < h; ++i) {
        // A top-down bitmap is read from its last row: with h 3, rows 2, 1, 0.
        int32_t source = bitmap.bottomUp ? i : h - 1 - i;
        std::memcpy(pixels + size_t(i) * rowBytes,
                    bitmap.bits + size_t(source) * size_t(bitmap.stride), rowBytes);
    }
    return pixels;
}

void FitPictureIntoBox(int32_t w, int32_t h, int32_t boxW, int32_t boxH, int32_t* tw, int32_t* th) {
    boxW = std::max(boxW, 1), boxH = std::max(boxH, 1);
    if (w <= boxW && h <= boxH) {
        *tw = w, *th = h;
        return;
    }
    // The tighter side decides: 400 x 100 into 100 x 50 scales by 0.25 to 100 x 25.
    double scale = std::min(double(boxW) / w, double(boxH) / h);
    *tw = std::max(1, int32_t(w * scale));
    *th = std::max(1, int32_t(h * scale));
}

int32_t PictureThumbStride(int32_t tw) {
    // Widths 8 and 10 both give 16 pixels, 48 bytes.
    return (tw / 8 + 1) * 8 * 3;
}

void ScalePictureThumbnail(const uint8_t* pixels, const uint8_t* shape, int32_t w, int32_t h,
                           uint8_t* thumbnail, int32_t tw, int32_t th) {
    // Maps last pixel to last pixel: w 101 and tw 11 step by 10, so column 10 samples 100.
    double columnStep = tw > 1 ? double(w - 1) / (tw - 1) : 0;
    double rowStep = th > 1 ? double(h - 1) / (th - 1) : 0;
    static const uint8_t kWhite[3] = {255, 255, 255};
    for (int32_t j = 0; j < th; ++j) {
        int32_t sy = std::min(int32_t(std::floor(j * rowStep + 0.5)), h - 1);
        uint8_t* out = thumbnail + size_t(j) * size_t(PictureThumbStride(tw));
        for (int32_t i = 0; i < tw; ++i) {
            int32_t sx = std::min(int32_t(std::floor(i * columnStep + 0.5)), w - 1);
            size_t index = size_t(sy) * size_t(w) + size_t(sx);
            std::memcpy(out + size_t(i) * 3, shape && !shape[index] ? kWhite : pixels + index * 3,
                        3);
        }
    }
}
