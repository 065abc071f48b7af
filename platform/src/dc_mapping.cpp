// Coordinate mapping of drawing contexts: origins, extents, mapping mode, world transform.
#include "draw_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

DrawContext* Live(DcHandle dc) {
    return IsLiveDc(dc) ? dc : nullptr;
}

// Scale is viewport extent over window extent. Isotropic mode gives both axes the smaller
// magnitude but keeps their signs: 2 and -3 become 2 and -2. SetExtent refuses zeros, which keeps
// the divisors valid.
void PageScale(const DcState& s, double* sx, double* sy) {
    *sx = double(s.viewportExtent.cx) / s.windowExtent.cx;
    *sy = double(s.viewportExtent.cy) / s.windowExtent.cy;
    if (s.mapMode != MM_ISOTROPIC) return;
    double scale = std::min(std::fabs(*sx), std::fabs(*sy));
    *sx = std::copysign(scale, *sx);
    *sy = std::copysign(scale, *sy);
}

// The slot lies inside the context's state, so callers check the handle before forming its
// address.
bool SetOrigin(DcHandle dc, Point* slot, int x, int y, Point* previous) {
    if (!Live(dc)) return false;
    if (previous) *previous = *slot;
    *slot = {x, y};
    return true;
}

bool SetExtent(DcHandle dc, Size* slot, int cx, int cy, Size* previous) {
    if (!Live(dc)) return false;
    if (previous) *previous = *slot;
    int mode = dc->state.mapMode;
    // Comes before the zero test, so in MM_TEXT even a zero extent reports success, changes
    // nothing and still fills in the previous value.
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return true; // ignored, as is customary
    if (cx == 0 || cy == 0) return false;
    *slot = {cx, cy};
    return true;
}

bool GetValue(DcHandle dc, const Point& value, Point* out) {
    if (!Live(dc) || !out) return false;
    *out = value;
    return true;
}

bool GetValue(DcHandle dc, const Size& value, Size* out) {
    if (!Live(dc) || !out) return false;
    *out = value;
    return true;
}

// Identity and whole-pixel translations, the mappings nearly every draw uses, in integers:
// answers 0 when the mapping scales, turns or moves by fractions of a pixel.
bool IntegerShift(const DrawContext* dc, QPoint* shift) {
    const DcState& s = dc->state;
    const WorldTransform& w = s.world;
    if (w.m11 != 1 || w.m12 != 0 || w.m21 != 0 || w.m22 != 1) return false;
    // Written as a negated comparison so that NaN fails too; the bound also keeps the conversions
    // to int below within range.
    if (!(std::fabs(w.dx) < 1e9f && std::fabs(w.dy) < 1e9f)) return false;
    // Rejects fractions of a pixel: 2.5 becomes 2 as an int and no longer compares equal.
    if (w.dx != float(int(w.dx)) || w.dy != float(int(w.dy))) return false;
    // Equal extents mean scale 1 in the scaling modes as well. With world dx 5, viewport origin
    // 10, window origin 3 and no offset, the shift is 12.
    bool unscaled = s.mapMode == MM_TEXT || (s.viewportExtent.cx == s.windowExtent.cx &&
                                             s.viewportExtent.cy == s.windowExtent.cy);
    if (!unscaled) return false;
    *shift = QPoint(int(w.dx) + s.viewportOrigin.x - s.windowOrigin.x + dc->offset.x(),
                    int(w.dy) + s.viewportOrigin.y - s.windowOrigin.y + dc->offset.y());
    return true;
}

} // namespace

QTransform LogicalToSurface(const DrawContext* dc) {
    const DcState& s = dc->state;
    const WorldTransform& w = s.world;
    QTransform world(w.m11, w.m12, w.m21, w.m22, w.dx, w.dy);
    double sx = 1, sy = 1;
    PageScale(s, &sx, &sy);
    QTransform page(sx, 0, 0, sy, s.viewportOrigin.x - s.windowOrigin.x * sx + dc->offset.x(),
                    s.viewportOrigin.y - s.windowOrigin.y * sy + dc->offset.y());
    // Qt applies the left factor first, so points pass through the world transform and then the
    // page mapping. With scale 2, window origin 10 and viewport origin 5, x = 10 lands on 5,
    // before any offset.
    return world * page;
}

// Qt orders transform types by complexity; those up to TxScale neither turn nor shear.
bool IsAxisAligned(const QTransform& t) {
    return t.type() <= QTransform::TxScale;
}

