// The round pen dot of the curve rasteriser and the span merge it relies on.
#include "tools/curve_geometry.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "knitedit/knit_painters.h"
#include "tools/pen_state.h"
#include "tools/stitch_dash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

Rect g_CurveDotBounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
const int32_t* g_CurveNextShownRow = nullptr;
std::vector<CurveDotRun>* g_CurveDotRunLog = nullptr;

namespace {

constexpr double kFarAway = 1e9;
constexpr size_t kChainDots = 4;

// The chord pairs of the last width asked for: a dot is stamped at every unit step, so the
// square roots are taken once per width, not once per dot.
struct DotRow {
    int32_t row, left, right;
};
struct DotShape {
    int32_t width = 0;
    std::vector<ChordOffsets> pairs;
    // By row, each row's runs in stamping order; rowStarts[i] is where row extent.top + i begins.
    std::vector<DotRow> rows;
    std::vector<size_t> rowStarts;
    // The rows' box, relative to the dot point: a dot whose rows all lie in the clip widens
    // the bounds by it at once.
    Rect extent;
    // Each row's columns, row extent.top + i at i: the runs of a row all hold its centre
    // column, so together they cover one run.
    std::vector<DotRow> rowCover;
    // Each row's columns that all of its runs hold, and the cover's, in one place for the
    // span merge.
    struct RowColumns {
        int32_t coreLeft, coreRight, coverLeft, coverRight;
    };
    std::vector<RowColumns> rowColumns;
    // The same columns negated where a group keeps the largest, so that joining dots into a
    // group takes the least of each: -coreLeft, coreRight, coverLeft, -coverRight.
    struct LeastColumns {
        int32_t negCoreLeft, coreRight, coverLeft, negCoverRight;
    };
    std::vector<LeastColumns> leastColumns;
    // Chains of two to kChainDots dots, each a row on from the one before, all down (d = 1) or
    // all up (d = 0), and -1, 0 or 1 columns on: their rows' least columns joined, from row
    // extent.top of the chain's top dot; a chain of n dots whose step i is the i-th base-3
    // digit of steps at chainColumns[d][n - 2][steps]. A walk's dots mostly lie so, and a chain
    // joins into a group in one pass over its rows; a least is the same whichever dots are
    // joined first.
    std::vector<std::vector<LeastColumns>> chainColumns[2][kChainDots - 1];
    // 1 when every row has runs, as every dot made here does: only then may dots be grouped.
    int everyRowRuns = 0;
};
DotShape g_DotShape;

// The dot a direct walk painted last, inside the image: its rows still hold what it wrote
// until the walk ends, so the next dot writes only the columns it adds to them.
struct PaintedDot {
    int32_t width, px, py, colour;
};
PaintedDot g_LastPaintedDot;
int g_LastPaintedDotKept = 0;
int g_InDotWalk = 0;

void CoverDotRows(DotShape* d) {
    d->rowCover.clear();
    for (int32_t row = d->extent.top; row <= d->extent.bottom; ++row)
        d->rowCover.push_back({row, 0, -1});
    // A row without runs (none is made) would be left to its runs by a cover off the image.
    d->rowColumns.assign(d->rowCover.size(), {0, -1, INT32_MAX / 2, INT32_MAX / 2});
    for (const DotRow& r : d->rows) {
        size_t i = size_t(r.row - d->extent.top);
        DotRow& c = d->rowCover[i];
        DotShape::RowColumns& k = d->rowColumns[i];
        int first = c.left > c.right;
        c = first ? r : DotRow{r.row, std::min(c.left, r.left), std::max(c.right, r.right)};
        k = {first ? r.left : std::max(k.coreLeft, r.left),
             first ? r.right : std::min(k.coreRight, r.right), c.left, c.right};
    }
    d->leastColumns.clear();
    for (const DotShape::RowColumns& k : d->rowColumns)
        d->leastColumns.push_back({-k.coreLeft, k.coreRight, k.coverLeft, -k.coverRight});
    d->everyRowRuns = std::all_of(d->rowCover.begin(), d->rowCover.end(),
                                  [](const DotRow& c) { return c.left <= c.right; });
}

// The least of each of the four columns.
DotShape::LeastColumns LeastOf(const DotShape::LeastColumns& a, const DotShape::LeastColumns& b) {
    return {std::min(a.negCoreLeft, b.negCoreLeft), std::min(a.coreRight, b.coreRight),
            std::min(a.coverLeft, b.coverLeft), std::min(a.negCoverRight, b.negCoverRight)};
}

std::vector<DotShape::LeastColumns> ChainRows(const DotShape& d, int down, size_t count,
                                              size_t steps) {
    const std::vector<DotShape::LeastColumns>& c = d.leastColumns;
    std::vector<DotShape::LeastColumns> chain(c.size() + count - 1,
                                              {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX});
    int32_t x = 0;
    for (size_t k = 0; k < count; ++k, steps /= 3) {
        size_t at = down ? k : count - 1 - k;
        for (size_t i = 0; i < c.size(); ++i) {
            const DotShape::LeastColumns& r = c[i];
            chain[i + at] = LeastOf(chain[i + at], {r.negCoreLeft - x, r.coreRight + x,
                                                    r.coverLeft + x, r.negCoverRight - x});
        }
        x += int32_t(steps % 3) - 1;
    }
    return chain;
}

void ChainDotRows(DotShape* d) {
    for (int down : {0, 1}) {
        for (size_t count = 2, tables = 3; count <= kChainDots; ++count, tables *= 3) {
            std::vector<std::vector<DotShape::LeastColumns>>& chains =
                d->chainColumns[down][count - 2];
            chains.clear();
            for (size_t steps = 0; steps < tables; ++steps)
                chains.push_back(ChainRows(*d, down, count, steps));
        }
    }
}

// Where each row's runs begin, so that a dot can stamp just the rows a view shows.
void IndexDotRows(DotShape* d) {
    d->rowStarts.assign(size_t(d->extent.bottom - d->extent.top + 2), d->rows.size());
    for (size_t i = d->rows.size(); i-- > 0;)
        d->rowStarts[size_t(d->rows[i].row - d->extent.top)] = i;
    for (size_t i = d->rowStarts.size() - 1; i-- > 0;)
        d->rowStarts[i] = std::min(d->rowStarts[i], d->rowStarts[i + 1]);
}

// The pairs' rows in stamping order (each pair's top row, then its bottom row), leaving out a
// run equal to the one stamped last on its row: stamping that again changes neither the span
// table, the undo spans nor the pixels, and the chord pairs of a small dot mostly repeat. Rows
// are then put in order: a row's result depends only on the order of its own runs.
void MakeDotRows(DotShape* d) {
    d->rows.clear();
    for (const ChordOffsets& c : d->pairs) {
        for (int32_t row : {c.top, c.bottom}) {
            const DotRow* last = nullptr;
            for (const DotRow& r : d->rows)
                if (r.row == row) last = &r;
            if (!last || last->left != c.left || last->right != c.right)
                d->rows.push_back({row, c.left, c.right});
        }
    }
    d->extent = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const DotRow& r : d->rows)
        d->extent = {std::min(d->extent.left, r.left), std::min(d->extent.top, r.row),
                     std::max(d->extent.right, r.right), std::max(d->extent.bottom, r.row)};
    std::stable_sort(d->rows.begin(), d->rows.end(),
                     [](const DotRow& a, const DotRow& b) { return a.row < b.row; });
    IndexDotRows(d);
    CoverDotRows(d);
    ChainDotRows(d);
}

