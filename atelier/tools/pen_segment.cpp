#include "tools/pen_segment.h"

#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "tools/pen_state.h"

#include <climits>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// The rows a clip lets points into, fixed once per call: the hot loops add thousands of points.
struct RowWindow {
    int64_t first, last;
};

RowWindow RowsOf(const Rect& clip) {
    return {std::max<int64_t>(clip.top, 0), std::min<int64_t>(clip.bottom, g_ImageHeight - 1)};
}

inline void AddPoint(RowSpanPair* spans, int span, double x, double y, RowWindow rows) {
    int64_t row = FloorToInt(y + 0.5);
    if (row < rows.first || row > rows.last) return;
    auto column = int32_t(FloorToInt(x + 0.5));
    RowSpanPair& s = spans[row];
    int32_t& left = span == kFirstSpan ? s.left1 : s.left2;
    int32_t& right = span == kFirstSpan ? s.right1 : s.right2;
    left = std::min(left, column);
    right = std::max(right, column);
}

// The rows between ya and yb with a row of slack either side for the rounding, within the
// window; a NaN leaves the whole window.
void NoteRowsBetween(const RowSpanPair* spans, double ya, double yb, RowWindow rows) {
    double low = std::min(ya, yb) - 1.5, high = std::max(ya, yb) + 1.5;
    int64_t top = low > double(rows.first) ? int64_t(low) : rows.first;
    int64_t last = high < double(rows.last) ? int64_t(high) : rows.last;
    if (last >= top) NoteSpanRows(spans, int32_t(top), int32_t(last) + 1);
}

void AddEdge(RowSpanPair* spans, int span, double x1, double y1, double x2, double y2,
             RowWindow rows) {
    NoteRowsBetween(spans, y1, y2, rows);
    ForEachLinePoint(x1, y1, x2, y2,
                     [&](double x, double y) { AddPoint(spans, span, x, y, rows); });
}

Rect ClipOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {left, top, right, bottom};
}

// A cap disc's rows as column offsets from the disc's rounded centre. The centre's coordinates
// are whole or half numbers, so a disc's rows depend only on its radius and those two halves:
// each is worked out once and then laid down row by row, which adds exactly the disc's points.
struct DiscRows {
    double radius = -1;
    int halfX = 0, halfY = 0;
    int64_t firstRow = 0;
    std::vector<int32_t> left, right;
};

constexpr int kDiscCacheSize = 4;
DiscRows g_DiscCache[kDiscCacheSize];
int g_DiscCacheNext = 0;

const DiscRows& DiscRowsFor(double radius, int halfX, int halfY) {
    for (const DiscRows& d : g_DiscCache)
        if (d.radius == radius && d.halfX == halfX && d.halfY == halfY) return d;
    DiscRows& d = g_DiscCache[g_DiscCacheNext];
    g_DiscCacheNext = (g_DiscCacheNext + 1) % kDiscCacheSize;
    d.radius = radius, d.halfX = halfX, d.halfY = halfY;
    double cx = halfX ? 0.5 : 0, cy = halfY ? 0.5 : 0;
    auto reach = int64_t(radius) + 2;
    d.firstRow = -reach;
    d.left.assign(size_t(2 * reach + 1), INT32_MAX);
    d.right.assign(size_t(2 * reach + 1), INT32_MIN);
    // The same walk as ForEachCapStep, round a disc of that radius at (cx, cy).
    auto add = [&](double x, double y) {
        size_t i = size_t(FloorToInt(y + 0.5) - d.firstRow);
        auto column = int32_t(FloorToInt(x + 0.5));
        d.left[i] = std::min(d.left[i], column);
        d.right[i] = std::max(d.right[i], column);
    };
    for (int i = 0; i <= radius; ++i) {
        double dy = std::sqrt(std::max(radius * radius - double(i) * i, 0.0));
        add(cx - i, cy - dy), add(cx + i, cy - dy), add(cx - i, cy + dy), add(cx + i, cy + dy);
    }
    for (int i = 0; i <= radius; ++i) {
        double dx = std::sqrt(std::max(radius * radius - double(i) * i, 0.0));
        add(cx - dx, cy - i), add(cx + dx, cy - i), add(cx - dx, cy + i), add(cx + dx, cy + i);
    }
    return d;
}

void AddCap(RowSpanPair* spans, double ax, double ay, double bx, double by, RowWindow rows) {
    int64_t sumX = FloorToInt(ax + 0.5) + FloorToInt(bx + 0.5);
    int64_t sumY = FloorToInt(ay + 0.5) + FloorToInt(by + 0.5);
    int halfX = int(sumX & 1), halfY = int(sumY & 1);
    const DiscRows& d = DiscRowsFor(std::hypot(ax - bx, ay - by) / 2, halfX, halfY);
    int64_t baseX = (sumX - halfX) / 2, baseY = (sumY - halfY) / 2;
    double firstRow = double(baseY + d.firstRow);
    NoteRowsBetween(spans, firstRow, firstRow + double(d.left.size()), rows);
    for (size_t i = 0; i < d.left.size(); ++i) {
        int64_t row = baseY + d.firstRow + int64_t(i);
        if (d.left[i] > d.right[i] || row < rows.first || row > rows.last) continue;
        RowSpanPair& s = spans[row];
        s.left1 = std::min(s.left1, int32_t(baseX + d.left[i]));
        s.right1 = std::max(s.right1, int32_t(baseX + d.right[i]));
    }
}

