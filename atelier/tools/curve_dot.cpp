// The round pen dot of the curve rasteriser and the span merge it relies on.
#include "tools/curve_geometry.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "knitedit/knit_painters.h"
#include "platform/pixel_rows.h"
#include "tools/pen_state.h"
#include "tools/stitch_dash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

Rect g_CurveDotBounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
const int32_t* g_CurveNextShownRow = nullptr;
std::vector<CurveDotRun>* g_CurveDotRunLog = nullptr;
void (*g_CurvePaintRunSink)(int32_t y, int32_t left, int32_t right) = nullptr;

namespace {

constexpr double kFarAway = 1e9;

// The runs of the last width asked for, relative to the dot point: a dot is stamped at every
// unit step, so the square roots are taken once per width, not once per dot.
struct DotRow {
    int32_t row, left, right;
};
// The runs rows[first .. first + count) of one row, up to the first that is their union: a dot's
// runs on a row are centred chords, each inside the next wider one, so the union is the widest.
// Once an undo entry has taken that run, the run lies inside one of its spans, and so does every
// run after it on the row: saving those changes nothing.
struct DotLine {
    int32_t row, left, right;
    uint32_t first, count;
};
struct DotShape {
    int32_t width = 0;
    std::vector<ChordOffsets> pairs;
    std::vector<DotRow> rows;
    std::vector<DotLine> lines;
    // The indices of all lines, and per step [dy + 1][dx + 1] from the dot painted before those
    // of the lines that do not lie inside that dot's line on the same image row.
    std::vector<uint32_t> allLines, freshLines[3][3];
    // The rows' box.
    Rect extent;
};
DotShape g_DotShape;

// The dot painted last in the current walk: each of its lines is painted (pending or written),
// inside the dot bounds and, with undo, inside one span of its row's entry, which a later save
// only widens. A line inside it on the same row changes nothing and is left out.
struct LastDot {
    int32_t x, y, width;
    int valid;
};
LastDot g_LastDot = {};

// The pixels a walk painted and has not yet written, per image row (left > right for none):
// consecutive dots overlap on most rows, so a row's runs merge into a few spans that are each
// written once. Only a uniform paint can wait like this: the colour, or the undo copy, which no
// save changes at a painted pixel. The runs widen the row's undo entry in turn as they come,
// and the columns it newly covers since `saved`, its state when the span began, are copied
// just before the span is written: every painted column lies in the entry, so a newly covered
// one holds no paint yet. Only rows g_PendingTop .. g_PendingBottom may hold spans.
struct PendingSpan {
    int32_t left, right;
    RowSpanPair saved;
};
std::vector<PendingSpan> g_PendingSpans;
int32_t g_PendingTop = INT32_MAX, g_PendingBottom = INT32_MIN, g_PendingColour = 0;
// The undo entries the pending spans' runs widen; null for none.
RowSpanPair* g_PendingUndo = nullptr;
int g_InDotWalk = 0;

// The lines of a dot one step (dx, dy) on from another that do not lie inside the other's line
// on their image row.
void MakeFreshLines(const std::vector<DotLine>& lines, int32_t dx, int32_t dy,
                    std::vector<uint32_t>* fresh) {
    fresh->clear();
    for (uint32_t k = 0; k < lines.size(); ++k) {
        const DotLine& n = lines[k];
        auto o = std::find_if(lines.begin(), lines.end(),
                              [&](const DotLine& l) { return l.row == n.row + dy; });
        if (o == lines.end() || n.left + dx < o->left || n.right + dx > o->right)
            fresh->push_back(k);
    }
}

// The pairs' rows in stamping order (each pair's top row, then its bottom row), leaving out a
// run equal to the one stamped last on its row: stamping that again changes neither the span
// table, the undo spans nor the pixels, and the chord pairs of a small dot mostly repeat. Rows
// are then put in order, so that a dot's writes run down the image: a row's result depends only
// on the order of its own runs.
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
}

// The rows grouped into lines, and the lines a dot one step on paints.
void MakeDotLines(DotShape* d) {
    d->lines.clear();
    for (uint32_t i = 0; i < d->rows.size(); ++i) {
        const DotRow& r = d->rows[i];
        if (d->lines.empty() || d->lines.back().row != r.row)
            d->lines.push_back({r.row, r.left, r.right, i, 0});
        DotLine& l = d->lines.back();
        l.left = std::min(l.left, r.left), l.right = std::max(l.right, r.right), ++l.count;
    }
    for (DotLine& l : d->lines) {
        auto widest = [&](const DotRow& r) { return r.left == l.left && r.right == l.right; };
        const DotRow* first = d->rows.data() + l.first;
        l.count = uint32_t(std::find_if(first, first + l.count, widest) - first) + 1;
    }
    d->allLines.clear();
    for (uint32_t k = 0; k < d->lines.size(); ++k)
        d->allLines.push_back(k);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            MakeFreshLines(d->lines, dx, dy, &d->freshLines[dy + 1][dx + 1]);
}