// floor(v + 0.5) for |v| < 1e9, without the library call the baseline instruction set needs.
int32_t RoundToPixel(double v) {
    double h = v + 0.5;
    auto t = int32_t(h);
    return t - (h < t);
}

// RoundToPixel of a point within the far-away limit on both axes at once; 0 for a point beyond it
// or undefined.
inline int RoundPointToPixel(const CurveVector& p, int32_t* px, int32_t* py) {
    if (!(std::fabs(p.x) < kFarAway && std::fabs(p.y) < kFarAway)) return 0;
    *px = RoundToPixel(p.x), *py = RoundToPixel(p.y);
    return 1;
}

const DotShape& PenDot(int32_t width) {
    PenDotChordPairs(width);
    return g_DotShape;
}

int32_t RoundHalfUp(double v) {
    return int32_t(std::floor(v + 0.5));
}

ChordOffsets MakeChordPair(double r, int32_t half, double dx, double dy) {
    return {RoundHalfUp(r - dy) - half, RoundHalfUp(r + dy) - half, RoundHalfUp(r - dx) - half,
            RoundHalfUp(r + dx) - half};
}

// The rows a span-mode dot may touch: the clip's, within the table.
struct RowRange {
    int32_t first, last;
};
RowRange SpanRows(Rect clip) {
    return {std::max(clip.top, 0), std::min(clip.bottom, g_ImageHeight - 1)};
}

// Widens bounds by run a .. b of the row; a dot keeps its bounds in a local copy, so the
// global is written once per dot.
void WidenDotBounds(Rect* bounds, int32_t a, int32_t b, int32_t row) {
    Rect& r = *bounds;
    r = {std::min(r.left, a), std::min(r.top, row), std::max(r.right, b), std::max(r.bottom, row)};
}

void WidenByDotBox(Rect* bounds, const Rect& extent, int32_t px, int32_t py) {
    Rect& d = *bounds;
    d = {std::min(d.left, px + extent.left), std::min(d.top, py + extent.top),
         std::max(d.right, px + extent.right), std::max(d.bottom, py + extent.bottom)};
}

// Most runs of a dot lie inside what the dot before covered: no rule changes the row then.
inline bool InsideFirstSpan(const RowSpanPair& s, int32_t a, int32_t b, int32_t imageWidth) {
    return s.left1 < imageWidth && s.left1 <= a && b <= s.right1;
}

// Widens [l, r] by run [a, b] when the run touches it; 1 when the run was taken.
int WidenSpan(int32_t* l, int32_t* r, int32_t a, int32_t b) {
    if (*l <= a && a <= *r + 1 && b > *r) {
        *r = b;
    } else if (b <= *r && b >= *l - 1 && a < *l) {
        *l = a;
    } else if (a <= *l && b >= *r) {
        *l = a, *r = b;
    } else {
        return 0;
    }
    return 1;
}

