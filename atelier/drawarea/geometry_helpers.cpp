#include "drawarea/geometry_helpers.h"

#include "drape/drape_state.h"
#include "shell/alloc.h"
#include "shell/view_toggles.h"

#include <algorithm>
#include <cmath>

uint8_t* g_TextureMapBuffer = nullptr;

namespace {

int32_t g_TextureMapWidth = 0;
int32_t g_TextureMapHeight = 0;

int Between(const PointD& x, const PointD& u, const PointD& v) {
    return std::min(u.x, v.x) <= x.x && x.x <= std::max(u.x, v.x) && std::min(u.y, v.y) <= x.y &&
           x.y <= std::max(u.y, v.y);
}

double Distance(const PointD& a, const PointD& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

SegmentD Side(const PointD& a, const PointD& b) {
    return {a.x, a.y, b.x, b.y};
}

// from moved parallel to `parallel` until it meets `line`; 0 when it never does.
int Meet(const PointD& from, const SegmentD& parallel, const SegmentD& line, PointD* out) {
    *out = from;
    return IntersectParallelWithLine(parallel, line, out);
}

// Non-negative remainder.
int32_t Wrap(int64_t v, int32_t size) {
    int64_t r = v % size;
    return int32_t(r < 0 ? r + size : r);
}

int64_t FloorDiv(int64_t v, int32_t size) {
    return v >= 0 ? v / size : -((-v + size - 1) / size);
}

const uint8_t* PatternPixel(int32_t sx, int32_t sy) {
    size_t row = size_t(g_DrapePatternHeight - sy - 1);
    return g_DrapePattern + (row * size_t(g_DrapePatternWidth) + size_t(sx)) * 3;
}

uint32_t PackPixel(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// The two interpolations of one channel: along the rows, then along the columns, averaged.
uint8_t SmoothChannel(int c, const uint8_t* s00, const uint8_t* s10, const uint8_t* s01, double ft,
                      double fu) {
    int32_t down = int32_t((1.0 - fu) * s00[c] + fu * s01[c]);
    int32_t across = int32_t((1.0 - ft) * s00[c] + ft * s10[c]);
    return uint8_t((down + across) / 2);
}

void ComputeSmoothedCell(uint8_t* cell, int32_t tx, int32_t ty, int32_t pw, int32_t ph, int32_t sw,
                         int32_t sh) {
    double t = double(tx) * pw / sw, u = double(ty) * ph / sh;
    double ft = t - std::floor(t), fu = u - std::floor(u);
    int64_t c0 = int64_t(std::floor(t)), c1 = int64_t(std::floor(t + 1));
    int64_t r0 = int64_t(std::floor(u)), r1 = int64_t(std::floor(u + 1));
    const uint8_t* s00 = PatternPixel(Wrap(c0, pw), Wrap(r0, ph));
    const uint8_t* s10 = PatternPixel(Wrap(c1, pw), Wrap(r0, ph));
    const uint8_t* s01 = PatternPixel(Wrap(c0, pw), Wrap(r1, ph));
    for (int c = 0; c < 3; ++c)
        cell[c] = SmoothChannel(c, s00, s10, s01, ft, fu);
    cell[3] = 1;
}

} // namespace

int IntersectParallelWithLine(const SegmentD& a, const SegmentD& b, PointD* p) {
    int aVertical = a.x1 == a.x2, bVertical = b.x1 == b.x2;
    if (aVertical && bVertical) return 0;
    double x, y;
    if (aVertical) {
        x = p->x;
        y = b.y1 + (b.y2 - b.y1) * (p->x - b.x1) / (b.x2 - b.x1);
    } else {
        double sA = (a.y2 - a.y1) / (a.x2 - a.x1);
        if (bVertical) {
            x = b.x1;
        } else {
            double sB = (b.y2 - b.y1) / (b.x2 - b.x1);
            if (sA == sB) return 0;
            x = (sA * p->x + (b.y1 - p->y) - b.x1 * sB) / (sA - sB);
        }
        y = p->y + sA * (x - p->x);
    }
    *p = {x, y};
    return 1;
}

int MapQuadPointToRect(const PointD q[4], const PointD quad[4], PointD* p) {
    const PointD &p0 = quad[0], &p1 = quad[1], &p2 = quad[2], &p3 = quad[3], x = *p;
    SegmentD s01 = Side(p0, p1), s12 = Side(p1, p2), s23 = Side(p2, p3), s30 = Side(p3, p0);
    SegmentD diagonal = Side(p0, p2);
    PointD a1, a2, b1, b2, c1, c2;
    double d, total, e, totalE;
    if (!Meet(x, s12, s01, &a1) || !Meet(x, s12, diagonal, &a2)) return 0;
    if (Between(a1, p0, p1) && Between(a2, p0, p2) && Between(x, a1, a2)) {
        if (!Meet(x, s01, s12, &b1) || !Meet(x, s01, diagonal, &b2)) return 0;
        if (!Meet(a2, s30, s23, &c1) || !Meet(b2, s23, s30, &c2)) return 0;
        d = Distance(x, a1);
        total = Distance(a2, a1) + Distance(c1, a2);
        e = Distance(x, b1);
        totalE = Distance(b2, b1) + Distance(c2, b2);
    } else {
        if (!Meet(x, s30, diagonal, &a1) || !Meet(x, s30, s23, &a2)) return 0;
        if (!Between(a1, p0, p2) || !Between(a2, p2, p3) || !Between(x, a1, a2)) return 0;
        if (!Meet(x, s23, diagonal, &b2) || !Meet(x, s23, s30, &b1)) return 0;
        if (!Meet(a1, s12, s01, &c1) || !Meet(b2, s01, s12, &c2)) return 0;
        d = Distance(x, a1) + Distance(a1, c1);
        total = Distance(a2, a1) + Distance(a1, c1);
        e = Distance(x, b2) + Distance(b2, c2);
        totalE = Distance(b1, b2) + Distance(b2, c2);
    }
    double left = q[1].x, right = q[2].x, bottom = q[1].y, top = q[0].y;
    *p = {(d * right + (total - d) * left) / total, (e * top + (totalE - e) * bottom) / totalE};
    return 1;
}

TilePoint WrapPointIntoRepeatTile(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom) {
    if (g_DrapeDropOn || g_DrapeShiftOn)
        return WrapPointIntoDroppedTile(x, y, left, top, right, bottom);
    int32_t w = right - left + 1, h = bottom - top + 1;
    int32_t tx = x < left ? right - (right - x) % w - left : (x - left) % w;
    int32_t ty = y < top ? bottom - (bottom - y) % h - top : (y - top) % h;
    return {tx, ty};
}

TilePoint WrapPointIntoDroppedTile(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom) {
    int32_t w = right - left + 1, h = bottom - top + 1;
    int64_t dx = int64_t(x) - left, dy = int64_t(y) - top;
    if (g_DrapeDropOn) {
        dy -= FloorDiv(dx, w) * int64_t(h * g_DrapeDropPercent / 100);
    } else {
        dx -= FloorDiv(dy, h) * int64_t(w * g_DrapeShiftPercent / 100);
    }
    return {Wrap(dx, w), Wrap(dy, h)};
}

void FetchPatternPixel(const uint8_t* picture, uint8_t* output, int32_t x, int32_t y, int32_t left,
                       int32_t top, int32_t right, int32_t bottom, int32_t pw, int32_t ph,
                       int32_t sw, int32_t sh) {
    TilePoint t = WrapPointIntoRepeatTile(x, y, left, top, right, bottom);
    int32_t sx = sw < 2 ? 0 : int32_t(int64_t(t.x) * (pw - 1) / (sw - 1));
    int32_t sy = sh < 2 ? 0 : int32_t(int64_t(t.y) * (ph - 1) / (sh - 1));
    BlendPatternPixel(picture, output, PackPixel(PatternPixel(sx, sy)));
}

void FetchSmoothedPatternPixel(const uint8_t* picture, uint8_t* output, int32_t x, int32_t y,
                               int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t pw,
                               int32_t ph, int32_t sw, int32_t sh) {
    // Without a cache of this tile's size there is nothing to smooth through.
    if (!g_DrapeSmoothen || !g_TextureMapBuffer || sw != g_TextureMapWidth ||
        sh != g_TextureMapHeight) {
        FetchPatternPixel(picture, output, x, y, left, top, right, bottom, pw, ph, sw, sh);
        return;
    }
    TilePoint t = WrapPointIntoRepeatTile(x, y, left, top, right, bottom);
    uint8_t* cell = g_TextureMapBuffer + ((size_t(sh - t.y - 1)) * size_t(sw) + size_t(t.x)) * 4;
    if (!cell[3]) ComputeSmoothedCell(cell, t.x, t.y, pw, ph, sw, sh);
    BlendPatternPixel(picture, output, PackPixel(cell));
}

void BlendPatternPixel(const uint8_t* picture, uint8_t* output, uint32_t pattern) {
    if (g_TransparencyOn && (pattern & 0xFFFFFF) == 0) {
        std::copy(picture, picture + 3, output);
        return;
    }
    static const uint8_t kNoPart[4] = {0, 0, 0, 0};
    int32_t p = g_DrapeCurrentPart;
    const uint8_t* part = p >= 0 && p < DRAPE_MAX_PARTS ? g_DrapePartBaseColour[p] : kNoPart;
    int32_t t = g_DrapeTransparency;
    for (int c = 0; c < 3; ++c) {
        int32_t q = int32_t((pattern >> (8 * c)) & 0xFF);
        int32_t a = std::clamp(int32_t(picture[c]) + q - int32_t(part[c]), 0, 255);
        output[c] = uint8_t((picture[c] * t + a * (100 - t)) / 100);
    }
}

int AllocTextureMapBuffer(int32_t sw, int32_t sh) {
    if (!g_DrapeSmoothen || sw < 1 || sh < 1) return 1;
    FreeTextureMapBuffer();
    g_TextureMapBuffer = static_cast<uint8_t*>(AllocOrWarn(size_t(sw) * size_t(sh) * 4, 1));
    if (!g_TextureMapBuffer) return 0;
    g_TextureMapWidth = sw;
    g_TextureMapHeight = sh;
    return 1;
}

void FreeTextureMapBuffer() {
    FreeBlock(g_TextureMapBuffer);
    g_TextureMapBuffer = nullptr;
    g_TextureMapWidth = g_TextureMapHeight = 0;
}
