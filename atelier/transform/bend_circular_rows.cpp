#include "transform/bend_circular_rows.h"

#include "transform/bend_geometry.h"
#include "transform/bend_ring_walk.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One row's source points, kept between rows and moves.
int32_t* g_Sources = nullptr;
size_t g_SourceCapacity = 0;

// Room for the columns and then the rows of `count` points; null when memory ran out.
int32_t* RowSources(int32_t count) {
    size_t bytes = size_t(count) * 2 * sizeof(int32_t);
    if (bytes > g_SourceCapacity) {
        FreeBlock(g_Sources);
        g_Sources = static_cast<int32_t*>(AllocOrWarn(bytes, 0));
        g_SourceCapacity = g_Sources ? bytes : 0;
    }
    return g_Sources;
}

// What the pixel rule reads, held in locals: the stores through `out` could alias any global.
struct PixelRule {
    Rect frame;
    size_t width;
    int32_t lastRow;
    const uint8_t* plane;
    const uint8_t* bits;
    int keyed, whole;
    uint8_t key[3];
};

PixelRule PixelRuleOf(const BendSourceRule& rule, int whole) {
    return {g_FrameRect,
            size_t(g_ImageWidth),
            g_ImageHeight - 1,
            g_FramePlane,
            rule.bits,
            rule.transparencyOn,
            whole,
            {rule.key[0], rule.key[1], rule.key[2]}};
}

// The source pixel of (x, y) when it lies in the frame's shape and is not the transparent
// colour, else null. kNoSource lies left of every frame.
inline const uint8_t* ShownSource(const PixelRule& p, int32_t x, int32_t y) {
    const Rect& f = p.frame;
    if (x < f.left || x >= f.right || y < f.top || y >= f.bottom) return nullptr;
    size_t at = size_t(p.lastRow - y) * p.width + size_t(x);
    const uint8_t* s = p.bits + at * kBytesPerPixel;
    if (!p.whole && !(p.plane[at] & kFrameInside)) return nullptr;
    if (p.keyed && s[0] == p.key[0] && s[1] == p.key[1] && s[2] == p.key[2]) return nullptr;
    return s;
}

// Points of row y at columns[i], or left + i when columns is null.
void MapPoints(const int32_t* columns, int32_t left, int32_t count, int32_t y, int32_t* sx,
               int32_t* sy) {
    if (WalkCircularBendRow(columns, left, count, y, sx, sy)) return;
    const CircularBendFit c = CurrentCircularBendFit();
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = columns ? columns[i] : left + i;
        if (!MapCircularFitPoint(c, x, y, sx + i, sy + i)) sx[i] = kNoSource;
    }
}

} // namespace

void MapCircularBendRow(int32_t left, int32_t y, int32_t count, int32_t* sx, int32_t* sy) {
    MapPoints(nullptr, left, count, y, sx, sy);
}

Rect CircularBendSources(Rect within) {
    const Rect& f = g_FrameRect;
    Rect sources = {f.left, f.top, f.right - 1, f.bottom - 1};
    if (within.left > within.right || within.top > within.bottom) return sources;
    const CircularBendFit c = CurrentCircularBendFit();
    double nearX = std::clamp(c.cx, double(within.left), double(within.right));
    double nearY = std::clamp(c.cy, double(within.top), double(within.bottom));
    double farX = std::max(std::fabs(within.left - c.cx), std::fabs(within.right - c.cx));
    double farY = std::max(std::fabs(within.top - c.cy), std::fabs(within.bottom - c.cy));
    double nearest = BendDistance(nearX, nearY, c.cx, c.cy);
    double farthest = std::sqrt(farX * farX + farY * farY);
    // A point at distance d reads row floor(bottom - (d - r) + 0.5); a row more on each side
    // covers the rounding of the walk's root.
    double top = std::floor(c.bottom - (farthest - c.r) + 0.5) - 1;
    double bottom = std::floor(c.bottom - (nearest - c.r) + 0.5) + 1;
    sources.top = int32_t(std::max(double(f.top), top));
    sources.bottom = int32_t(std::min(double(f.bottom - 1), bottom));
    return sources;
}

void CircularBendRow(const BendSourceRule& rule, int frameWhole, int32_t left, int32_t y,
                     int32_t count, uint8_t* out) {
    int32_t* sx = RowSources(count);
    if (!sx) return;
    int32_t* sy = sx + count;
    MapCircularBendRow(left, y, count, sx, sy);
    const PixelRule p = PixelRuleOf(rule, frameWhole);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    int inPlace = out == own;
    for (int32_t i = 0; i < count; ++i, out += 3, own += 3) {
        if (const uint8_t* s = ShownSource(p, sx[i], sy[i])) {
            std::memcpy(out, s, 3);
        } else if (!inPlace) {
            std::memcpy(out, own, 3);
        }
    }
}

void CircularBendColumns(const BendSourceRule& rule, int frameWhole, const int32_t* columns,
                         int32_t width, int32_t y, uint8_t* out) {
    int32_t* sx = RowSources(width);
    if (!sx) return;
    int32_t* sy = sx + width;
    MapPoints(columns, 0, width, y, sx, sy);
    const PixelRule p = PixelRuleOf(rule, frameWhole);
    const uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
    for (int32_t i = 0; i < width; ++i, out += 3) {
        const uint8_t* s = ShownSource(p, sx[i], sy[i]);
        std::memcpy(out, s ? s : row + size_t(columns[i]) * kBytesPerPixel, 3);
    }
}

void FreeCircularBendRows() {
    FreeBlock(g_Sources);
    g_Sources = nullptr;
    g_SourceCapacity = 0;
}