// Asked once a dot: the width is tested here, where the call costs nothing.
const DotShape& PenDot(int32_t width) {
    if (g_DotShape.width != width) PenDotChordPairs(width);
    return g_DotShape;
}

int32_t RoundHalfUp(double v) {
    return int32_t(std::floor(v + 0.5));
}

ChordOffsets MakeChordPair(double r, int32_t half, double dx, double dy) {
    return {RoundHalfUp(r - dy) - half, RoundHalfUp(r + dy) - half, RoundHalfUp(r - dx) - half,
            RoundHalfUp(r + dx) - half};
}

// Bounds widened by box a .. b, top .. bottom. Bounds and boxes go by value, in registers: a
// Rect stored in pieces and read back whole stalls on every dot.
Rect WidenedDotBounds(Rect r, int32_t a, int32_t b, int32_t top, int32_t bottom) {
    return {std::min(r.left, a), std::min(r.top, top), std::max(r.right, b),
            std::max(r.bottom, bottom)};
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

// Run a .. b into the row's spans: nothing where the first span holds it, else it fills an empty
// span or widens the one it touches; with both spans taken only the second grows, and a run
// touching just the first is dropped.
void MergeRun(RowSpanPair& s, int32_t a, int32_t b) {
    int32_t imageWidth = g_ImageWidth;
    if (s.left1 < imageWidth && s.left1 <= a && b <= s.right1) return;
    if (s.left1 >= imageWidth) {
        s.left1 = a, s.right1 = b;
        return;
    }
    if (s.left2 >= imageWidth) {
        if (WidenSpan(&s.left1, &s.right1, a, b)) return;
        if (a > s.right1 + 1 || b < s.left1 - 1) s.left2 = a, s.right2 = b;
        return;
    }
    WidenSpan(&s.left2, &s.right2, a, b);
}

// The dot's runs on the clip's rows inside the table, on the rows the view shows. A dot whose
// rows all lie in the clip widens the bounds by its box, shown rows or not; a dot across the
// clip's edge by its runs on the shown rows.
Rect AddDotToSpans(RowSpanPair* spans, const DotShape& dot, int32_t px, int32_t py, Rect clip,
                   Rect box) {
    int32_t first = std::max(clip.top, 0), last = std::min(clip.bottom, g_ImageHeight - 1);
    const Rect& e = dot.extent;
    int whole = py + e.top >= first && py + e.bottom <= last;
    if (whole) box = WidenedDotBounds(box, px + e.left, px + e.right, py + e.top, py + e.bottom);
    for (const DotRow& r : dot.rows) {
        int32_t row = py + r.row, a = px + r.left, b = px + r.right;
        if (row < first || row > last) continue;
        if (g_CurveNextShownRow && g_CurveNextShownRow[row] != row) continue;
        MergeRun(spans[row], a, b);
        if (!whole) box = WidenedDotBounds(box, a, b, row, row);
    }
    return box;
}

// Run a .. b of the row, inside the image, in the colour or (-1) from the undo copy.
void WriteDotRun(int32_t a, int32_t b, int32_t row, int32_t colour) {
    if (g_CurveDotRunLog) g_CurveDotRunLog->push_back({row, a, b});
    size_t at = ImagePixelIndex(a, row) * kBytesPerPixel, n = size_t(b - a + 1);
    uint8_t* p = g_ImageBits + at;
    if (colour == -1) {
        std::memcpy(p, g_UndoBits + at, n * kBytesPerPixel);
    } else {
        FillRow24(p, n, uint32_t(colour));
    }
}

int32_t DotColour() {
    if (g_CurveRestoreMode == 1) return -1;
    return int32_t(g_CurrentColour[0]) | int32_t(g_CurrentColour[1]) << 8 |
           int32_t(g_CurrentColour[2]) << 16;
}

// floor(v + 0.5) on both axes, the rounding that tells whether a walk's dot moved.
CurveVector RoundedPoint(CurveVector p) {
    return {std::floor(p.x + 0.5), std::floor(p.y + 0.5)};
}

bool SamePoint(CurveVector a, CurveVector b) {
    return a.x == b.x && a.y == b.y;
}

// The row's undo entry widened through the line's runs in turn, their columns clamped into the
// image, as SaveUndoRowSpan widens it outside the knit modes (which paint dots their own way); the
// columns are copied when the pending span is written. The spans a run leaves depend on the
// runs before it. With the line's union inside either span, no run of it changes the entry: a
// curve crosses most rows twice, once in each span.
void WidenLineUndo(const DotShape& dot, const DotLine& l, int32_t px, int32_t row) {
    RowSpanPair& e = g_PendingUndo[row];
    int32_t a = px + l.left, b = px + l.right;
    if (e.right1 != -1 &&
        ((a >= e.left1 && b <= e.right1) || (e.right2 != -1 && a >= e.left2 && b <= e.right2)))
        return;
    for (uint32_t i = l.first; i != l.first + l.count; ++i) {
        int32_t left = std::max(px + dot.rows[i].left, 0);
        int32_t right = std::min(px + dot.rows[i].right, g_ImageWidth - 1);
        if (left <= right) WidenRowSpans(&e, left, right, row, SpanCopiedByCaller);
    }
}

// The row's pending span saved and written out; the row's entry is what it saved.
void WritePendingSpan(PendingSpan& s, int32_t row) {
    if (g_PendingUndo && !(g_PendingUndo[row] == s.saved)) {
        CopyNewlyCoveredColumns(g_PendingUndo[row], s.saved, row);
        s.saved = g_PendingUndo[row];
    }
    WriteDotRun(s.left, s.right, row, g_PendingColour);
}

// Writes out and empties every pending span.
void WritePendingSpans() {
    for (int32_t row = g_PendingTop; row <= g_PendingBottom; ++row) {
        PendingSpan& s = g_PendingSpans[size_t(row)];
        if (s.left <= s.right) WritePendingSpan(s, row);
        s.left = 0, s.right = -1;
    }
    g_PendingTop = INT32_MAX, g_PendingBottom = INT32_MIN;
    g_LastDot.valid = 0;
}

// Line l of the dot, its runs on the row and their union a .. b inside the image: the runs
// widen the row's undo entry, and the union merges into the row's pending span, which a run
// apart from it writes out first. The pixels painted are the union of the runs, in whichever
// pieces.
void PaintDotLine(const DotShape& dot, const DotLine& l, int32_t px, int32_t row, int32_t a,
                  int32_t b) {
    PendingSpan& s = g_PendingSpans[size_t(row)];
    int empty = s.left > s.right;
    if (empty && g_PendingUndo) s.saved = g_PendingUndo[row];
    if (g_PendingUndo) WidenLineUndo(dot, l, px, row);
    if (!empty && a <= s.right + 1 && b >= s.left - 1) {
        s.left = std::min(s.left, a), s.right = std::max(s.right, b);
        return;
    }
    if (!empty) WritePendingSpan(s, row);
    s.left = a, s.right = b;
}

// The dot's lines to paint: those beside the last dot's when it is one step away.
const std::vector<uint32_t>& LinesToPaint(const DotShape& dot, int32_t px, int32_t py) {
    const LastDot& last = g_LastDot;
    int32_t dx = px - last.x, dy = py - last.y;
    if (!last.valid || last.width != dot.width || dx < -1 || dx > 1 || dy < -1 || dy > 1)
        return dot.allLines;
    return dot.freshLines[dy + 1][dx + 1];
}

// A dot inside the image: no run needs clamping.
void PaintDotInside(const DotShape& dot, const std::vector<uint32_t>& lines, int32_t px,
                    int32_t py) {
    for (uint32_t k : lines) {
        const DotLine& l = dot.lines[k];
        PaintDotLine(dot, l, px, py + l.row, px + l.left, px + l.right);
    }
}

// A dot across the image's edges: each line on the image's rows, its union clamped to the image.
Rect PaintDotAcrossEdges(const DotShape& dot, const std::vector<uint32_t>& lines, int32_t px,
                         int32_t py, Rect bounds) {
    for (uint32_t k : lines) {
        const DotLine& l = dot.lines[k];
        int32_t row = py + l.row;
        int32_t a = std::max(px + l.left, 0), b = std::min(px + l.right, g_ImageWidth - 1);
        if (row < 0 || row >= g_ImageHeight || a > b) continue;
        bounds = WidenedDotBounds(bounds, a, b, row, row);
        PaintDotLine(dot, l, px, row, a, b);
    }
    return bounds;
}

// The dot's runs to the sink, the bounds widened as painting them would.
Rect SinkDot(const DotShape& dot, int32_t px, int32_t py, int inside, Rect bounds) {
    const Rect& e = dot.extent;
    if (inside) {
        for (const DotRow& r : dot.rows)
            g_CurvePaintRunSink(py + r.row, px + r.left, px + r.right);
        return WidenedDotBounds(bounds, px + e.left, px + e.right, py + e.top, py + e.bottom);
    }
    for (const DotRow& r : dot.rows) {
        int32_t row = py + r.row, a = px + r.left, b = px + r.right;
        if (row < 0 || row >= g_ImageHeight) continue;
        g_CurvePaintRunSink(row, a, b);
        a = std::max(a, 0);
        b = std::min(b, g_ImageWidth - 1);
        if (a <= b) bounds = WidenedDotBounds(bounds, a, b, row, row);
    }
    return bounds;
}

Rect PaintDot(const DotShape& dot, int32_t px, int32_t py, RowSpanPair* undo, Rect bounds) {
    int32_t colour = DotColour();
    const Rect& e = dot.extent;
    Rect box = {px + e.left, py + e.top, px + e.right, py + e.bottom};
    int inside =
        box.left >= 0 && box.right < g_ImageWidth && box.top >= 0 && box.bottom < g_ImageHeight;
    if (g_CurvePaintRunSink && colour != -1) return SinkDot(dot, px, py, inside, bounds);
    if (g_PendingSpans.size() != size_t(g_ImageHeight))
        g_PendingSpans.assign(size_t(g_ImageHeight), {0, -1, {}});
    if (colour != g_PendingColour || undo != g_PendingUndo) WritePendingSpans();
    g_PendingColour = colour, g_PendingUndo = undo;
    g_PendingTop = std::min(g_PendingTop, std::max(box.top, 0));
    g_PendingBottom = std::max(g_PendingBottom, std::min(box.bottom, g_ImageHeight - 1));
    const std::vector<uint32_t>& lines = LinesToPaint(dot, px, py);
    if (inside) {
        PaintDotInside(dot, lines, px, py);
        bounds = WidenedDotBounds(bounds, box.left, box.right, box.top, box.bottom);
    } else {
        bounds = PaintDotAcrossEdges(dot, lines, px, py, bounds);
    }
    g_LastDot = {px, py, dot.width, 1};
    // Outside a walk a dot is written at once.
    if (!g_InDotWalk) WritePendingSpans();
    return bounds;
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
    MakeDotLines(&g_DotShape);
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
    g_LastDot.valid = 0;
    Rect outer = g_CurveDotBounds;
    ClearCurveDotBounds();
    return outer;
}

void EndDotWalk(const RowSpanPair* spans, const Rect& outer) {
    WritePendingSpans();
    g_InDotWalk = 0;
    const Rect& b = g_CurveDotBounds;
    if (g_CurveSpanMode && b.top <= b.bottom) NoteSpanRows(spans, b.top, b.bottom + 1);
    g_CurveDotBounds = UniteCurveDotBounds(outer, b);
}

namespace {

// A dot at px, py outside the knit modes.
void StampDotAt(RowSpanPair* spans, int32_t px, int32_t py, Rect clip, RowSpanPair* undo) {
    const DotShape& dot = PenDot(std::max(g_PenWidth, 1));
    if (g_CurveSpanMode) {
        g_CurveDotBounds = AddDotToSpans(spans, dot, px, py, clip, g_CurveDotBounds);
    } else {
        g_CurveDotBounds = PaintDot(dot, px, py, undo, g_CurveDotBounds);
    }
}

} // namespace

void StampPenDot(RowSpanPair* spans, double x, double y, Rect clip, RowSpanPair* undo) {
    if (!g_CurveSpanMode && KnitWorkMode()) {
        Rect painted = KnitStampPenDot(x, y, undo);
        if (painted.left == -1) return;
        Rect r = WidenedDotBounds(g_CurveDotBounds, painted.left, painted.right, painted.top,
                                  painted.top);
        g_CurveDotBounds =
            WidenedDotBounds(r, painted.left, painted.right, painted.bottom, painted.bottom);
        return;
    }
    // An undefined or far-away point (a degenerate piece's end) covers no pixel; the test also
    // keeps it out of the integer conversion. The point is rounded here, from its coordinates
    // in registers: a rounding handed in through memory stalls the conversion on every dot.
    if (!(std::fabs(x) < kFarAway && std::fabs(y) < kFarAway)) return;
    StampDotAt(spans, RoundHalfUp(x), RoundHalfUp(y), clip, undo);
}

void StampSpanPenDots(RowSpanPair* spans, const CurveVector* points, size_t count, Rect clip) {
    for (const CurveVector* p = points; p != points + count; ++p)
        StampPenDot(spans, p->x, p->y, clip, nullptr);
}

void StampMovedPenDots(RowSpanPair* spans, const CurveVector* points, size_t count, Rect clip,
                       RowSpanPair* undo, CurveVector* last) {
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
    MergeRun(spans[row], a, b);
}
