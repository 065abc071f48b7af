#include "platform/imaging.h"

#include "imaging_magick.h"
#include "imaging_own.h"
#include "plain_readers.h"
#include "platform/files.h"
#include "platform/imaging_stream.h"
#include "platform/own_decoders.h"

#include <Magick++.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files are handed to ImageMagick as blobs, so no part of a path is read as a format prefix,
// a frame selection or a command. These coders run scripts or fetch other files, and the
// PostScript family hands the file to Ghostscript to run; all are refused even when a
// file's first bytes announce them, whatever the system's policy allows.
constexpr const char* kRefusedCoders =
    "<policymap><policy domain=\"coder\" rights=\"none\" "
    "pattern=\"{MVG,MSL,SVG,MSVG,RSVG,TEXT,URL,HTTP,HTTPS,FTP,EPHEMERAL,SHOW,WIN,X,"
    "PS,PS2,PS3,EPS,EPSF,EPSI,EPI,EPT,EPT2,EPT3,PDF,EPDF,PDFA,AI,XPS,PCL}\"/>"
    "</policymap>";

// Only lowered: a lower limit of the system's policy or of the environment (MAGICK_*_LIMIT)
// stays, and ImageMagick refuses any limit above its policy anyway.
void LimitAtMost(MagickCore::ResourceType resource, MagickCore::MagickSizeType limit) {
    if (MagickCore::GetMagickResourceLimit(resource) > limit)
        MagickCore::SetMagickResourceLimit(resource, limit);
}

void StartMagick() {
    static const bool started = [] {
        Magick::InitializeMagick(nullptr);
        MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
        MagickCore::SetMagickSecurityPolicy(kRefusedCoders, exception);
        MagickCore::DestroyExceptionInfo(exception);
        LimitAtMost(MagickCore::WidthResource, kImagingMaxSide);
        LimitAtMost(MagickCore::HeightResource, kImagingMaxSide);
        LimitAtMost(MagickCore::AreaResource, kImagingMaxBytes / 3); // one 24-bit buffer
        return true;
    }();
    (void)started;
}

int ReadAll(FILE* file, size_t size, std::string& data) {
    try {
        data.resize(size);
    } catch (const std::bad_alloc&) {
        return IMAGING_ERROR_NO_MEMORY;
    }
    return fread(data.data(), 1, size, file) == size ? IMAGING_OK : IMAGING_ERROR_OPEN;
}

// Opens the file and checks its size, as every read of a whole file begins.
int OpenImageFile(const char* path, FILE** file, size_t* size) {
    *file = OpenRegularFileForReading(path);
    if (!*file) return IMAGING_ERROR_OPEN;
    struct stat st;
    int result = IMAGING_OK;
    if (fstat(fileno(*file), &st) != 0)
        result = IMAGING_ERROR_OPEN;
    else if (st.st_size == 0)
        result = IMAGING_ERROR_DAMAGED;
    else if (st.st_size > kImagingMaxBytes)
        result = IMAGING_ERROR_TOO_LARGE;
    if (result != IMAGING_OK) {
        fclose(*file);
        return result;
    }
    *size = size_t(st.st_size);
    return IMAGING_OK;
}

int ReadWholeFile(const char* path, std::string& data) {
    FILE* file;
    size_t size;
    int result = OpenImageFile(path, &file, &size);
    if (result != IMAGING_OK) return result;
    result = ReadAll(file, size, data);
    fclose(file);
    return result;
}

