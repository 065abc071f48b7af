// Icons drawn onto a context, as captions and buttons show them.
#include "cursor_internal.h"
#include "draw_internal.h"

#include <QPainter>

// A zero width or height stands for the image's own size, counted in logical units, so the mapping
// still scales it.
bool DrawIcon(DcHandle dc, int x, int y, IconHandle icon, int width, int height) {
    if (!IsLiveDc(dc) || !icon || icon->image.isNull() || width < 0 || height < 0) return false;
    if (width == 0) width = icon->image.width();
    if (height == 0) height = icon->image.height();
    QRect bounds = MapRect(dc, x, y, x + width, y + height);
    // Nothing to draw counts as success.
    if (bounds.isEmpty()) return true;
    QImage picture =
        icon->image.scaled(bounds.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The last argument keeps the context's raster operation out of it.
    PaintShape(
        dc, bounds, PaintSpace::Surface,
        [&](QPainter& p) { p.drawImage(bounds.topLeft(), picture); }, false);
    return true;
}
