#include "drawarea/turned_frame_row.h"

#include "drawarea/framed_source.h"

#include "platform/pixel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void LayOneByOne(const TurnTerms& terms, Point c, int32_t left, int32_t y, int32_t count,
                 const Rect&, const uint8_t* under, uint8_t* out) {
    std::memcpy(out, under, size_t(count) * kBytesPerPixel);
    const FramedSource framed = FramedSource::Now();
    TurnedRowWalk walk(terms, c, left, y);
    for (int32_t i = 0; i < count; ++i, out += kBytesPerPixel) {
        const uint8_t* from = framed.Shown(walk.Next());
        if (from) out[0] = from[0], out[1] = from[1], out[2] = from[2];
    }
}

// Steps first .. last - 1 of a row.
struct StepRun {
    int32_t first, last;
};

StepRun Overlap(StepRun a, StepRun b) {
    const int32_t first = std::min(std::max(a.first, b.first), a.last);
    return {first, std::max(first, std::min(a.last, b.last))};
}

// The first of steps 0 .. count - 1 at which `reached` holds, else count: it fails up to some
// step and holds from that one on. The step `guess` rounds up to is tried first; a wrong guess
// costs a binary search.
template <typename Reached> int32_t FirstReached(int32_t count, double guess, Reached reached) {
    int32_t low = 0, high = count; // the answer lies in low .. high
    auto probe = [&](int32_t k) {
        if (reached(k))
            high = k;
        else
            low = k + 1;
    };
    const int32_t g =
        std::isfinite(guess) ? int32_t(std::clamp(std::ceil(guess), 0.0, double(count))) : 0;
    if (g < count) probe(g);
    if (g - 1 >= low && g - 1 < high) probe(g - 1);
    while (low < high)
        probe(low + (high - low) / 2);
    return low;
}

// The steps of a row whose sources' x (or y, `vertical`) lies in low .. high - 1. Along a row
// each coordinate of the source moves one way only, by the sign of `slope`, so they are one
// run; the fixed-point values guess where it starts and ends.
StepRun RunWithin(const TurnedRowWalk& walk, int32_t count, int vertical, double slope, int32_t low,
                  int32_t high) {
    const TurnedRowWalk::Steps s = walk.Now();
    const double start = double(vertical ? s.v : s.u), step = double(vertical ? s.dv : s.du);
    auto guess = [&](int32_t whole) { return (double(whole) * 4294967296.0 - start) / step; };
    auto coordinate = [&](int32_t k) {
        const Point p = walk.At(k);
        return vertical ? p.y : p.x;
    };
    StepRun run;
    if (slope >= 0) {
        run.first =
            FirstReached(count, guess(low), [&](int32_t k) { return coordinate(k) >= low; });
        run.last =
            FirstReached(count, guess(high), [&](int32_t k) { return coordinate(k) >= high; });
    } else {
        run.first =
            FirstReached(count, guess(high), [&](int32_t k) { return coordinate(k) < high; });
        run.last = FirstReached(count, guess(low), [&](int32_t k) { return coordinate(k) < low; });
    }
    return {run.first, std::max(run.first, run.last)};
}

// The steps whose sources lie in r (right and bottom exclusive).
StepRun RunInside(const TurnedRowWalk& walk, const TurnTerms& terms, int32_t count, const Rect& r) {
    if (r.right <= r.left || r.bottom <= r.top) return {0, 0};
    return Overlap(RunWithin(walk, count, 0, terms.cos, r.left, r.right),
                   RunWithin(walk, count, 1, -terms.sin, r.top, r.bottom));
}

// Steps a pass takes. Its sources lie within this many rows and columns of its first, so that
// the walk's values relative to that one's whole point fit in 32 bits with 24 fraction bits.
constexpr int32_t kPassSteps = 64;
constexpr int32_t kPassFractionBits = kLineFractionBits;
constexpr int32_t kPassShift = 32 - kPassFractionBits;
// The walk's rounding margin at the pass's precision.
constexpr int32_t kPassMargin = int32_t(TurnedRowWalk::kEdgeMargin >> kPassShift);

