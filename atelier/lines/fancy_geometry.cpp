#include "lines/fancy_geometry.h"

#include "colour/colour_state.h"
#include "drawarea/image_buffers.h"
#include "shell/alloc.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kTop = 1, kRight = 2, kBottom = 3, kLeft = 4;

// Which picture pixel lands on (u, v): rows counted from the picture's top.
struct Arrangement {
    int rowReversed;
    int columnReversed;
};

// A run of band pixels along an image row: u steps along the band, v across it.
struct BandRun {
    int32_t u, v;
    int32_t du, dv;
    Arrangement arrangement;
};

int64_t Clamp(int64_t v, int64_t low, int64_t high) {
    return std::min(std::max(v, low), high);
}

int Square(const PatternLineCommand& c) {
    return c.tool->cornerMode == 2;
}

// The far end moved to hold whole repeats of `repeat` from `from`, plus `extra` beyond them.
int32_t WholeRepeatEnd(int32_t from, int32_t to, int32_t repeat, int32_t extra, int32_t last) {
    if (to >= from) {
        int64_t n = (int64_t(to) - from + repeat) / repeat;
        return int32_t(Clamp(from + n * repeat - 1 + extra, 0, last));
    }
    int64_t n = (int64_t(from) - to + repeat) / repeat;
    return int32_t(Clamp(from - n * repeat + 1 - extra, 0, last));
}

Arrangement LineArrangement(const PatternLineCommand& c) {
    const PatternLineTool& t = *c.tool;
    if (PatternLineDirection(c) == 2) return {t.mirror == 1, t.flip == 2};
    return {t.flip == 2, t.mirror == 2};
}

BandRun LineRunAt(const PatternLineCommand& c, int32_t x, int32_t y) {
    Point tile = PatternLineAnchorTile(c);
    int32_t w = c.picture->width, h = c.picture->height;
    Arrangement a = LineArrangement(c);
    if (PatternLineDirection(c) == 2)
        return {PositiveRemainder(x - tile.x, h), PositiveRemainder(y - tile.y, w), 1, 0, a};
    return {PositiveRemainder(y - tile.y, h), PositiveRemainder(x - tile.x, w), 0, 1, a};
}

// With both toggles at 1 the picture's left edge faces outward on every side.
Arrangement FrameArrangement(const PatternLineCommand& c, int side) {
    static constexpr Arrangement kUpright[5] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    Arrangement a = kUpright[side];
    if (c.tool->mirror == 2) a.columnReversed = !a.columnReversed;
    if (c.tool->flip == 2) a.rowReversed = !a.rowReversed;
    return a;
}

// A side's picture laid out for its runs: for each value of the coordinate a run keeps (v
// when it walks u, u when it walks v), the band's colours in walking order, and whether that
// line shows no image pixel, so that a run along it is a copy. Built per commit or preview.
struct RunTile {
    Arrangement a;
    int32_t walksU;
    int32_t lines, length;
    uint8_t* colours;
    uint8_t* opaque;
    size_t capacity;
};
RunTile g_RunTiles[4] = {};
int g_RunTileCount = 0;

const RunTile* TileFor(const Arrangement& a, int32_t walksU) {
    for (int i = 0; i < g_RunTileCount; ++i) {
        const RunTile& t = g_RunTiles[i];
        if (t.walksU == walksU && t.a.rowReversed == a.rowReversed &&
            t.a.columnReversed == a.columnReversed)
            return &t;
    }
    return nullptr;
}

// The line from `at` to its end, then whole lines: past the first whole line the run repeats
// what it has written, so each further copy doubles the lines done.
void CopyTileRun(const RunTile& t, int32_t line, int32_t at, int32_t count, uint8_t* out) {
    const uint8_t* colours = t.colours + size_t(line) * size_t(t.length) * 3;
    int32_t n = std::min(count, t.length - at);
    std::memcpy(out, colours + size_t(at) * 3, size_t(n) * 3);
    out += size_t(n) * 3, count -= n;
    if (count == 0) return;
    size_t total = size_t(count) * 3, done = size_t(std::min(count, t.length)) * 3;
    std::memcpy(out, colours, done);
    while (done < total) {
        size_t more = std::min(done, total - done);
        std::memcpy(out + done, out, more);
        done += more;
    }
}

