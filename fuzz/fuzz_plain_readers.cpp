// The straight readers of the kit's own bitmap and TIFF layouts over any bytes, held to
// ImageMagick: a file they take must be one ImageMagick reads to the same sides, resolution and
// pixels, or the kit's answer for it would have changed.
#include "plain_readers.h"

#include <Magick++.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int32_t KitDots(const Magick::Image& image, double resolution) {
    if (image.resolutionUnits() == Magick::PixelsPerCentimeterResolution) resolution *= 2.54;
    return resolution > 0 && resolution <= 1e6 ? int32_t(std::lround(resolution)) : 0;
}

// A bitmap followed by other data is reported, but read whole; the kit takes it.
bool ReadAsTheKitDoes(Magick::Image& image, const uint8_t* data, size_t size) {
    image.subImage(0);
    image.subRange(1);
    try {
        image.read(Magick::Blob(data, size));
    } catch (const Magick::Warning&) {
    } catch (const Magick::Exception& error) {
        if (!std::strstr(error.what(), "LengthAndFilesizeDoNotMatch") &&
            !std::strstr(error.what(), "length and filesize do not match"))
            return false;
    }
    return image.columns() > 0 && image.rows() > 0;
}

void ExpectAsImageMagick(const ImageBuffer& plain, const uint8_t* data, size_t size) {
    Magick::Image image;
    if (!ReadAsTheKitDoes(image, data, size)) std::abort();
    if (int64_t(image.columns()) != plain.width || int64_t(image.rows()) != plain.height ||
        KitDots(image, image.xResolution()) != plain.xResolution ||
        KitDots(image, image.yResolution()) != plain.yResolution)
        std::abort();
    const bool alpha = image.matte();
    std::string row(size_t(plain.width) * 4, '\0');
    for (int32_t y = 0; y < plain.height; ++y) {
        image.write(0, y, size_t(plain.width), 1, "BGRA", Magick::CharPixel, row.data());
        const uint8_t* kit = plain.bits + int64_t(plain.height - 1 - y) * plain.stride;
        for (int32_t x = 0; x < plain.width; ++x) {
            const auto* pixel = reinterpret_cast<const uint8_t*>(row.data()) + 4 * x;
            if (std::memcmp(kit + 3 * x, pixel, 3) != 0 || (alpha && pixel[3] != 255)) std::abort();
        }
        for (int32_t pad = plain.width * 3; pad < plain.stride; ++pad)
            if (kit[pad] != 0) std::abort();
    }
}

} // namespace

// A claimed size stays far below the run's memory limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("MAGICK_AREA_LIMIT", "16MP", 1);
    setenv("MAGICK_MEMORY_LIMIT", "256MiB", 1);
    setenv("MAGICK_DISK_LIMIT", "256MiB", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ImagingLimits limits = GetImagingLimits();
    ImageBuffer plain;
    int result = IMAGING_ERROR_FORMAT;
    if (FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb")) {
        result = ReadPlainBmp(file, size, limits, &plain);
        std::fclose(file);
    }
    if (result == IMAGING_ERROR_FORMAT) result = ReadPlainTiff(data, size, limits, &plain);
    if (result == IMAGING_OK) ExpectAsImageMagick(plain, data, size);
    FreeImage(&plain);
    return 0;
}