uint32_t BigEndian32(const std::string& data, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool IsPngWithHeader(const std::string& data) {
    return data.size() >= 24 && data.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
           data.compare(12, 4, "IHDR") == 0;
}

// ImageMagick's PNG reader refuses a side beyond its limits without saying why, so the
// sides are read from the IHDR chunk, which must come first.
bool PngBeyondLimits(const std::string& data) {
    if (!IsPngWithHeader(data)) return false;
    return BigEndian32(data, 16) > MagickCore::GetMagickResourceLimit(MagickCore::WidthResource) ||
           BigEndian32(data, 20) > MagickCore::GetMagickResourceLimit(MagickCore::HeightResource);
}

// Readers report a side beyond the limits as an image or cache error; the text is what
// they share.
bool IsLimitRefusal(const Magick::Exception& error) {
    return std::strstr(error.what(), "exceeds limit") != nullptr;
}

// Saved images carry blocks after their pixels. The BMP reader reports a file longer than its
// header says as it reports a shorter one, but reads the whole picture: only a BMP whose
// stated size fits in the data is taken.
bool IsBmpWithTrailingData(const std::string& data, const Magick::Exception& error) {
    if (data.size() < 6 || data.compare(0, 2, "BM") != 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    uint32_t stated =
        uint32_t(p[2]) | uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24;
    return stated <= data.size() && (std::strstr(error.what(), "LengthAndFilesizeDoNotMatch") ||
                                     std::strstr(error.what(), "length and filesize do not match"));
}

enum class Decode {
    FirstHeader, // stops after the first frame's header: enough for a size check
    AllHeaders,  // reads on to data after the pixels, such as a PCX palette
    FirstPicture,
    BaseHeader, // a Photo CD's base image, which the reader picks when no frame is named
    BasePicture,
};

// A PCX file holds one picture whose palette follows its pixels; every other format is
// read only as far as its first frame, however many frames follow.
Decode HeaderStepFor(const Magick::Image& firstHeader) {
    return firstHeader.magick() == "PCX" ? Decode::AllHeaders : Decode::FirstHeader;
}

// A Photo CD's "first frame" is its smallest image (192 x 128); the base one (768 x 512) is
// the picture.
Decode PictureStepFor(const Magick::Image& firstHeader) {
    return firstHeader.magick() == "PCD" ? Decode::BasePicture : Decode::FirstPicture;
}

uint16_t LittleEndian16(const std::string& data, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
    return uint16_t(p[0] | p[1] << 8);
}

// A placeable metafile names its units per inch; the reader renders at 72 dpi unless told,
// which makes a metafile written for 300 dpi a quarter of its size. Twips and other
// fine units stay at the reader's 72, or a page would become tens of thousands of pixels.
constexpr uint16_t kMaxMetafileDotsPerInch = 1200;

uint16_t MetafileDotsPerInch(const std::string& data) {
    if (data.size() < 22 || data.compare(0, 4, "\xD7\xCD\xC6\x9A") != 0) return 0;
    uint16_t inch = LittleEndian16(data, 14);
    return inch <= kMaxMetafileDotsPerInch ? inch : 0;
}

// As Magick::Image reads a blob, step for step, but from the file's bytes where they lie: a
// Magick::Blob would copy them first. Frames after the first are dropped; the reader's
// complaints are thrown as Magick++ exceptions, then those it left on the picture itself.
void ReadBytes(const std::string& data, bool pixels, Magick::Image& image) {
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    MagickCore::Image* read =
        pixels ? MagickCore::BlobToImage(image.imageInfo(), data.data(), data.size(), exception)
               : MagickCore::PingBlob(image.imageInfo(), data.data(), data.size(), exception);
    if (read && read->next) {
        MagickCore::Image* rest = read->next;
        read->next = nullptr;
        rest->previous = nullptr;
        MagickCore::DestroyImageList(rest);
    }
    image.replaceImage(read);
    bool told = exception->severity != MagickCore::UndefinedException;
    if (read || told) {
        Magick::throwException(exception, image.quiet()); // frees the exception when it throws
        MagickCore::DestroyExceptionInfo(exception);
        if (read) Magick::throwException(&read->exception, image.quiet());
        return;
    }
    MagickCore::DestroyExceptionInfo(exception);
    if (!image.quiet())
        Magick::throwExceptionExplicit(MagickCore::ImageWarning, "No image was loaded.");
}

// A warning leaves a usable image, except one about damaged data: a truncated file counts
// as broken.
int ReadBlob(const std::string& data, Decode step, Magick::Image& image) {
    try {
        if (step == Decode::FirstHeader || step == Decode::FirstPicture) {
            image.subImage(0);
            image.subRange(1);
        }
        if (uint16_t dpi = MetafileDotsPerInch(data)) image.density(Magick::Geometry(dpi, dpi));
        ReadBytes(data, step == Decode::FirstPicture || step == Decode::BasePicture, image);
    } catch (const Magick::WarningCorruptImage& warning) {
        if (!IsBmpWithTrailingData(data, warning)) return IMAGING_ERROR_DAMAGED;
    } catch (const Magick::Warning&) {
    } catch (const Magick::ErrorMissingDelegate&) {
        return IMAGING_ERROR_FORMAT;
    } catch (const Magick::ErrorPolicy&) {
        return IMAGING_ERROR_FORMAT;
    } catch (const Magick::ErrorResourceLimit&) {
        return IMAGING_ERROR_TOO_LARGE;
    } catch (const Magick::ErrorCorruptImage& error) {
        if (!IsBmpWithTrailingData(data, error)) return IMAGING_ERROR_DAMAGED;
    } catch (const Magick::Exception& error) {
        return IsLimitRefusal(error) ? IMAGING_ERROR_TOO_LARGE : IMAGING_ERROR_DAMAGED;
    } catch (const std::bad_alloc&) {
        return IMAGING_ERROR_NO_MEMORY;
    }
    return IMAGING_OK;
}

// A coder of null lets the signature choose; a named one is the only one tried. A reader
// that was stopped may also complain of the rows it did not read: the stop is the answer.
int DecodeBlob(const std::string& data, const char* coder, Decode step, Magick::Image& image,
               RowProgress* progress = nullptr) {
    try {
        if (coder) image.magick(coder);
    } catch (const Magick::Exception&) {
        return IMAGING_ERROR_FORMAT; // a coder this build lacks
    }
    if (progress) WatchDecodeRows(image, *progress);
    int result = ReadBlob(data, step, image);
    if (progress) {
        StopWatchingRows(image);
        if (progress->stopped) return IMAGING_STOPPED;
    }
    if (result != IMAGING_OK) return result;
    if (image.columns() == 0 || image.rows() == 0)
        return PngBeyondLimits(data) ? IMAGING_ERROR_TOO_LARGE : IMAGING_ERROR_DAMAGED;
    return IMAGING_OK;
}

// The first frame's header, by the file's signature or else by the coder its extension
// names; *coder tells which, for the decode that follows.
int PingFirstHeader(const char* path, const std::string& data, const char** coder,
                    Magick::Image& header) {
    *coder = nullptr;
    header = Magick::Image();
    int result = DecodeBlob(data, nullptr, Decode::FirstHeader, header);
    if (result != IMAGING_ERROR_FORMAT || !CoderOfExtension(path)) return result;
    *coder = CoderOfExtension(path);
    header = Magick::Image();
    return DecodeBlob(data, *coder, Decode::FirstHeader, header);
}

int PingPictureHeader(const char* path, const std::string& data, const char** coder,
                      Magick::Image& header) {
    int result = PingFirstHeader(path, data, coder, header);
    if (result != IMAGING_OK || PictureStepFor(header) != Decode::BasePicture) return result;
    header = Magick::Image();
    return DecodeBlob(data, "PCD", Decode::BaseHeader, header);
}

// Reads the file once; both the header check and the decode work on the same bytes.
int ReadImageFile(const char* path, std::string& data) {
    if (!path || !*path) return IMAGING_ERROR_ARGUMENT;
    StartMagick();
    return ReadWholeFile(path, data);
}

int32_t DotsPerInch(const Magick::Image& image, double resolution) {
    if (image.resolutionUnits() == Magick::PixelsPerCentimeterResolution) resolution *= 2.54;
    if (!(resolution > 0) || resolution > 1e6) return 0;
    return int32_t(std::lround(resolution));
}

int32_t StoredBitsPerPixel(const Magick::Image& image) {
    size_t depth = image.depth();
    const MagickCore::Image* core = image.constImage();
    if (image.classType() == Magick::PseudoClass && core->colormap && core->colors > 0) {
        size_t colours = core->colors;
        return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    }
    size_t channels = 3;
    if (image.colorSpace() == Magick::GRAYColorspace) channels = 1;
    if (image.colorSpace() == Magick::CMYKColorspace) channels = 4;
    if (image.matte()) ++channels;
    return int32_t(channels * depth);
}

// ImageMagick names the BMP header versions; callers know one BMP.
std::string FormatName(const Magick::Image& image) {
    std::string name = image.magick();
    return name == "BMP2" || name == "BMP3" ? "BMP" : name;
}

// The stride of a 24-bit buffer, or -1 when the buffer would exceed the kit's limit.
int64_t CheckedBgr24Stride(const Magick::Image& image) {
    if (image.columns() > INT32_MAX || image.rows() > INT32_MAX) return -1;
    int64_t stride = ImageRowStride(int32_t(image.columns()), 24);
    // Both factors are below 2^35, so the product cannot overflow in 64 unsigned bits.
    if (uint64_t(stride) * uint64_t(image.rows()) > uint64_t(kImagingMaxBytes)) return -1;
    return stride;
}

int FillBgr24Buffer(Magick::Image& picture, int64_t stride, RowProgress& progress,
                    ImageBuffer* image) {
    ImageBuffer buffer;
    buffer.width = int32_t(picture.columns());
    buffer.height = int32_t(picture.rows());
    buffer.bitsPerPixel = 24;
    buffer.stride = int32_t(stride);
    buffer.xResolution = DotsPerInch(picture, picture.xResolution());
    buffer.yResolution = DotsPerInch(picture, picture.yResolution());
    // Every row is exported over, its padding included.
    buffer.bits = static_cast<uint8_t*>(std::malloc(size_t(stride) * size_t(buffer.height)));
    if (!buffer.bits) return IMAGING_ERROR_NO_MEMORY;
    progress.height = buffer.height;
    int result = ExportBgrRows(picture, buffer, progress);
    if (result != IMAGING_OK) {
        FreeImage(&buffer);
        return result;
    }
    *image = buffer;
    return IMAGING_OK;
}

// The header is checked before any pixel is decoded, and the decoded size again, since a
// decoder may disagree with its own header.
int DecodeBgr24(const std::string& data, const char* coder, const Magick::Image& header,
                RowProgress& progress, ImageBuffer* image) {
    if (CheckedBgr24Stride(header) < 0) return IMAGING_ERROR_TOO_LARGE;
    progress.height = int32_t(header.rows());
    Magick::Image picture;
    int result = DecodeBlob(data, coder, PictureStepFor(header), picture, &progress);
    if (result != IMAGING_OK) return result;
    int64_t stride = CheckedBgr24Stride(picture);
    if (stride < 0) return IMAGING_ERROR_TOO_LARGE;
    return FillBgr24Buffer(picture, stride, progress, image);
}

void TellHeader(ImageFileInfo* known, uint64_t width, uint64_t height, const std::string& format) {
    if (!known) return;
    known->width = int32_t(std::min<uint64_t>(width, INT32_MAX));
    known->height = int32_t(std::min<uint64_t>(height, INT32_MAX));
    std::strncpy(known->format, format.c_str(), sizeof known->format - 1);
}

int LoadMagickPicture(const char* path, std::string& data, RowProgress& progress,
                      ImageBuffer* image, ImageFileInfo* known) {
    int result = IMAGING_OK;
    if (IsPngWithHeader(data) && ReadPngBgr24(data, progress, image, &result)) {
        TellHeader(known, BigEndian32(data, 16), BigEndian32(data, 20), "PNG");
        return result;
    }
    // A TIFF in the layout the kit writes is read straight; ImageMagick reads the rest.
    result = ReadPlainTiff(reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                           GetImagingLimits(), image);
    if (result != IMAGING_ERROR_FORMAT) {
        TellHeader(known, uint64_t(image->width), uint64_t(image->height), "TIFF");
        return result;
    }
    const char* coder;
    Magick::Image header;
    result = PingPictureHeader(path, data, &coder, header);
    // The PNG reader refuses such a picture before it tells its size.
    if (result == IMAGING_ERROR_TOO_LARGE && IsPngWithHeader(data))
        TellHeader(known, BigEndian32(data, 16), BigEndian32(data, 20), "PNG");
    if (result == IMAGING_ERROR_FORMAT) {
        result = LoadOwnFile(path, data, image);
        if (result == IMAGING_OK && image->bits)
            TellHeader(known, uint64_t(image->width), uint64_t(image->height), "own");
        if (result != IMAGING_OK || image->bits) return result;
        result = PingPictureHeader(path, data, &coder, header);
    }
    if (result != IMAGING_OK) return result;
    TellHeader(known, header.columns(), header.rows(), FormatName(header));
    return DecodeBgr24(data, coder, header, progress, image);
}

// Reads the file once: a bitmap in a layout the kit writes straight into the picture, any
// other file whole into data, for the other readers.
int ReadPlainBmpOrWholeFile(const char* path, std::string& data, ImageBuffer* image,
                            ImageFileInfo* known) {
    if (!path || !*path) return IMAGING_ERROR_ARGUMENT;
    StartMagick();
    FILE* file;
    size_t size;
    int result = OpenImageFile(path, &file, &size);
    if (result != IMAGING_OK) return result;
    result = ReadPlainBmp(file, size, GetImagingLimits(), image);
    if (result != IMAGING_ERROR_FORMAT)
        TellHeader(known, uint64_t(image->width), uint64_t(image->height), "BMP");
    else
        result = fseeko(file, 0, SEEK_SET) == 0 ? ReadAll(file, size, data) : IMAGING_ERROR_OPEN;
    fclose(file);
    return result;
}

// Own decoders deliver their rows at once; every load ends with all rows told, and a failed
// one leaves no buffer.
int FinishLoad(int result, RowProgress& progress, ImageBuffer* image) {
    if (result == IMAGING_OK) {
        progress.height = image->height;
        if (!ReportRows(progress, image->height)) result = IMAGING_STOPPED;
    }
    if (result != IMAGING_OK) FreeImage(image);
    return result;
}

} // namespace

const char* ImagingErrorText(int result) {
    switch (result) {
    case IMAGING_OK:
        return "done";
    case IMAGING_ERROR_ARGUMENT:
        return "invalid argument";
    case IMAGING_ERROR_OPEN:
        return "the file cannot be opened";
    case IMAGING_ERROR_FORMAT:
        return "no reader for this kind of file";
    case IMAGING_ERROR_DAMAGED:
        return "the file is damaged or truncated";
    case IMAGING_ERROR_TOO_LARGE:
        return "the image is too large";
    case IMAGING_ERROR_NO_MEMORY:
        return "not enough memory";
    case IMAGING_STOPPED:
        return "stopped";
    }
    return "unknown imaging error";
}

int64_t ImageRowStride(int32_t width, int32_t bitsPerPixel) {
    if (width <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 64) return -1;
    int64_t bits = int64_t(width) * bitsPerPixel;
    return (bits + 31) / 32 * 4;
}

int ReadImageFileInfo(const char* path, ImageFileInfo* info) {
    if (!info) return IMAGING_ERROR_ARGUMENT;
    *info = ImageFileInfo{};
    std::string data;
    int result = ReadImageFile(path, data);
    if (result != IMAGING_OK) return result;
    const char* coder;
    Magick::Image picture;
    result = PingPictureHeader(path, data, &coder, picture);
    if (result == IMAGING_ERROR_FORMAT) {
        result = ReadOwnFileInfo(path, data, info);
        if (result != IMAGING_OK || info->width) return result;
        result = PingPictureHeader(path, data, &coder, picture);
    }
    if (result == IMAGING_OK && HeaderStepFor(picture) == Decode::AllHeaders) {
        picture = Magick::Image();
        result = DecodeBlob(data, coder, Decode::AllHeaders, picture);
    }
    if (result != IMAGING_OK) return result;
    if (picture.columns() > INT32_MAX || picture.rows() > INT32_MAX) return IMAGING_ERROR_TOO_LARGE;
    info->width = int32_t(picture.columns());
    info->height = int32_t(picture.rows());
    info->bitsPerPixel = StoredBitsPerPixel(picture);
    info->xResolution = DotsPerInch(picture, picture.xResolution());
    info->yResolution = DotsPerInch(picture, picture.yResolution());
    info->isCmyk = picture.colorSpace() == Magick::CMYKColorspace;
    std::strncpy(info->format, FormatName(picture).c_str(), sizeof info->format - 1);
    return IMAGING_OK;
}

int LoadImageBgr24(const char* path, ImageBuffer* image, ImagingRowCallback callback, void* user) {
    return LoadImageFileBgr24(path, image, nullptr, callback, user);
}

int LoadImageFileBgr24(const char* path, ImageBuffer* image, ImageFileInfo* known,
                       ImagingRowCallback callback, void* user) {
    if (known) *known = ImageFileInfo{};
    if (!image) return IMAGING_ERROR_ARGUMENT;
    *image = ImageBuffer{};
    std::string data;
    RowProgress progress{callback, user};
    int result = ReadPlainBmpOrWholeFile(path, data, image, known);
    if (result != IMAGING_OK || image->bits) return FinishLoad(result, progress, image);
    return FinishLoad(LoadMagickPicture(path, data, progress, image, known), progress, image);
}

ImagingLimits GetImagingLimits() {
    StartMagick();
    ImagingLimits limits;
    limits.maxWidth = int64_t(MagickCore::GetMagickResourceLimit(MagickCore::WidthResource));
    limits.maxHeight = int64_t(MagickCore::GetMagickResourceLimit(MagickCore::HeightResource));
    limits.maxPixels = int64_t(MagickCore::GetMagickResourceLimit(MagickCore::AreaResource));
    return limits;
}

int LoadEarlyPictureBgr24(const char* path, ImageBuffer* image) {
    if (!image) return IMAGING_ERROR_ARGUMENT;
    *image = ImageBuffer{};
    if (!path || !*path) return IMAGING_ERROR_ARGUMENT;
    std::string data;
    int result = ReadWholeFile(path, data);
    if (result != IMAGING_OK) return result;
    OwnDecoded decoded;
    if (DecodeOwnFormat(OWN_FORMAT_PCX, reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                        &decoded) == IMAGING_OK) {
        *image = decoded.image;
        return IMAGING_OK;
    }
    StartMagick();
    RowProgress progress{};
    return FinishLoad(LoadMagickPicture(path, data, progress, image, nullptr), progress, image);
}

void FreeImage(ImageBuffer* image) {
    if (!image) return;
    std::free(image->bits);
    *image = ImageBuffer{};
}

void StartImagingKit() {
    StartMagick();
}

int LoadImageStreamBgr24(const std::string& stream, int32_t format, ImageBuffer* image,
                         ImagingRowCallback callback, void* user) {
    if (!image) return IMAGING_ERROR_ARGUMENT;
    *image = ImageBuffer{};
    if (format != KIT_FORMAT_PCX) return IMAGING_ERROR_FORMAT;
    if (stream.empty()) return IMAGING_ERROR_DAMAGED;
    StartMagick();
    Magick::Image header;
    int result = DecodeBlob(stream, "PCX", Decode::FirstHeader, header);
    if (result != IMAGING_OK) return result;
    RowProgress progress{callback, user};
    return FinishLoad(DecodeBgr24(stream, "PCX", header, progress, image), progress, image);
}