// The rules for a run not inside the first span.
inline void MergeOutsideFirstSpan(RowSpanPair& s, int32_t a, int32_t b, int32_t imageWidth) {
    if (s.left1 >= imageWidth) {
        s.left1 = a, s.right1 = b;
        return;
    }
    if (s.left2 >= imageWidth) {
        if (WidenSpan(&s.left1, &s.right1, a, b)) return;
        if (a > s.right1 + 1 || b < s.left1 - 1) s.left2 = a, s.right2 = b;
        return;
    }
    // With both spans taken only the second grows: a run touching just the first is dropped.
    WidenSpan(&s.left2, &s.right2, a, b);
}

void AddChordRowToSpans(RowSpanPair* spans, int32_t a, int32_t b, int32_t row, RowRange rows,
                        Rect* bounds) {
    if (row < rows.first || row > rows.last) return;
    if (g_CurveNextShownRow && g_CurveNextShownRow[row] != row) return;
    RowSpanPair& s = spans[row];
    if (!InsideFirstSpan(s, a, b, g_ImageWidth)) MergeOutsideFirstSpan(s, a, b, g_ImageWidth);
    WidenDotBounds(bounds, a, b, row);
}

void AddDotRuns(RowSpanPair* spans, const DotRow* first, const DotRow* end, int32_t px,
                int32_t py) {
    int32_t imageWidth = g_ImageWidth;
    for (const DotRow* r = first; r != end; ++r) {
        int32_t a = px + r->left, b = px + r->right;
        RowSpanPair& s = spans[py + r->row];
        if (!InsideFirstSpan(s, a, b, imageWidth)) MergeOutsideFirstSpan(s, a, b, imageWidth);
    }
}

int TouchesSpan(int32_t l, int32_t r, int32_t a, int32_t b) {
    return a <= r + 1 && b >= l - 1;
}

// Row s's merge of runs that all hold core columns k .. m and together cover columns a .. b,
// all left of the image's right edge, when it follows without the runs: a run inside the first
// span changes nothing, and every other run lands on the one span that the core, and so the run,
// touches, widening it to take the run in. 0 leaves the row to the runs.
inline int MergeDotRowAtOnce(RowSpanPair& s, int32_t k, int32_t m, int32_t a, int32_t b,
                             int32_t imageWidth) {
    if (b >= imageWidth) return 0;
    if (InsideFirstSpan(s, a, b, imageWidth)) return 1;
    if (s.left1 >= imageWidth) {
        if (s.left2 < imageWidth) return 0;
        s.left1 = a, s.right1 = b;
        return 1;
    }
    if (s.left2 >= imageWidth) {
        // Runs apart from the first span: the first becomes the second, which the rest widen.
        if (!TouchesSpan(s.left1, s.right1, a, b)) {
            s.left2 = a, s.right2 = b;
            return 1;
        }
        if (!TouchesSpan(s.left1, s.right1, k, m)) return 0;
        s.left1 = std::min(s.left1, a), s.right1 = std::max(s.right1, b);
        return 1;
    }
    if (InsideFirstSpan(s, k, m, imageWidth) || !TouchesSpan(s.left2, s.right2, k, m)) return 0;
    s.left2 = std::min(s.left2, a), s.right2 = std::max(s.right2, b);
    return 1;
}

// The runs of row extent.top + i of a dot whose rows all lie in the clip; out of line, so that
// the loop over rows that merge at once stays small.
[[gnu::noinline]] void AddDotRowRuns(RowSpanPair* spans, const DotShape& dot, size_t i, int32_t px,
                                     int32_t py) {
    const DotRow* rows = dot.rows.data();
    AddDotRuns(spans, rows + dot.rowStarts[i], rows + dot.rowStarts[i + 1], px, py);
}

// Row `at` of the table, row i of the dot. The dot's columns come in locals: a store into the
// table could otherwise be taken to change them.
inline void AddDotRow(RowSpanPair* spans, RowSpanPair& at, const DotShape& dot,
                      DotShape::RowColumns c, size_t i, int32_t px, int32_t py,
                      int32_t imageWidth) {
    if (!MergeDotRowAtOnce(at, px + c.coreLeft, px + c.coreRight, px + c.coverLeft,
                           px + c.coverRight, imageWidth))
        AddDotRowRuns(spans, dot, i, px, py);
}

// A dot whose rows all lie in the clip, only on the rows the view shows: at fit a few of them.
void AddShownDotRows(RowSpanPair* spans, const DotShape& dot, int32_t px, int32_t py) {
    const int32_t* next = g_CurveNextShownRow;
    const DotShape::RowColumns* columns = dot.rowColumns.data();
    int32_t top = py + dot.extent.top, bottom = py + dot.extent.bottom, imageWidth = g_ImageWidth;
    for (int32_t y = next[top]; y <= bottom; y = next[y + 1]) {
        auto i = size_t(y - top);
        AddDotRow(spans, spans[y], dot, columns[i], i, px, py, imageWidth);
    }
}

void AddEveryDotRow(RowSpanPair* spans, const DotShape& dot, int32_t px, int32_t py) {
    const DotShape::RowColumns* columns = dot.rowColumns.data();
    RowSpanPair* rows = spans + py + dot.extent.top;
    int32_t imageWidth = g_ImageWidth;
    for (size_t i = 0, n = dot.rowColumns.size(); i < n; ++i)
        AddDotRow(spans, rows[i], dot, columns[i], i, px, py, imageWidth);
}

