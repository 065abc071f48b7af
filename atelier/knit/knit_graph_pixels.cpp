#include "knit/knit_graph_pixels.h"

#include "drawarea/image_buffers.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kNoRun = INT32_MIN;

uint8_t* RowOf(const GraphPixels& page, int32_t y) {
    return page.bits + size_t(page.height - 1 - y) * size_t(page.stride);
}

// Calls rows(from, to) for the parts of rows y0..y1 outside the skipped rows.
template <typename F> void OutsideSkip(const GraphPixels& page, int32_t y0, int32_t y1, F rows) {
    for (const RowRange& s : page.skipped) {
        if (s.to <= s.from || s.to <= y0) continue;
        if (s.from > y1) break;
        if (y0 < s.from) rows(y0, s.from - 1);
        y0 = s.to;
    }
    if (y0 <= y1) rows(y0, y1);
}

bool Skipped(const GraphPixels& page, int32_t y) {
    for (const RowRange& s : page.skipped)
        if (y >= s.from && y < s.to) return true;
    return false;
}

// Sixteen pixels of one colour, for runs of sixteen pixels or more: 48 bytes a step, in
// words the compiler keeps in registers.
struct Pattern48 {
    uint8_t bytes[48];
};

Pattern48 MakePattern48(uint32_t colour) {
    uint64_t c = colour & 0xFFFFFF;
    uint64_t w[3] = {c | c << 24 | c << 48, c >> 16 | c << 8 | c << 32 | c << 56,
                     c >> 8 | c << 16 | c << 40};
    Pattern48 pattern;
    std::memcpy(pattern.bytes, w, 24);
    std::memcpy(pattern.bytes + 24, w, 24);
    return pattern;
}

// bytes (a whole number of pixels, 48 or more) from p: each step starts on a pixel, the last
// one ending on the run's end.
void StorePattern48(uint8_t* p, size_t bytes, const Pattern48& pattern) {
    for (size_t at = 0; at + 48 <= bytes; at += 48)
        std::memcpy(p + at, pattern.bytes, 48);
    std::memcpy(p + bytes - 48, pattern.bytes, 48);
}

// bytes (a whole number of pixels, 24 or more) from p in colour: three words hold eight pixels;
// each group starts on a pixel every 24 bytes, the last one ending on the run's end. Runs of
// sixteen pixels or more go 48 bytes a step.
void FillPattern(uint8_t* p, size_t bytes, uint32_t colour) {
    if (bytes >= 48) return StorePattern48(p, bytes, MakePattern48(colour));
    uint64_t c = colour & 0xFFFFFF;
    uint64_t w0 = c | c << 24 | c << 48, w1 = c >> 16 | c << 8 | c << 32 | c << 56;
    uint64_t w2 = c >> 8 | c << 16 | c << 40;
    auto group = [&](uint8_t* at) {
        std::memcpy(at, &w0, 8), std::memcpy(at + 8, &w1, 8), std::memcpy(at + 16, &w2, 8);
    };
    for (size_t at = 0; at + 24 <= bytes; at += 24)
        group(p + at);
    group(p + bytes - 24);
}

// Pixels x0..x1 of device row y, clipped to the picture.
void FillRun(const GraphPixels& page, int32_t y, int32_t x0, int32_t x1, uint32_t colour) {
    if (y < 0 || y >= page.height || Skipped(page, y)) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, page.width - 1);
    if (x0 > x1) return;
    uint8_t* p = RowOf(page, y) + size_t(x0) * 3;
    size_t bytes = size_t(x1 - x0 + 1) * 3;
    if (bytes < 24 || bytes > 3 * 512) return FillPixels24(p, bytes / 3, colour);
    FillPattern(p, bytes, colour);
}

// Pixels y0..y1 of device column x, clipped to the picture.
void FillColumn(const GraphPixels& page, int32_t x, int32_t y0, int32_t y1, uint32_t colour) {
    if (x < 0 || x >= page.width) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, page.height - 1);
    if (y0 > y1) return;
    OutsideSkip(page, y0, y1, [&](int32_t from, int32_t to) {
        uint8_t* p = RowOf(page, from) + size_t(x) * 3;
        for (int32_t y = from; y <= to; ++y, p -= page.stride)
            p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
    });
}