// Whether picture pixel `index` lets the image through: exact white in a fancy line (254 is
// painted), outside the shape in a ribbon (nothing without one).
int LetsImageThrough(const PatternLineCommand& c, size_t index) {
    const PatternLinePicture& p = *c.picture;
    if (c.ribbon) return p.shape && !p.shape[index];
    const uint8_t* colour = p.pixels + index * 3;
    return colour[0] == 255 && colour[1] == 255 && colour[2] == 255;
}

// The picture rows (in storage order) and columns holding a pixel that lets the image through:
// a tile line runs along one of them, and copies only when it holds none.
struct SeeThroughLines {
    std::vector<uint8_t> rows, columns;
};
SeeThroughLines g_SeeThrough;

void FindSeeThroughLines(const PatternLineCommand& c) {
    int32_t w = c.picture->width, h = c.picture->height;
    SeeThroughLines& s = g_SeeThrough;
    s.rows.assign(size_t(h), 0), s.columns.assign(size_t(w), 0);
    for (int32_t row = 0; row < h; ++row)
        for (int32_t column = 0; column < w; ++column)
            if (LetsImageThrough(c, size_t(row) * size_t(w) + size_t(column)))
                s.rows[size_t(row)] = 1, s.columns[size_t(column)] = 1;
}

// `length` picture colours from index `index`, `step` apart, in walking order.
void CopyTileLine(const PatternLinePicture& p, size_t index, ptrdiff_t step, int32_t length,
                  uint8_t* d) {
    for (int32_t k = 0; k < length; ++k, index += size_t(step), d += 3)
        std::memcpy(d, p.pixels + index * 3, 3);
}

// n pixels of one colour, each copy doubling the pixels already written.
void FillPixels(uint8_t* d, const uint8_t* colour, size_t n) {
    if (!n) return;
    std::memcpy(d, colour, 3);
    for (size_t done = 1; done < n;) {
        size_t more = std::min(done, n - done);
        std::memcpy(d + done * 3, d, more * 3);
        done += more;
    }
}

// Along a line walking u the picture row steps by one (its index by a picture width), walking
// v the column does. A fancy line paints the current colour wherever it paints; a ribbon its
// own colours.
int BuildRunTile(const PatternLineCommand& c, Arrangement a, int32_t walksU, RunTile* t) {
    int32_t w = c.picture->width, h = c.picture->height;
    size_t pixels = size_t(w) * size_t(h), bytes = pixels * 3 + size_t(std::max(w, h));
    if (bytes > t->capacity) {
        FreeBlock(t->colours);
        t->colours = static_cast<uint8_t*>(AllocOrWarn(bytes, 0));
        t->capacity = t->colours ? bytes : 0;
        if (!t->colours) return 0;
    }
    t->a = a, t->walksU = walksU;
    t->lines = walksU ? w : h, t->length = walksU ? h : w;
    t->opaque = t->colours + pixels * 3;
    auto index = [&](int32_t u, int32_t v) {
        int32_t row = a.rowReversed ? h - 1 - u : u;
        int32_t column = a.columnReversed ? w - 1 - v : v;
        return size_t(h - 1 - row) * size_t(w) + size_t(column);
    };
    ptrdiff_t step = walksU ? (a.rowReversed ? w : -ptrdiff_t(w)) : (a.columnReversed ? -1 : 1);
    for (int32_t line = 0; line < t->lines; ++line) {
        size_t first = walksU ? index(0, line) : index(line, 0);
        const std::vector<uint8_t>& seeThrough = walksU ? g_SeeThrough.columns : g_SeeThrough.rows;
        t->opaque[line] = !seeThrough[walksU ? first % size_t(w) : first / size_t(w)];
        if (c.ribbon)
            CopyTileLine(*c.picture, first, step, t->length,
                         t->colours + size_t(line) * size_t(t->length) * 3);
    }
    if (!c.ribbon) FillPixels(t->colours, g_CurrentColour, pixels);
    return 1;
}

// The pixel rules over n picture pixels from `index`, `step` apart. Only exact white lets the
// image through a fancy line (254 is painted); a ribbon paints its shape, or all without one.
void PaintFancyPixels(const uint8_t* pixels, size_t index, ptrdiff_t step, int32_t n,
                      const uint8_t* in, uint8_t* out) {
    const uint8_t* colour = pixels + index * 3;
    for (int32_t i = 0; i < n; ++i, colour += step * 3, in += 3, out += 3) {
        int white = colour[0] == 255 && colour[1] == 255 && colour[2] == 255;
        if (!white) {
            std::memcpy(out, g_CurrentColour, 3);
        } else if (in != out) {
            std::memcpy(out, in, 3);
        }
    }
}

