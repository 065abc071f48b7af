/*
 * Softens outlines by walking their exact points and blending pixels of g_ImageBits in place.
 * SmoothThickLineEdges derives the sides and caps of a pen segment, the line and cap walks produce
 * points, and each ends in PlotSmoothPoint. Blending reads what earlier points wrote, so a
 * repeated point softens its pixel again.
 */
#include "tools/smoothing.h"

#include "drawarea/image_buffers.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"

#include <utility>

namespace {

const uint8_t kWhite[3] = {255, 255, 255};

} // namespace

// The target and its two neighbours are found by offsets from one pixel address: rows are
// stored bottom-up, so the row below (y + 1) lies one stride lower in memory.
void PlotSmoothPoint(double x, double y) {
    int64_t cellX = FloorToInt(x), cellY = FloorToInt(y);
    double fx = x - double(cellX), fy = y - double(cellY);
    // A point exactly on a pixel would give the target weight 1 and change nothing.
    if (fx == 0 && fy == 0) return;
    int right = fx >= 0.5, below = fy >= 0.5;
    int64_t tx = cellX + right, ty = cellY + below, w = g_ImageWidth, h = g_ImageHeight;
    if (tx < 0 || ty < 0 || tx >= w || ty >= h) return;
    int64_t stride = w * kBytesPerPixel;
    uint8_t* target = g_ImageBits + (h - 1 - ty) * stride + tx * kBytesPerPixel;
    int64_t hx = right ? tx + 1 : tx - 1, vy = below ? ty + 1 : ty - 1;
    // A neighbour outside the image counts as white, so no memory beyond the rows is read.
    const uint8_t* side = hx < 0 || hx >= w ? kWhite : target + (right ? 3 : -3);
    const uint8_t* other = vy < 0 || vy >= h ? kWhite : target + (below ? -stride : stride);
    double u = std::fabs(x - double(tx)), v = std::fabs(y - double(ty));
    // The weights add up to 1, so the result stays within a byte: u = 0.25 and v = 0.5 give 0.375,
    // 0.1875 and 0.4375.
    double wt = (1 - u) * (1 - v), wh = u * (2 - v) / 2, wv = v * (2 - u) / 2;
    for (int i = 0; i < 3; ++i)
        target[i] = uint8_t(target[i] * wt + side[i] * wh + other[i] * wv);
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
    // A segment of no length gets a fixed normal, which puts the cap ends left and right of the
    // point.
    if (g.length == 0) g.nx = -1, g.ny = 0;
    double p1x = x1 + h * g.nx, p1y = y1 + h * g.ny, p2x = x2 + h * g.nx, p2y = y2 + h * g.ny;
    double p3x = x2 - k * g.nx, p3y = y2 - k * g.ny, p4x = x1 - k * g.nx, p4y = y1 - k * g.ny;
    PlotSmoothLine(p1x, p1y, p2x, p2y);
    if (g.length > 0) PlotSmoothLine(p3x, p3y, p4x, p4y);
    ForEachCapStep(p1x, p1y, p4x, p4y, PlotSmoothDiscPoints);
    ForEachCapStep(p2x, p2y, p3x, p3y, PlotSmoothDiscPoints);
}
