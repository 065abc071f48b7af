// Filled and outlined shapes: rectangles, rounded rectangles, ellipses, arcs, sectors and
// polygons. Axis-aligned mappings draw in surface pixels so that the bounding rectangle's
// right and bottom stay exclusive; other mappings draw through the painter's transform.
#include "draw_internal.h"

#include <QPainter>

#include <cmath>

namespace {

// Draws shapes on a device context, or records them while a path is open. Each public function
// refuses a context that is not live; while `pathOpen` is set it appends logical geometry to
// `dc->path` and paints nothing. Otherwise most shapes go through PaintFitted, which picks surface
// or logical space and sets pen and brush before a callback draws. Rectangles with a thin pen or
// none take ExactRectangle on axis-aligned mappings, and Polygon calls PaintShape itself. The arc
// functions share MakeArc, so path and painter use the same angles; ArcTo also moves the current
// position.
constexpr double kPi = 3.14159265358979323846;

DrawContext* Live(DcHandle dc) {
    return IsLiveDc(dc) ? dc : nullptr;
}

bool HasPen(const DrawContext* dc) {
    return dc->state.pen && dc->state.pen->style != PS_NULL;
}

bool HasBrush(const DrawContext* dc) {
    return dc->state.brush && dc->state.brush->style != BrushStyle::Null;
}

// Grows the painted bounds so that the outline, which reaches beyond the shape, is covered: a pen
// of width 3 adds 8 pixels on each side, and no pen counts as width 1.
QRect Margin(const DrawContext* dc, const QRect& r) {
    int m = (dc->state.pen ? dc->state.pen->width : 1) * 2 + 2;
    return r.adjusted(-m, -m, m, m);
}

// Runs `draw` with pen and brush set, in surface pixels when the mapping allows, with
// `device` the shape's rectangle there (its right and bottom pixels outside the shape).
void PaintFitted(DrawContext* dc, int left, int top, int right, int bottom,
                 const std::function<void(QPainter&, const QRectF& box)>& draw) {
    QTransform t = LogicalToSurface(dc);
    if (IsAxisAligned(t)) {
        QRect r = MapRect(dc, left, top, right, bottom);
        if (r.width() < 1 || r.height() < 1) return;
        PaintShape(dc, Margin(dc, r), PaintSpace::Surface, [&](QPainter& p) {
            ConfigurePen(dc, p, PaintSpace::Surface);
            ConfigureBrush(dc, p, PaintSpace::Surface);
            // The box is one less each way because a one-pixel outline lies on its far edge: a
            // rectangle at x 5 and 10 wide gives a box from 5 to 14, and 14 is its last pixel
            // column.
            draw(p, QRectF(r.x(), r.y(), r.width() - 1, r.height() - 1));
        });
        return;
    }
    QRectF box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    PaintShape(dc, Margin(dc, t.mapRect(box).toAlignedRect()), PaintSpace::Logical,
               [&](QPainter& p) {
                   ConfigurePen(dc, p, PaintSpace::Logical);
                   ConfigureBrush(dc, p, PaintSpace::Logical);
                   draw(p, box);
               });
}

// Degrees, counter-clockwise on the screen from three o'clock, of the ray from the
// centre of `box` through (x, y).
double AngleOf(const QRectF& box, int x, int y) {
    // y is negated because it grows downward: with the centre at (50, 50), the point (50, 0) gives
    // atan2(50, 0), which is 90 degrees.
    QPointF c = box.center();
    return std::atan2(-(y - c.y()), x - c.x()) * 180 / kPi;
}

double SpanOf(double start, double end, int direction) {
    double span = direction == AD_COUNTERCLOCKWISE ? end - start : start - end;
    // The sweep is brought above 0 and up to 360. Counter-clockwise from 350 to 10 is -340, which
    // becomes 20; equal angles become 360, so coinciding rays give the whole ellipse.
    while (span <= 0)
        span += 360;
    while (span > 360)
        span -= 360;
    // Qt takes a negative span as clockwise, so the direction is carried by the sign.
    return direction == AD_COUNTERCLOCKWISE ? span : -span;
}

// The cosine is scaled by half the width and the sine by half the height: in a 100 by 50 box
// centred on (0, 0), 90 degrees gives (0, -25).
QPointF PointAt(const QRectF& box, double degrees) {
    double a = degrees * kPi / 180;
    return {box.center().x() + box.width() / 2 * std::cos(a),
            box.center().y() - box.height() / 2 * std::sin(a)};
}

struct ArcSpec {
    QRectF box; // logical
    double start;
    double span;
};

ArcSpec MakeArc(const DrawContext* dc, int left, int top, int right, int bottom, int xs, int ys,
                int xe, int ye) {
    QRectF box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    // Angles are taken about the centre of the pixels drawn, the right and bottom excluded.
    QRectF drawn = box.adjusted(0, 0, -1, -1);
    double start = AngleOf(drawn, xs, ys);
    // The box goes back unshrunk for use in paths; when painting, Arc and Pie take only the angles
    // from here and the box from PaintFitted.
    return {box, start, SpanOf(start, AngleOf(drawn, xe, ye), dc->state.arcDirection)};
}

// Rectangles with one-pixel pens on axis-aligned mappings: exact pixels, the outline and
// the inside disjoint, so that XOR drawn twice restores.
void ExactRectangle(DrawContext* dc, QRect r) {
    const PenObject* pen = dc->state.pen;
    bool pen1 = HasPen(dc);
    // For a 10 by 10 rectangle the pen leaves 8 by 8 inside its outline; without a pen the fill is
    // 9 by 9 from the top left corner.
    QRect inside = pen1 ? r.adjusted(1, 1, -1, -1) : QRect(r.topLeft(), r.size() - QSize(1, 1));
    if (HasBrush(dc) && !inside.isEmpty())
        FillSurfaceRect(dc, inside, dc->state.brush, dc->state.rop2);
    if (!pen1) return;
    uint32_t pixel = TargetPixel(dc, pen->colour);
    bool dotted = pen->style != PS_SOLID;
    // One phase is passed through all four sides, so a dotted outline is not restarted at each
    // corner.
    int rop = dc->state.rop2, phase = 0;
    int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    // Each line stops short of its end point and starts past the previous corner. With l = t = 0
    // and rr = b = 9 the sides cover x 0 to 9, y 1 to 9, x 8 to 0 and y 8 to 1: 36 pixels, none
    // twice.
    DrawSurfaceLine(dc, {l, t}, {rr + 1, t}, pixel, rop, dotted, &phase);
    // A single row is already complete; a bottom side would go over it again and undo an XOR. The
    // single column below stops for the same reason.
    if (b == t) return;
    DrawSurfaceLine(dc, {rr, t + 1}, {rr, b + 1}, pixel, rop, dotted, &phase);
    if (rr == l) return;
    DrawSurfaceLine(dc, {rr - 1, b}, {l - 1, b}, pixel, rop, dotted, &phase);
    DrawSurfaceLine(dc, {l, b - 1}, {l, t}, pixel, rop, dotted, &phase);
}

} // namespace