void PaintRibbonPixels(const PatternLinePicture& p, size_t index, ptrdiff_t step, int32_t n,
                       const uint8_t* in, uint8_t* out) {
    const uint8_t* colour = p.pixels + index * 3;
    if (!p.shape && step == 1) {
        std::memcpy(out, colour, size_t(n) * 3);
        return;
    }
    const uint8_t* shape = p.shape ? p.shape + index : nullptr;
    for (int32_t i = 0; i < n; ++i, colour += step * 3, in += 3, out += 3) {
        if (!shape || *shape) {
            std::memcpy(out, colour, 3);
        } else if (in != out) {
            std::memcpy(out, in, 3);
        }
        if (shape) shape += step;
    }
}

// Along the run u (du) or v (dv) steps by one and wraps at the picture's size, so the run is
// cut where it wraps and each piece walks the picture with a fixed index step.
void PaintRun(const PatternLineCommand& c, BandRun run, int32_t count, const uint8_t* in,
              uint8_t* out) {
    const PatternLinePicture& p = *c.picture;
    int32_t w = p.width, h = p.height;
    const Arrangement& a = run.arrangement;
    auto index = [&](int32_t u, int32_t v) {
        int32_t row = a.rowReversed ? h - 1 - u : u;
        int32_t column = a.columnReversed ? w - 1 - v : v;
        return size_t(h - 1 - row) * size_t(w) + size_t(column);
    };
    ptrdiff_t step = 0;
    int32_t period = count, at = 0;
    if (run.du) {
        step = a.rowReversed ? w : -ptrdiff_t(w);
        period = h, at = run.u;
    } else if (run.dv) {
        step = a.columnReversed ? -1 : 1;
        period = w, at = run.v;
    }
    const RunTile* tile = TileFor(a, run.du);
    if (tile && tile->opaque[run.du ? run.v : run.u]) {
        CopyTileRun(*tile, run.du ? run.v : run.u, at, count, out);
        return;
    }
    size_t first = run.du ? index(0, run.v) : run.dv ? index(run.u, 0) : 0;
    size_t i = index(run.u, run.v);
    while (count > 0) {
        int32_t n = std::min(count, period - at);
        if (c.ribbon) {
            PaintRibbonPixels(p, i, step, n, in, out);
        } else {
            PaintFancyPixels(p.pixels, i, step, n, in, out);
        }
        in += size_t(n) * 3, out += size_t(n) * 3;
        count -= n;
        at = 0, i = first;
    }
}

// The top and right bands start a whole repeat at their first pixel, the bottom and left
// bands end one at their last.
BandRun FrameRunAt(const PatternLineCommand& c, Rect r, int side, int32_t x, int32_t y) {
    int32_t w = c.picture->width, h = c.picture->height;
    Arrangement a = FrameArrangement(c, side);
    int square = Square(c);
    switch (side) {
    case kTop:
        return {PositiveRemainder(x - (square ? r.left + w : r.left), h),
                PositiveRemainder(y - r.top, w), 1, 0, a};
    case kRight:
        return {PositiveRemainder(y - r.top, h), PositiveRemainder(x - (r.right - w + 1), w), 0, 1,
                a};
    case kBottom: {
        int32_t end = square ? r.right - w : r.right;
        return {PositiveRemainder(x - (end + 1 - h), h),
                PositiveRemainder(y - (r.bottom - w + 1), w), 1, 0, a};
    }
    default:
        return {PositiveRemainder(y - (r.bottom + 1 - h), h), PositiveRemainder(x - r.left, w), 0,
                1, a};
    }
}

void PaintFramePixels(const PatternLineCommand& c, Rect r, int32_t y, int32_t from, int32_t to,
                      const uint8_t* in, uint8_t* out) {
    for (int32_t x = from; x <= to; ++x, in += 3, out += 3) {
        int side = ClassifyPatternFramePixel(c, r, x, y);
        if (side > 0) {
            PaintRun(c, FrameRunAt(c, r, side, x, y), 1, in, out);
        } else if (in != out) {
            std::memcpy(out, in, 3);
        }
    }
}

