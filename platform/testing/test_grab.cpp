/*
 * Reads a window's pixels back in two ways. TestGrabClient has Qt render the client widget with
 * its child widgets into a pixmap, while TestSurfaceColours asks a window DC for the pixels of the
 * layer's own surface. Both give rows from the top, left to right.
 */
#include "platform/test_grab.h"

#include "../src/window_internal.h"
#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

bool TestGrabClient(WindowHandle window, TestPixels* out) {
    if (!IsLiveWindow(window) || !window->client) return false;
    QImage image = window->client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    out->width = image.width();
    out->height = image.height();
    out->colours.clear();
    out->colours.reserve(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        // Reading the row as QRgb values relies on the conversion to the 32-bit format above.
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out->colours.push_back(MakeColour(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
    return true;
}

std::vector<Colour> TestSurfaceColours(WindowHandle window, const Rect& r) {
    std::vector<Colour> colours;
    DcHandle dc = GetWindowDc(window);
    // Right and bottom are exclusive: a rectangle from (2, 3) to (4, 5) gives the colours of (2,
    // 3), (3, 3), (2, 4) and (3, 4), in that order.
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            colours.push_back(GetPixelColour(dc, x, y));
    ReleaseWindowDc(window, dc);
    return colours;
}

std::vector<Colour> TestSurfaceColours(WindowHandle window) {
    Rect client;
    GetClientRect(window, &client);
    return TestSurfaceColours(window, client);
}