// Pixels x0..x1 of device rows y0..y1, clipped to the picture: a narrow run, as across a wide
// vertical line, is laid out once and stored on each row in two overlapping words.
void FillRowRuns(const GraphPixels& page, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                 uint32_t colour) {
    x0 = std::max(x0, 0), x1 = std::min(x1, page.width - 1);
    y0 = std::max(y0, 0), y1 = std::min(y1, page.height - 1);
    if (x0 > x1 || y0 > y1) return;
    size_t bytes = size_t(x1 - x0 + 1) * 3;
    if (bytes < 8 || bytes > 16) {
        OutsideSkip(page, y0, y1, [&](int32_t from, int32_t to) {
            for (int32_t y = from; y <= to; ++y)
                FillRun(page, y, x0, x1, colour);
        });
        return;
    }
    uint8_t pattern[16];
    FillPixels24(pattern, bytes / 3, colour);
    uint64_t head, tail;
    std::memcpy(&head, pattern, 8);
    std::memcpy(&tail, pattern + bytes - 8, 8);
    OutsideSkip(page, y0, y1, [&](int32_t from, int32_t to) {
        uint8_t* p = RowOf(page, from) + size_t(x0) * 3;
        for (int32_t y = from; y <= to; ++y, p -= page.stride) {
            std::memcpy(p, &head, 8);
            std::memcpy(p + bytes - 8, &tail, 8);
        }
    });
}

// A one-pixel segment from a to b (device), b excluded.
void ThinSegment(const GraphPixels& page, Point a, Point b, uint32_t colour) {
    if (a.y == b.y && a.x != b.x)
        FillRun(page, a.y, a.x < b.x ? a.x : b.x + 1, a.x < b.x ? b.x - 1 : a.x, colour);
    else if (a.x == b.x && a.y != b.y)
        FillColumn(page, a.x, a.y < b.y ? a.y : b.y + 1, a.y < b.y ? b.y - 1 : a.y, colour);
}

Point ToDevice(const GraphPixels& page, Point p) {
    return {p.x - page.origin.x, p.y - page.origin.y};
}

bool Dark(const uint8_t* bits, int32_t stride, int32_t height, int32_t x, int32_t y) {
    const uint8_t* p = bits + size_t(height - 1 - y) * size_t(stride) + size_t(x) * 3;
    return (p[0] & p[1] & p[2]) != 255;
}

// The pen's pixels around a segment drawn on a white picture: per offset across, the one
// run along it, as the first and last position; false when an offset holds two runs.
struct Probe {
    uint8_t* bits;
    int32_t stride, width, height, margin;
    bool vertical;
};

int64_t CountDark(const Probe& p) {
    int64_t n = 0;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x)
            n += Dark(p.bits, p.stride, p.height, x, y);
    return n;
}

bool ReadRuns(const Probe& p, int32_t length, int32_t reach, std::vector<int32_t>* first,
              std::vector<int32_t>* last) {
    first->assign(size_t(2 * reach + 1), kNoRun);
    last->assign(size_t(2 * reach + 1), kNoRun);
    int32_t along = p.vertical ? p.height : p.width;
    int64_t covered = 0;
    for (int32_t d = -reach; d <= reach; ++d) {
        int32_t low = -1, high = -1, runs = 0;
        for (int32_t k = 0; k < along; ++k) {
            int32_t x = p.vertical ? p.margin + d : k, y = p.vertical ? k : p.margin + d;
            if (!Dark(p.bits, p.stride, p.height, x, y)) continue;
            if (low < 0 || high != k - 1) ++runs;
            if (low < 0) low = k;
            high = k;
        }
        if (runs > 1) return false;
        if (runs == 0) continue;
        (*first)[size_t(d + reach)] = low - p.margin;
        (*last)[size_t(d + reach)] = high - (p.margin + length);
        covered += high - low + 1;
    }
    // Nothing lies beyond the offsets read.
    return covered == CountDark(p);
}

