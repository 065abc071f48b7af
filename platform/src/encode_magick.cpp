// The formats ImageMagick writes. Rows go from the callback straight into the image's pixel
// cache, one batch at a time, so no second copy of the area is made.
#include "encode_internal.h"
#include "file_write.h"
#include "platform/imaging.h"

#include <Magick++.h>

#include <algorithm>
#include <cstring>

namespace {

// Encodes a save request through ImageMagick, and reduces 24-bit areas to a palette with its
// quantiser. EncodeWithMagick sizes a picture, has FillPicture pull the rows from the callback
// into it, sets format and options, and only then writes the blob, which SaveWithMagick passes on
// to be stored under a path. The request's areaBits picks how pixels enter (8 means indices with a
// colour map, otherwise three bytes a pixel), while fileBits and format decide the type written.
// QuantiseSaveArea stands apart from that path and works on a SaveArea already in memory.
const char* MagickNameOf(int32_t format) {
    switch (format) {
    case KIT_FORMAT_PCX:
        return "PCX";
    case KIT_FORMAT_GIF:
        return "GIF";
    case KIT_FORMAT_TIF:
        return "TIFF";
    case KIT_FORMAT_TGA:
        return "TGA";
    case KIT_FORMAT_JPG:
        return "JPEG";
    case KIT_FORMAT_CAL:
        return "CALS";
    case KIT_FORMAT_RAS:
        return "SUN";
    case KIT_FORMAT_PCT:
        return "PICT";
    case KIT_FORMAT_OS2:
        return "BMP2";
    case KIT_FORMAT_PNG:
        return "PNG";
    case KIT_FORMAT_PSD:
        return "PSD";
    }
    // A format without a case above is written as a Windows bitmap instead of being refused.
    return "BMP";
}

// Scales so that 255 lands exactly on QuantumRange: with sixteen-bit quanta the factor is 257, so
// 128 becomes 32896.
MagickCore::Quantum QuantumOf(uint8_t value) {
    using namespace MagickCore; // its scaling macros name its types unqualified
    return Quantum(value * (QuantumRange / 255.0));
}

// Must run before any PutIndexRow, which copies each pixel's colour out of this map.
void SetColourmap(MagickCore::Image* image, const KitSaveRequest* request) {
    MagickCore::AcquireImageColormap(image, size_t(request->paletteCount));
    for (int32_t i = 0; i < request->paletteCount; ++i) {
        uint8_t bilevel[4];
        const uint8_t* entry = request->palette + 4 * i;
        // For 1-bit files the palette is thresholded here, once per entry, so index rows need no
        // ThresholdRow. Pure red gives 299 * 255 = 76245, below 128000, and turns black; pure
        // green gives 149685 and turns white.
        if (request->fileBits == 1) {
            std::memset(bilevel, IsDarkPixel(entry) ? 0 : 255, 3);
            entry = bilevel;
        }
        image->colormap[i].blue = QuantumOf(entry[0]);
        image->colormap[i].green = QuantumOf(entry[1]);
        image->colormap[i].red = QuantumOf(entry[2]);
        image->colormap[i].opacity = 0;
    }
}

// One row of indices into a colour-mapped image.
bool PutIndexRow(MagickCore::Image* image, int64_t y, const uint8_t* indices, int32_t count) {
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    // Queueing does not load the old pixels, which suits a row that is overwritten in full.
    MagickCore::PixelPacket* pixels =
        MagickCore::QueueAuthenticPixels(image, 0, y, image->columns, 1, exception);
    bool ok = pixels != nullptr;
    if (ok) {
        // The index queue belongs to the region queued last, so it is fetched after the pixels.
        MagickCore::IndexPacket* index = MagickCore::GetAuthenticIndexQueue(image);
        for (size_t x = 0; x < image->columns; ++x) {
            // An index beyond the palette becomes 0, as in GatherSaveArea, which also keeps the
            // colormap lookup in range.
            uint8_t i = indices[x] < count ? indices[x] : 0;
            index[x] = MagickCore::IndexPacket(i);
            pixels[x] = image->colormap[i];
        }
        ok = MagickCore::SyncAuthenticPixels(image, exception) == MagickCore::MagickTrue;
    }
    MagickCore::DestroyExceptionInfo(exception);
    return ok;
}

// The 1-bit formats get black and white by luminance.
void ThresholdRow(uint8_t* bgr, int32_t width) {
    for (int32_t x = 0; x < width; ++x, bgr += 3)
        std::memset(bgr, IsDarkPixel(bgr) ? 0 : 255, 3);
}

// The row may be changed in place: for a 24-bit area saved with 1 bit, thresholding overwrites the
// caller's buffer before the import.
bool PutRow(Magick::Image& picture, const KitSaveRequest* request, int64_t y, uint8_t* row) {
    if (request->areaBits == 8) return PutIndexRow(picture.image(), y, row, request->paletteCount);
    if (request->fileBits == 1) ThresholdRow(row, request->width);
    return MagickCore::ImportImagePixels(picture.image(), 0, y, size_t(request->width), 1, "BGR",
                                         MagickCore::CharPixel, row) == MagickCore::MagickTrue;
}

int FillPicture(Magick::Image& picture, const KitSaveRequest* request) {
    // Makes the picture sole owner of its core image, since the rows are written through the raw
    // pointer.
    picture.modifyImage();
    if (request->areaBits == 8) SetColourmap(picture.image(), request);
    int32_t rowBytes = request->width * (request->areaBits / 8);
    std::vector<uint8_t> batch(size_t(rowBytes) * kKitSaveRowBatch);
    for (int32_t first = 0; first < request->height; first += kKitSaveRowBatch) {
        int32_t count = std::min(kKitSaveRowBatch, request->height - first);
        if (!request->rows(batch.data(), first, count, rowBytes, request->userData))
            return IMAGING_ERROR_ARGUMENT;
        for (int32_t i = 0; i < count; ++i) {
            // The callback counts rows from the bottom, the image from the top: with a height of
            // 100, callback row 0 goes to y 99 and row 99 to y 0.
            int64_t y = int64_t(request->height) - 1 - (first + i);
            if (!PutRow(picture, request, y, batch.data() + int64_t(i) * rowBytes))
                return IMAGING_ERROR_NO_MEMORY;
        }
    }
    return IMAGING_OK;
}

// Every pixel is imported, so the picture is sized without filling it first.
bool SizePicture(Magick::Image& picture, const KitSaveRequest* request) {
    picture.modifyImage();
    MagickCore::Image* core = picture.image();
    core->depth = 8; // eight bits a channel, as the area has; not the quantum's sixteen
    return MagickCore::SetImageExtent(core, size_t(request->width), size_t(request->height)) ==
           MagickCore::MagickTrue;
}

// Called once the pixels are in place, because setting a type in Magick++ converts the existing
// pixels.
void SetOptions(Magick::Image& picture, const KitSaveRequest* request) {
    picture.magick(MagickNameOf(request->format));
    if (request->resolution > 0) {
        picture.resolutionUnits(Magick::PixelsPerInchResolution);
        picture.density(Magick::Geometry(size_t(request->resolution), size_t(request->resolution)));
    }
    if (request->format == KIT_FORMAT_JPG)
        picture.quality(size_t(std::clamp(request->quality, 1, 100)));
    // The Targa writer stores rows in the image's order and names that order's corner in the
    // header, so the top row first is told as such.
    if (request->format == KIT_FORMAT_TGA) picture.orientation(Magick::TopLeftOrientation);
    // A PSD asked for with 1 bit passes through both type settings, and the later true colour one
    // stands; its pixels are black and white already.
    if (request->fileBits == 1) picture.type(Magick::BilevelType);
    // ImageMagick cannot read back the indexed PSD files it writes, so PSD stays true colour.
    if ((request->fileBits == 24 && request->areaBits == 24) || request->format == KIT_FORMAT_PSD)
        picture.type(Magick::TrueColorType);
}

} // namespace

