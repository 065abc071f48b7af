/*
 * Returns what a live window's client widget paints as one colour per pixel, row by row from the
 * top, so pixel (x, y) is at y * width + x. Without a live window or client the result is empty
 * and size stays untouched.
 */
#include "platform/test_pixels.h"

#include "../src/window_internal.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

std::vector<Colour> TestGrabPixels(WindowHandle window, Size* size) {
    if (!IsLiveWindow(window) || !window->client) return {};
    QImage image = window->client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (size) *size = Size{image.width(), image.height()};
    std::vector<Colour> pixels;
    pixels.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 stores each pixel as one 32-bit QRgb, which this cast needs.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(MakeColour(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
    return pixels;
}