// The byte offsets of the sources of the walk's next m steps from the first one's pixel, which
// `first` receives; the walk moves on by m. Steps whose values lie near a rounding edge are
// mended after by the walk itself, so that the kernel's loop has no branch in it. Elsewhere the
// 32-bit values differ from the walk's by less than 2^-18 of a pixel over a pass, far within the
// margin: their whole parts are the walk's.
void FindPassSources(TurnedRowWalk& walk, const FramedSource& f, int32_t m, size_t* first,
                     int32_t* offsets) {
    const Point s0 = walk.At(0);
    *first = f.PixelIndex(s0);
    const TurnedRowWalk::Steps st = walk.Now();
    auto relative = [](int64_t value, int32_t whole) {
        return int32_t((value - (int64_t(whole) << 32)) >> kPassShift);
    };
    auto step = [](int64_t d) { return int32_t((d + (1 << (kPassShift - 1))) >> kPassShift); };
    const int32_t u0 = relative(st.u, s0.x), v0 = relative(st.v, s0.y);
    const int32_t du = step(st.du), dv = step(st.dv), width = int32_t(f.width);
    auto nearEdge = [](int32_t value) {
        constexpr int32_t kFraction = (1 << kPassFractionBits) - 1;
        return int32_t(((value + kPassMargin) & kFraction) < 2 * kPassMargin);
    };
    const int near = LineOffsets24(offsets, size_t(m), u0, v0, du, dv, width, kPassMargin);
    for (int32_t i = 0, u = u0, v = v0; near && i < m; ++i, u += du, v += dv) {
        if (!(nearEdge(u) | nearEdge(v))) continue;
        const Point s = walk.At(i);
        offsets[i] = ((s.x - s0.x) - (s.y - s0.y) * width) * 3;
    }
    walk.Skip(m);
}

// The walk's next n steps, their sources in the frame's rectangle: the frame's pixel where its
// plane byte is inside (`solid` says they all are) and it is not the transparent colour, else
// the pixel under it. A pass finds its sources before it reads any, so that the reads need not
// wait for one another; a non-zero `ahead` (bytes) asks the caches for the sources that far on,
// which a later row reads.
void LayStepsInFrame(TurnedRowWalk& walk, const FramedSource& framed, int solid, int32_t n,
                     ptrdiff_t ahead, const uint8_t* under, uint8_t* out) {
    int32_t offsets[kPassSteps];
    // A copy the stores to offsets cannot reach stays in registers.
    const FramedSource f = framed;
    for (int32_t done = 0; done < n; done += kPassSteps) {
        const int32_t m = std::min(kPassSteps, n - done);
        size_t first;
        FindPassSources(walk, f, m, &first, offsets);
        const uint8_t* sources = f.image + first * kBytesPerPixel;
        if (ahead) PrefetchPixels(sources, offsets, size_t(m), ahead);
        // The image's spare row lets the gather read each pixel as a 4-byte word.
        GatherRow24(out, sources, offsets, size_t(m));
        if (!solid || f.keyed) {
            const uint8_t* plane = f.plane + first;
            for (int32_t i = 0; i < m; ++i) {
                const uint8_t* p = out + size_t(i) * kBytesPerPixel;
                const int shown =
                    (solid || plane[offsets[i] / 3] & kFrameInside) &&
                    !(f.keyed && p[0] == f.key[0] && p[1] == f.key[1] && p[2] == f.key[2]);
                if (!shown)
                    std::memcpy(out + size_t(i) * kBytesPerPixel,
                                under + size_t(i) * kBytesPerPixel, kBytesPerPixel);
            }
        }
        under += size_t(m) * kBytesPerPixel;
        out += size_t(m) * kBytesPerPixel;
    }
}

// Where a row's steps change what they test: steps 0 .. at[0] - 1 and at[3] .. count - 1 have
// their sources outside the frame's rectangle and copy the row under them; those of at[1] ..
// at[2] - 1 lie in the solid box and read no plane bytes.
struct RowRuns {
    int32_t at[4];
};

RowRuns RunsOf(const TurnedRowWalk& walk, const TurnTerms& terms, int32_t count, const Rect& frame,
               const Rect& solid) {
    const StepRun inFrame = RunInside(walk, terms, count, frame);
    const StepRun whole = Overlap(inFrame, RunInside(walk, terms, count, solid));
    return {{inFrame.first, whole.first, whole.last, inFrame.last}};
}

