/*
 * Turns a position on a ruler into a band or a band boundary, and an image index back into a ruler
 * pixel. A mouse coordinate first becomes an image index through the Drawing Area's current view,
 * then a walk along the list adds up laid-out yarns until the index falls inside a band. Both
 * walks round through BandEdge, so a hit on a band and a hit on its boundary agree about where the
 * band ends.
 */
#include "weave/weave_band_geometry.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_geometry.h"
#include "weave/weave_band_list.h"
#include "weave/weave_layout.h"

#include <cmath>

namespace {

// Rounds a running sum to a whole column, halves upward. Two bands of 2.5 yarns get edges 3 and 5,
// so the first covers columns 0 to 2 and the second 3 and 4, with no gap or overlap.
double BandEdge(double sum) {
    return std::floor(sum + 0.5);
}

} // namespace

int32_t GetBandAtImageIndex(const WeaveBand* bands, int32_t count, int32_t index, double* before) {
    double sum = 0;
    for (int32_t k = 0; k < count; ++k) {
        double next = sum + LaidOutYarn(bands[k]);
        // A view wider than a small image starts before the cloth, where no band lies.
        if (index >= 0 && double(index) < BandEdge(next)) {
            *before = sum;
            return k;
        }
        sum = next;
    }
    *before = sum;
    return count;
}

int32_t GetBoundaryAtImageIndex(const WeaveBand* bands, int32_t count, int32_t index,
                                double* before) {
    double sum = 0;
    for (int32_t k = 0; k < count; ++k) {
        double next = sum + LaidOutYarn(bands[k]);
        double a = BandEdge(sum), b = BandEdge(next);
        if (double(index) < b) {
            // With edges 3 and 8, index 5 is 2 from the left and 3 from the right, so the left
            // boundary wins; index 6 takes the right one. An index before the cloth gives boundary
            // 0.
            int right = b - index < index - a;
            *before = right ? next : sum;
            return right ? k + 1 : k;
        }
        sum = next;
    }
    *before = sum;
    return count;
}

int32_t RulerPixelToImageIndex(int side, int32_t pixel) {
    Point p = WindowToImagePoint(g_hDrawArea, pixel, pixel);
    return side == kWeftList ? p.y : p.x;
}

int64_t ImageIndexToRulerPixel(int side, int64_t index, int32_t length) {
    int32_t origin = side == kWeftList ? g_VisibleRect.top : g_VisibleRect.left;
    int32_t level = EffectiveZoomLevel();
    if (level >= 1) {
        int32_t cw, ch;
        ZoomCellSize(level, &cw, &ch);
        // In the cell view the pixel follows from the cell size alone; length is not used.
        return (index - origin) * (side == kWeftList ? ch : cw);
    }
    int32_t shown = side == kWeftList ? g_VisibleRect.bottom - g_VisibleRect.top
                                      : g_VisibleRect.right - g_VisibleRect.left;
    // With 400 columns shown on a ruler 200 long, column 100 past the origin lands at pixel 50.
    return shown > 0 ? (index - origin) * length / shown : 0;
}

int32_t GetWarpBandAtX(const WeaveBand* bands, int32_t count, int32_t x, int32_t, double* before) {
    return GetBandAtImageIndex(bands, count, RulerPixelToImageIndex(kWarpList, x), before);
}

int32_t GetWarpBoundaryAtX(const WeaveBand* bands, int32_t count, int32_t x, int32_t,
                           double* before) {
    return GetBoundaryAtImageIndex(bands, count, RulerPixelToImageIndex(kWarpList, x), before);
}

int32_t GetWeftBandAtY(const WeaveBand* bands, int32_t count, int32_t, int32_t y, double* before) {
    return GetBandAtImageIndex(bands, count, RulerPixelToImageIndex(kWeftList, y), before);
}

int32_t GetWeftBoundaryAtY(const WeaveBand* bands, int32_t count, int32_t, int32_t y,
                           double* before) {
    return GetBoundaryAtImageIndex(bands, count, RulerPixelToImageIndex(kWeftList, y), before);
}
