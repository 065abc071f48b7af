// Lines, polylines and Bézier pieces with the selected pen and raster operation.
#include "draw_internal.h"

#include <QPainter>

namespace {

DrawContext* Live(DcHandle dc) {
    return IsLiveDc(dc) ? dc : nullptr;
}

// Grows a path's box to hold its stroke: the box is rounded outward, then each side moves out by
// the pen width plus 2, so a pen of width 3 adds 5. Without a pen the width counts as 1.
QRect PenMargin(const DrawContext* dc, QRectF bounds) {
    int margin = (dc->state.pen ? dc->state.pen->width : 1) + 2;
    return bounds.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

void StrokeLogicalPath(DrawContext* dc, const QPainterPath& path) {
    // The box is in surface pixels, as PaintShape requires, although the painter itself works in
    // logical units.
    QRect bounds = PenMargin(dc, LogicalToSurface(dc).map(path).boundingRect());
    PaintShape(dc, bounds, PaintSpace::Logical, [&](QPainter& p) {
        ConfigurePen(dc, p, PaintSpace::Logical);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    });
}

QPainterPath SegmentPath(Point a, Point b) {
    QPainterPath path(QPointF(a.x, a.y));
    path.lineTo(b.x, b.y);
    return path;
}

// One segment from a to b (logical), its end point excluded for one-pixel pens.
void DrawSegment(DrawContext* dc, Point a, Point b, int* dotPhase) {
    // Thin pens are drawn straight into the image, with every style but PS_SOLID dotted; other
    // pens go through a painter and ignore dotPhase.
    const PenObject* pen = dc->state.pen;
    if (!pen || pen->style == PS_NULL) return;
    if (IsThinPen(dc)) {
        DrawSurfaceLine(dc, MapPoint(dc, a.x, a.y), MapPoint(dc, b.x, b.y),
                        TargetPixel(dc, pen->colour), dc->state.rop2, pen->style != PS_SOLID,
                        dotPhase);
        return;
    }
    StrokeLogicalPath(dc, SegmentPath(a, b));
}

// A wide pen's segments under the copy operation through one painter, each stroked as
// DrawSegment strokes it: the same pixels without a painter per segment. Only where the
// segments' joint box is not much larger than their own boxes (a long outline keeps its
// painter per side, so its inside is not synchronised), and never under another raster
// operation, which meets each segment with the target on its own.
bool StrokeSegmentsTogether(DrawContext* dc, const Point* points, int count) {
    const PenObject* pen = dc->state.pen;
    // Fewer than three points make at most one segment, which gains nothing from sharing a
    // painter.
    if (count < 3 || !pen || pen->style == PS_NULL || dc->state.rop2 != R2_COPYPEN) return false;
    if (IsThinPen(dc)) return false;
    QTransform toSurface = LogicalToSurface(dc);
    QRect joint;
    int64_t ownArea = 0;
    for (int i = 1; i < count; ++i) {
        QRect r =
            PenMargin(dc, toSurface.map(SegmentPath(points[i - 1], points[i])).boundingRect());
        joint |= r;
        ownArea += int64_t(r.width()) * r.height();
    }
    // With a pen of width 2 and no scaling, each side of a 10-unit square has a box of 18 by 8,
    // together 576, and the joint box of 324 passes. For a 100-unit square the sides add up to
    // 3456 but the joint box is 11664, more than twice that, so the caller strokes side by side.
    if (int64_t(joint.width()) * joint.height() > 2 * ownArea) return false;
    PaintShape(dc, joint, PaintSpace::Logical, [&](QPainter& p) {
        ConfigurePen(dc, p, PaintSpace::Logical);
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i < count; ++i)
            p.drawPath(SegmentPath(points[i - 1], points[i]));
    });
    return true;
}

void StartPathAtPosition(DrawContext* dc) {
    // Only an empty path is seeded. Without this, Qt would begin the first line or curve at (0, 0)
    // instead of the current position.
    if (dc->path.elementCount() == 0) dc->path.moveTo(dc->state.position.x, dc->state.position.y);
}

// Each piece takes three points, two controls and an end, and the end is where the next piece
// starts. Piece 1 therefore reads points 3 to 5.
QPainterPath BezierPath(Point start, const Point* points, int pieces) {
    QPainterPath path(QPointF(start.x, start.y));
    for (int i = 0; i < pieces; ++i) {
        const Point* p = points + 3 * i;
        path.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
    }
    return path;
}

} // namespace