// Steps from .. to - 1 of a row of count steps, its walk at step `from`; under and out hold
// the row's first pixel.
void LayRowSteps(TurnedRowWalk& walk, const FramedSource& framed, const RowRuns& runs,
                 int32_t count, int32_t from, int32_t to, ptrdiff_t ahead, const uint8_t* under,
                 uint8_t* out) {
    const int32_t bounds[] = {0, runs.at[0], runs.at[1], runs.at[2], runs.at[3], count};
    for (int k = 0; k < 5; ++k) {
        const int32_t first = std::clamp(bounds[k], from, to);
        const int32_t n = std::clamp(bounds[k + 1], from, to) - first;
        if (n <= 0) continue;
        const size_t at = size_t(first) * kBytesPerPixel;
        if (k == 0 || k == 4) {
            std::memcpy(out + at, under + at, size_t(n) * kBytesPerPixel);
            walk.Skip(n);
        } else {
            LayStepsInFrame(walk, framed, k == 2, n, ahead, under + at, out + at);
        }
    }
}

// The one-by-one walk's row, each source's tests made only where they can fail.
void LayByRuns(const TurnTerms& terms, Point c, int32_t left, int32_t y, int32_t count,
               const Rect& solid, const uint8_t* under, uint8_t* out) {
    const FramedSource framed = FramedSource::Now();
    TurnedRowWalk walk(terms, c, left, y);
    const RowRuns runs = RunsOf(walk, terms, count, framed.frame, solid);
    LayRowSteps(walk, framed, runs, count, 0, count, 0, under, out);
}

// A block as rows over the image's own pixels, bottom-up.
template <TurnedFrameRowKernel kLay>
void LayBlockByRows(const TurnTerms& terms, Point c, const Rect& block, const Rect& solid,
                    uint8_t* out, int32_t strideBytes) {
    const int32_t count = block.right - block.left;
    for (int32_t y = block.bottom - 1; y >= block.top; --y, out += strideBytes)
        kLay(terms, c, block.left, y, count, solid,
             g_ImageBits + ImagePixelIndex(block.left, y) * kBytesPerPixel, out);
}

// A row of a block laid a tile at a time: its walk stands at the next tile's first column.
struct TileRow {
    TurnedRowWalk walk;
    RowRuns runs;
    const uint8_t* under;
    uint8_t* out;
};

// A tile's columns and rows. Where the turn is steep each column of a row reads another source
// row: the source lines a row segment this long reads stay in the first-level cache for the
// rows below it, where those of a whole view row would not. A longer segment would cost more
// for that than a shallow turn, whose rows read along their source rows, gains by it.
constexpr int32_t kTileColumns = 256, kTileRows = 8;

// How far, in bytes, a source lies from that of the pixel kTileRows rows above it: the same
// column of the next band of tiles. Most of the source lines a band reads the band before has
// brought into the caches; the others would each cost a wait on memory.
ptrdiff_t NextBandAhead(const TurnTerms& terms, const FramedSource& framed) {
    const ptrdiff_t du = std::lround(-kTileRows * terms.sin);
    const ptrdiff_t dv = std::lround(-kTileRows * terms.cos);
    return (du - dv * ptrdiff_t(framed.width)) * kBytesPerPixel;
}

// How many rows apart the rows of a band lie that ask for the next band's sources, its last
// row asking too. Along a source row, the places successive rows read lie 1/|sin| pixels
// apart: rows this many apart ask for each cache line of it. A hint from every row cost more
// in waiting on the hints themselves than it saved.
size_t HintSpacing(const TurnTerms& terms) {
    constexpr double kLinePixels = 64.0 / kBytesPerPixel;
    return size_t(std::clamp(int32_t(kLinePixels * std::fabs(terms.sin)), 1, kTileRows - 1));
}

void LayBlockInTiles(const TurnTerms& terms, Point c, const Rect& block, const Rect& solid,
                     uint8_t* out, int32_t strideBytes) {
    const FramedSource framed = FramedSource::Now();
    const int32_t count = block.right - block.left;
    const ptrdiff_t ahead = NextBandAhead(terms, framed);
    const size_t spacing = HintSpacing(terms);
    std::vector<TileRow> rows;
    rows.reserve(kTileRows);
    for (int32_t top = block.bottom - 1; top >= block.top; top -= kTileRows) {
        rows.clear();
        for (int32_t y = top; y > top - kTileRows && y >= block.top; --y, out += strideBytes) {
            TurnedRowWalk walk(terms, c, block.left, y);
            const RowRuns runs = RunsOf(walk, terms, count, framed.frame, solid);
            rows.push_back(
                {walk, runs, g_ImageBits + ImagePixelIndex(block.left, y) * kBytesPerPixel, out});
        }
        for (int32_t from = 0; from < count; from += kTileColumns) {
            const int32_t to = std::min(from + kTileColumns, count);
            for (size_t k = 0; k < rows.size(); ++k) {
                const ptrdiff_t hint = k % spacing == 0 || k + 1 == rows.size() ? ahead : 0;
                TileRow& r = rows[k];
                LayRowSteps(r.walk, framed, r.runs, count, from, to, hint, r.under, r.out);
            }
        }
    }
}

