/*
 * Carries pictures between the clipboard and bottom-up 24-bit Blue-Green-Red buffers. Reading
 * flattens the picture onto white, then copies it row by row into a freshly allocated buffer;
 * writing builds an image from the caller's rows. Both directions flip the row order, because the
 * image's first row is the top one.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <cstdlib>
#include <cstring>

namespace {

QClipboard* Clipboard() {
    // The cast gives null when no application exists or when it has no GUI, and callers then treat
    // the clipboard as absent.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

// Blue, Green, Red bytes, as the image rows keep them. A transparent pixel means nothing was
// painted there, so it reads as the paper's white.
QImage FlattenedBgr(const QImage& source) {
    if (!source.hasAlphaChannel()) return source.convertToFormat(QImage::Format_BGR888);
    QImage flat(source.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, source);
    painter.end();
    return flat.convertToFormat(QImage::Format_BGR888);
}

} // namespace

int ClipboardHasImage() {
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasImage() ? 1 : 0;
}

// On success the caller owns image->bits, which come from malloc. Whatever the struct held before
// is overwritten, not released, even when the call fails.
int GetClipboardImage(ImageBuffer* image) {
    *image = ImageBuffer{};
    if (!ClipboardHasImage()) return IMAGING_ERROR_FORMAT;
    QImage source = Clipboard()->image();
    if (source.isNull()) return IMAGING_ERROR_FORMAT;
    int64_t width = source.width(), height = source.height();
    int64_t stride = ImageRowStride(int32_t(width), 24);
    // Dividing the limit by height, which is at least 1 here, keeps stride × height from being
    // computed before it is known to fit.
    if (width > kImagingMaxSide || height > kImagingMaxSide || stride > kImagingMaxBytes / height)
        return IMAGING_ERROR_TOO_LARGE;
    QImage bgr = FlattenedBgr(source);
    if (bgr.isNull()) return IMAGING_ERROR_NO_MEMORY;
    // Every byte is written once: the pixels, then the row's padding zeroed.
    auto* bits = static_cast<uint8_t*>(std::malloc(size_t(stride * height)));
    if (!bits) return IMAGING_ERROR_NO_MEMORY;
    const size_t pixels = size_t(width) * 3, padding = size_t(stride) - pixels;
    for (int64_t y = 0; y < height; ++y) {
        // With height 3, picture row 0 lands in buffer row 2 and row 2 in buffer row 0.
        uint8_t* row = bits + (height - 1 - y) * stride;
        std::memcpy(row, bgr.constScanLine(int(y)), pixels);
        std::memset(row + pixels, 0, padding);
    }
    image->width = int32_t(width);
    image->height = int32_t(height);
    image->bitsPerPixel = 24;
    image->stride = int32_t(stride);
    image->bottomUp = 1;
    image->bits = bits;
    return IMAGING_OK;
}

int PutClipboardImage(const uint8_t* bottom, int32_t width, int32_t height, int64_t stride) {
    QClipboard* clipboard = Clipboard();
    if (!clipboard || !bottom || width < 1 || height < 1) return 0;
    QImage image(width, height, QImage::Format_BGR888);
    if (image.isNull()) return 0;
    // Rows are copied singly since the image's own row length may differ from stride; only the
    // width × 3 pixel bytes are taken.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), bottom + int64_t(height - 1 - y) * stride,
                    size_t(width) * 3);
    clipboard->setImage(image);
    return 1;
}