bool MoveTo(DcHandle dc, int x, int y, Point* previous) {
    if (!Live(dc)) return false;
    if (previous) *previous = dc->state.position;
    dc->state.position = {x, y};
    // While a path is being recorded, a move also begins a new figure in it.
    if (dc->pathOpen) dc->path.moveTo(x, y);
    return true;
}

bool GetCurrentPosition(DcHandle dc, Point* position) {
    if (!Live(dc) || !position) return false;
    *position = dc->state.position;
    return true;
}

bool LineTo(DcHandle dc, int x, int y) {
    if (!Live(dc)) return false;
    if (dc->pathOpen) {
        StartPathAtPosition(dc);
        dc->path.lineTo(x, y);
    } else {
        // The phase starts at 0 on each call, so dots do not carry over from one LineTo to the
        // next; PolylineTo and Polyline share one phase along all their segments.
        int phase = 0;
        DrawSegment(dc, dc->state.position, {x, y}, &phase);
    }
    // The position moves to the end point although a thin pen leaves that pixel undrawn; a line
    // continued from here draws it as its first pixel.
    dc->state.position = {x, y};
    return true;
}

bool PolylineTo(DcHandle dc, const Point* points, int count) {
    if (!Live(dc) || !points || count < 0) return false;
    if (dc->pathOpen) {
        StartPathAtPosition(dc);
        for (int i = 0; i < count; ++i)
            dc->path.lineTo(points[i].x, points[i].y);
    } else {
        int phase = 0;
        Point from = dc->state.position;
        for (int i = 0; i < count; ++i) {
            DrawSegment(dc, from, points[i], &phase);
            from = points[i];
        }
    }
    // A count of 0 succeeds and leaves the position alone.
    if (count > 0) dc->state.position = points[count - 1];
    return true;
}

// Unlike PolylineTo, this neither reads nor changes the current position, and it needs two points
// because the first one is only a start.
bool Polyline(DcHandle dc, const Point* points, int count) {
    if (!Live(dc) || !points || count < 2) return false;
    if (dc->pathOpen) {
        dc->path.moveTo(points[0].x, points[0].y);
        for (int i = 1; i < count; ++i)
            dc->path.lineTo(points[i].x, points[i].y);
        return true;
    }
    if (StrokeSegmentsTogether(dc, points, count)) return true;
    int phase = 0;
    for (int i = 1; i < count; ++i)
        DrawSegment(dc, points[i - 1], points[i], &phase);
    return true;
}

bool PolyBezier(DcHandle dc, const Point* points, int count) {
    // One start point plus three per piece: 4, 7 or 10 points pass, and 7 make two pieces.
    if (!Live(dc) || !points || count < 4 || (count - 1) % 3 != 0) return false;
    QPainterPath path = BezierPath(points[0], points + 1, (count - 1) / 3);
    if (dc->pathOpen)
        dc->path.addPath(path);
    else if (dc->state.pen && dc->state.pen->style != PS_NULL)
        StrokeLogicalPath(dc, path);
    return true;
}

bool PolyBezierTo(DcHandle dc, const Point* points, int count) {
    // The current position is the start, so the count is a plain multiple of three.
    if (!Live(dc) || !points || count < 3 || count % 3 != 0) return false;
    QPainterPath path = BezierPath(dc->state.position, points, count / 3);
    if (dc->pathOpen) {
        StartPathAtPosition(dc);
        // The curve continues the recorded figure, where PolyBezier's addPath would append it as a
        // figure of its own.
        dc->path.connectPath(path);
    } else if (dc->state.pen && dc->state.pen->style != PS_NULL) {
        StrokeLogicalPath(dc, path);
    }
    // The position moves even when a null pen or an open path means that nothing was drawn.
    dc->state.position = points[count - 1];
    return true;
}