bool Rectangle(DcHandle dc, int left, int top, int right, int bottom) {
    if (!Live(dc)) return false;
    if (dc->pathOpen) {
        dc->path.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
        return true;
    }
    QRect r = MapRect(dc, left, top, right, bottom);
    if (r.isEmpty()) return true;
    if (!HasPen(dc) || IsThinPen(dc)) {
        if (IsAxisAligned(LogicalToSurface(dc))) {
            ExactRectangle(dc, r);
            return true;
        }
    }
    PaintFitted(dc, left, top, right, bottom,
                [](QPainter& p, const QRectF& box) { p.drawRect(box); });
    return true;
}

bool RoundRect(DcHandle dc, int left, int top, int right, int bottom, int cornerWidth,
               int cornerHeight) {
    if (!Live(dc)) return false;
    // The corner arguments are the full width and height of the corner ellipse, so each is halved
    // to a radius, and the sign is ignored.
    double rx = std::fabs(cornerWidth) / 2.0, ry = std::fabs(cornerHeight) / 2.0;
    if (dc->pathOpen) {
        dc->path.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(), rx,
                                ry);
        return true;
    }
    PaintFitted(dc, left, top, right, bottom, [&](QPainter& p, const QRectF& box) {
        // Radii are logical but the box may be in surface pixels: 100 units drawn as 200 pixels
        // give 199 / 100, so a radius of 10 becomes 19.9. The lower bound of 1 avoids dividing by
        // zero.
        double sx = box.width() / std::max(1, std::abs(right - left));
        double sy = box.height() / std::max(1, std::abs(bottom - top));
        p.drawRoundedRect(box, rx * sx, ry * sy);
    });
    return true;
}

