// The walks behind the fill engine's kernels, for any membership test: the outline walk (outer
// or round an island), the hole scan, and the repeated trace. The colour kernels test equality
// with the region's value, the colour-set kernels a bit per colour.
#pragma once

#include "drawarea/image_buffers.h"
#include "fill/fill_engine.h"
#include "fill/fill_walk_marks.h"
#include "shell/shared_services.h"
#include "tools/tool_protocol.h"

#include "platform/messages.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Polling pumps the toolkit, so an operation polls once every this many steps (a row counts
// as many steps as it has pixels), and after its first poll no more often than every
// kFillPollInterval, which a person pressing Esc cannot tell from continuous polling; once Esc
// came every later poll of it answers 1, as a poll at every step would.
constexpr int32_t kFillPollSteps = 4096;
constexpr std::chrono::milliseconds kFillPollInterval{10};

struct FillPoll {
    int32_t countdown = kFillPollSteps;
    int stopped = 0;
    int polled = 0;
    std::chrono::steady_clock::time_point last;
};

inline int FillEscPressed(FillPoll* poll, int32_t steps = 1) {
    if (poll->stopped) return 1;
    poll->countdown -= steps;
    if (poll->countdown > 0) return 0;
    poll->countdown = kFillPollSteps;
    auto now = std::chrono::steady_clock::now();
    if (poll->polled && now - poll->last < kFillPollInterval) return 0;
    poll->polled = 1;
    poll->last = now;
    poll->stopped = PollKeyPressed(VK_ESCAPE);
    return poll->stopped;
}