void PaintFrameSide(const PatternLineCommand& c, Rect r, int side, int32_t y, int32_t from,
                    int32_t to, const uint8_t* in, uint8_t* out) {
    if (to < from) return;
    if (side > 0) {
        PaintRun(c, FrameRunAt(c, r, side, from, y), to - from + 1, in, out);
    } else if (in != out) {
        std::memcpy(out, in, size_t(to - from + 1) * 3);
    }
}

// The side of the middle columns of a row, and of the two corner strips when the row lies
// between the top and bottom bands (or the corners are square): one side each.
int MiddleSide(Rect r, int32_t w, int32_t y) {
    if (y <= r.top + w - 1) return kTop;
    if (y >= r.bottom - w + 1) return kBottom;
    return 0;
}

int StripsUniform(const PatternLineCommand& c, Rect r, int32_t w, int32_t y) {
    return Square(c) || (y >= r.top + w && y <= r.bottom - w);
}

// The cut corners' mitres as ClassifyPatternFramePixel meets them: for each column of the left
// and right sides the rows a side pixel lies between, kept while the frame and W are unchanged,
// and for a row the columns of the top and bottom bands.
struct MitreBounds {
    Rect r = {-1, 0, 0, 0};
    int32_t w = 0;
    std::vector<int32_t> leftLow, leftHigh, rightLow, rightHigh;
};
MitreBounds g_Mitres;

const MitreBounds& MitresFor(Rect r, int32_t w) {
    MitreBounds& m = g_Mitres;
    if (m.w == w && m.r == r) return m;
    m.r = r, m.w = w;
    m.leftLow.resize(size_t(w)), m.leftHigh.resize(size_t(w));
    m.rightLow.resize(size_t(w)), m.rightHigh.resize(size_t(w));
    int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    for (int32_t i = 0; i < w; ++i) {
        int32_t xl = L + i, xr = R - w + 1 + i;
        m.leftLow[size_t(i)] = MitreYAtX(L + w, T + w - 1, L, T, xl);
        m.leftHigh[size_t(i)] = MitreYAtX(L + w, B - w + 1, L, B, xl);
        m.rightLow[size_t(i)] = MitreYAtX(R - w, T + w - 1, R, T, xr);
        m.rightHigh[size_t(i)] = MitreYAtX(R - w, B - w + 1, R, B, xr);
    }
    return m;
}

// Whether corner pixel x of row y lies between the right (left) side's mitres.
int RightHolds(const MitreBounds& m, int32_t y, int32_t x) {
    int32_t i = x - (m.r.right - m.w + 1);
    return i >= 0 && i < m.w && m.rightLow[size_t(i)] <= y && y <= m.rightHigh[size_t(i)];
}

int LeftHolds(const MitreBounds& m, int32_t y, int32_t x) {
    int32_t i = x - m.r.left;
    return i >= 0 && i < m.w && m.leftLow[size_t(i)] <= y && y <= m.leftHigh[size_t(i)];
}

// The side of corner pixel x of row y: top, right, bottom, left in that order, else -1.
int CornerSide(const MitreBounds& m, int32_t y, int32_t x, const int32_t* top,
               const int32_t* bottom) {
    if (top && top[0] <= x && x <= top[1]) return kTop;
    if (RightHolds(m, y, x)) return kRight;
    if (bottom && bottom[0] <= x && x <= bottom[1]) return kBottom;
    if (LeftHolds(m, y, x)) return kLeft;
    return -1;
}