// A dot of one run, as a narrow pen's: the same rules without the loops.
void AddOneRunDot(RowSpanPair* spans, const DotRow& r, int32_t px, int32_t py, Rect clip,
                  Rect* bounds) {
    int32_t row = py + r.row, a = px + r.left, b = px + r.right;
    RowRange rows = SpanRows(clip);
    if (row < rows.first || row > rows.last) return;
    if (!g_CurveNextShownRow || g_CurveNextShownRow[row] == row) {
        RowSpanPair& s = spans[row];
        if (!InsideFirstSpan(s, a, b, g_ImageWidth)) MergeOutsideFirstSpan(s, a, b, g_ImageWidth);
    }
    WidenDotBounds(bounds, a, b, row);
}

// StampSpanPenDots for width 1, whose dot is the one pixel at its point: the rows, the table's
// width and the bounds in locals over the whole run of dots.
void AddOnePixelSpanDots(RowSpanPair* spans, const CurveVector* points, size_t count, Rect clip) {
    RowRange rows = SpanRows(clip);
    const int32_t* next = g_CurveNextShownRow;
    int32_t imageWidth = g_ImageWidth;
    Rect bounds = g_CurveDotBounds;
    for (const CurveVector* p = points; p != points + count; ++p) {
        if (!(std::fabs(p->x) < kFarAway && std::fabs(p->y) < kFarAway)) continue;
        int32_t row = RoundToPixel(p->y);
        if (row < rows.first || row > rows.last) continue;
        int32_t x = RoundToPixel(p->x);
        if (!next || next[row] == row) {
            RowSpanPair& s = spans[row];
            if (!InsideFirstSpan(s, x, x, imageWidth)) MergeOutsideFirstSpan(s, x, x, imageWidth);
        }
        WidenDotBounds(&bounds, x, x, row);
    }
    g_CurveDotBounds = bounds;
}

void AddDotToSpans(RowSpanPair* spans, const DotShape& dot, int32_t px, int32_t py, Rect clip,
                   Rect* bounds) {
    if (dot.rows.size() == 1) return AddOneRunDot(spans, dot.rows[0], px, py, clip, bounds);
    RowRange rows = SpanRows(clip);
    const Rect& e = dot.extent;
    if (py + e.top < rows.first || py + e.bottom > rows.last) {
        for (const DotRow& r : dot.rows)
            AddChordRowToSpans(spans, px + r.left, px + r.right, py + r.row, rows, bounds);
        return;
    }
    if (g_CurveNextShownRow) {
        AddShownDotRows(spans, dot, px, py);
    } else {
        AddEveryDotRow(spans, dot, px, py);
    }
    WidenByDotBox(bounds, e, px, py);
}

// A walk's consecutive dots whose rows all lie in the clip, merged a group at a time. On most
// rows the group's runs all hold some columns, and runs that share core columns merge at once
// whichever dots they come from (MergeDotRowAtOnce); a row where they do not is merged in parts
// that do, in the dots' order. Rows do not depend on each other, so the table ends as with the
// dots merged one by one.
constexpr size_t kGroupDots = 8;
using LeastColumns = DotShape::LeastColumns;
constexpr LeastColumns kNoColumns = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};

// The group's dots on one image row, least and greatest column: dots on the same row join the
// group's rows once.
struct GroupRow {
    int32_t py, leastPx, greatestPx;
};
struct DotGroup {
    Point dots[kGroupDots];
    size_t count;
    GroupRow rows[kGroupDots];
    size_t rowCount;
    // Image row base + i at columns[i]: the columns every run of the group's dots there holds,
    // and those some run holds, in the least form.
    int32_t base;
    std::vector<LeastColumns> columns;
};
DotGroup g_DotGroup;

void StartDotGroup(DotGroup* g, const DotShape& dot, int32_t py) {
    size_t rows = dot.rowColumns.size() + 2 * kGroupDots;
    if (g->columns.size() != rows) g->columns.assign(rows, kNoColumns);
    g->count = g->rowCount = 0;
    g->base = py + dot.extent.top - int32_t(kGroupDots);
}

void JoinDotToGroup(DotGroup* g, int32_t px, int32_t py) {
    g->dots[g->count++] = {px, py};
    GroupRow* last = g->rowCount ? &g->rows[g->rowCount - 1] : nullptr;
    if (last && last->py == py) {
        last->leastPx = std::min(last->leastPx, px);
        last->greatestPx = std::max(last->greatestPx, px);
        return;
    }
    g->rows[g->rowCount++] = {py, px, px};
}

// The least of each of the four columns.
inline void JoinLeast(LeastColumns* to, const LeastColumns& c, const LeastColumns& offset) {
    *to = {std::min(to->negCoreLeft, c.negCoreLeft + offset.negCoreLeft),
           std::min(to->coreRight, c.coreRight + offset.coreRight),
           std::min(to->coverLeft, c.coverLeft + offset.coverLeft),
           std::min(to->negCoverRight, c.negCoverRight + offset.negCoverRight)};
}

void JoinLeastRows(LeastColumns* to, const LeastColumns* c, size_t count,
                   const LeastColumns& offset) {
    for (size_t i = 0; i < count; ++i)
        JoinLeast(to + i, c[i], offset);
}

// Joins count rows of columns c, the first one on image row top, into the group's.
inline void JoinColumnRows(DotGroup* g, const LeastColumns* c, size_t count, int32_t top,
                           const LeastColumns& offset) {
    int32_t bottom = top + int32_t(count) - 1;
    LeastColumns* to = g->columns.data() + (top - g->base);
    if (const int32_t* next = g_CurveNextShownRow) {
        for (int32_t y = next[top]; y <= bottom; y = next[y + 1])
            JoinLeast(&to[y - top], c[y - top], offset);
        return;
    }
    JoinLeastRows(to, c, count, offset);
}

