/*
 * Allocates a zeroed 24-bit picture and fills in its size and layout only once the memory is
 * there.
 */
#include "file/read_image_alloc.h"

#include <cstdlib>

int AllocReadImage(ImageBuffer* image, int32_t width, int32_t height) {
    int64_t stride = ImageRowStride(width, 24);
    // Height is tested before it divides the limit; dividing avoids a product that could overflow.
    if (stride < 0 || height < 1 || stride > kImagingMaxBytes / height) return 0;
    image->bits = static_cast<uint8_t*>(std::calloc(size_t(stride) * size_t(height), 1));
    if (!image->bits) return 0;
    image->width = width;
    image->height = height;
    image->bitsPerPixel = 24;
    image->stride = int32_t(stride);
    image->bottomUp = 1;
    return 1;
}