// The last column up to `to` of the run of corner pixels of row y that starts at x with side
// `side`. The top and bottom spans are intervals, so past x the run is cut short of a span
// tested before its side (and a bottom run at its span's end); inside that only the strips'
// tests can change a pixel's side. The mitre bounds rise or fall steadily across a strip, so
// along a row each strip's test holds on one stretch of columns: the run keeps its side up to
// some column and no further, and that column is found by halving.
int32_t CornerRunEnd(const MitreBounds& m, int32_t y, int32_t x, int32_t to, int side,
                     const int32_t* top, const int32_t* bottom) {
    if (side == kTop) return std::min(to, top[1]);
    int32_t end = to;
    if (top && x < top[0]) end = std::min(end, top[0] - 1);
    int bottomFirst = side == kLeft || side == -1;
    if (side == kBottom) end = std::min(end, bottom[1]);
    if (bottomFirst && bottom && x < bottom[0]) end = std::min(end, bottom[0] - 1);
    auto keepsSide = [&](int32_t p) {
        int right = RightHolds(m, y, p);
        if (!bottomFirst) return right == (side == kRight);
        return !right && LeftHolds(m, y, p) == (side == kLeft);
    };
    // Most runs hold to their bound: one test instead of halving.
    if (keepsSide(end)) return end;
    int32_t last = x;
    while (last < end) {
        int32_t middle = last + (end - last + 1) / 2;
        if (keepsSide(middle)) {
            last = middle;
        } else {
            end = middle - 1;
        }
    }
    return last;
}

// Columns from .. to of a corner strip of row y (cut corners, the frame at least 2 W wide),
// painted in runs of one side, each classed at its first pixel without division.
void PaintCornerPixels(const PatternLineCommand& c, Rect r, int32_t y, int32_t from, int32_t to,
                       const uint8_t* in, uint8_t* out) {
    int32_t w = c.picture->width, L = r.left, T = r.top, R = r.right, B = r.bottom;
    const MitreBounds& m = MitresFor(r, w);
    int32_t topSpan[2], bottomSpan[2];
    int inTop = T <= y && y <= T + w - 1, inBottom = B - w + 1 <= y && y <= B;
    if (inTop)
        topSpan[0] = MitreXAtY(L, T, L + w, T + w - 1, y),
        topSpan[1] = MitreXAtY(R - w, T + w - 1, R, T, y);
    if (inBottom)
        bottomSpan[0] = MitreXAtY(L + w, B - w + 1, L, B, y),
        bottomSpan[1] = MitreXAtY(R - w, B - w + 1, R, B, y);
    const int32_t* top = inTop ? topSpan : nullptr;
    const int32_t* bottom = inBottom ? bottomSpan : nullptr;
    for (int32_t x = from; x <= to;) {
        int side = CornerSide(m, y, x, top, bottom);
        int32_t end = CornerRunEnd(m, y, x, to, side, top, bottom);
        size_t at = size_t(x - from) * 3;
        PaintFrameSide(c, r, side, y, x, end, in + at, out + at);
        x = end + 1;
    }
}

} // namespace

int32_t PositiveRemainder(int32_t d, int32_t size) {
    if (d >= 0) return d % size;
    return size - (int32_t((-int64_t(d) - 1) % size)) - 1;
}

// Cut to the image: a left of -1 would read as "no rectangle", and the phase comes from the
// anchor, so nothing outside the image is needed.
static Rect ClipToImage(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return {int32_t(Clamp(left, 0, g_ImageWidth - 1)), int32_t(Clamp(top, 0, g_ImageHeight - 1)),
            int32_t(Clamp(right, 0, g_ImageWidth - 1)),
            int32_t(Clamp(bottom, 0, g_ImageHeight - 1))};
}

Rect ComputePatternLineRect(const PatternLineCommand& c, Point start, Point end) {
    if (!PatternPictureLoaded(*c.picture)) return {-1, 0, 0, 0};
    int32_t w = c.picture->width, h = c.picture->height;
    int whole = c.tool->repeatMode == 2;
    if (PatternLineDirection(c) == 2) {
        int64_t top = int64_t(start.y) - w / 2;
        int32_t x = whole ? WholeRepeatEnd(start.x, end.x, h, 0, g_ImageWidth - 1) : end.x;
        return ClipToImage(std::min(start.x, x), top, std::max(start.x, x), top + w - 1);
    }
    int64_t left = int64_t(start.x) - w / 2;
    int32_t y = whole ? WholeRepeatEnd(start.y, end.y, h, 0, g_ImageHeight - 1) : end.y;
    return ClipToImage(left, std::min(start.y, y), left + w - 1, std::max(start.y, y));
}