inline uint32_t PixelValueAt(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// A colour eight times over as three words, for the scans that compare eight pixels a step.
struct EightPixels {
    uint64_t words[3];

    explicit EightPixels(uint32_t colour) {
        uint8_t bytes[8 * kBytesPerPixel];
        for (int i = 0; i < 8; ++i) {
            bytes[kBytesPerPixel * i] = uint8_t(colour);
            bytes[kBytesPerPixel * i + 1] = uint8_t(colour >> 8);
            bytes[kBytesPerPixel * i + 2] = uint8_t(colour >> 16);
        }
        std::memcpy(words, bytes, sizeof words);
    }
    // Whether the eight pixels from p all have the colour.
    bool Match(const uint8_t* p) const {
        uint64_t w[3];
        std::memcpy(w, p, sizeof w);
        return ((w[0] ^ words[0]) | (w[1] ^ words[1]) | (w[2] ^ words[2])) == 0;
    }
};

struct SameColourTest {
    uint32_t value;
    bool operator()(const uint8_t* pixel) const { return PixelValueAt(pixel) == value; }

    // The first of the count pixels from `pixels` not of the value, else count.
    size_t FirstOther(const uint8_t* pixels, size_t count) const {
        const EightPixels eight(value);
        size_t i = 0;
        while (i + 8 <= count && eight.Match(pixels + i * kBytesPerPixel))
            i += 8;
        while (i < count && (*this)(pixels + i * kBytesPerPixel))
            ++i;
        return i;
    }
};

// Bit n = R * 65536 + G * 256 + B of the set lies in byte n >> 3 under 0x80 >> (n & 7).
struct ColourSetTest {
    const uint8_t* bits;
    bool operator()(const uint8_t* pixel) const {
        uint32_t n = PixelValueAt(pixel);
        return (bits[n >> 3] & (0x80u >> (n & 7))) != 0;
    }
};

// The image seen through a membership test; points outside the image are outside the area.
// The walks take any area with In(x, row) and width.
template <typename Test> struct FillArea {
    const uint8_t* image;
    Test test;
    int32_t width = g_ImageWidth;
    int32_t height = g_ImageHeight;

    bool In(int32_t x, int32_t row) const {
        if (x < 0 || row < 0 || x >= width || row >= height) return false;
        return test(image + (size_t(row) * size_t(width) + size_t(x)) * kBytesPerPixel);
    }

    // With a test that sweeps a row of pixels itself, the first x in from..to outside the
    // area, else to + 1.
    int32_t FirstOutside(int32_t row, int32_t from, int32_t to) const requires
        requires(const Test& t, const uint8_t* p) {
        t.FirstOther(p, size_t(0));
    }
    {
        if (from > to || from < 0 || from >= width || row < 0 || row >= height) return from;
        const int32_t last = std::min(to, width - 1);
        const uint8_t* pixels =
            image + (size_t(row) * size_t(width) + size_t(from)) * kBytesPerPixel;
        return from + int32_t(test.FirstOther(pixels, size_t(last - from + 1)));
    }
};

// The first x in from..to of the row outside the area, else to + 1. An area may answer it
// faster than pixel by pixel with a FirstOutside(row, from, to) of its own.
template <typename Area>
int32_t FirstOutsidePixel(const Area& a, int32_t row, int32_t from, int32_t to) {
    if constexpr (requires { a.FirstOutside(row, from, to); }) {
        return a.FirstOutside(row, from, to);
    } else {
        int32_t x = from;
        while (x <= to && a.In(x, row))
            ++x;
        return x;
    }
}

// The first x in from..to of the row outside the area or with `bit` in its mark, else to + 1;
// an area may answer it in one sweep with a FirstOutsideOrMarked of its own.
template <typename Area>
int32_t FirstOutsideOrMarked(const Area& a, int32_t row, int32_t from, int32_t to,
                             const uint8_t* marks, uint8_t bit) {
    if constexpr (requires { a.FirstOutsideOrMarked(row, from, to, marks, bit); }) {
        return a.FirstOutsideOrMarked(row, from, to, marks, bit);
    } else {
        return FirstOutsidePixel(a, row, from, FindMarkedPixel(marks, from, to, bit) - 1);
    }
}

// Clamps an inclusive fill rectangle to the image; 0 when nothing of it remains.
inline int ClampFillRect(Rect* r) {
    if (r->left == -1) return 0;
    r->left = std::max(r->left, 0);
    r->top = std::max(r->top, 0);
    r->right = std::min(r->right, g_ImageWidth - 1);
    r->bottom = std::min(r->bottom, g_ImageHeight - 1);
    return r->left <= r->right && r->top <= r->bottom;
}

// One step of a 4-connected walk from `state`: a move along the side it follows, then the turn
// round an inner corner when there is one. Answers the next state. Side -1 mirrors left and
// right.
template <int Side, typename Area>
int StepEdgeNeighbours(const Area& a, int state, int32_t& x, int32_t& row) {
    constexpr int32_t kLeft = -Side, kRight = Side;
    switch (state) {
    case 1:
        if (!a.In(x, row - 1)) return 2;
        --row;
        return a.In(x + kLeft, row) ? (x += kLeft, 4) : 1;
    case 2:
        if (!a.In(x + kRight, row)) return 3;
        x += kRight;
        return a.In(x, row - 1) ? (--row, 1) : 2;
    case 3:
        if (!a.In(x, row + 1)) return 4;
        ++row;
        return a.In(x + kRight, row) ? (x += kRight, 2) : 3;
    default:
        if (!a.In(x + kLeft, row)) return 1;
        x += kLeft;
        return a.In(x, row + 1) ? (++row, 3) : 4;
    }
}

// The same with the diagonal neighbours: each state tries the outer diagonal first.
template <int Side, typename Area>
int StepAllNeighbours(const Area& a, int state, int32_t& x, int32_t& row) {
    constexpr int32_t kLeft = -Side, kRight = Side;
    switch (state) {
    case 1:
        if (a.In(x + kLeft, row - 1)) return x += kLeft, --row, 4;
        if (a.In(x, row - 1)) return --row, 1;
        return 2;
    case 2:
        if (a.In(x + kRight, row - 1)) return x += kRight, --row, 1;
        if (a.In(x + kRight, row)) return x += kRight, 2;
        return 3;
    case 3:
        if (a.In(x + kRight, row + 1)) return x += kRight, ++row, 2;
        if (a.In(x, row + 1)) return ++row, 3;
        return 4;
    default:
        if (a.In(x + kLeft, row + 1)) return x += kLeft, ++row, 3;
        if (a.In(x + kLeft, row)) return x += kLeft, 4;
        return 1;
    }
}

// Side 1: the outer outline, counter-clockwise with the outside on the right hand, from the
// start of the seed's run; it marks 0x80 going down the left side (state 1) and 0x40 going up
// the right side (state 3), and widens `fillRect`. Side -1: the mirror walk round the island
// right of the start pixel, marking 0x40 down the side facing the island's left edge and 0x80
// up the other. Both end only on entering state 1 on the start pixel.
template <int Side, bool Diagonals, typename Area>
int WalkFillOutline(uint8_t* plane, const Area& a, int32_t x, int32_t row, Rect* fillRect) {
    constexpr uint8_t kDownMark = Side > 0 ? kRunBeginMark : kRunEndMark;
    constexpr uint8_t kUpMark = Side > 0 ? kRunEndMark : kRunBeginMark;
    // Local copies, which the mark stores (bytes, that may alias anything) cannot touch, stay in
    // registers; the rectangle is handed back as the walk ends.
    const Area area = a;
    if (Side > 0) {
        while (area.In(x - 1, row))
            --x;
    }
    Rect box = {x, row, x, row};
    const auto handBack = [&](int done) {
        if (Side > 0) *fillRect = box;
        return done;
    };
    const int32_t startX = x, startRow = row;
    const size_t width = size_t(area.width);
    FillPoll poll;
    int state = 1;
    for (;;) {
        if (FillEscPressed(&poll)) return handBack(0);
        if (Side > 0) {
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, row);
            box.bottom = std::max(box.bottom, row);
        }
        if (state == 1) plane[size_t(row) * width + size_t(x)] |= kDownMark;
        if (state == 3) plane[size_t(row) * width + size_t(x)] |= kUpMark;
        state = Diagonals ? StepAllNeighbours<Side>(area, state, x, row)
                          : StepEdgeNeighbours<Side>(area, state, x, row);
        if (state == 1 && x == startX && row == startRow) return handBack(1);
    }
}