// The outline of a segment whose two ends may differ in width: corners P1 = S + hS n,
// P2 = E + hE n, P3 = E - kE n, P4 = S - kS n; a zero-length segment keeps its corners on the
// row, from x - h to x + k, so that its caps are the dot of that width.
struct Corners {
    double x[4], y[4];
    int degenerate;
};

Corners SegmentCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t startWidth,
                       int32_t endWidth) {
    PenGeometry g = PenSegmentGeometry(x1, y1, x2, y2);
    double hS = PenSideA(startWidth), kS = PenSideB(startWidth);
    double hE = PenSideA(endWidth), kE = PenSideB(endWidth);
    Corners c;
    c.degenerate = g.length == 0;
    if (c.degenerate) g.nx = -1, g.ny = 0;
    c.x[0] = x1 + hS * g.nx, c.y[0] = y1 + hS * g.ny;
    c.x[1] = x2 + hE * g.nx, c.y[1] = y2 + hE * g.ny;
    c.x[2] = x2 - kE * g.nx, c.y[2] = y2 - kE * g.ny;
    c.x[3] = x1 - kS * g.nx, c.y[3] = y1 - kS * g.ny;
    return c;
}

// Both widths 1 give a line of points; otherwise the four edges and the flagged caps.
void AddSegment(RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                const Rect& clip, int32_t startWidth, int32_t endWidth, int startRound,
                int endRound) {
    if (x1 > x2) {
        std::swap(x1, x2), std::swap(y1, y2);
        std::swap(startWidth, endWidth), std::swap(startRound, endRound);
    }
    RowWindow rows = RowsOf(clip);
    if (startWidth <= 1 && endWidth <= 1) {
        AddEdge(spans, kFirstSpan, x1, y1, x2, y2, rows);
        return;
    }
    Corners c = SegmentCorners(x1, y1, x2, y2, startWidth, endWidth);
    if (!c.degenerate) {
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            AddEdge(spans, kFirstSpan, c.x[i], c.y[i], c.x[j], c.y[j], rows);
        }
    }
    if (startRound) AddCap(spans, c.x[0], c.y[0], c.x[3], c.y[3], rows);
    if (endRound) AddCap(spans, c.x[1], c.y[1], c.x[2], c.y[2], rows);
}

} // namespace

void AddSpanPoint(RowSpanPair* spans, int span, double x, double y, const Rect& clip) {
    NoteRowsBetween(spans, y, y, RowsOf(clip));
    AddPoint(spans, span, x, y, RowsOf(clip));
}

void AddSpanEdge(RowSpanPair* spans, int span, double x1, double y1, double x2, double y2,
                 const Rect& clip) {
    AddEdge(spans, span, x1, y1, x2, y2, RowsOf(clip));
}

void AddDiscSymmetricPoints(double cx, double cy, RowSpanPair* spans, double dx, double dy,
                            const Rect& clip) {
    RowWindow rows = RowsOf(clip);
    NoteRowsBetween(spans, cy - dy, cy + dy, rows);
    for (double y : {cy - dy, cy + dy}) {
        AddPoint(spans, kFirstSpan, cx - dx, y, rows);
        AddPoint(spans, kFirstSpan, cx + dx, y, rows);
    }
}

PenGeometry PenSegmentGeometry(double x1, double y1, double x2, double y2) {
    double ex = x2 - x1, ey = y2 - y1, length = std::sqrt(ex * ex + ey * ey);
    if (length == 0) return {0, 0, 0};
    return {-ey / length, ex / length, length};
}

Rect PenSegmentRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                    const Rect& clip) {
    int32_t q = width / 2;
    return {std::max(clip.left, std::min(x1, x2) - q - 1),
            std::max(clip.top, std::min(y1, y2) - q - 1),
            std::min(clip.right, std::max(x1, x2) + q + 1) + 1,
            std::min(clip.bottom, std::max(y1, y2) + q + 1) + 1};
}

Rect RasteriseCappedSegment(RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            const Rect& clip, int32_t width, int startRound, int endRound) {
    AddSegment(spans, x1, y1, x2, y2, clip, width, width, startRound, endRound);
    return PenSegmentRect(x1, y1, x2, y2, width, clip);
}

void RasterisePenSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                         int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                         int32_t clipBottom) {
    Rect clip = ClipOf(clipLeft, clipTop, clipRight, clipBottom);
    *out = RasteriseCappedSegment(spans, x1, y1, x2, y2, clip, g_PenWidth, 1, 1);
}

void RasterisePenSegmentFlatEnds(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                                 int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                                 int32_t clipBottom) {
    Rect clip = ClipOf(clipLeft, clipTop, clipRight, clipBottom);
    *out = RasteriseCappedSegment(spans, x1, y1, x2, y2, clip, g_PenWidth, 0, 0);
}

void RasteriseBrushSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                           int32_t clipBottom) {
    Rect clip = ClipOf(clipLeft, clipTop, clipRight, clipBottom);
    *out = RasteriseCappedSegment(spans, x1, y1, x2, y2, clip, g_AirBrushWidth, 1, 1);
}

void RasteriseTaperedSegment(Rect* out, RowSpanPair* spans, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                             int32_t clipBottom, int32_t startWidth, int32_t endWidth) {
    Rect clip = ClipOf(clipLeft, clipTop, clipRight, clipBottom);
    AddSegment(spans, x1, y1, x2, y2, clip, startWidth, endWidth, 1, 1);
    *out = PenSegmentRect(x1, y1, x2, y2, std::max(startWidth, endWidth), clip);
}