Rect ComputePatternFrameRect(const PatternLineCommand& c, Point first, Point second) {
    if (!PatternPictureLoaded(*c.picture)) return {-1, 0, 0, 0};
    int32_t w = c.picture->width, h = c.picture->height;
    if (c.tool->repeatMode == 2) {
        // Square corners: the top and bottom bands fit between the full-height side bands.
        int32_t extra = Square(c) ? 2 * w : 0;
        second.x = WholeRepeatEnd(first.x, second.x, h, extra, g_ImageWidth - 1);
        second.y = WholeRepeatEnd(first.y, second.y, h, 0, g_ImageHeight - 1);
    }
    return {std::min(first.x, second.x), std::min(first.y, second.y), std::max(first.x, second.x),
            std::max(first.y, second.y)};
}

Rect ComputeFancyLineRect(Point start, Point end) {
    return ComputePatternLineRect(g_FancyLineCommand, start, end);
}
Rect ComputeRibbonLineRect(Point start, Point end) {
    return ComputePatternLineRect(g_RibbonCommand, start, end);
}
Rect ComputeFancyFrameRect(Point first, Point second) {
    return ComputePatternFrameRect(g_FancyLineCommand, first, second);
}
Rect ComputeRibbonFrameRect(Point first, Point second) {
    return ComputePatternFrameRect(g_RibbonCommand, first, second);
}

int32_t MitreXAtY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y) {
    if (y1 == y2) return x1;
    return x2 + (x1 - x2) * (y - y2) / (y1 - y2);
}

int32_t MitreYAtX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x) {
    if (x1 == x2) return y1;
    return y2 + (y1 - y2) * (x - x2) / (x1 - x2);
}

int ClassifyPatternFramePixel(const PatternLineCommand& c, Rect r, int32_t x, int32_t y) {
    int32_t w = c.picture->width;
    int32_t L = r.left, T = r.top, R = r.right, B = r.bottom;
    if (L + w <= x && x <= R - w && T + w <= y && y <= B - w) return 0;
    if (Square(c)) {
        if (L + w <= x && x <= R - w && T <= y && y <= T + w - 1) return kTop;
        if (R - w + 1 <= x && x <= R && T <= y && y <= B) return kRight;
        if (L + w <= x && x <= R - w && B - w + 1 <= y && y <= B) return kBottom;
        if (L <= x && x <= L + w - 1 && T <= y && y <= B) return kLeft;
        return 0;
    }
    if (T <= y && y <= T + w - 1 && MitreXAtY(L, T, L + w, T + w - 1, y) <= x &&
        x <= MitreXAtY(R - w, T + w - 1, R, T, y))
        return kTop;
    if (R - w + 1 <= x && x <= R && MitreYAtX(R - w, T + w - 1, R, T, x) <= y &&
        y <= MitreYAtX(R - w, B - w + 1, R, B, x))
        return kRight;
    if (B - w + 1 <= y && y <= B && MitreXAtY(L + w, B - w + 1, L, B, y) <= x &&
        x <= MitreXAtY(R - w, B - w + 1, R, B, y))
        return kBottom;
    if (L <= x && x <= L + w - 1 && MitreYAtX(L + w, T + w - 1, L, T, x) <= y &&
        y <= MitreYAtX(L + w, B - w + 1, L, B, x))
        return kLeft;
    return -1;
}

void BeginPatternRuns(const PatternLineCommand& c, int frame) {
    g_RunTileCount = 0;
    if (!PatternPictureLoaded(*c.picture)) return;
    struct Layout {
        Arrangement a;
        int32_t walksU;
    } layouts[4];
    int count = 0;
    FindSeeThroughLines(c);
    if (!frame) {
        layouts[count++] = {LineArrangement(c), PatternLineDirection(c) == 2};
    } else {
        for (int side = kTop; side <= kLeft; ++side)
            layouts[count++] = {FrameArrangement(c, side), side == kTop || side == kBottom};
    }
    for (int i = 0; i < count; ++i) {
        if (TileFor(layouts[i].a, layouts[i].walksU)) continue;
        if (!BuildRunTile(c, layouts[i].a, layouts[i].walksU, &g_RunTiles[g_RunTileCount])) break;
        ++g_RunTileCount;
    }
}

void EndPatternRuns() {
    g_RunTileCount = 0;
}

int GetPatternFrameSideLines(const PatternLineCommand& c, int side, PatternSideLines* lines) {
    const RunTile* t = TileFor(FrameArrangement(c, side), 0);
    if (!t) return 0;
    *lines = {t->colours, t->opaque, size_t(t->length) * 3};
    return 1;
}

