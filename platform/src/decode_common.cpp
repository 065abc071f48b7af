/*
 * Maps a file name to one of the kit's formats, runs the decoder for it, and gives the decoders
 * their common steps for refusing a file and taking a pixel buffer. A decoder leaves either pixels
 * in out->image or a rebuilt BMP file in out->bmp. Refusals travel back as a result code with the
 * reason set in out, and DecodeOwnFormat then drops whatever was half made.
 */
#include "decode_internal.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

int Refuse(OwnDecoded* out, int result, const char* reason) {
    out->reason = reason;
    return result;
}

int CheckBgr24Sides(OwnDecoded* out, int64_t width, int64_t height) {
    if (width < 1 || height < 1) return Refuse(out, IMAGING_ERROR_DAMAGED, "zero width or height");
    if (width > INT32_MAX || height > INT32_MAX)
        return Refuse(out, IMAGING_ERROR_TOO_LARGE, "too large");
    int64_t stride = ImageRowStride(int32_t(width), 24);
    // Dividing the limit avoids a product that could overflow 64 bits, and shows that the stride *
    // height computed in AllocBgr24 fits.
    if (stride < 0 || stride > kImagingMaxBytes / height)
        return Refuse(out, IMAGING_ERROR_TOO_LARGE, "too large");
    return IMAGING_OK;
}

int AllocBgr24(OwnDecoded* out, int64_t width, int64_t height) {
    int result = CheckBgr24Sides(out, width, height);
    if (result != IMAGING_OK) return result;
    int64_t stride = ImageRowStride(int32_t(width), 24);
    ImageBuffer& image = out->image;
    image.bits = static_cast<uint8_t*>(std::calloc(size_t(stride * height), 1));
    if (!image.bits) return Refuse(out, IMAGING_ERROR_NO_MEMORY, "out of memory");
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.bitsPerPixel = 24;
    image.stride = int32_t(stride);
    image.bottomUp = 1;
    return IMAGING_OK;
}

int OwnFormatOfPath(const char* path) {
    static const struct {
        const char* extension;
        int format;
    } kExtensions[] = {
        {".msp", OWN_FORMAT_MSP},  {".img", OWN_FORMAT_GEM}, {".iff", OWN_FORMAT_ILBM},
        {".lbm", OWN_FORMAT_ILBM}, {".dib", OWN_FORMAT_DIB}, {".clp", OWN_FORMAT_CLP},
    };
    if (!path) return OWN_FORMAT_NONE;
    const char* dot = std::strrchr(path, '.');
    // A dot before a slash belongs to a directory: for "a.img/file" the tail is ".img/file", so
    // there is no extension.
    if (!dot || std::strchr(dot, '/')) return OWN_FORMAT_NONE;
    for (const auto& e : kExtensions)
        if (strcasecmp(dot, e.extension) == 0) return e.format;
    return OWN_FORMAT_NONE;
}

int DecodeOwnFormat(int format, const uint8_t* data, size_t size, OwnDecoded* out) {
    *out = OwnDecoded{};
    int result = IMAGING_ERROR_FORMAT;
    switch (format) {
    case OWN_FORMAT_MSP:
        result = DecodeMsp(data, size, out);
        break;
    case OWN_FORMAT_GEM:
        result = DecodeGemImg(data, size, out);
        break;
    case OWN_FORMAT_ILBM:
        result = DecodeIlbm(data, size, out);
        break;
    case OWN_FORMAT_DIB:
        result = DibToBmp(data, size, out);
        break;
    case OWN_FORMAT_CLP:
        result = ClpToBmp(data, size, out);
        break;
    case OWN_FORMAT_PCX:
        result = DecodePcx24(data, size, out);
        break;
    default:
        out->reason = "no reader for this kind of file";
    }
    if (result != IMAGING_OK) {
        // A decoder may refuse halfway through the rows, after AllocBgr24 has taken the buffer, so
        // the release is done here for all of them; the reason stays set.
        FreeImage(&out->image);
        out->bmp.clear();
    }
    return result;
}
