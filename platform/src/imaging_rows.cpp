#include "imaging_magick.h"

#include "platform/colour_transform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Few enough calls that a callback may pump the toolkit on each, often enough for Esc.
constexpr int32_t kRowsPerReport = 32;

// Readers name their row loop "Load/Image/<file>"; other steps report under other tags.
constexpr char kLoadRowsTag[] = "Load/Image/";

MagickCore::MagickBooleanType MonitorDecode(const char* tag, MagickCore::MagickOffsetType offset,
                                            MagickCore::MagickSizeType extent, void* client) {
    auto* progress = static_cast<RowProgress*>(client);
    if (progress->stopped) return MagickCore::MagickFalse;
    if (extent == 0 || offset < 0 || std::strncmp(tag, kLoadRowsTag, sizeof kLoadRowsTag - 1) != 0)
        return MagickCore::MagickTrue;
    int64_t done = (int64_t(offset) + 1) * progress->height / int64_t(extent);
    done = std::min<int64_t>(done, progress->height);
    return ReportRows(*progress, int32_t(done)) ? MagickCore::MagickTrue : MagickCore::MagickFalse;
}

// The Targa reader keeps the rows in stored order and names the corner where the first
// one starts, the format's own origin: a left-hand corner needs no copy, only the other row
// order. Other readers' corners come from metadata and are left as they always were.
bool StoredBottomFirst(Magick::Image& image) {
    if (image.magick() != "TGA") return false;
    Magick::OrientationType corner = image.orientation();
    if (corner == Magick::TopRightOrientation || corner == Magick::BottomRightOrientation)
        image.flop();
    return corner == Magick::BottomLeftOrientation || corner == Magick::BottomRightOrientation;
}

// Transparent pixels lie on white, the Drawing Area's ground, as other programs flatten them.
void FlattenOnWhite(const uint8_t* bgra, uint8_t* bgr, int32_t width) {
    for (int32_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        uint32_t alpha = bgra[3], white = 255 * (255 - alpha);
        for (int c = 0; c < 3; ++c)
            bgr[c] = uint8_t((bgra[c] * alpha + white + 127) / 255);
    }
}

uint8_t* RowAt(const ImageBuffer& buffer, int32_t y, bool bottomFirst) {
    int32_t place = bottomFirst ? y : buffer.height - 1 - y;
    return buffer.bits + int64_t(place) * buffer.stride;
}

// *exported counts the rows written, for the caller to blank the rest when the export ends
// early on a warning.
void ExportRows(Magick::Image& image, ImageBuffer& buffer, ColourTransform* cmyk,
                RowProgress& progress, bool& bottomFirst, int32_t& exported) {
    bottomFirst = StoredBottomFirst(image);
    const size_t pixelBytes = size_t(buffer.width) * 3;
    const bool alpha = !cmyk && image.matte();
    std::vector<uint8_t> inks;
    if (cmyk || alpha)
        inks.resize(size_t(buffer.width) * 4);
    else if (image.colorSpace() != Magick::sRGBColorspace &&
             image.colorSpace() != Magick::GRAYColorspace)
        image.colorSpace(Magick::sRGBColorspace);
    for (int32_t y = 0; y < buffer.height && !progress.stopped; ++y) {
        uint8_t* row = RowAt(buffer, y, bottomFirst);
        std::memset(row + pixelBytes, 0, size_t(buffer.stride) - pixelBytes);
        if (cmyk) {
            image.write(0, y, size_t(buffer.width), 1, "CMYK", Magick::CharPixel, inks.data());
            ApplyColourTransformRow(cmyk, inks.data(), row, buffer.width);
        } else if (alpha) {
            image.write(0, y, size_t(buffer.width), 1, "BGRA", Magick::CharPixel, inks.data());
            FlattenOnWhite(inks.data(), row, buffer.width);
        } else {
            image.write(0, y, size_t(buffer.width), 1, "BGR", Magick::CharPixel, row);
        }
        exported = y + 1;
        ReportRows(progress, y + 1);
    }
}

} // namespace

int ReportRows(RowProgress& progress, int32_t done) {
    if (progress.stopped) return 0;
    if (!progress.callback) return 1;
    done = std::min(done, progress.height);
    int32_t rows = done - progress.delivered;
    if (rows <= 0 || (rows < kRowsPerReport && done < progress.height)) return 1;
    progress.delivered = done;
    if (!progress.callback(progress.user, rows, progress.height)) progress.stopped = true;
    return !progress.stopped;
}

void WatchDecodeRows(Magick::Image& image, RowProgress& progress) {
    if (progress.callback)
        MagickCore::SetImageInfoProgressMonitor(image.imageInfo(), MonitorDecode, &progress);
}

void StopWatchingRows(Magick::Image& image) {
    MagickCore::SetImageInfoProgressMonitor(image.imageInfo(), nullptr, nullptr);
    if (image.isValid()) MagickCore::SetImageProgressMonitor(image.image(), nullptr, nullptr);
}

int ExportBgrRows(Magick::Image& image, ImageBuffer& buffer, RowProgress& progress) {
    ColourTransform* cmyk = nullptr;
    if (image.colorSpace() == Magick::CMYKColorspace) cmyk = OpenCmykToBgrTransform();
    int result = IMAGING_OK;
    bool bottomFirst = false;
    int32_t exported = 0;
    try {
        ExportRows(image, buffer, cmyk, progress, bottomFirst, exported);
    } catch (const Magick::Warning&) {
        // The rows not reached stay black, as in a buffer cleared before the export.
        for (int32_t y = exported; y < buffer.height; ++y)
            std::memset(RowAt(buffer, y, bottomFirst), 0, size_t(buffer.stride));
    } catch (const Magick::Exception&) {
        result = IMAGING_ERROR_DAMAGED;
    } catch (const std::bad_alloc&) {
        result = IMAGING_ERROR_NO_MEMORY;
    }
    CloseColourTransform(cmyk);
    if (result == IMAGING_OK && progress.stopped) result = IMAGING_STOPPED;
    return result;
}