int32_t PatternFrameSidePhase(const PatternLineCommand& c, Rect r, int side, int32_t y) {
    return FrameRunAt(c, r, side, side == kLeft ? r.left : r.right - c.picture->width + 1, y).u;
}

int GetPatternFrameBandLine(const PatternLineCommand& c, Rect r, int32_t y, PatternBandLine* line) {
    int32_t w = c.picture->width;
    int side = MiddleSide(r, w, y);
    if (!side) return 0;
    BandRun run = FrameRunAt(c, r, side, r.left + w, y);
    const RunTile* t = TileFor(run.arrangement, 1);
    if (!t || !t->opaque[run.v]) return 0;
    line->bytes = size_t(t->length) * 3;
    line->colours = t->colours + size_t(run.v) * line->bytes;
    line->phase = size_t(run.u) * 3;
    return 1;
}

int PatternFrameStrips(const PatternLineCommand& c, Rect r, Rect* strips) {
    int64_t w = c.picture->width;
    if (int64_t(r.right) - r.left + 1 <= 2 * w || int64_t(r.bottom) - r.top + 1 <= 2 * w) {
        strips[0] = r;
        return 1;
    }
    int32_t band = int32_t(w);
    strips[0] = {r.left, r.top, r.right, r.top + band - 1};
    strips[1] = {r.left, r.bottom - band + 1, r.right, r.bottom};
    strips[2] = {r.left, r.top + band, r.left + band - 1, r.bottom - band};
    strips[3] = {r.right - band + 1, r.top + band, r.right, r.bottom - band};
    return 4;
}

Point PatternLineAnchorTile(const PatternLineCommand& c) {
    const PatternLineTool& t = *c.tool;
    Point anchor = t.anchor.x == -1 ? t.start : t.anchor;
    int32_t half = c.picture->width / 2;
    if (PatternLineDirection(c) == 2) return {anchor.x, anchor.y - half};
    return {anchor.x - half, anchor.y};
}

Size GetPatternLineTileSize(const PatternLineCommand& c) {
    int32_t w = c.picture->width, h = c.picture->height;
    if (PatternLineDirection(c) == 2) return {h, w};
    return {w, h};
}

void GetPatternLinePixel(const PatternLineCommand& c, int32_t x, int32_t y, const uint8_t* q,
                         uint8_t* out) {
    PaintRun(c, LineRunAt(c, x, y), 1, q, out);
}

void GetPatternFramePixel(const PatternLineCommand& c, Rect r, int32_t x, int32_t y,
                          const uint8_t* q, uint8_t* out) {
    PaintFramePixels(c, r, y, x, x, q, out);
}

void RenderPatternLineRow(const PatternLineCommand& c, int32_t y, int32_t left, int32_t count,
                          const uint8_t* in, uint8_t* out) {
    PaintRun(c, LineRunAt(c, left, y), count, in, out);
}

// Whole runs for the middle columns and the corner strips outside the mitred rows; pixel by
// pixel only where a row crosses a corner.
void RenderPatternFrameRow(const PatternLineCommand& c, Rect r, int32_t y, int32_t left,
                           int32_t count, const uint8_t* in, uint8_t* out) {
    int32_t w = c.picture->width, right = left + count - 1;
    if (int64_t(r.right) - r.left + 1 < 2 * int64_t(w)) {
        PaintFramePixels(c, r, y, left, right, in, out);
        return;
    }
    int32_t stripEnd = r.left + w - 1, stripStart = r.right - w + 1;
    int uniform = StripsUniform(c, r, w, y);
    struct Piece {
        int32_t from, to;
        int side; // -2: classify pixel by pixel
    } pieces[3] = {{r.left, stripEnd, uniform ? kLeft : -2},
                   {stripEnd + 1, stripStart - 1, MiddleSide(r, w, y)},
                   {stripStart, r.right, uniform ? kRight : -2}};
    for (const Piece& p : pieces) {
        int32_t from = std::max(p.from, left), to = std::min(p.to, right);
        if (to < from) continue;
        const uint8_t* i = in + size_t(from - left) * 3;
        uint8_t* o = out + size_t(from - left) * 3;
        if (p.side == -2) {
            PaintCornerPixels(c, r, y, from, to, i, o);
        } else {
            PaintFrameSide(c, r, p.side, y, from, to, i, o);
        }
    }
}
