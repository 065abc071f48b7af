#include "layer/top_rectangle.h"

#include "drawarea/image_buffers.h"

#include "platform/types.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Corners beyond this reach are left to the toolkit, whose own limits then hold.
constexpr double kReach = double(1 << 24);

// v * scale + shift when all three are whole and the product is exact; 0 otherwise.
int WholePixel(float scale, float shift, int32_t v, double* out) {
    if (std::floor(scale) != scale || std::floor(shift) != shift) return 0;
    if (std::fabs(scale) > kReach || std::fabs(shift) > kReach) return 0;
    *out = double(scale) * v + double(shift);
    return std::fabs(*out) <= kReach;
}

void BlackPixels(uint8_t* row, int32_t count) {
    if (count > 0) std::memset(row, 0, size_t(count) * kBytesPerPixel);
}

} // namespace

int PlainRectanglePixels(const VectorObject* o, Rect* pixels) {
    if (o->type != kObjectRect || !o->data || o->marked || g_ShowObjectHandles) return 0;
    const auto* d = static_cast<const BoxData*>(o->data);
    const ObjectTransform& t = o->transform;
    if (!d->solid || t.m12 != 0 || t.m21 != 0) return 0;
    double x0, x1, y0, y1;
    if (!WholePixel(t.m11, t.dx, d->box.left, &x0) || !WholePixel(t.m11, t.dx, d->box.right, &x1) ||
        !WholePixel(t.m22, t.dy, d->box.top, &y0) || !WholePixel(t.m22, t.dy, d->box.bottom, &y1))
        return 0;
    // A line or a point of a rectangle is left to the toolkit's own rule.
    if (x0 == x1 || y0 == y1) return 0;
    *pixels = {int32_t(std::min(x0, x1)), int32_t(std::min(y0, y1)), int32_t(std::max(x0, x1)) + 1,
               int32_t(std::max(y0, y1)) + 1};
    return 1;
}

void FillLayerRows(uint8_t* bits, const Rect& area, const Rect& box, uint32_t colour,
                   int blackAround) {
    int32_t width = area.right - area.left, before = box.left - area.left;
    size_t boxBytes = size_t(box.right - box.left) * kBytesPerPixel;
    // The box's first row is filled once; the rest copy it while it is in the cache.
    const uint8_t* first = nullptr;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* row = bits + ImagePixelIndex(area.left, y) * kBytesPerPixel;
        if (y < box.top || y >= box.bottom) {
            if (blackAround) BlackPixels(row, width);
            continue;
        }
        if (blackAround) BlackPixels(row, before);
        uint8_t* inside = row + size_t(before) * kBytesPerPixel;
        if (first)
            std::memcpy(inside, first, boxBytes);
        else
            FillPixels24(inside, size_t(box.right - box.left), colour), first = inside;
        if (blackAround)
            BlackPixels(row + size_t(box.right - area.left) * kBytesPerPixel,
                        area.right - box.right);
    }
}