void JoinGroupRow(DotGroup* g, const DotShape& dot, const GroupRow& r) {
    const LeastColumns offset = {-r.greatestPx, r.leastPx, r.leastPx, -r.greatestPx};
    JoinColumnRows(g, dot.leastColumns.data(), dot.leastColumns.size(), r.py + dot.extent.top,
                   offset);
}

int IsOneDot(const GroupRow& r) {
    return r.leastPx == r.greatestPx;
}

// Joins the chain that starts at row r, up to kChainDots of the count rows from it that hold
// one dot each, every one a row on from the one before in the same direction and at most a
// column aside; answers how many rows it took, 1 for a row that starts no chain.
size_t JoinGroupChain(DotGroup* g, const DotShape& dot, const GroupRow* r, size_t count) {
    if (count < 2 || !IsOneDot(r[0])) return 1;
    int32_t dy = r[1].py - r[0].py;
    if (dy != 1 && dy != -1) return 1;
    size_t n = 1, steps = 0;
    for (size_t digit = 1; n < std::min(count, kChainDots); ++n, digit *= 3) {
        int32_t dx = r[n].leastPx - r[n - 1].leastPx;
        if (!IsOneDot(r[n]) || r[n].py - r[n - 1].py != dy || dx < -1 || dx > 1) break;
        steps += size_t(dx + 1) * digit;
    }
    if (n == 1) return 1;
    int down = dy == 1;
    const std::vector<LeastColumns>& chain = dot.chainColumns[down][n - 2][steps];
    int32_t px = r[0].leastPx, top = down ? r[0].py : r[0].py - int32_t(n - 1);
    JoinColumnRows(g, chain.data(), chain.size(), top + dot.extent.top, {-px, px, px, -px});
    return n;
}

// Row y of the group's dots first .. end - 1 that reach it, whose runs there all hold c's core
// columns and together cover c's cover: at once where MergeDotRowAtOnce can, else dot by dot.
void MergeGroupPart(RowSpanPair* spans, const DotGroup& g, const DotShape& dot, int32_t y,
                    size_t first, size_t end, DotShape::RowColumns c) {
    if (c.coverLeft > c.coverRight) return;
    int32_t imageWidth = g_ImageWidth;
    if (MergeDotRowAtOnce(spans[y], c.coreLeft, c.coreRight, c.coverLeft, c.coverRight, imageWidth))
        return;
    for (size_t k = first; k < end; ++k) {
        auto [px, py] = g.dots[k];
        int32_t i = y - py - dot.extent.top;
        if (i < 0 || size_t(i) >= dot.rowColumns.size()) continue;
        AddDotRow(spans, spans[y], dot, dot.rowColumns[size_t(i)], size_t(i), px, py, imageWidth);
    }
}

// Row y of a group whose runs there share no column, or that MergeDotRowAtOnce leaves to its
// runs: the dots in turn, parted where the next dot's runs would leave the part no core. Out of
// line, so that the loop over rows that merge at once stays small.
[[gnu::noinline]] void MergeGroupRowInParts(RowSpanPair* spans, const DotGroup& g,
                                            const DotShape& dot, int32_t y) {
    DotShape::RowColumns part = {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
    size_t first = 0;
    for (size_t k = 0; k < g.count; ++k) {
        auto [px, py] = g.dots[k];
        int32_t i = y - py - dot.extent.top;
        if (i < 0 || size_t(i) >= dot.rowColumns.size()) continue;
        const DotShape::RowColumns& c = dot.rowColumns[size_t(i)];
        DotShape::RowColumns joined = {std::max(part.coreLeft, px + c.coreLeft),
                                       std::min(part.coreRight, px + c.coreRight),
                                       std::min(part.coverLeft, px + c.coverLeft),
                                       std::max(part.coverRight, px + c.coverRight)};
        if (joined.coreLeft > joined.coreRight) {
            MergeGroupPart(spans, g, dot, y, first, k, part);
            joined = {px + c.coreLeft, px + c.coreRight, px + c.coverLeft, px + c.coverRight};
            first = k;
        }
        part = joined;
    }
    MergeGroupPart(spans, g, dot, y, first, g.count, part);
}

// Row y of the table from the group's columns there, which are left empty for the next group.
inline void MergeGroupRow(RowSpanPair* spans, const DotGroup& g, LeastColumns* columns,
                          const DotShape& dot, int32_t y, int32_t imageWidth) {
    LeastColumns& c = columns[y - g.base];
    int32_t coreLeft = -c.negCoreLeft, coreRight = c.coreRight;
    int32_t coverLeft = c.coverLeft, coverRight = -c.negCoverRight;
    c = kNoColumns;
    if (coverLeft > coverRight) return;
    if (coreLeft <= coreRight &&
        MergeDotRowAtOnce(spans[y], coreLeft, coreRight, coverLeft, coverRight, imageWidth))
        return;
    MergeGroupRowInParts(spans, g, dot, y);
}

Rect WidenByGroupRow(const Rect& box, const GroupRow& r) {
    return {std::min(box.left, r.leastPx), std::min(box.top, r.py),
            std::max(box.right, r.greatestPx), std::max(box.bottom, r.py)};
}

// Joins the group's rows into its columns; answers the box of the group's dot points.
Rect JoinGroupRows(DotGroup* g, const DotShape& dot) {
    Rect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i < g->rowCount;) {
        const GroupRow* r = g->rows + i;
        size_t n = JoinGroupChain(g, dot, r, g->rowCount - i);
        if (n == 1) JoinGroupRow(g, dot, *r);
        for (size_t k = 0; k < n; ++k)
            box = WidenByGroupRow(box, r[k]);
        i += n;
    }
    return box;
}