// The offsets across that the pen covers: those of a long segment's middle.
int32_t ReachOf(const Probe& p, int32_t length) {
    int32_t reach = 0;
    int32_t middle = p.margin + length / 2;
    for (int32_t d = 1; d < p.margin; ++d) {
        int32_t x = p.vertical ? p.margin + d : middle, y = p.vertical ? middle : p.margin + d;
        int32_t x2 = p.vertical ? p.margin - d : middle, y2 = p.vertical ? middle : p.margin - d;
        if (Dark(p.bits, p.stride, p.height, x, y) || Dark(p.bits, p.stride, p.height, x2, y2))
            reach = d;
    }
    return reach;
}

void DrawProbe(DcHandle dc, const Probe& p, int32_t length) {
    std::memset(p.bits, 255, size_t(p.stride) * size_t(p.height));
    int32_t m = p.margin;
    MoveTo(dc, m, m, nullptr);
    LineTo(dc, p.vertical ? m : m + length, p.vertical ? m + length : m);
}

bool MeasureDirection(int32_t width, bool vertical, int32_t* reachOut, std::vector<int32_t>* first,
                      std::vector<int32_t>* last) {
    int32_t m = 2 * width + 4, length = 2 * width + 4;
    int32_t across = 2 * m + 1, along = 2 * m + length + 1;
    Probe p = {nullptr, 0, vertical ? across : along, vertical ? along : across, m, vertical};
    BitmapHandle section = CreateDibSection(p.width, p.height, 24, &p.bits);
    if (!section) return false;
    p.stride = BitmapRowBytes(p.width, 24);
    DcHandle dc = CreateMemoryDc(nullptr);
    // Without a context nothing is drawn, and an empty probe would read as a usable footprint.
    if (!dc) {
        DeleteObject(section);
        return false;
    }
    GdiHandle oldBitmap = SelectObject(dc, section);
    PenHandle pen = CreatePen(PS_SOLID, width, MakeColour(0, 0, 0));
    GdiHandle oldPen = SelectObject(dc, pen);
    DrawProbe(dc, p, 0);
    bool usable = CountDark(p) == 0;
    DrawProbe(dc, p, length);
    int32_t reach = ReachOf(p, length);
    *reachOut = reach;
    usable = usable && reach < m - 1 && ReadRuns(p, length, reach, first, last);
    std::vector<int32_t> shortFirst, shortLast;
    DrawProbe(dc, p, 1);
    usable = usable && ReadRuns(p, 1, reach, &shortFirst, &shortLast) && shortFirst == *first &&
             shortLast == *last;
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBitmap);
    DeleteDc(dc);
    DeleteObject(section);
    return usable;
}

// The pen's columns lo.x + d, each from lo.y + first[k] to hi.y + last[k]: when the columns
// lie side by side, the rows that all of them cover are filled as one run across and only
// the ends column by column, so the long middle of a line is walked row after row.
void WideVertical(const GraphPixels& page, const std::vector<int32_t>& first,
                  const std::vector<int32_t>& last, int32_t reach, Point lo, Point hi,
                  uint32_t colour) {
    int32_t dLow = INT32_MAX, dHigh = INT32_MIN, columns = 0, top = INT32_MIN, bottom = INT32_MAX;
    for (int32_t d = -reach; d <= reach; ++d) {
        size_t k = size_t(d + reach);
        if (first[k] == kNoRun) continue;
        dLow = std::min(dLow, d), dHigh = d, ++columns;
        top = std::max(top, lo.y + first[k]), bottom = std::min(bottom, hi.y + last[k]);
    }
    bool shared = columns > 0 && columns == dHigh - dLow + 1 && top <= bottom;
    for (int32_t d = -reach; d <= reach; ++d) {
        size_t k = size_t(d + reach);
        if (first[k] == kNoRun) continue;
        int32_t from = lo.y + first[k], to = hi.y + last[k];
        FillColumn(page, lo.x + d, from, shared ? top - 1 : to, colour);
        if (shared) FillColumn(page, lo.x + d, bottom + 1, to, colour);
    }
    if (shared) FillRowRuns(page, lo.x + dLow, lo.x + dHigh, top, bottom, colour);
}

} // namespace

