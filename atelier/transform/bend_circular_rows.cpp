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

// Points of row y at columns[i], or left + i when columns is null; `reach` is the row's.
void MapPoints(const CircularBendFit& c, const CircularBendReach& reach, const int32_t* columns,
               int32_t left, int32_t count, int32_t y, int32_t* sx, int32_t* sy) {
    if (WalkCircularBendRow(columns, left, count, y, reach, sx, sy)) return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t x = columns ? columns[i] : left + i;
        if (!IsWithinReach(reach, std::fabs(x - c.cx)) ||
            !MapCircularFitPoint(c, x, y, sx + i, sy + i))
            sx[i] = kNoSource;
    }
}

// The points of a run of `count` from column left within reach: at most two spans of indices,
// begin inclusive and end exclusive, either side of the ring's hole.
struct ReachedSpans {
    int32_t begin[2], end[2];
    int32_t count;
};

ReachedSpans SpansWithinReach(const CircularBendReach& reach, double cx, int32_t left,
                              int32_t count) {
    ReachedSpans s = {};
    double first = std::max(double(left), std::ceil(cx - reach.farthest));
    double last = std::min(double(left) + count - 1, std::floor(cx + reach.farthest));
    if (first > last) return s;
    double bounds[2][2] = {{first, last}, {}};
    if (reach.nearest > 0) {
        bounds[0][1] = std::min(last, std::floor(cx - reach.nearest));
        bounds[1][0] = std::max(first, std::ceil(cx + reach.nearest));
        bounds[1][1] = last;
    }
    for (int k = 0; k < (reach.nearest > 0 ? 2 : 1); ++k) {
        if (bounds[k][0] > bounds[k][1]) continue;
        s.begin[s.count] = int32_t(bounds[k][0]) - left;
        s.end[s.count++] = int32_t(bounds[k][1]) - left + 1;
    }
    return s;
}

// `count` points of a row from their sources; without one a pixel keeps its own colour.
void ShowSources(const PixelRule& p, const int32_t* sx, const int32_t* sy, int32_t count,
                 int inPlace, const uint8_t* own, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i, out += 3, own += 3) {
        if (const uint8_t* s = ShownSource(p, sx[i], sy[i])) {
            std::memcpy(out, s, 3);
        } else if (!inPlace) {
            std::memcpy(out, own, 3);
        }
    }
}

void KeepOwn(int32_t begin, int32_t end, int inPlace, const uint8_t* own, uint8_t* out) {
    if (!inPlace && end > begin)
        std::memcpy(out + size_t(begin) * 3, own + size_t(begin) * 3, size_t(end - begin) * 3);
}

} // namespace

void MapCircularBendRow(int32_t left, int32_t y, int32_t count, int32_t* sx, int32_t* sy) {
    const CircularBendFit c = CurrentCircularBendFit();
    MapPoints(c, CircularBendRowReach(c, y), nullptr, left, count, y, sx, sy);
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
    const CircularBendFit c = CurrentCircularBendFit();
    const CircularBendReach reach = CircularBendRowReach(c, y);
    const ReachedSpans spans = SpansWithinReach(reach, c.cx, left, count);
    const uint8_t* own = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    int inPlace = out == own;
    int32_t kept = 0;
    if (spans.count) {
        // One mapping from the first span's start to the last one's end, across the hole.
        int32_t first = spans.begin[0], mapped = spans.end[spans.count - 1] - first;
        int32_t* sx = RowSources(mapped);
        if (!sx) return;
        int32_t* sy = sx + mapped;
        MapPoints(c, reach, nullptr, left + first, mapped, y, sx, sy);
        const PixelRule p = PixelRuleOf(rule, frameWhole);
        for (int32_t k = 0; k < spans.count; ++k) {
            KeepOwn(kept, spans.begin[k], inPlace, own, out);
            int32_t begin = spans.begin[k], at = begin - first;
            ShowSources(p, sx + at, sy + at, spans.end[k] - begin, inPlace, own + begin * 3,
                        out + begin * 3);
            kept = spans.end[k];
        }
    }
    KeepOwn(kept, count, inPlace, own, out);
}

void CircularBendColumns(const BendSourceRule& rule, int frameWhole, const int32_t* columns,
                         int32_t width, int32_t y, uint8_t* out) {
    int32_t* sx = RowSources(width);
    if (!sx) return;
    int32_t* sy = sx + width;
    const CircularBendFit c = CurrentCircularBendFit();
    MapPoints(c, CircularBendRowReach(c, y), columns, 0, width, y, sx, sy);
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
