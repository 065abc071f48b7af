#include "tools/smoothing.h"

#include "drawarea/image_buffers.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"

#include <utility>

namespace {

const uint8_t kWhite[3] = {255, 255, 255};

uint8_t* PixelAt(int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= g_ImageWidth || y >= g_ImageHeight) return nullptr;
    return g_ImageBits + ImagePixelIndex(int32_t(x), int32_t(y)) * kBytesPerPixel;
}

} // namespace

void PlotSmoothPoint(double x, double y) {
    double cellX = std::floor(x), cellY = std::floor(y);
    double fx = x - cellX, fy = y - cellY;
    if (fx == 0 && fy == 0) return;
    int right = fx >= 0.5, below = fy >= 0.5;
    auto tx = int64_t(cellX) + right, ty = int64_t(cellY) + below;
    uint8_t* target = PixelAt(tx, ty);
    if (!target) return;
    double u = std::fabs(x - double(tx)), v = std::fabs(y - double(ty));
    const uint8_t* h = PixelAt(right ? tx + 1 : tx - 1, ty);
    const uint8_t* w = PixelAt(tx, below ? ty + 1 : ty - 1);
    if (!h) h = kWhite;
    if (!w) w = kWhite;
    double wt = (1 - u) * (1 - v), wh = u * (2 - v) / 2, wv = v * (2 - u) / 2;
    for (int i = 0; i < 3; ++i)
        target[i] = uint8_t(target[i] * wt + h[i] * wh + w[i] * wv);
}

void PlotSmoothLine(double x1, double y1, double x2, double y2) {
    ForEachLinePoint(x1, y1, x2, y2, PlotSmoothPoint);
}

void PlotSmoothDiscPoints(double cx, double cy, double dx, double dy) {
    PlotSmoothPoint(cx - dx, cy - dy);
    PlotSmoothPoint(cx + dx, cy - dy);
    PlotSmoothPoint(cx - dx, cy + dy);
    PlotSmoothPoint(cx + dx, cy + dy);
}

void SmoothThickLineEdges(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    if (g_PenWidth <= 1) {
        PlotSmoothLine(x1, y1, x2, y2);
        return;
    }
    PenGeometry g = PenSegmentGeometry(x1, y1, x2, y2);
    double h = PenSideA(g_PenWidth), k = PenSideB(g_PenWidth);
    if (g.length == 0) g.nx = -1, g.ny = 0;
    double p1x = x1 + h * g.nx, p1y = y1 + h * g.ny, p2x = x2 + h * g.nx, p2y = y2 + h * g.ny;
    double p3x = x2 - k * g.nx, p3y = y2 - k * g.ny, p4x = x1 - k * g.nx, p4y = y1 - k * g.ny;
    PlotSmoothLine(p1x, p1y, p2x, p2y);
    if (g.length > 0) PlotSmoothLine(p3x, p3y, p4x, p4y);
    ForEachCapStep(p1x, p1y, p4x, p4y, PlotSmoothDiscPoints);
    ForEachCapStep(p2x, p2y, p3x, p3y, PlotSmoothDiscPoints);
}
