#include "drawarea/turned_copy.h"

#include "drawarea/framed_source.h"
#include "drawarea/image_buffers.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Row dy of the copy (dy, dx counted from the centre): the columns [lo, hi) the frame can
// turn to, [first, last) of them turned so far, and of those [shownLo, shownHi) from the first
// shown pixel to the last; `solid` when every pixel between shows, as a frame without holes
// or transparent pixels gives, which lays that span in one copy.
struct TurnedCopyRow {
    int32_t lo, hi;
    int32_t first, last;
    int32_t shownLo, shownHi;
    int solid;
    size_t at; // of column lo in the stores
};

namespace {

int SameSource(const TurnedCopy& c, const TurnTerms& t) {
    const Rect& f = g_FrameRect;
    return c.terms.sin == t.sin && c.terms.cos == t.cos && c.terms.origin.x == t.origin.x &&
           c.terms.origin.y == t.origin.y && c.frame == f && c.keyed == g_TransparencyOn &&
           (!c.keyed || c.key == g_TransparentColour) && c.image == g_ImageBits &&
           c.plane == g_FramePlane && c.width == g_ImageWidth && c.height == g_ImageHeight;
}

void TakeSource(TurnedCopy& c, const TurnTerms& t) {
    c.terms = t;
    c.frame = g_FrameRect;
    c.keyed = g_TransparencyOn, c.key = g_TransparentColour;
    c.image = g_ImageBits, c.plane = g_FramePlane;
    c.width = g_ImageWidth, c.height = g_ImageHeight;
}

// Turning keeps distances, so no pixel of the frame lands farther from the centre than its
// farthest corner from the terms' origin, give or take the rounding.
int32_t Reach(const TurnedCopy& c) {
    const Point o = c.terms.origin;
    double w = std::max(o.x - c.frame.left, c.frame.right - 1 - o.x);
    double h = std::max(o.y - c.frame.top, c.frame.bottom - 1 - o.y);
    return int32_t(std::ceil(std::sqrt(w * w + h * h))) + 2;
}

struct Span {
    double lo, hi;
};

// The dx where a dx + b lies in [low, high], a column wider on each side; every dx within
// reach when a is too small to move the sum over it.
Span Solve(double a, double b, double low, double high, double reach) {
    if (std::fabs(a) < 1e-9) return b >= low && b <= high ? Span{-reach, reach} : Span{1, 0};
    double t1 = (low - b) / a, t2 = (high - b) / a;
    return {std::min(t1, t2) - 1, std::max(t1, t2) + 1};
}

// The columns of row dy whose source can lie in the frame: the rounding takes u = cos dx +
// sin dy to frame column origin.x + floor(u + 0.5), and v = cos dy - sin dx likewise to a row;
// a thousandth of a pixel more on each side covers the arithmetic's error.
void ColumnsOfRow(const TurnedCopy& c, int32_t dy, double reach, TurnedCopyRow* row) {
    constexpr double kMargin = 1e-3;
    const Point o = c.terms.origin;
    double uLow = c.frame.left - o.x - 0.5 - kMargin;
    double uHigh = c.frame.right - o.x - 0.5 + kMargin;
    double vLow = c.frame.top - o.y - 0.5 - kMargin;
    double vHigh = c.frame.bottom - o.y - 0.5 + kMargin;
    Span u = Solve(c.terms.cos, c.terms.sin * dy, uLow, uHigh, reach);
    Span v = Solve(-c.terms.sin, c.terms.cos * dy, vLow, vHigh, reach);
    double low = std::max({u.lo, v.lo, -reach}), high = std::min({u.hi, v.hi, reach});
    row->lo = row->hi = 0;
    if (low <= high) row->lo = int32_t(std::floor(low)), row->hi = int32_t(std::ceil(high)) + 1;
    row->first = row->last = row->lo;
    row->shownLo = row->shownHi = row->lo;
    row->solid = 1;
}

template <typename T> T* Reserve(T** block, size_t* capacity, size_t count) {
    if (count > *capacity) {
        FreeBlock(*block);
        *block = static_cast<T*>(AllocQuiet(count * sizeof(T), 0));
        *capacity = *block ? count : 0;
    }
    return *block;
}

int LayOutRows(TurnedCopy& c) {
    int32_t reach = Reach(c);
    c.top = -reach;
    c.rowCount = 2 * reach + 1;
    if (!Reserve(&c.rows, &c.rowCapacity, size_t(c.rowCount))) return 0;
    size_t columns = 0;
    for (int32_t k = 0; k < c.rowCount; ++k) {
        TurnedCopyRow& row = c.rows[k];
        ColumnsOfRow(c, c.top + k, double(reach), &row);
        row.at = columns;
        columns += size_t(row.hi - row.lo);
    }
    if (!Reserve(&c.pixels, &c.columnCapacity, columns * 4)) return 0;
    c.shown = c.pixels + columns * 3;
    return 1;
}

void TurnColumns(const TurnedCopy& c, const TurnedCopyRow& row, int32_t dy, int32_t from,
                 int32_t to) {
    const FramedSource framed = FramedSource::Now();
    TurnedRowWalk walk(c.terms, {0, 0}, from, dy);
    size_t at = row.at + size_t(from - row.lo);
    uint8_t* pixel = c.pixels + at * kBytesPerPixel;
    uint8_t* shown = c.shown + at;
    for (int32_t x = from; x < to; ++x, pixel += kBytesPerPixel, ++shown) {
        const uint8_t* source = framed.Shown(walk.Next());
        *shown = source != nullptr;
        if (source) pixel[0] = source[0], pixel[1] = source[1], pixel[2] = source[2];
    }
}

// Flags are 0 or 1: the length of the run of equal flags at f, 32 and then 8 at a time.
int32_t RunLength(const uint8_t* f, int32_t n) {
    const uint64_t same = uint64_t(f[0]) * 0x0101010101010101ull;
    int32_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, f + i, 32);
        if ((w[0] ^ same) | (w[1] ^ same) | (w[2] ^ same) | (w[3] ^ same)) break;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, f + i, 8);
        if (uint64_t d = word ^ same) return i + (__builtin_ctzll(d) >> 3);
    }
    while (i < n && f[i] == f[0])
        ++i;
    return i;
}

