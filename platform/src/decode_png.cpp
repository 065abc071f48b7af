// PNG read through libpng straight into the kit's bottom-up 24-bit buffer, to the pixels
// ImageMagick's reader and the kit's export give: palettes and grey expanded, sixteen bits
// rounded to eight as ImageMagick scales them, transparency flattened on white. A file with a
// gamma other than sRGB's or none, a colour profile or significant bits, one beyond the limits
// or with an index beyond its palette, and any file libpng finds fault with or warns of, is
// left to ImageMagick, so its answer (and the message of a damaged or truncated file) stays
// what it always was.
#include "imaging_magick.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr png_fixed_point kSrgbGamma = 45455;

struct PngIn {
    const std::string* data;
    size_t at = 8; // after the signature, which the caller checked
    bool warned = false;
};

void ReadPng(png_structp png, png_bytep bytes, png_size_t size) {
    PngIn* in = static_cast<PngIn*>(png_get_io_ptr(png));
    if (size > in->data->size() - in->at) png_error(png, "truncated");
    std::memcpy(bytes, in->data->data() + in->at, size);
    in->at += size;
}

[[noreturn]] void StopPng(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void NotePngWarning(png_structp png, png_const_charp) {
    static_cast<PngIn*>(png_get_io_ptr(png))->warned = true;
}

// What ImageMagick's reader would do differently from the plain decode below.
bool NeedsImageMagick(png_structp png, png_infop info) {
    png_fixed_point gamma = 0;
    if (png_get_gAMA_fixed(png, info, &gamma) && gamma != kSrgbGamma) return true;
    return png_get_valid(png, info, PNG_INFO_iCCP | PNG_INFO_sBIT) != 0;
}

bool IsPalette(png_structp png, png_infop info) {
    return png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
}

// Each function that calls libpng comes back here through its jump buffer when libpng
// refuses; nothing with a destructor lives in these frames. Palette images come as one index
// a byte, the rest as Blue, Green, Red and perhaps alpha, eight bits each.
bool ReadHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    if (NeedsImageMagick(png, info)) return false;
    if (IsPalette(png, info)) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadRowInto(png_structp png, uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool ReadEnd(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

// Transparent pixels lie on white, as the kit's export flattens them.
void FlattenOnWhite(const uint8_t* bgra, uint8_t* bgr) {
    uint32_t alpha = bgra[3], white = 255 * (255 - alpha);
    for (int c = 0; c < 3; ++c)
        bgr[c] = uint8_t((bgra[c] * alpha + white + 127) / 255);
}

// The palette's colours as they end up, each flattened with its alpha.
struct PaletteColours {
    int entries = 0;
    uint8_t bgr[256 * 3] = {};
};

PaletteColours PaletteOf(png_structp png, png_infop info) {
    PaletteColours colours;
    png_colorp palette = nullptr;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_PLTE(png, info, &palette, &colours.entries);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    for (int i = 0; i < colours.entries; ++i) {
        uint8_t bgra[4] = {palette[i].blue, palette[i].green, palette[i].red,
                           uint8_t(i < alphaCount ? alphas[i] : 255)};
        FlattenOnWhite(bgra, colours.bgr + 3 * i);
    }
    return colours;
}

// ImageMagick refuses an index beyond the palette as damaged.
bool PutIndexRow(const uint8_t* indices, uint8_t* bgr, int32_t width,
                 const PaletteColours& palette) {
    for (int32_t x = 0; x < width; ++x, bgr += 3) {
        if (indices[x] >= palette.entries) return false;
        std::memcpy(bgr, palette.bgr + 3 * indices[x], 3);
    }
    return true;
}

void PutAlphaRow(const uint8_t* bgra, uint8_t* bgr, int32_t width) {
    for (int32_t x = 0; x < width; ++x, bgra += 4, bgr += 3)
        FlattenOnWhite(bgra, bgr);
}

// ImageMagick's density: pixels per centimetre for a stated metre, else the bare number.
int32_t DotsPerInchOf(png_uint_32 perUnit, int unit) {
    double resolution = unit == PNG_RESOLUTION_METER ? perUnit / 100.0 * 2.54 : double(perUnit);
    if (!(resolution > 0) || resolution > 1e6) return 0;
    return int32_t(std::lround(resolution));
}

// Blue-Green-Red rows go straight into the picture; indices and alphas through rows of their
// own, all of them when the file is interlaced, since every pass but the last leaves pixels
// to be filled in. The rows are told as the last pass finishes them.
int ReadRows(png_structp png, png_infop info, ImageBuffer& buffer, RowProgress& progress) {
    bool palette = IsPalette(png, info);
    size_t pixelBytes = palette ? 1 : png_get_channels(png, info);
    bool direct = pixelBytes == 3;
    PaletteColours colours = palette ? PaletteOf(png, info) : PaletteColours();
    int passes = png_set_interlace_handling(png);
    size_t ownRowBytes = size_t(buffer.width) * pixelBytes;
    std::vector<uint8_t> ownRows;
    try {
        ownRows.resize(direct ? 0 : ownRowBytes * (passes > 1 ? buffer.height : 1));
    } catch (const std::bad_alloc&) {
        return IMAGING_ERROR_NO_MEMORY;
    }
    for (int pass = 0; pass < passes; ++pass)
        for (int32_t y = 0; y < buffer.height; ++y) {
            uint8_t* row = buffer.bits + int64_t(buffer.height - 1 - y) * buffer.stride;
            uint8_t* into = direct ? row : ownRows.data() + (passes > 1 ? y * ownRowBytes : 0);
            if (!ReadRowInto(png, into)) return -1;
            if (pass < passes - 1) continue;
            if (palette && !PutIndexRow(into, row, buffer.width, colours)) return -1;
            if (pixelBytes == 4) PutAlphaRow(into, row, buffer.width);
            if (!ReportRows(progress, y + 1)) return IMAGING_STOPPED;
        }
    return IMAGING_OK;
}

bool WithinLimits(png_uint_32 width, png_uint_32 height) {
    ImagingLimits limits = GetImagingLimits();
    if (width > limits.maxWidth || height > limits.maxHeight ||
        int64_t(width) * height > limits.maxPixels)
        return false;
    return uint64_t(ImageRowStride(int32_t(width), 24)) * height <= uint64_t(kImagingMaxBytes);
}

// -1 leaves the file to ImageMagick.
int Decode(png_structp png, png_infop info, PngIn& in, RowProgress& progress, ImageBuffer* image) {
    if (!ReadHeader(png, info) || in.warned) return -1;
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!WithinLimits(width, height)) return -1;
    ImageBuffer buffer;
    buffer.width = int32_t(width);
    buffer.height = int32_t(height);
    buffer.bitsPerPixel = 24;
    buffer.stride = int32_t(ImageRowStride(buffer.width, 24));
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x, &y, &unit)) {
        buffer.xResolution = DotsPerInchOf(x, unit);
        buffer.yResolution = DotsPerInchOf(y, unit);
    }
    buffer.bits = static_cast<uint8_t*>(std::calloc(size_t(buffer.stride) * height, 1));
    if (!buffer.bits) return IMAGING_ERROR_NO_MEMORY;
    progress.height = buffer.height;
    int result = ReadRows(png, info, buffer, progress);
    if (result == IMAGING_OK && (!ReadEnd(png) || in.warned)) result = -1;
    if (result != IMAGING_OK) {
        FreeImage(&buffer);
        return result;
    }
    *image = buffer;
    return IMAGING_OK;
}

} // namespace

bool ReadPngBgr24(const std::string& data, RowProgress& progress, ImageBuffer* image, int* result) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopPng, NotePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngIn in;
    in.data = &data;
    png_set_read_fn(png, &in, ReadPng);
    png_set_sig_bytes(png, 8);
    *result = Decode(png, info, in, progress, image);
    png_destroy_read_struct(&png, &info, nullptr);
    return *result != -1;
}