// The group's dots into the table, and their rows' box into bounds: once a group, not once a
// dot.
void FlushDotGroup(RowSpanPair* spans, DotGroup* g, const DotShape& dot, Rect* bounds) {
    if (g->count == 0) return;
    Rect box = JoinGroupRows(g, dot);
    const Rect& e = dot.extent;
    int32_t top = box.top + e.top, bottom = box.bottom + e.bottom;
    Rect& b = *bounds;
    b = {std::min(b.left, box.left + e.left), std::min(b.top, top),
         std::max(b.right, box.right + e.right), std::max(b.bottom, bottom)};
    LeastColumns* columns = g->columns.data();
    int32_t imageWidth = g_ImageWidth;
    if (const int32_t* next = g_CurveNextShownRow) {
        for (int32_t y = next[top]; y <= bottom; y = next[y + 1])
            MergeGroupRow(spans, *g, columns, dot, y, imageWidth);
    } else {
        for (int32_t y = top; y <= bottom; ++y)
            MergeGroupRow(spans, *g, columns, dot, y, imageWidth);
    }
    g->count = g->rowCount = 0;
}

// AddDotToSpans at each point in turn, for a dot of many runs.
void AddDotGroupsToSpans(RowSpanPair* spans, const DotShape& dot, const CurveVector* points,
                         size_t count, Rect clip, Rect* bounds) {
    DotGroup* g = &g_DotGroup;
    g->count = 0;
    RowRange rows = SpanRows(clip);
    // The points whose dot rows all lie in the clip, and the group's first dot row, in locals: a
    // store into the group could otherwise be taken to change them.
    const int32_t firstPy = rows.first - dot.extent.top, lastPy = rows.last - dot.extent.bottom;
    constexpr int32_t kReach = int32_t(kGroupDots);
    int32_t groupPy = 0;
    for (const CurveVector* p = points; p != points + count; ++p) {
        int32_t px, py;
        if (!RoundPointToPixel(*p, &px, &py)) continue;
        if (py < firstPy || py > lastPy) {
            FlushDotGroup(spans, g, dot, bounds);
            AddDotToSpans(spans, dot, px, py, clip, bounds);
            continue;
        }
        // The group's window holds the rows of dots up to kGroupDots rows from its first one.
        if (g->count == 0 || g->count == kGroupDots || py - groupPy > kReach ||
            groupPy - py > kReach) {
            FlushDotGroup(spans, g, dot, bounds);
            StartDotGroup(g, dot, py);
            groupPy = py;
        }
        JoinDotToGroup(g, px, py);
    }
    FlushDotGroup(spans, g, dot, bounds);
}

// Run a .. b of the row, inside the image, in the colour or (-1) from the undo copy.
void WriteDotRun(int32_t a, int32_t b, int32_t row, int32_t colour) {
    if (g_CurveDotRunLog) g_CurveDotRunLog->push_back({row, a, b});
    size_t at = ImagePixelIndex(a, row) * kBytesPerPixel, n = size_t(b - a + 1);
    uint8_t* p = g_ImageBits + at;
    if (colour == -1) {
        std::memcpy(p, g_UndoBits + at, n * kBytesPerPixel);
    } else if (n == 1) {
        // A narrow pen's dot: one pixel, without the call.
        p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
    } else {
        FillPixels24(p, n, uint32_t(colour));
    }
}

void PaintChordRow(int32_t a, int32_t b, int32_t row, int32_t colour, RowSpanPair* undo,
                   Rect* bounds) {
    if (row < 0 || row >= g_ImageHeight) return;
    if (undo) SaveUndoRowSpan(&undo[row], a, b, row);
    a = std::max(a, 0);
    b = std::min(b, g_ImageWidth - 1);
    if (a > b) return;
    WidenDotBounds(bounds, a, b, row);
    WriteDotRun(a, b, row, colour);
}

int32_t DotColour() {
    if (g_CurveRestoreMode == 1) return -1;
    return int32_t(g_CurrentColour[0]) | int32_t(g_CurrentColour[1]) << 8 |
           int32_t(g_CurrentColour[2]) << 16;
}

// Inside the image outside the knit modes a run inside either undo span saves nothing, as
// SaveUndoRowSpan's own tests find: a curve crosses most rows twice, once in each span.
inline void SaveDotRunUndo(RowSpanPair* undo, int32_t a, int32_t b, int32_t row) {
    const RowSpanPair& e = undo[row];
    if (e.right1 != -1 && a >= e.left1 && b <= e.right1) return;
    if (e.right1 != -1 && e.right2 != -1 && a >= e.left2 && b <= e.right2) return;
    SaveUndoRowSpan(&undo[row], a, b, row);
}