// A row's runs as its hole scan found them, from begin mark to end mark (or a begin mark alone,
// whose run is not painted), in plane order, so that painting them needs no sweep over the marks.
// A run marked inside (none are, when the marks come from this area's walks) leaves the row to be
// painted by its marks.
struct FoundRuns {
    struct Run {
        int32_t first, last;
        bool painted;
    };
    std::vector<Run> runs;
    bool markedInside = false;
};

// In every run of the row that begins with 0x80 (and is longer than one pixel), walks right: an
// area pixel is passed, a pixel outside the area is an island, ringed from the pixel before it,
// whose new 0x40 ends the walk; an existing 0x40 ends it too. Scanning resumes after the end,
// crosses the island and meets the ring's 0x80. Walks stop at the rectangle's right edge, which
// must lie in the image. An island first met in a row has no pixel in an earlier row, so its
// ring marks no earlier row and reads none before the previous one; marks behind the scan are
// final, so `found` (if given) takes the row's runs as the scan passes them.
template <bool Diagonals, typename Area>
int ScanRowForIslands(uint8_t* plane, const Area& a, const Rect& r, int32_t row,
                      FoundRuns* found = nullptr) {
    uint8_t* marks = plane + size_t(row) * size_t(a.width);
    const auto take = [&](int32_t first, int32_t last, bool painted) {
        if (found) found->runs.push_back({first, last, painted});
    };
    // With runs to take, the walk stops at either mark to see that a run is marked only at its
    // ends; a begin mark inside is passed as the walk to the end mark alone would pass it.
    const uint8_t stops = found ? kRunMarks : kRunEndMark;
    for (int32_t x = r.left; x <= r.right; ++x) {
        if ((marks[x] & kRunMarks) != kRunBeginMark) {
            if ((marks[x] & kRunMarks) == kRunMarks) take(x, x, true);
            continue;
        }
        if (x >= r.right) {
            take(x, x, false);
            continue;
        }
        int32_t out = FirstOutsideOrMarked(a, row, x + 1, r.right, marks, stops);
        while (found && out <= r.right && !(marks[out] & kRunEndMark) && a.In(out, row)) {
            found->markedInside = true;
            out = FirstOutsideOrMarked(a, row, out + 1, r.right, marks, stops);
        }
        if (out > r.right || (marks[out] & kRunEndMark)) {
            take(x, std::min(out, r.right), out <= r.right);
            x = std::min(out, r.right);
            continue;
        }
        if (!WalkFillOutline<-1, Diagonals>(plane, a, out - 1, row, nullptr)) return 0;
        take(x, out - 1, true);
        x = out - 1;
    }
    return 1;
}

// The islands of every row of the rectangle, top to bottom.
template <bool Diagonals, typename Area>
int ScanFillIslands(uint8_t* plane, const Area& a, Rect r) {
    if (!ClampFillRect(&r)) return 1;
    FillPoll poll;
    for (int32_t row = r.top; row <= r.bottom; ++row) {
        if (FillEscPressed(&poll, r.right - r.left + 1)) return 0;
        if (!ScanRowForIslands<Diagonals>(plane, a, r, row)) return 0;
    }
    return 1;
}

// Traces from the seed until FindNextMaskedPixel finds the outer outline's begin mark; each
// repetition starts earlier in scan order, so the loop ends. The rectangle is the union of all
// traces.
template <typename Trace>
int TraceUntilOuterOutline(uint8_t* plane, int32_t x, int32_t row, Rect* fillRect, Trace trace) {
    Rect all = {-1, -1, -1, -1};
    for (;;) {
        Rect one;
        int done = trace(x, row, &one);
        all = UniteRects(all, one);
        *fillRect = all;
        if (!done) return 0;
        Point p;
        if (FindNextMaskedPixel(plane, one, &p)) return 1;
        x = p.x, row = p.y;
    }
}

