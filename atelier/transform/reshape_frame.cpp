#include "transform/reshape_frame.h"

#include "drawarea/draw_area.h"
#include "drawarea/geometry_helpers.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/clear.h"
#include "frame/frame_state.h"
#include "knitedit/knit_transform.h"
#include "transform/reshape_state.h"
#include "transform/trace_marked_region.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint8_t kOutline = 0x20, kRunStart = 0x80, kRunEnd = 0x40;
// Down the left side the walk marks run starts, up the right side run ends.
constexpr TraceSideMarks kRunMarks = {{kRunStart, 0, kRunEnd, 0}};

struct Box {
    int32_t minX, maxX, minY, maxY;
};

Box BoxOf(const Point q[4]) {
    Box b = {q[0].x, q[0].x, q[0].y, q[0].y};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::min(b.minX, q[i].x), b.maxX = std::max(b.maxX, q[i].x);
        b.minY = std::min(b.minY, q[i].y), b.maxY = std::max(b.maxY, q[i].y);
    }
    b.minX = std::max(b.minX, 0), b.maxX = std::min(b.maxX, g_ImageWidth - 1);
    b.minY = std::max(b.minY, 0), b.maxY = std::min(b.maxY, g_ImageHeight - 1);
    return b;
}

// A walk goes round each pixel at most four times; a self-crossing outline ends there.
int64_t StepBound(const Box& b) {
    return 4 * (int64_t(b.maxX - b.minX) + 1) * (int64_t(b.maxY - b.minY) + 1);
}

void ToDoubles(const Point q[4], PointD out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = {double(q[i].x), double(q[i].y)};
}

// The pixel nearest to coordinate v, when it lies in [0, n): floor(v + 0.5) does exactly when
// v + 0.5 does, and there truncation is floor.
int NearestPixel(double v, int32_t n, int32_t* pixel) {
    double r = v + 0.5;
    if (!(r >= 0 && r < n)) return 0;
    *pixel = int32_t(r);
    return 1;
}

// One pixel of a run: its source point in the start rectangle, when there is one.
int MapPixel(const QuadToRectMap& map, QuadLegEnd across[2], QuadLegEnd down[2], int32_t x,
             int32_t y) {
    PointD p = {double(x), double(y)};
    if (!MapQuadPointToRect(map, &p, across, down)) return 0;
    int32_t sx, sy;
    if (!NearestPixel(p.x, g_ImageWidth, &sx) || !NearestPixel(p.y, g_ImageHeight, &sy)) return 0;
    size_t origin = ImagePixelIndex(sx, sy), at = ImagePixelIndex(x, y);
    size_t source = origin * kBytesPerPixel;
    uint8_t* target = g_ImageBits + at * kBytesPerPixel;
    target[0] = ReshapeSourceCopy[source];
    target[1] = ReshapeSourceCopy[source + 1];
    target[2] = ReshapeSourceCopy[source + 2];
    // The knit modes lay the source's stitch and value with its colour (the knit reshape).
    if (KnitWorkMode()) KnitReshapePixel(at, origin);
    g_FramePlane[at] |= kFrameInside;
    return 1;
}

// Runs from each 0x80 to the next 0x40 of the row, inclusive; every fill mark goes as it is
// passed, so none stays even where the walk stopped short.
void FillRow(const QuadToRectMap& map, QuadLegEnd* columnLegs, const Box& b, int32_t y,
             Point* last) {
    SaveUndoRowSpan(&g_UndoRowSpans[y], b.minX, b.maxX, y);
    SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[y], b.minX, b.maxX, y);
    uint8_t* plane = g_FramePlane + ImagePixelIndex(0, y);
    int inRun = 0;
    QuadLegEnd across[2] = {};
    for (int32_t x = b.minX; x <= b.maxX; ++x) {
        uint8_t marks = plane[x];
        plane[x] &= uint8_t(~(kRunStart | kRunEnd));
        inRun |= (marks & kRunStart) != 0;
        if (inRun && MapPixel(map, across, columnLegs + 2 * (x - b.minX), x, y)) *last = {x, y};
        if (marks & kRunEnd) inRun = 0;
    }
}

} // namespace

Point ReshapeFrame(const Point from[4], const Point to[4]) {
    Point last = {-1, -1};
    Box b = BoxOf(to);
    if (b.maxX < b.minX || b.maxY < b.minY || !ReshapeSourceCopy) return last;
    const uint8_t* bottomRow = g_FramePlane + ImagePixelIndex(0, b.maxY);
    int32_t x = b.minX;
    while (x <= b.maxX && !(bottomRow[x] & kOutline))
        ++x;
    if (x > b.maxX) return last;
    Rect walked;
    TraceMarkedRegion(g_FramePlane, g_FramePlane, kOutline, kRunMarks, x,
                      g_ImageHeight - 1 - b.maxY, StepBound(b), &walked);
    PointD fromD[4], toD[4];
    ToDoubles(from, fromD);
    ToDoubles(to, toD);
    const QuadToRectMap map = PrepareQuadToRectMap(fromD, toD);
    std::vector<QuadLegEnd> columnLegs(2 * size_t(b.maxX - b.minX + 1));
    for (int32_t y = b.maxY; y >= b.minY; --y)
        FillRow(map, columnLegs.data(), b, y, &last);
    return last;
}

Rect TraceReshapedFrame(int32_t x, int32_t y, const Point quad[4]) {
    Rect walked;
    TraceMarkedRegion(g_FramePlane, g_FramePlane, kFrameInside, kFrameEdgeMarks, x,
                      g_ImageHeight - 1 - y, StepBound(BoxOf(quad)), &walked);
    return {walked.left, g_ImageHeight - 1 - walked.bottom, walked.right + 1,
            g_ImageHeight - walked.top};
}

void ClearReshapedArea() {
    const Rect& f = g_FrameRect;
    if (f.left == -1) return;
    ClearMaskedRows(std::max(f.left, 0), std::max(f.top, 0), std::min(f.right, g_ImageWidth),
                    std::min(f.bottom, g_ImageHeight));
}