// The run of the last painted dot on the row; left > right for none.
DotRow LastDotCover(const DotShape& dot, int32_t row) {
    const PaintedDot& last = g_LastPaintedDot;
    int32_t i = row - last.py - dot.extent.top;
    if (i < 0 || i >= int32_t(dot.rowCover.size())) return {row, 0, -1};
    const DotRow& c = dot.rowCover[size_t(i)];
    return {row, last.px + c.left, last.px + c.right};
}

// Run a .. b less what the last dot wrote on the row: the same pixels result.
void WriteDotRunBesides(int32_t a, int32_t b, int32_t row, int32_t colour, const DotShape& dot) {
    DotRow done = LastDotCover(dot, row);
    if (done.right < a || done.left > b) return WriteDotRun(a, b, row, colour);
    if (a < done.left) WriteDotRun(a, done.left - 1, row, colour);
    if (b > done.right) WriteDotRun(done.right + 1, b, row, colour);
}

// Whether the last painted dot's rows hold what it wrote: the same walk, width and colour, and
// a copy from an undo copy that no save changes.
int LastDotStillPainted(int32_t width, int32_t colour, const RowSpanPair* undo) {
    const PaintedDot& last = g_LastPaintedDot;
    return g_InDotWalk && g_LastPaintedDotKept && last.width == width && last.colour == colour &&
           (colour != -1 || !undo);
}

// A dot inside the image: no run needs clamping, and the bounds grow by the dot's box.
void PaintDotInside(const DotShape& dot, int32_t px, int32_t py, int32_t colour, RowSpanPair* undo,
                    Rect* bounds) {
    // Dots of one run seldom overlap the dot before.
    int besides = dot.rows.size() > 1 && LastDotStillPainted(dot.width, colour, undo);
    for (const DotRow& r : dot.rows) {
        int32_t a = px + r.left, b = px + r.right, row = py + r.row;
        if (undo) SaveDotRunUndo(undo, a, b, row);
        if (besides) {
            WriteDotRunBesides(a, b, row, colour, dot);
        } else {
            WriteDotRun(a, b, row, colour);
        }
    }
    WidenByDotBox(bounds, dot.extent, px, py);
    g_LastPaintedDot = {dot.width, px, py, colour};
    g_LastPaintedDotKept = g_InDotWalk;
}

// floor(v + 0.5) on both axes, the rounding that tells whether a walk's dot moved.
CurveVector RoundedPoint(CurveVector p) {
    return {std::floor(p.x + 0.5), std::floor(p.y + 0.5)};
}

bool SamePoint(CurveVector a, CurveVector b) {
    return a.x == b.x && a.y == b.y;
}

// A direct dot of one run, and what stamping leaves of the last painted dot, in locals over a
// run of dots.
struct OneRunDots {
    DotRow run;
    int32_t width, colour;
    PaintedDot last;
    int lastKept;
    Rect bounds;
};

// A dot inside the image.
void PaintOneRunDotInside(OneRunDots* d, int32_t px, int32_t py, RowSpanPair* undo) {
    int32_t a = px + d->run.left, b = px + d->run.right, row = py + d->run.row;
    if (undo) SaveDotRunUndo(undo, a, b, row);
    WriteDotRun(a, b, row, d->colour);
    WidenDotBounds(&d->bounds, a, b, row);
    d->last = {d->width, px, py, d->colour};
    d->lastKept = g_InDotWalk;
}

void PaintOneRunDot(OneRunDots* d, int32_t px, int32_t py, RowSpanPair* undo) {
    int32_t a = px + d->run.left, b = px + d->run.right, row = py + d->run.row;
    if (a >= 0 && b < g_ImageWidth && row >= 0 && row < g_ImageHeight)
        return PaintOneRunDotInside(d, px, py, undo);
    d->lastKept = 0;
    PaintChordRow(a, b, row, d->colour, undo, &d->bounds);
}

// StampMovedPenDots for a direct dot of one run outside the knit modes: the rounding of a point
// inside the far-away limit is the one its dot is painted at.
void PaintMovedOneRunDots(const DotShape& dot, const CurveVector* points, size_t count,
                          RowSpanPair* undo, CurveVector* last) {
    OneRunDots d = {dot.rows[0],          dot.width,       DotColour(), g_LastPaintedDot,
                    g_LastPaintedDotKept, g_CurveDotBounds};
    for (const CurveVector* p = points; p != points + count; ++p) {
        if (!(std::fabs(p->x) < kFarAway && std::fabs(p->y) < kFarAway)) {
            *last = RoundedPoint(*p);
            continue;
        }
        int32_t px = RoundToPixel(p->x), py = RoundToPixel(p->y);
        CurveVector at = {double(px), double(py)};
        if (SamePoint(at, *last)) continue;
        *last = at;
        PaintOneRunDot(&d, px, py, undo);
    }
    g_LastPaintedDot = d.last;
    g_LastPaintedDotKept = d.lastKept;
    g_CurveDotBounds = d.bounds;
}

void PaintDot(const DotShape& dot, int32_t px, int32_t py, RowSpanPair* undo, Rect* bounds) {
    int32_t colour = DotColour();
    const Rect& e = dot.extent;
    if (px + e.left >= 0 && px + e.right < g_ImageWidth && py + e.top >= 0 &&
        py + e.bottom < g_ImageHeight)
        return PaintDotInside(dot, px, py, colour, undo, bounds);
    g_LastPaintedDotKept = 0;
    for (const DotRow& r : dot.rows)
        PaintChordRow(px + r.left, px + r.right, py + r.row, colour, undo, bounds);
}

} // namespace