// Saves the row into `undoSpans` (indexed by image row; null saves nothing), hands every run from
// a begin mark to its end mark to paint(row, first, last) and clears the marks it passes. No run
// passes the clamped rectangle's right edge; a begin mark left unpaired there would paint beyond
// its run, so only its marks go. ClearsFirst, for a painter that reads no run marks, clears them
// on the way to the run's end, before the run is painted: the same marks in one sweep.
template <bool ClearsFirst = false, typename Paint>
void PaintMarkedRow(uint8_t* plane, const Rect& r, int32_t row, RowSpanPair* undoSpans,
                    Paint& paint) {
    int32_t y = g_ImageHeight - 1 - row;
    if (undoSpans) SaveUndoRowSpan(&undoSpans[y], r.left, r.right, y);
    uint8_t* marks = plane + size_t(row) * size_t(g_ImageWidth);
    for (int32_t x = r.left; x <= r.right; ++x) {
        x = FindMarkedPixel(marks, x, r.right, kRunBeginMark);
        if (x > r.right) break;
        int32_t end = ClearsFirst ? ClearToEndMark(marks, x, r.right)
                                  : FindMarkedPixel(marks, x, r.right, kRunEndMark);
        end = std::min(end, r.right);
        if (marks[end] & kRunEndMark) paint(row, x, end);
        if (ClearsFirst)
            marks[end] &= uint8_t(~kRunMarks);
        else
            ClearRunMarks(marks, x, end);
        x = end;
    }
}

// Every row of the rectangle painted as PaintMarkedRow paints it. 1 done, 0 Esc.
template <typename Paint>
int PaintMarkedRuns(uint8_t* plane, const Rect& rect, RowSpanPair* undoSpans, Paint paint) {
    Rect r = rect;
    if (!ClampFillRect(&r)) return 1;
    FillPoll poll;
    for (int32_t row = r.top; row <= r.bottom; ++row) {
        if (FillEscPressed(&poll, r.right - r.left + 1)) return 0;
        PaintMarkedRow(plane, r, row, undoSpans, paint);
    }
    return 1;
}

// Paints the runs the row's scan found and clears their marks, which lie only at their ends: the
// marks and pixels PaintMarkedRow<true> leaves, without its sweep.
template <typename Paint>
void PaintFoundRuns(uint8_t* plane, const Rect& r, int32_t row, const FoundRuns& found,
                    RowSpanPair* undoSpans, Paint& paint) {
    if (found.markedInside) return PaintMarkedRow<true>(plane, r, row, undoSpans, paint);
    int32_t y = g_ImageHeight - 1 - row;
    if (undoSpans) SaveUndoRowSpan(&undoSpans[y], r.left, r.right, y);
    uint8_t* marks = plane + size_t(row) * size_t(g_ImageWidth);
    for (const FoundRuns::Run& run : found.runs) {
        marks[run.first] &= uint8_t(~kRunMarks);
        marks[run.last] &= uint8_t(~kRunMarks);
        if (run.painted) paint(row, run.first, run.last);
    }
}

// ScanFillIslands and PaintMarkedRuns in one sweep for a painter that reads no run marks: each
// row is painted once the scan of the next is done, as no ring begun later marks or reads it. The
// same planes as the two passes, while the rows are still in the cache, the runs painted as the
// scan found them.
template <bool Diagonals, typename Area, typename Paint>
int ScanAndPaintMarkedRuns(uint8_t* plane, const Area& a, const Rect& rect, RowSpanPair* undoSpans,
                           Paint paint) {
    Rect r = rect;
    if (!ClampFillRect(&r)) return 1;
    FoundRuns rows[2];
    FillPoll poll;
    for (int32_t row = r.top; row <= r.bottom; ++row) {
        if (FillEscPressed(&poll, 2 * (r.right - r.left + 1))) return 0;
        FoundRuns& found = rows[row & 1];
        found.runs.clear();
        found.markedInside = false;
        if (!ScanRowForIslands<Diagonals>(plane, a, r, row, &found)) return 0;
        if (row > r.top) PaintFoundRuns(plane, r, row - 1, rows[(row - 1) & 1], undoSpans, paint);
    }
    PaintFoundRuns(plane, r, r.bottom, rows[r.bottom & 1], undoSpans, paint);
    return 1;
}

// The hole scan of the one-colour area of value `colour` in the image and the painting of its
// runs in one sweep, 4- or 8-connected as g_FillDiagonals says.
template <typename Paint>
int ScanAndPaintColourArea(const uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour,
                           RowSpanPair* undoSpans, Paint paint) {
    const FillArea<SameColourTest> area = {image, {colour}};
    if (g_FillDiagonals) return ScanAndPaintMarkedRuns<true>(plane, area, rect, undoSpans, paint);
    return ScanAndPaintMarkedRuns<false>(plane, area, rect, undoSpans, paint);
}
