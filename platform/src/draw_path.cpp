// Paths: recording between BeginPath and EndPath, then stroking or filling.
#include "draw_internal.h"

#include "platform/region.h"

#include <QPainter>

#include <cmath>

namespace {

DrawContext* Ready(DcHandle dc) {
    return IsLiveDc(dc) && dc->pathReady ? dc : nullptr;
}

// Paints the recorded path and then discards it, so each recording can be painted once. A second
// StrokePath or FillPath fails until another BeginPath and EndPath.
void PaintPath(DrawContext* dc, bool stroke, bool fill) {
    QPainterPath path = dc->path;
    path.setFillRule(dc->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    int margin = (dc->state.pen ? dc->state.pen->width : 1) + 2;
    QRect bounds = LogicalToSurface(dc).map(path).boundingRect().toAlignedRect().adjusted(
        -margin, -margin, margin, margin);
    PaintShape(dc, bounds, PaintSpace::Logical, [&](QPainter& p) {
        // ConfigurePen and ConfigureBrush return false for a null selection, which then paints
        // nothing for that part.
        if (!stroke || !ConfigurePen(dc, p, PaintSpace::Logical)) p.setPen(Qt::NoPen);
        if (!fill || !ConfigureBrush(dc, p, PaintSpace::Logical)) p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    });
    dc->pathReady = false;
    dc->path = QPainterPath();
}

} // namespace

// Any earlier path, open or finished, is dropped.
bool BeginPath(DcHandle dc) {
    if (!IsLiveDc(dc)) return false;
    dc->pathOpen = true;
    dc->pathReady = false;
    dc->path = QPainterPath();
    return true;
}

bool EndPath(DcHandle dc) {
    if (!IsLiveDc(dc) || !dc->pathOpen) return false;
    dc->pathOpen = false;
    dc->pathReady = true;
    return true;
}

bool AbortPath(DcHandle dc) {
    if (!IsLiveDc(dc)) return false;
    dc->pathOpen = false;
    dc->pathReady = false;
    dc->path = QPainterPath();
    return true;
}

bool CloseFigure(DcHandle dc) {
    if (!IsLiveDc(dc) || !dc->pathOpen) return false;
    dc->path.closeSubpath();
    return true;
}

bool StrokePath(DcHandle dc) {
    if (!Ready(dc)) return false;
    PaintPath(dc, true, false);
    return true;
}

bool FillPath(DcHandle dc) {
    if (!Ready(dc)) return false;
    // Only the last figure is closed here.
    dc->path.closeSubpath();
    PaintPath(dc, false, true);
    return true;
}

bool StrokeAndFillPath(DcHandle dc) {
    if (!Ready(dc)) return false;
    // Closing comes before stroking, so the closing side is drawn too: two lines from a start
    // point come out as a full triangle. StrokePath leaves such a figure open.
    dc->path.closeSubpath();
    PaintPath(dc, true, true);
    return true;
}

bool GetPathBounds(DcHandle dc, Rect* bounds) {
    if (!Ready(dc) || !bounds) return false;
    // Taking the offset away turns surface pixels into device pixels. Right and bottom are
    // exclusive: a path from x 10 to 20 gives left 10 and right 21. The path stays ready for
    // painting.
    QRectF r = LogicalToSurface(dc).map(dc->path).boundingRect().translated(-dc->offset);
    *bounds = {int(std::floor(r.left())), int(std::floor(r.top())), int(std::floor(r.right())) + 1,
               int(std::floor(r.bottom())) + 1};
    return true;
}
