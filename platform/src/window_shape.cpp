/*
 * Cuts a top-level window's shape out of what its surface holds at the moment of the call: pixels
 * of the key colour drop out, while the rest of the client area and the whole caption strip stay.
 * Later drawing leaves the shape as it is until it is set again. IsWindowPixelShown answers from
 * the mask kept on the frame.
 */
#include "surface_widget.h"

#include <QBitmap>
#include <QImage>
#include <QRegion>

namespace {

QRgb RgbFromColour(Colour c) {
    // A Colour has red in its lowest byte and QRgb has blue there, so 0x0000FF (red) becomes
    // 0xFFFF0000.
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

bool SetWindowTransparentColour(WindowHandle window, Colour key) {
    if (!IsLiveWindow(window) || !IsTopLevel(window) || !window->surfaceWidget) return false;
    const QImage& image = window->surface.image;
    QRegion shown;
    if (!image.isNull()) {
        QImage mask = image.createMaskFromColor(RgbFromColour(key), Qt::MaskInColor);
        // The mask image marks the pixels that match the key, but QBitmap turns its white bits
        // into unset ones, so the region holds the pixels that do not match.
        shown = QRegion(QBitmap::fromImage(mask));
    }
    QPoint origin = window->client->pos();
    QRegion shape = shown.translated(origin);
    int captionHeight = CaptionHeightOf(window);
    if (captionHeight > 0) shape += QRect(0, 0, window->frame->width(), captionHeight);
    // Qt takes an empty mask for "no shape"; a pixel outside the window shows nothing.
    window->frame->setMask(shape.isEmpty() ? QRegion(-1, -1, 1, 1) : shape);
    return true;
}

bool IsWindowPixelShown(WindowHandle window, Point client) {
    if (!IsLiveWindow(window)) return false;
    WindowHandle top = TopLevelOf(window);
    QRegion mask = top->frame->mask();
    // No mask means an unshaped window. The single pixel set for an empty shape does not count as
    // empty, so points inside such a window go on to the test below and answer false.
    if (mask.isEmpty()) return true;
    Point screen = client;
    ClientToScreen(window, &screen);
    return mask.contains(QPoint(screen.x - top->rect.left, screen.y - top->rect.top));
}