void FindShownSpan(const TurnedCopy& c, TurnedCopyRow& row) {
    const uint8_t* shown = c.shown + row.at;
    int32_t a = row.first - row.lo, b = row.last - row.lo;
    while (a < b && !shown[a])
        ++a;
    while (b > a && !shown[b - 1])
        --b;
    row.shownLo = row.lo + a, row.shownHi = row.lo + b;
    row.solid = a == b || RunLength(shown + a, b - a) == b - a;
}

// Turns the columns of [l, r) not turned yet; the turned ones stay one run.
void TurnAsked(const TurnedCopy& c, TurnedCopyRow& row, int32_t dy, int32_t l, int32_t r) {
    if (l >= row.first && r <= row.last && row.first < row.last) return;
    if (row.first == row.last) row.first = row.last = l;
    if (l < row.first) TurnColumns(c, row, dy, l, row.first), row.first = l;
    if (r > row.last) TurnColumns(c, row, dy, row.last, r), row.last = r;
    FindShownSpan(c, row);
}

void LayRuns(const uint8_t* shown, const uint8_t* pixels, const uint8_t* image, int32_t n,
             uint8_t* out) {
    for (int32_t i = 0; i < n;) {
        int32_t run = RunLength(shown + i, n - i);
        const uint8_t* from = shown[i] ? pixels : image;
        std::memcpy(out + size_t(i) * 3, from + size_t(i) * 3, size_t(run) * 3);
        i += run;
    }
}

} // namespace

int KeepTurnedCopy(TurnedCopy& copy, const TurnTerms& terms) {
    if (copy.valid && SameSource(copy, terms)) return 1;
    TakeSource(copy, terms);
    return copy.valid = LayOutRows(copy);
}

void LayTurnedCopyRow(TurnedCopy& copy, Point c, int32_t left, int32_t y, int32_t count,
                      uint8_t* out) {
    if (count < 1) return;
    const uint8_t* image = g_ImageBits + ImagePixelIndex(left, y) * kBytesPerPixel;
    int32_t dy = y - c.y, l = left - c.x, r = l + count;
    int32_t k = dy - copy.top;
    TurnedCopyRow* row = uint32_t(k) < uint32_t(copy.rowCount) ? &copy.rows[k] : nullptr;
    int32_t a = row ? std::max(l, row->lo) : r, b = row ? std::min(r, row->hi) : r;
    if (a >= b) {
        std::memcpy(out, image, size_t(count) * kBytesPerPixel);
        return;
    }
    TurnAsked(copy, *row, dy, a, b);
    // Within [a, b) only [shownLo, shownHi) can show the copy.
    if (row->solid) {
        a = std::max(a, row->shownLo), b = std::min(b, row->shownHi);
        if (a >= b) {
            std::memcpy(out, image, size_t(count) * kBytesPerPixel);
            return;
        }
    }
    size_t at = row->at + size_t(a - row->lo);
    std::memcpy(out, image, size_t(a - l) * kBytesPerPixel);
    size_t skip = size_t(a - l) * kBytesPerPixel;
    const uint8_t* pixels = copy.pixels + at * kBytesPerPixel;
    if (row->solid)
        std::memcpy(out + skip, pixels, size_t(b - a) * kBytesPerPixel);
    else
        LayRuns(copy.shown + at, pixels, image + skip, b - a, out + skip);
    skip = size_t(b - l) * kBytesPerPixel;
    std::memcpy(out + skip, image + skip, size_t(r - b) * kBytesPerPixel);
}

void ForgetTurnedCopy(TurnedCopy& copy) {
    copy.valid = 0;
}

void FreeTurnedCopy(TurnedCopy& copy) {
    FreeBlock(copy.rows);
    FreeBlock(copy.pixels);
    copy = {};
}