int EncodeWithMagick(const KitSaveRequest* request, Magick::Blob* blob) {
    StartImagingKit();
    try {
        Magick::Image picture;
        if (!SizePicture(picture, request)) return IMAGING_ERROR_TOO_LARGE;
        int result = FillPicture(picture, request);
        if (result != IMAGING_OK) return result;
        SetOptions(picture, request);
        // A warning does not end the save, so it is caught here before the outer handler for
        // Magick::Exception, its base class, could turn it into an error. The blob's length then
        // decides whether anything was written.
        try {
            picture.write(blob);
        } catch (const Magick::Warning&) {
        }
        return blob->length() == 0 ? IMAGING_ERROR_OPEN : IMAGING_OK;
    } catch (const Magick::ErrorResourceLimit&) {
        return IMAGING_ERROR_TOO_LARGE;
    } catch (const Magick::ErrorCache&) {
        return IMAGING_ERROR_TOO_LARGE;
    } catch (const Magick::Exception&) {
        return IMAGING_ERROR_OPEN;
    } catch (const std::bad_alloc&) {
        return IMAGING_ERROR_NO_MEMORY;
    }
}

// The whole file is encoded in memory first, so a failed encoding returns before WriteFileWhole is
// given the path.
int SaveWithMagick(const char* path, const KitSaveRequest* request) {
    Magick::Blob blob;
    int result = EncodeWithMagick(request, &blob);
    if (result != IMAGING_OK) return result;
    return WriteFileWhole(path, blob.data(), blob.length());
}

