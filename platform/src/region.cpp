// Regions and the clip of contexts.
#include "draw_internal.h"

#include "platform/region.h"

#include <QPainter>

namespace {

DrawContext* Live(DcHandle dc) {
    return IsLiveDc(dc) ? dc : nullptr;
}

// Null for a handle that is not a live region, so callers test the result; the cast is valid
// because only the Region kind is asked for.
RegionObject* LiveRegion(RegionHandle handle) {
    return static_cast<RegionObject*>(LiveObject(handle, GdiKind::Region));
}

RegionObject* NewRegion(const QRegion& region) {
    auto* object = new RegionObject;
    object->region = region;
    RegisterObject(object);
    return object;
}

// Takes corners in either order, with right and bottom exclusive. RectOf(10, 20, 4, 8) becomes x
// 4, y 8, width 6, height 12; equal edges give an empty rectangle.
QRect RectOf(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

int KindOf(const QRegion& region) {
    if (region.isEmpty()) return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The clip as a region of device pixels; without a clip, the whole surface.
QRegion CurrentClip(const DrawContext* dc) {
    // Clips are kept in device coordinates, which are surface coordinates minus dc->offset. With
    // offset (5, 3) a 100 by 50 surface starts at (-5, -3).
    if (dc->state.hasClip) return dc->state.clip;
    return QRegion(dc->surface->image.rect().translated(-dc->offset));
}

// An empty region still sets hasClip: a clip that lets nothing through differs from no clip at
// all.
int SetClip(DrawContext* dc, const QRegion& clip) {
    dc->state.hasClip = true;
    dc->state.clip = clip;
    return KindOf(clip);
}

QRegion Combine(const QRegion& a, const QRegion& b, int op) {
    switch (op) {
    case RGN_AND:
        return a & b;
    case RGN_OR:
        return a | b;
    case RGN_XOR:
        return a ^ b;
    case RGN_DIFF:
        return a - b;
    // RGN_COPY ends here and yields the first operand.
    default:
        return a;
    }
}

// Device rectangle of a logical one (axis-aligned mappings; otherwise its bounds).
QRect DeviceRect(const DrawContext* dc, int left, int top, int right, int bottom) {
    return MapRect(dc, left, top, right, bottom).translated(-dc->offset);
}

} // namespace

// The pixels a fill of the path covers: rendered, then read back as rows of runs, so that
// regions hold exactly the pixels that filling draws.
QRegion RegionOfPath(const QPainterPath& path) {
    // One extra pixel on each side keeps rounding from cutting off pixels at the edge of the path.
    QRect bounds = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    // The mask may have at most 2^26 pixels, for example 8192 by 8192; a larger path gives an
    // empty region. The product is taken in 64 bits so that it cannot overflow int.
    if (bounds.isEmpty() || int64_t(bounds.width()) * bounds.height() > (int64_t(1) << 26))
        return QRegion();
    QImage mask(bounds.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        // The painter has its own block so that it has finished with the mask before the rows are
        // read.
        QPainter painter(&mask);
        painter.translate(-bounds.topLeft());
        // A pen would add the outline's pixels to those of the fill.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(path);
    }
    QRegion region;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < mask.width() && row[x])
                ++x;
            // Each run becomes a rectangle one pixel high, moved back by the offset that the
            // painter took away. With bounds.x() 10, the row 0, 255, 255, 0 gives x 11 and width
            // 2.
            region |= QRect(bounds.x() + start, bounds.y() + y, x - start, 1);
        }
    }
    return region;
}

RegionHandle CreateRectRegion(int left, int top, int right, int bottom) {
    return NewRegion(QRegion(RectOf(left, top, right, bottom)));
}

