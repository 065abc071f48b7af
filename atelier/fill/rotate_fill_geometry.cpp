#include "fill/rotate_fill_geometry.h"

#include "drawarea/image_buffers.h"
#include "fill/pattern_map.h"
#include "fill/pattern_paint.h"
#include "frame/frame_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

RotateFillParams g_RotateFillParams;

namespace {

// The command's own value of pi gives these factors: 180 / pi and pi / 6.
constexpr double kDegreesPerRadian = 57.29577951471995;
constexpr double kStepRadians = 0.5235987755833333;

// Nearest multiple of 30 degrees, a half step away from zero.
double SnapToStep(double degrees) {
    double steps = std::floor(std::fabs(degrees) * 0.03333333333333333 + 0.5);
    return degrees < 0 ? -(steps * kStepRadians) : steps * kStepRadians;
}

int InsideFrame(Point s) {
    const Rect& f = g_FrameRect;
    return s.x >= f.left && s.x < f.right && s.y >= f.top && s.y < f.bottom;
}

Point TurnForward(Point c, int32_t px, int32_t py) {
    const RotateFillParams& p = g_RotateFillParams;
    double dx = double(px - c.x), dy = double(py - c.y);
    return {int32_t(std::floor(p.cosAngle * dx - p.sinAngle * dy + c.x + 0.5)),
            int32_t(std::floor(p.cosAngle * dy + p.sinAngle * dx + c.y + 0.5))};
}

// The turn's fixed point: 40 fraction bits. Within kStepReach of the centre it is off by at
// most 2^-20 and the doubles of RotateFillInverse by 2^-30, so a value more than kGuard from a
// whole number floors alike in both; nearer ones take RotateFillInverse itself.
constexpr int kFraction = 40;
constexpr int64_t kOne = int64_t(1) << kFraction;
constexpr int64_t kStepReach = int64_t(1) << 20;
constexpr int64_t kGuard = kOne >> 16;

bool NearWhole(int64_t a) {
    return ((a + kGuard) & (kOne - 1)) < 2 * kGuard;
}

// Fixed point a + whole, its whole part wrapped into [0, period).
int64_t Wrapped(int64_t a, int32_t whole, int32_t period) {
    return int64_t(FloorMod(int32_t(a >> kFraction) + whole, period)) * kOne + (a & (kOne - 1));
}

// |f| <= 1 in fixed point, within half a unit.
int64_t FixedPoint(double f) {
    return FloorToInt(f * double(kOne) + 0.5);
}

// a + step kept in [0, period) for |step| <= period; the wrap, once in a tile's width of
// steps, is a branch rather than a chain of selects that every step would wait for.
int64_t StepWrapped(int64_t a, int64_t step, int64_t period) {
    a += step;
    if (uint64_t(a) >= uint64_t(period)) [[unlikely]]
        a += a < 0 ? period : -period;
    return a;
}

// The turn stepped along columns first .. last of storage row r: visit(k, index) gets the
// pattern pixel index of column first + k (RotatedPatternPixelIndex) in turn.
template <typename Visit>
void StepRotatedPatternRow(int32_t first, int32_t last, int32_t r, const Rect& p, const Rect& t,
                           Visit visit) {
    const RotateFillParams& q = g_RotateFillParams;
    const Point c = q.placeCentre, origin = q.defineCentre;
    const int32_t h = g_ImageHeight, y = h - 1 - r;
    const int64_t dx = int64_t(first) - c.x, dy = int64_t(y) - c.y;
    size_t k = 0;
    if (g_PatternShiftMode == 1 || g_PatternShiftMode == 2 ||
        std::max({std::abs(dx), std::abs(int64_t(last) - c.x), std::abs(dy)}) > kStepReach) {
        for (int32_t x = first; x <= last; ++x)
            visit(k++, RotatedPatternPixelIndex(x, r, p, t));
        return;
    }
    const int64_t cosStep = FixedPoint(q.cosAngle), sinStep = FixedPoint(q.sinAngle);
    // The source column is origin.x + floor(a), its storage row h - 1 - origin.y - floor(b);
    // away from whole numbers -floor(b) is 1 + floor(-b). The tile point (u, v) is then a and
    // -b moved to the tile's origin and wrapped by its size, their whole parts the point.
    const int32_t tileWidth = t.right - t.left + 1, tileHeight = t.bottom - t.top + 1;
    const int64_t uPeriod = tileWidth * kOne, vPeriod = tileHeight * kOne;
    const int64_t a = cosStep * dx + sinStep * dy + kOne / 2;
    const int64_t b = -(cosStep * dy - sinStep * dx + kOne / 2);
    int64_t u = Wrapped(a, origin.x - t.left, tileWidth);
    int64_t v = Wrapped(b, h - origin.y - t.top, tileHeight);
    const int64_t width = g_ImageWidth, corner = int64_t(p.top) * width + p.left;
    for (const size_t count = size_t(last - first) + 1; k < count; ++k) {
        int64_t index = corner + (v >> kFraction) * width + (u >> kFraction);
        if (NearWhole(u) | NearWhole(v)) [[unlikely]]
            index = RotatedPatternPixelIndex(first + int32_t(k), r, p, t);
        visit(k, index);
        u = StepWrapped(u, cosStep, uPeriod);
        v = StepWrapped(v, sinStep, vPeriod);
    }
}

// The row painted with the source's pixels read from locals, which the pixel stores cannot
// touch, the transparency test compiled in or out.
template <bool Transparency>
void PaintRotatedRow(int32_t first, int32_t last, int32_t r, const Rect& p, const Rect& t,
                     const PatternSource& source, uint8_t* dst, const uint8_t* under) {
    const uint8_t* const pixels = source.pixels;
    const uint8_t* const shape = source.shape;
    const uint32_t transparent = source.transparent;
    StepRotatedPatternRow(first, last, r, p, t, [=](size_t k, int64_t index) {
        const uint8_t* v = pixels + size_t(index) * kBytesPerPixel;
        bool shown = shape[index] & kFrameInside;
        if (Transparency) shown = shown && PixelValueAt(v) != transparent;
        std::memcpy(dst + k * kBytesPerPixel, shown ? v : under + k * kBytesPerPixel,
                    kBytesPerPixel);
    });
}

} // namespace