// An area that is not 24-bit returns unchanged, so EncodeEps can call this without checking.
// Pixels and bits change only at the very end, but a late failure can leave the palette already
// replaced; EncodeEps passes its own copy.
int QuantiseSaveArea(SaveArea* area) {
    if (area->bits != 24) return IMAGING_OK;
    StartImagingKit();
    try {
        Magick::Image picture(size_t(area->width), size_t(area->height), "BGR", Magick::CharPixel,
                              area->pixels.data());
        // The colour limit and the dithering choice are read by quantize, so both come before it.
        picture.quantizeColors(256);
        picture.quantizeDither(false);
        picture.quantize();
        const MagickCore::Image* core = picture.constImage();
        // The area's palette has room for 256 entries, so a larger colour map must not reach the
        // copy below.
        if (!core->colormap || core->colors == 0 || core->colors > 256)
            return IMAGING_ERROR_NO_MEMORY;
        area->paletteCount = int32_t(core->colors);
        for (size_t i = 0; i < core->colors; ++i) {
            const MagickCore::PixelPacket& c = core->colormap[i];
            uint8_t* entry = area->palette + 4 * i;
            entry[0] = uint8_t(MagickCore::ScaleQuantumToChar(c.blue));
            entry[1] = uint8_t(MagickCore::ScaleQuantumToChar(c.green));
            entry[2] = uint8_t(MagickCore::ScaleQuantumToChar(c.red));
            entry[3] = 0;
        }
        std::vector<uint8_t> indices(size_t(area->width) * size_t(area->height));
        for (int32_t y = 0; y < area->height; ++y) {
            const Magick::PixelPacket* row = picture.getConstPixels(0, y, size_t(area->width), 1);
            // Refers to the region read by getConstPixels just before, so the two calls stay
            // together and in this order for each row.
            const MagickCore::IndexPacket* index = MagickCore::GetVirtualIndexQueue(core);
            if (!row || !index) return IMAGING_ERROR_NO_MEMORY;
            for (int32_t x = 0; x < area->width; ++x)
                indices[size_t(y) * size_t(area->width) + size_t(x)] = uint8_t(index[x]);
        }
        // From here a pixel is one byte instead of three: a 3 x 2 area goes from 18 bytes to 6.
        // Pixels and bits must change together, since AreaPixel chooses its stride by bits.
        area->pixels.swap(indices);
        area->bits = 8;
    } catch (const Magick::Exception&) {
        return IMAGING_ERROR_NO_MEMORY;
    }
    return IMAGING_OK;
}