// Whether every one of n plane bytes is marked inside; a loop the compiler vectorises.
int AllInside(const uint8_t* plane, int32_t n) {
    uint8_t all = kFrameInside;
    for (int32_t k = 0; k < n; ++k)
        all &= plane[k];
    return all != 0;
}

// The unclipped box (right and bottom exclusive) that holds every source of `targets`.
Rect SourceBox(const TurnTerms& terms, Point c, const Rect& targets) {
    // The sources of a rectangle's corners bound all of its sources, give or take the rounding.
    Rect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t x : {targets.left, targets.right - 1})
        for (int32_t y : {targets.top, targets.bottom - 1}) {
            Point s = terms.Map(c, x, y);
            box = {std::min(box.left, s.x), std::min(box.top, s.y), std::max(box.right, s.x),
                   std::max(box.bottom, s.y)};
        }
    return {box.left - 1, box.top - 1, box.right + 2, box.bottom + 2};
}

constexpr TurnedFrameRowKernelInfo kKernels[] = {
    {"one by one", LayOneByOne, LayBlockByRows<LayOneByOne>},
    {"by runs", LayByRuns, LayBlockInTiles},
};
constexpr int kKernelCount = int(sizeof kKernels / sizeof kKernels[0]);

} // namespace

void LayTurnedFrameRow(const TurnTerms& terms, Point c, int32_t left, int32_t y, int32_t count,
                       const Rect& solid, const uint8_t* under, uint8_t* out) {
    LayByRuns(terms, c, left, y, count, solid, under, out);
}

void LayTurnedFrameBlock(const TurnTerms& terms, Point c, const Rect& block, const Rect& solid,
                         uint8_t* out, int32_t strideBytes) {
    LayBlockInTiles(terms, c, block, solid, out, strideBytes);
}

void LayTurnedFrameSamples(const TurnTerms& terms, Point c, const uint32_t* columns, int32_t count,
                           int32_t y, uint8_t* out) {
    const FramedSource framed = FramedSource::Now();
    const TurnedRowWalk walk(terms, c, 0, y);
    const uint8_t* row = g_ImageBits + ImagePixelIndex(0, y) * kBytesPerPixel;
    // The samples lie far apart: a pass finds all of its sources before it reads any, so that
    // the reads need not wait for one another.
    constexpr size_t kOutside = SIZE_MAX;
    size_t sources[kPassSteps];
    for (int32_t done = 0; done < count; done += kPassSteps, columns += kPassSteps) {
        const int32_t m = std::min(kPassSteps, count - done);
        for (int32_t i = 0; i < m; ++i) {
            const Point s = walk.At(int32_t(columns[i]));
            sources[i] = framed.InFrame(s) ? framed.PixelIndex(s) : kOutside;
        }
        for (int32_t i = 0; i < m; ++i, out += kBytesPerPixel) {
            const uint8_t* from = sources[i] == kOutside ? nullptr : framed.ShownAt(sources[i]);
            std::memcpy(out, from ? from : row + size_t(columns[i]) * kBytesPerPixel,
                        kBytesPerPixel);
        }
    }
}

Rect SolidTurnedSources(const TurnTerms& terms, Point c, const Rect& targets) {
    const Rect& f = g_FrameRect;
    if (f.left == -1 || targets.right <= targets.left || targets.bottom <= targets.top) return {};
    Rect box = SourceBox(terms, c, targets);
    box = {std::max(box.left, f.left), std::max(box.top, f.top), std::min(box.right, f.right),
           std::min(box.bottom, f.bottom)};
    if (box.right <= box.left || box.bottom <= box.top) return {};
    for (int32_t y = box.top; y < box.bottom; ++y)
        if (!AllInside(g_FramePlane + ImagePixelIndex(box.left, y), box.right - box.left))
            return {};
    return box;
}

const TurnedFrameRowKernelInfo* AvailableTurnedFrameRowKernels(int* count) {
    *count = kKernelCount;
    return kKernels;
}