void SetRotateFillAngle(int32_t x, int32_t y, int stepMode) {
    RotateFillParams& p = g_RotateFillParams;
    int32_t dx = x - p.defineCentre.x, dy = y - p.defineCentre.y;
    int32_t squares = dx * dx + dy * dy;
    if (squares == 0) return;
    double r = std::sqrt(double(squares));
    p.sinAngle = dx / r;
    p.cosAngle = -dy / r;
    if (!stepMode) return;
    double a = SnapToStep(std::atan2(p.sinAngle, p.cosAngle) * kDegreesPerRadian);
    p.sinAngle = std::sin(a);
    p.cosAngle = std::cos(a);
}

int RotateFillSourcePoint(int32_t x, int32_t y) {
    RotateFillParams& p = g_RotateFillParams;
    p.lastSource = RotateFillInverse(p.defineCentre, p.sourceCentre, x, y);
    return InsideFrame(p.lastSource);
}

int RotateFillSourcePointPlaced(int32_t x, int32_t y) {
    RotateFillParams& p = g_RotateFillParams;
    p.lastSource = RotateFillInverse(p.placeCentre, p.sourceCentre, x, y);
    return InsideFrame(p.lastSource);
}

Rect RotatedFillBounds(const Rect& r) {
    RotateFillParams& p = g_RotateFillParams;
    const Point corners[4] = {
        {r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}};
    Rect b = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < 4; ++i) {
        Point q = p.rotatedCorners[i] = TurnForward(p.defineCentre, corners[i].x, corners[i].y);
        b = {std::min(b.left, q.x), std::min(b.top, q.y), std::max(b.right, q.x),
             std::max(b.bottom, q.y)};
    }
    b = {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, g_ImageWidth - 1),
         std::min(b.bottom, g_ImageHeight - 1)};
    if (b.left > b.right || b.top > b.bottom) b = {0, 0, 0, 0};
    return p.rotatedBounds = b;
}

Rect PlaceRotatedFillRect(int32_t x, int32_t y) {
    RotateFillParams& p = g_RotateFillParams;
    const Rect& fixed = p.fixedRotatedBounds;
    int32_t w = fixed.right - fixed.left + 1, h = fixed.bottom - fixed.top + 1;
    int32_t left = x - w / 2, top = y - h / 2;
    // Drag points 1 to 4 take the corners that were (left, bottom), (right, bottom), (right,
    // top) and (left, top).
    static const int kCornerOfDragPoint[5] = {0, 0, 3, 2, 1};
    if (p.dragPoint >= 1 && p.dragPoint <= 4) {
        Point c = p.rotatedCorners[kCornerOfDragPoint[p.dragPoint]];
        left = p.rotatedBounds.left - c.x + x;
        top = p.rotatedBounds.top - c.y + y;
    }
    left = std::min(std::max(left, 0), g_ImageWidth - w);
    top = std::min(std::max(top, 0), g_ImageHeight - h);
    Rect placed = {left, top, left + w - 1, top + h - 1};
    p.placeCentre = {(placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2};
    return placed;
}

Point RotatedPatternSourcePoint(int32_t x, int32_t r, const Rect& p, const Rect& t) {
    const RotateFillParams& q = g_RotateFillParams;
    Point s = RotateFillInverse(q.placeCentre, q.defineCentre, x, g_ImageHeight - 1 - r);
    return PatternFillSourcePoint(s.x, g_ImageHeight - 1 - s.y, p, t);
}

int64_t RotatedPatternPixelIndex(int32_t x, int32_t r, const Rect& p, const Rect& t) {
    Point s = RotatedPatternSourcePoint(x, r, p, t);
    return int64_t(s.y) * g_ImageWidth + s.x;
}

Rect RotateFillPatternRect() {
    const Rect& f = g_FrameRect;
    return {f.left, g_ImageHeight - f.bottom, f.right - 1, g_ImageHeight - 1 - f.top};
}

Rect RotateFillTileRect() {
    return ToStorageRows(g_RotateFillParams.defineRect, g_ImageHeight);
}

void RotatedPatternRowIndices(int32_t first, int32_t last, int32_t r, const Rect& p, const Rect& t,
                              int64_t* out) {
    StepRotatedPatternRow(first, last, r, p, t, [=](size_t k, int64_t index) { out[k] = index; });
}

void PaintRotatedPatternRow(int32_t first, int32_t last, int32_t r, const Rect& p, const Rect& t,
                            const PatternSource& source, uint8_t* dst, const uint8_t* under) {
    if (source.transparency) return PaintRotatedRow<true>(first, last, r, p, t, source, dst, under);
    PaintRotatedRow<false>(first, last, r, p, t, source, dst, under);
}