QPoint MapPoint(const DrawContext* dc, int x, int y) {
    QPoint shift;
    if (IntegerShift(dc, &shift)) return QPoint(x, y) + shift;
    QPointF p = LogicalToSurface(dc).map(QPointF(x, y));
    // Rounds to the nearest pixel, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

bool SurfaceShift(const DrawContext* dc, QPoint* shift) {
    return IntegerShift(dc, shift);
}

QRect MapRect(const DrawContext* dc, int left, int top, int right, int bottom) {
    QPoint shift;
    if (IntegerShift(dc, &shift)) return ShiftedRect(left, top, right, bottom, shift);
    // Maps two opposite corners, which describe the whole rectangle as long as the mapping is
    // axis-aligned.
    QPoint a = MapPoint(dc, left, top);
    QPoint b = MapPoint(dc, right, bottom);
    // A negative scale turns the corners round: 0 to 10 at scale -1 maps to 0 and -10, swapped
    // into left -10 and width 10.
    if (a.x() > b.x()) std::swap(a.rx(), b.rx());
    if (a.y() > b.y()) std::swap(a.ry(), b.ry());
    // Built from a size because right and bottom are exclusive here, while a QRect made from two
    // corner points would include the second.
    return QRect(a, QSize(b.x() - a.x(), b.y() - a.y()));
}

int SetMapMode(DcHandle dc, int mode) {
    if (!Live(dc)) return 0;
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
    int previous = dc->state.mapMode;
    dc->state.mapMode = mode;
    // Returning to MM_TEXT discards the extents, so a later scaling mode starts at 1:1. Origins
    // and the world transform are kept.
    if (mode == MM_TEXT) {
        dc->state.windowExtent = {1, 1};
        dc->state.viewportExtent = {1, 1};
    }
    return previous;
}

int GetMapMode(DcHandle dc) {
    return Live(dc) ? dc->state.mapMode : 0;
}

bool SetWindowOrigin(DcHandle dc, int x, int y, Point* previous) {
    // The handle is tested first because the next operand already reaches into the context for the
    // slot's address.
    return Live(dc) && SetOrigin(dc, &dc->state.windowOrigin, x, y, previous);
}

bool SetViewportOrigin(DcHandle dc, int x, int y, Point* previous) {
    return Live(dc) && SetOrigin(dc, &dc->state.viewportOrigin, x, y, previous);
}

bool GetWindowOrigin(DcHandle dc, Point* origin) {
    return Live(dc) && GetValue(dc, dc->state.windowOrigin, origin);
}

bool GetViewportOrigin(DcHandle dc, Point* origin) {
    return Live(dc) && GetValue(dc, dc->state.viewportOrigin, origin);
}

bool SetWindowExtent(DcHandle dc, int cx, int cy, Size* previous) {
    return Live(dc) && SetExtent(dc, &dc->state.windowExtent, cx, cy, previous);
}

bool SetViewportExtent(DcHandle dc, int cx, int cy, Size* previous) {
    return Live(dc) && SetExtent(dc, &dc->state.viewportExtent, cx, cy, previous);
}

bool GetWindowExtent(DcHandle dc, Size* extent) {
    return Live(dc) && GetValue(dc, dc->state.windowExtent, extent);
}

bool GetViewportExtent(DcHandle dc, Size* extent) {
    return Live(dc) && GetValue(dc, dc->state.viewportExtent, extent);
}

bool SetWorldTransform(DcHandle dc, const WorldTransform& transform) {
    if (!Live(dc)) return false;
    QTransform t(transform.m11, transform.m12, transform.m21, transform.m22, transform.dx,
                 transform.dy);
    // DeviceToLogical and the anchoring of pattern brushes invert the mapping, so a transform that
    // flattens the plane is refused and the old one stays.
    if (!t.isInvertible()) return false;
    dc->state.world = transform;
    return true;
}

bool GetWorldTransform(DcHandle dc, WorldTransform* transform) {
    if (!Live(dc) || !transform) return false;
    *transform = dc->state.world;
    return true;
}

bool LogicalToDevice(DcHandle dc, Point* points, int count) {
    if (!Live(dc) || !points || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        // MapPoint gives surface pixels; taking the offset off turns them into the context's own
        // device pixels. The points are overwritten in place.
        QPoint p = MapPoint(dc, points[i].x, points[i].y) - dc->offset;
        points[i] = {p.x(), p.y()};
    }
    return true;
}

bool DeviceToLogical(DcHandle dc, Point* points, int count) {
    if (!Live(dc) || !points || count < 0) return false;
    // Inverted once for the whole array, since the mapping doesn't change between points.
    QTransform inverse = LogicalToSurface(dc).inverted();
    for (int i = 0; i < count; ++i) {
        QPointF p =
            inverse.map(QPointF(points[i].x + dc->offset.x(), points[i].y + dc->offset.y()));
        // Rounding means several pixels can share a logical point: at scale 2, device 5 and 6 both
        // give 3, and 3 maps back to 6.
        points[i] = {int(std::lround(p.x())), int(std::lround(p.y()))};
    }
    return true;
}
