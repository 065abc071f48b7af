// The kit's own decoders: the first byte picks the decoder, the rest is the file.
#include <platform/own_decoders.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    int format = 1 + data[0] % (OWN_FORMAT_COUNT - 1);
    OwnDecoded out;
    int result = DecodeOwnFormat(format, data + 1, size - 1, &out);
    if (result == IMAGING_OK) {
        const ImageBuffer& image = out.image;
        if (!image.bits && out.bmp.empty()) std::abort();
        // Touch the last byte, so a buffer smaller than its sides says shows up.
        if (image.bits) {
            volatile uint8_t last = image.bits[int64_t(image.stride) * image.height - 1];
            (void)last;
        }
    } else if (!*out.reason) {
        std::abort();
    }
    FreeImage(&out.image);
    return 0;
}
