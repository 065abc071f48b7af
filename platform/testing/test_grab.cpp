#include "platform/test_grab.h"

#include "../src/window_internal.h"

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
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out->colours.push_back(MakeColour(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
    return true;
}