RegionHandle CreateRegionFromRects(const Rect* rects, int count) {
    // A count of 0 is valid, even with null rects, and makes an empty region.
    if (count < 0 || (count > 0 && !rects)) return nullptr;
    // Added one by one: QRegion::setRects would need them banded and sorted already.
    QRegion region;
    for (int i = 0; i < count; ++i)
        region += RectOf(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    return NewRegion(region);
}

RegionHandle CreatePolygonRegion(const Point* points, int count, int fillMode) {
    if (!points || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPointF(points[i].x, points[i].y);
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    // The rule matters where the outline crosses itself: the middle of a five-pointed star drawn
    // in one stroke is inside with WINDING and a hole with ALTERNATE.
    path.setFillRule(fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return NewRegion(RegionOfPath(path));
}

// dest must already be a live region; its old contents are replaced. It may be the same as a or b,
// because the result is complete before it is stored. RGN_COPY takes a and does not need b.
int CombineRegion(RegionHandle dest, RegionHandle a, RegionHandle b, int op) {
    RegionObject* d = LiveRegion(dest);
    RegionObject* ra = LiveRegion(a);
    RegionObject* rb = LiveRegion(b);
    if (!d || !ra || op < RGN_AND || op > RGN_COPY) return REGION_ERROR;
    if (op != RGN_COPY && !rb) return REGION_ERROR;
    d->region = Combine(ra->region, rb ? rb->region : QRegion(), op);
    return KindOf(d->region);
}

bool OffsetRegion(RegionHandle region, int dx, int dy) {
    RegionObject* r = LiveRegion(region);
    if (!r) return false;
    r->region.translate(dx, dy);
    return true;
}

bool PointInRegion(RegionHandle region, int x, int y) {
    RegionObject* r = LiveRegion(region);
    return r && r->region.contains(QPoint(x, y));
}

bool EqualRegions(RegionHandle a, RegionHandle b) {
    RegionObject* ra = LiveRegion(a);
    RegionObject* rb = LiveRegion(b);
    return ra && rb && ra->region == rb->region;
}

int GetRegionBox(RegionHandle region, Rect* box) {
    RegionObject* r = LiveRegion(region);
    if (!r || !box) return REGION_ERROR;
    QRect b = r->region.boundingRect();
    *box = r->region.isEmpty() ? Rect{} : Rect{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return KindOf(r->region);
}

// Returns the full number of rectangles even when fewer fit, so a caller can ask with capacity 0
// and null rects, then call again with enough room. Invalid arguments give -1.
int GetRegionRects(RegionHandle region, Rect* rects, int capacity) {
    RegionObject* r = LiveRegion(region);
    if (!r || capacity < 0 || (capacity > 0 && !rects)) return -1;
    int i = 0;
    for (const QRect& q : r->region) {
        if (i < capacity) rects[i] = {q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        ++i;
    }
    return i;
}

int SelectClipRegion(DcHandle dc, RegionHandle region) {
    if (!Live(dc)) return REGION_ERROR;
    // A null handle removes the clip, whereas a handle that is not a live region is an error and
    // leaves the clip alone.
    if (!region) {
        dc->state.hasClip = false;
        dc->state.clip = QRegion();
        return SIMPLEREGION;
    }
    RegionObject* r = LiveRegion(region);
    if (!r) return REGION_ERROR;
    // The clip is a copy, so later changes to the region object do not reach it.
    return SetClip(dc, r->region);
}

int ExcludeClipRect(DcHandle dc, int left, int top, int right, int bottom) {
    if (!Live(dc)) return REGION_ERROR;
    // Without a clip the subtraction starts from the whole surface, and the context has a clip
    // from then on.
    return SetClip(dc, CurrentClip(dc) - DeviceRect(dc, left, top, right, bottom));
}

int IntersectClipRect(DcHandle dc, int left, int top, int right, int bottom) {
    if (!Live(dc)) return REGION_ERROR;
    return SetClip(dc, CurrentClip(dc) & DeviceRect(dc, left, top, right, bottom));
}

// Uses up the finished path: after success it is gone and pathReady is false. A bad op is refused
// first and leaves the path in place.
int SelectClipPath(DcHandle dc, int op) {
    if (!Live(dc) || !dc->pathReady || op < RGN_AND || op > RGN_COPY) return REGION_ERROR;
    QPainterPath device = LogicalToSurface(dc).map(dc->path).translated(-dc->offset);
    device.setFillRule(dc->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    QRegion area = RegionOfPath(device);
    dc->pathReady = false;
    dc->path = QPainterPath();
    // Handled apart because Combine would return its first operand, here the old clip, instead of
    // the path's area.
    if (op == RGN_COPY) return SetClip(dc, area);
    return SetClip(dc, Combine(CurrentClip(dc), area, op));
}

// The region is in device coordinates, and the path is used up as in SelectClipPath, even when the
// area turns out empty.
RegionHandle PathToRegion(DcHandle dc) {
    if (!Live(dc) || !dc->pathReady) return nullptr;
    QPainterPath device = LogicalToSurface(dc).map(dc->path).translated(-dc->offset);
    device.setFillRule(dc->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    dc->pathReady = false;
    dc->path = QPainterPath();
    return NewRegion(RegionOfPath(device));
}

int GetClipBox(DcHandle dc, Rect* box) {
    if (!Live(dc) || !box) return REGION_ERROR;
    QRegion visible = DrawableRegion(dc).translated(-dc->offset);
    QRect b = visible.boundingRect();
    // The exclusive corners are formed in device pixels before the mapping; adding 1 afterwards
    // would add a logical unit instead.
    Point corners[2] = {{b.left(), b.top()}, {b.right() + 1, b.bottom() + 1}};
    DeviceToLogical(dc, corners, 2);
    *box =
        visible.isEmpty() ? Rect{} : Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return KindOf(visible);
}

// Returns 1 with the clip copied into the region, 0 without a clip, when the region keeps its
// contents, and -1 for a bad handle.
int GetClipRegion(DcHandle dc, RegionHandle region) {
    RegionObject* r = LiveRegion(region);
    if (!Live(dc) || !r) return -1;
    if (!dc->state.hasClip) return 0;
    r->region = dc->state.clip;
    return 1;
}

bool FillRegion(DcHandle dc, RegionHandle region, BrushHandle brush) {
    RegionObject* r = LiveRegion(region);
    auto* b = static_cast<BrushObject*>(LiveObject(brush, GdiKind::Brush));
    if (!Live(dc) || !r || !b) return false;
    // The region is read in device coordinates, so the offset is added to reach surface pixels. An
    // empty region draws nothing and still succeeds.
    for (const QRect& q : r->region)
        FillSurfaceRect(dc, q.translated(dc->offset), b, R2_COPYPEN);
    return true;
}
