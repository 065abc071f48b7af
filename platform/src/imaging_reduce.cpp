/*
 * Reduces a 24-bit picture in place to few colours, either to a palette that ImageMagick chooses,
 * with dithering, or to the nearest entries of a palette the caller gives. Both ways check the
 * buffer first, keep the pixels at 24 bits and leave the row padding as it was.
 */
#include "platform/imaging.h"

#include <Magick++.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The stride must hold a full row of pixels, so a negative one is refused as well.
int ValidPicture(const uint8_t* bits, int32_t width, int32_t height, int64_t stride) {
    return bits && width > 0 && height > 0 && width <= kImagingMaxSide &&
           height <= kImagingMaxSide && stride >= int64_t(width) * 3;
}

// The first of the palette entries nearest to the pixel by squared RGB distance.
int32_t NearestEntry(const uint8_t* p, const uint8_t (*palette)[4], int32_t count) {
    int32_t best = 0;
    // The largest distance is 3 * 255 * 255 = 195075, so the sums fit an int32_t and the first
    // entry always beats this start value.
    int32_t bestDistance = INT32_MAX;
    for (int32_t i = 0; i < count; ++i) {
        int32_t db = p[0] - palette[i][0], dg = p[1] - palette[i][1], dr = p[2] - palette[i][2];
        int32_t d = db * db + dg * dg + dr * dr;
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

} // namespace

int QuantiseBgr24(uint8_t* bits, int32_t width, int32_t height, int64_t stride, int32_t colours) {
    if (!ValidPicture(bits, width, height, stride) || colours < 1 || colours > 256)
        return IMAGING_ERROR_ARGUMENT;
    // A function-local static runs the initialisation once, on the first valid call, even when
    // threads race to it.
    static const bool started = (Magick::InitializeMagick(nullptr), true);
    (void)started;
    size_t rowBytes = size_t(width) * 3;
    try {
        // Rows without padding go to the kit as they are; others are packed first.
        bool packed = stride == int64_t(rowBytes);
        std::vector<uint8_t> rows(packed ? 0 : rowBytes * size_t(height));
        for (int32_t y = 0; y < height && !packed; ++y)
            std::memcpy(rows.data() + rowBytes * y, bits + stride * y, rowBytes);
        uint8_t* pixels = packed ? bits : rows.data();
        Magick::Image image(size_t(width), size_t(height), "BGR", Magick::CharPixel, pixels);
        // The colour limit and the dither settings are read by quantize(), so they must be set
        // before it.
        image.quantizeColors(size_t(colours));
        image.quantizeDither(true);
        image.quantizeDitherMethod(Magick::FloydSteinbergDitherMethod);
        image.quantize();
        // Without padding this writes straight into the caller's buffer; otherwise into rows,
        // which the loop below copies back.
        image.write(0, 0, size_t(width), size_t(height), "BGR", Magick::CharPixel, pixels);
        for (int32_t y = 0; y < height && !packed; ++y)
            std::memcpy(bits + stride * y, rows.data() + rowBytes * y, rowBytes);
    } catch (const std::bad_alloc&) {
        return IMAGING_ERROR_NO_MEMORY;
    } catch (const Magick::Exception&) {
        return IMAGING_ERROR_DAMAGED;
    }
    return IMAGING_OK;
}

int MapBgr24ToPalette(uint8_t* bits, int32_t width, int32_t height, int64_t stride,
                      const uint8_t (*palette)[4], int32_t count) {
    if (!ValidPicture(bits, width, height, stride) || !palette || count < 1 || count > 256)
        return IMAGING_ERROR_ARGUMENT;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = bits + stride * y;
        // Flat runs of a scanned row search the palette once.
        uint32_t lastKey = UINT32_MAX;
        int32_t last = 0;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            uint32_t key = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            // A key has 24 bits, so the start value UINT32_MAX matches no pixel and the first one
            // of each row is searched.
            if (key != lastKey) last = NearestEntry(p, palette, count), lastKey = key;
            p[0] = palette[last][0], p[1] = palette[last][1], p[2] = palette[last][2];
        }
    }
    return IMAGING_OK;
}