int MeasurePenFootprint(int32_t width, PenFootprint* out) {
    *out = {};
    out->width = width;
    return width > 1 && MeasureDirection(width, false, &out->reach, &out->first, &out->last) &&
           MeasureDirection(width, true, &out->reachDown, &out->firstDown, &out->lastDown);
}

// A cell's rows are copies of its first: the run's pixels are laid out once and copied row
// by row, instead of being stored pixel by pixel on every row. Rows of sixteen pixels or more
// take the pattern's words instead, which costs less than the string move each copy becomes.
void GraphFillRect(const GraphPixels& page, const Rect& r, uint32_t colour) {
    int32_t left = std::min(r.left, r.right) - page.origin.x;
    int32_t top = std::min(r.top, r.bottom) - page.origin.y;
    int32_t right = left + std::abs(r.right - r.left), bottom = top + std::abs(r.bottom - r.top);
    int32_t x0 = std::max(left, 0), x1 = std::min(right - 1, page.width - 1);
    int32_t y0 = std::max(top, 0), y1 = std::min(bottom, page.height) - 1;
    if (x0 > x1 || y0 > y1) return;
    constexpr int32_t kPatternPixels = 512;
    size_t n = size_t(x1 - x0 + 1);
    OutsideSkip(page, y0, y1, [&](int32_t from, int32_t to) {
        if (n > size_t(kPatternPixels)) {
            for (int32_t y = from; y <= to; ++y)
                FillPixels24(RowOf(page, y) + size_t(x0) * 3, n, colour);
            return;
        }
        if (n >= 16) {
            Pattern48 pattern = MakePattern48(colour);
            for (int32_t y = from; y <= to; ++y)
                StorePattern48(RowOf(page, y) + size_t(x0) * 3, n * 3, pattern);
            return;
        }
        uint8_t* first = RowOf(page, from) + size_t(x0) * 3;
        if (n < 8)
            FillPixels24(first, n, colour);
        else
            FillPattern(first, n * 3, colour);
        for (int32_t y = from + 1; y <= to; ++y)
            std::memcpy(RowOf(page, y) + size_t(x0) * 3, first, n * 3);
    });
}

void GraphThinRectangle(const GraphPixels& page, int left, int top, int right, int bottom,
                        uint32_t colour, ThinEdges edges) {
    int32_t l = std::min(left, right) - page.origin.x, t = std::min(top, bottom) - page.origin.y;
    int32_t r = l + std::abs(right - left) - 1, b = t + std::abs(bottom - top) - 1;
    if (r < l || b < t) return;
    FillRun(page, t, l, r, colour);
    if (b == t) return;
    if (edges.right) FillColumn(page, r, t + 1, b, colour);
    if (r == l) return;
    if (edges.bottom) FillRun(page, b, l, r - 1, colour);
    FillColumn(page, l, t + 1, b - 1, colour);
}

void GraphThinLine(const GraphPixels& page, Point a, Point b, uint32_t colour) {
    ThinSegment(page, ToDevice(page, a), ToDevice(page, b), colour);
}

void GraphWideLine(const GraphPixels& page, const PenFootprint& pen, Point a, Point b,
                   uint32_t colour) {
    Point lo = ToDevice(page, a), hi = ToDevice(page, b);
    if (lo.x == hi.x && lo.y == hi.y) return;
    if (lo.x == hi.x)
        return WideVertical(page, pen.firstDown, pen.lastDown, pen.reachDown, lo, hi, colour);
    for (int32_t d = -pen.reach; d <= pen.reach; ++d) {
        size_t k = size_t(d + pen.reach);
        if (pen.first[k] != kNoRun)
            FillRun(page, lo.y + d, lo.x + pen.first[k], hi.x + pen.last[k], colour);
    }
}