const std::vector<ChordOffsets>& PenDotChordPairs(int32_t width) {
    if (g_DotShape.width == width) return g_DotShape.pairs;
    double r = double(width - 1) / 2;
    int32_t half = width / 2;
    std::vector<ChordOffsets>& pairs = g_DotShape.pairs;
    pairs.clear();
    for (int32_t i = 0; i <= r; ++i)
        pairs.push_back(MakeChordPair(r, half, i, std::sqrt(r * r - double(i) * i)));
    pairs.push_back(MakeChordPair(r, half, r, 0));
    for (int32_t i = 0; i <= r; ++i)
        pairs.push_back(MakeChordPair(r, half, std::sqrt(r * r - double(i) * i), i));
    pairs.push_back(MakeChordPair(r, half, 0, r));
    MakeDotRows(&g_DotShape);
    g_DotShape.width = width;
    return pairs;
}

void ClearCurveDotBounds() {
    g_CurveDotBounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
}

Rect UniteCurveDotBounds(const Rect& a, const Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect BeginDotWalk() {
    g_InDotWalk = 1;
    g_LastPaintedDotKept = 0;
    Rect outer = g_CurveDotBounds;
    ClearCurveDotBounds();
    return outer;
}

void EndDotWalk(const RowSpanPair* spans, const Rect& outer) {
    g_InDotWalk = 0;
    g_LastPaintedDotKept = 0;
    const Rect& b = g_CurveDotBounds;
    if (g_CurveSpanMode && b.top <= b.bottom) NoteSpanRows(spans, b.top, b.bottom + 1);
    g_CurveDotBounds = UniteCurveDotBounds(outer, b);
}

void StampPenDot(RowSpanPair* spans, double x, double y, Rect clip, RowSpanPair* undo) {
    if (!g_CurveSpanMode && KnitWorkMode()) {
        Rect painted = KnitStampPenDot(x, y, undo);
        if (painted.left == -1) return;
        WidenDotBounds(&g_CurveDotBounds, painted.left, painted.right, painted.top);
        WidenDotBounds(&g_CurveDotBounds, painted.left, painted.right, painted.bottom);
        return;
    }
    // An undefined or far-away point (a degenerate piece's end) covers no pixel; the test also
    // keeps it out of the integer conversion.
    if (!(std::fabs(x) < kFarAway && std::fabs(y) < kFarAway)) return;
    int32_t px = RoundToPixel(x), py = RoundToPixel(y);
    const DotShape& dot = PenDot(std::max(g_PenWidth, 1));
    Rect bounds = g_CurveDotBounds;
    if (g_CurveSpanMode) {
        AddDotToSpans(spans, dot, px, py, clip, &bounds);
    } else {
        PaintDot(dot, px, py, undo, &bounds);
    }
    g_CurveDotBounds = bounds;
}

void StampSpanPenDots(RowSpanPair* spans, const CurveVector* points, size_t count, Rect clip) {
    // StampPenDot's span path, the shape and the bounds taken once.
    const DotShape& dot = PenDot(std::max(g_PenWidth, 1));
    if (dot.width == 1) return AddOnePixelSpanDots(spans, points, count, clip);
    Rect bounds = g_CurveDotBounds;
    if (dot.rows.size() > 1 && dot.everyRowRuns) {
        AddDotGroupsToSpans(spans, dot, points, count, clip, &bounds);
    } else {
        for (const CurveVector* p = points; p != points + count; ++p)
            if (std::fabs(p->x) < kFarAway && std::fabs(p->y) < kFarAway)
                AddDotToSpans(spans, dot, RoundToPixel(p->x), RoundToPixel(p->y), clip, &bounds);
    }
    g_CurveDotBounds = bounds;
}

void StampMovedPenDots(RowSpanPair* spans, const CurveVector* points, size_t count, Rect clip,
                       RowSpanPair* undo, CurveVector* last) {
    const DotShape& dot = PenDot(std::max(g_PenWidth, 1));
    if (!g_CurveSpanMode && !KnitWorkMode() && dot.rows.size() == 1)
        return PaintMovedOneRunDots(dot, points, count, undo, last);
    for (const CurveVector* p = points; p != points + count; ++p) {
        CurveVector at = RoundedPoint(*p);
        if (!SamePoint(at, *last)) StampPenDot(spans, p->x, p->y, clip, undo);
        *last = at;
    }
}

void StampStitchPenDot(RowSpanPair* spans, double x, double y, Rect clip, RowSpanPair* undo,
                       double u) {
    if (g_StitchDashOn == 1) {
        // The walk runs first in every work mode, so that a knit stamp gets the same stitches.
        if (!MeterStitchDot(u)) return;
        if (g_CurveSpanMode) NoteStitchDotRow(y);
    }
    StampPenDot(spans, x, y, clip, undo);
}

void MergeSpanIntoRow(RowSpanPair* spans, int32_t a, int32_t b, int32_t row) {
    NoteSpanRows(spans, row, row + 1);
    RowSpanPair& s = spans[row];
    if (!InsideFirstSpan(s, a, b, g_ImageWidth)) MergeOutsideFirstSpan(s, a, b, g_ImageWidth);
}