bool Ellipse(DcHandle dc, int left, int top, int right, int bottom) {
    if (!Live(dc)) return false;
    if (dc->pathOpen) {
        dc->path.addEllipse(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
        return true;
    }
    PaintFitted(dc, left, top, right, bottom,
                [](QPainter& p, const QRectF& box) { p.drawEllipse(box); });
    return true;
}

bool Arc(DcHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
    if (!Live(dc)) return false;
    ArcSpec arc = MakeArc(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    if (dc->pathOpen) {
        // Moving first starts a separate subpath; arcTo alone would join the arc to the path's
        // last point with a line.
        dc->path.arcMoveTo(arc.box, arc.start);
        dc->path.arcTo(arc.box, arc.start, arc.span);
        return true;
    }
    PaintFitted(dc, left, top, right, bottom, [&](QPainter& p, const QRectF& box) {
        p.setBrush(Qt::NoBrush);
        // QPainter counts angles in sixteenths of a degree, so 90 becomes 1440.
        p.drawArc(box, int(std::lround(arc.start * 16)), int(std::lround(arc.span * 16)));
    });
    return true;
}

bool Pie(DcHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
    if (!Live(dc)) return false;
    ArcSpec arc = MakeArc(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    if (dc->pathOpen) {
        // Starting at the centre makes arcTo add the first radius, and closing the subpath adds
        // the second.
        dc->path.moveTo(arc.box.center());
        dc->path.arcTo(arc.box, arc.start, arc.span);
        dc->path.closeSubpath();
        return true;
    }
    PaintFitted(dc, left, top, right, bottom, [&](QPainter& p, const QRectF& box) {
        p.drawPie(box, int(std::lround(arc.start * 16)), int(std::lround(arc.span * 16)));
    });
    return true;
}

bool ArcTo(DcHandle dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd) {
    if (!Live(dc)) return false;
    ArcSpec arc = MakeArc(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    QPointF end = PointAt(arc.box, arc.start + arc.span);
    if (dc->pathOpen) {
        // An empty QPainterPath would start its joining line at (0, 0), so the current position is
        // put in first.
        if (dc->path.elementCount() == 0)
            dc->path.moveTo(dc->state.position.x, dc->state.position.y);
        dc->path.arcTo(arc.box, arc.start, arc.span);
    } else {
        QPointF start = PointAt(arc.box, arc.start);
        MoveTo(dc, dc->state.position.x, dc->state.position.y, nullptr);
        LineTo(dc, int(std::lround(start.x())), int(std::lround(start.y())));
        Arc(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
    }
    // Both branches leave the position at the arc's end, rounded to whole units, so that a
    // following line continues from there.
    dc->state.position = {int(std::lround(end.x())), int(std::lround(end.y()))};
    return true;
}

bool Polygon(DcHandle dc, const Point* points, int count) {
    if (!Live(dc) || !points || count < 2) return false;
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPointF(points[i].x, points[i].y);
    if (dc->pathOpen) {
        dc->path.addPolygon(polygon);
        dc->path.closeSubpath();
        return true;
    }
    // With WINDING, areas the outline goes round twice in the same direction stay filled; any
    // other mode leaves them open.
    Qt::FillRule rule = dc->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    QTransform t = LogicalToSurface(dc);
    // The mapped points only give the bounds to paint; the polygon itself is drawn from its
    // logical points.
    QPolygonF device = t.map(polygon);
    PaintShape(dc, Margin(dc, device.boundingRect().toAlignedRect()), PaintSpace::Logical,
               [&](QPainter& p) {
                   ConfigurePen(dc, p, PaintSpace::Logical);
                   ConfigureBrush(dc, p, PaintSpace::Logical);
                   p.drawPolygon(polygon, rule);
               });
    return true;
}
