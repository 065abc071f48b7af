#include "lines/stitch_dotted.h"

#include "lines/line_settings.h"
#include "lines/stitch_dot_bar.h"
#include "lines/stitch_pieces.h"
#include "lines/stitch_row_batch.h"
#include "lines/stitch_row_bits.h"
#include "lines/stitch_tracks.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/span_stroke.h"

#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kBandOrder[5] = {1, 0, 3, 2, 4};

// A track with the unit normal its no-length dashes are barred along, taken once per track
// rather than once per dash.
struct Track {
    Point a, b;
    double nx, ny;
    DotBarShape bar;    // the passes but a commit dash by dash
    DotBarShape erased; // an erase's: the bar with its round dot
};

double Distance(Point p, Point q) {
    int64_t dx = int64_t(q.x) - p.x, dy = int64_t(q.y) - p.y;
    return std::sqrt(double(dx * dx + dy * dy));
}

// The shapes' rows are read only where their usable flag says they were made, so the ~3 KB a
// track holds are left as they are.
void MakeTrack(Track* t, Point a, Point b) {
    double length = Distance(a, b);
    t->a = a, t->b = b;
    t->nx = length > 0 ? -(b.y - a.y) / length : 0;
    t->ny = length > 0 ? (b.x - a.x) / length : 1;
    t->bar.usable = 0, t->erased.usable = 0;
}

Point PointAlong(Point a, Point b, double length, int64_t at) {
    double rest = length - double(at);
    return {int32_t(std::floor((a.x * rest + b.x * double(at)) / length + 0.5)),
            int32_t(std::floor((a.y * rest + b.y * double(at)) / length + 0.5))};
}

// Points along a track at many steps, rounded as PointAlong rounds them but from one product per
// step instead of a division per coordinate: where the product's point lies farther from a
// rounding edge than its error and PointAlong's together can reach (both under 2^-26 for these
// magnitudes), the two round alike; near an edge PointAlong decides.
struct TrackWalk {
    Point a, b;
    double length, inverse, dx, dy;
    int fast; // 0: every point from PointAlong
};

constexpr int32_t kWalkReach = 1 << 22;
// Keeps the biased sums positive, so that truncation floors, and under 2^24, so that their
// rounding stays within 2^-29.
constexpr double kWalkBias = 0x1p23;
constexpr double kRoundingEdge = 0x1p-20;

TrackWalk MakeTrackWalk(Point a, Point b, double length) {
    auto near = [](Point p) { return std::abs(p.x) < kWalkReach && std::abs(p.y) < kWalkReach; };
    TrackWalk w = {a, b, length, 1 / length, double(b.x - a.x), double(b.y - a.y), 0};
    w.fast = near(a) && near(b) && length > 0 && length < 2 * double(kWalkReach);
    return w;
}

// floor(v + 0.5) into *out; 0 when v + 0.5 lies within the edge of a whole number.
inline int RoundsClear(double v, int32_t* out) {
    double w = v + (kWalkBias + 0.5);
    auto whole = int64_t(w);
    double fraction = w - double(whole);
    *out = int32_t(whole - int64_t(kWalkBias));
    return fraction > kRoundingEdge && fraction < 1 - kRoundingEdge;
}

inline Point WalkPoint(const TrackWalk& w, int64_t at) {
    if (w.fast) {
        double t = double(at) * w.inverse;
        Point p;
        if (RoundsClear(w.a.x + w.dx * t, &p.x) && RoundsClear(w.a.y + w.dy * t, &p.y)) return p;
    }
    return PointAlong(w.a, w.b, w.length, at);
}

// The points of a run of dashes, at steps period k for k = first .. first + count - 1, each
// coordinate plus a half kept in 40-bit fixed point and advanced by one addition a dash. A run
// starts from WalkPoint's product; over kWalkRun dashes of a period up to kMaxWalkPeriod the
// additions add less than 2^-30 to its error, so a point farther than kRoundingEdge from a
// rounding edge rounds as PointAlong rounds it, and a point nearer is taken from PointAlong.
constexpr int32_t kWalkRun = 256;
constexpr int64_t kMaxWalkPeriod = 1024;
constexpr int kFixedBits = 40;
constexpr int64_t kFixedEdge = int64_t(1) << (kFixedBits - 20); // kRoundingEdge
constexpr uint64_t kFixedClear = (uint64_t(1) << kFixedBits) - 2 * uint64_t(kFixedEdge);

// Scaling by a power of two is exact, as ldexp's is, without the call.
constexpr double kFixedScale = double(int64_t(1) << kFixedBits);

inline int64_t ToFixed(double v) {
    return int64_t(std::floor(v * kFixedScale));
}

inline int FixedRoundsClear(int64_t v) {
    auto fraction = uint64_t(v) & ((uint64_t(1) << kFixedBits) - 1);
    return fraction - uint64_t(kFixedEdge) < kFixedClear;
}

// A run's first point and its step in fixed point.
struct FixedRun {
    int64_t x, y, sx, sy;
};

// The run from dash `first` with the step every run of the track takes.
FixedRun StartFixedRunAt(const TrackWalk& w, int64_t period, int64_t first, int64_t sx,
                         int64_t sy) {
    double t = double(period * first) * w.inverse;
    return {ToFixed(w.a.x + w.dx * t + 0.5), ToFixed(w.a.y + w.dy * t + 0.5), sx, sy};
}

FixedRun StartFixedRun(const TrackWalk& w, int64_t period, int64_t first) {
    double step = double(period) * w.inverse;
    return StartFixedRunAt(w, period, first, std::llround(w.dx * step * kFixedScale),
                           std::llround(w.dy * step * kFixedScale));
}

void WalkDashPoints(const TrackWalk& w, int64_t period, int64_t first, int32_t count, Point* out) {
    if (!w.fast || period > kMaxWalkPeriod) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = WalkPoint(w, period * (first + i));
        return;
    }
    auto [x, y, sx, sy] = StartFixedRun(w, period, first);
    for (int32_t i = 0; i < count; ++i, x += sx, y += sy) {
        if (FixedRoundsClear(x) && FixedRoundsClear(y)) {
            out[i] = {int32_t(x >> kFixedBits), int32_t(y >> kFixedBits)};
        } else {
            out[i] = PointAlong(w.a, w.b, w.length, period * (first + i));
        }
    }
}

// StitchDashAt, inline in the passes' loops.
inline int DashAt(Point a, Point b, double length, int64_t k, StitchDash* dash) {
    int64_t s = int64_t(g_StitchLength + g_SkipLength) * k;
    if (double(s) >= length) return 0;
    dash->from = PointAlong(a, b, length, s);
    int64_t e = s + g_StitchLength - 1;
    if (double(e) < length) {
        dash->to = e == s ? dash->from : PointAlong(a, b, length, e);
        return 1;
    }
    dash->to = b;
    return 2;
}

// The tracks in band order, each from its P1-side end; 0 when the line has no tracks.
int CollectTracks(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Track* tracks, int32_t* count,
                  double* length) {
    int32_t n = g_StitchTracks;
    if (n < 1 || n > 5) return 0;
    *count = n;
    if (n == 1) {
        MakeTrack(&tracks[0], {x1, y1}, {x2, y2});
        *length = Distance(tracks[0].a, tracks[0].b);
        return 1;
    }
    if (!ComputeStitchTracks(n, x1, y1, x2, y2)) return 0;
    const StitchTrackSegment* s = g_StitchTrackSegments;
    *length = std::min(Distance(s[1].first, s[1].second), Distance(s[0].first, s[0].second));
    for (int i = 0; i < n; ++i) {
        int slot = kBandOrder[i];
        int forward = slot == 1 || slot == 3 || slot == 4;
        const StitchTrackSegment& t = s[slot];
        if (forward) {
            MakeTrack(&tracks[i], t.first, t.second);
        } else {
            MakeTrack(&tracks[i], t.second, t.first);
        }
    }
    return 1;
}

// A dash of no length is painted as one pen-width bar across its track, so that Stitch Length
// 1 still shows at wide pens; the round-ended erase disc covers the bar.
void RasteriseDotBar(Rect* out, RowSpanPair* spans, const StitchDash& d, const Track& t,
                     const Rect& clip) {
    Point p, q;
    DotBarEnds(d.from, t.nx, t.ny, &p, &q);
    int32_t width = g_PenWidth;
    g_PenWidth = 1;
    RasterisePenSegmentFlatEnds(out, spans, p.x, p.y, q.x, q.y, clip.left, clip.top, clip.right,
                                clip.bottom);
    g_PenWidth = width;
}

int IsDotBar(const StitchDash& d) {
    return d.from.x == d.to.x && d.from.y == d.to.y && g_PenWidth > 1;
}

Rect RasteriseDash(const StitchOutput& out, const StitchDash& d, const Track& t) {
    const Rect& clip = out.clip;
    RowSpanPair* spans = out.spans;
    Rect r;
    if (IsDotBar(d))
        RasteriseDotBar(&r, spans, d, t, clip);
    else
        RasterisePenSegmentFlatEnds(&r, spans, d.from.x, d.from.y, d.to.x, d.to.y, clip.left,
                                    clip.top, clip.right, clip.bottom);
    if (out.pass != StitchPassKind::Erase) return r;
    // On a slant an even pen's flat-ended dash reaches pixels its round-ended twin does not, so
    // the round erase alone left some of them on the window: the erase takes both shapes.
    Rect round;
    RasterisePenSegment(&round, spans, d.from.x, d.from.y, d.to.x, d.to.y, clip.left, clip.top,
                        clip.right, clip.bottom);
    auto empty = [](const Rect& b) { return b.left == -1 || b.bottom <= b.top; };
    if (empty(r)) return round;
    if (empty(round)) return r;
    return {std::min(r.left, round.left), std::min(r.top, round.top),
            std::max(r.right, round.right), std::max(r.bottom, round.bottom)};
}

// The shape's rows at the dash's point that the clip keeps, as runs.
void PutShapeRuns(StitchOutput* out, Point at, const DotBarShape& shape) {
    const Rect& clip = out->clip;
    int64_t first = std::max<int64_t>(clip.top, 0);
    int64_t last = std::min<int64_t>(clip.bottom, g_ImageHeight - 1);
    for (int32_t i = 0; i < shape.rows; ++i) {
        int64_t row = int64_t(at.y) + shape.row[i];
        if (row >= first && row <= last)
            PutStitchRun(out, int32_t(row), at.x + shape.left[i], at.x + shape.right[i]);
    }
}

// The bar's runs put without the table, from the track's bar shape where it has one.
void PutDotBar(StitchOutput* out, const StitchDash& d, const Track& t) {
    const DotBarShape& shape = t.bar;
    Point f = d.from, p, q;
    if (shape.usable) {
        p = {f.x + shape.p.x, f.y + shape.p.y}, q = {f.x + shape.q.x, f.y + shape.q.y};
    } else {
        DotBarEnds(f, t.nx, t.ny, &p, &q);
    }
    const Rect& clip = out->clip;
    Rect r = PenSegmentRect(p.x, p.y, q.x, q.y, 1, clip);
    if (r.bottom <= r.top) return;
    if (shape.usable) {
        PutShapeRuns(out, f, shape);
    } else {
        int64_t first = std::max<int64_t>(clip.top, 0);
        int64_t last = std::min<int64_t>(clip.bottom, g_ImageHeight - 1);
        ForEachDotBarRun(p, q, [&](int64_t row, int32_t left, int32_t right) {
            if (row >= first && row <= last) PutStitchRun(out, int32_t(row), left, right);
        });
    }
    EndStitchPiece(out, r);
}

// The round dot an erase adds to each bar, read off the table from one dot rasterised where the
// clip keeps all its rows: a dot's rows lie at whole offsets from its point, so every dash's dot
// is this one moved. 0 when the clip is too low for it.
int TakeRoundDot(const StitchOutput& out, DotBarShape* dot) {
    const Rect& clip = out.clip;
    int32_t reach = g_PenWidth / 2 + 2;
    int32_t top = std::max(clip.top, 0), bottom = std::min(clip.bottom, g_ImageHeight - 1);
    if (bottom - top < 2 * reach || 2 * reach + 1 > kMaxDotBarRows) return 0;
    Point at = {0, top + reach};
    Rect r;
    RasterisePenSegment(&r, out.spans, at.x, at.y, at.x, at.y, clip.left, clip.top, clip.right,
                        clip.bottom);
    dot->rows = 0;
    for (int32_t y = at.y - reach; y <= at.y + reach; ++y) {
        const RowSpanPair& s = out.spans[y];
        if (s.left1 > s.right1) continue;
        int32_t i = dot->rows++;
        dot->row[i] = y - at.y, dot->left[i] = s.left1 - at.x, dot->right[i] = s.right1 - at.x;
    }
    EmptySpanRows(out.spans, {0, at.y - reach, 0, at.y + reach + 1});
    return 1;
}

// A shape's rows alone, not the whole of its arrays.
void CopyShapeRows(const DotBarShape& from, DotBarShape* to) {
    to->p = from.p, to->q = from.q, to->rows = from.rows;
    std::copy_n(from.row, from.rows, to->row);
    std::copy_n(from.left, from.rows, to->left);
    std::copy_n(from.right, from.rows, to->right);
}

// What the table holds of a bar and its round dot together: each row's hull of the two.
void HullOfBarAndDot(const DotBarShape& bar, const DotBarShape& dot, DotBarShape* hull) {
    CopyShapeRows(dot, hull);
    for (int32_t i = 0; i < bar.rows; ++i) {
        int32_t j = 0;
        while (j < hull->rows && hull->row[j] != bar.row[i])
            ++j;
        if (j == hull->rows) {
            if (hull->rows == kMaxDotBarRows) {
                hull->usable = 0;
                return;
            }
            hull->row[j] = bar.row[i], hull->left[j] = bar.left[i], hull->right[j] = bar.right[i];
            ++hull->rows;
            continue;
        }
        hull->left[j] = std::min(hull->left[j], bar.left[i]);
        hull->right[j] = std::max(hull->right[j], bar.right[i]);
    }
    hull->usable = 1;
}

// The last pass's tracks with their bar shapes: the erase of a preview has the preview's
// tracks, and a shape is made from a track's ends, its normal and the pen width alone. A slot
// not yet filled has a pen width of 0, which no bar has.
struct KeptBar {
    Point a, b;
    double nx, ny;
    int32_t penWidth;
    DotBarShape bar;
};
KeptBar g_KeptBars[5];

void ShapeBar(Track* t, KeptBar* kept) {
    if (kept->a.x == t->a.x && kept->a.y == t->a.y && kept->b.x == t->b.x && kept->b.y == t->b.y &&
        kept->nx == t->nx && kept->ny == t->ny && kept->penWidth == g_PenWidth) {
        t->bar.usable = kept->bar.usable;
        if (t->bar.usable) CopyShapeRows(kept->bar, &t->bar);
        return;
    }
    MakeDotBarShape(t->a, t->b, t->nx, t->ny, &t->bar);
    kept->a = t->a, kept->b = t->b, kept->nx = t->nx, kept->ny = t->ny;
    kept->penWidth = g_PenWidth, kept->bar.usable = t->bar.usable;
    if (t->bar.usable) CopyShapeRows(t->bar, &kept->bar);
}

// The tracks' bar shapes, and for an erase their hulls with the round dot.
void ShapeBars(const StitchOutput& out, Track* tracks, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        ShapeBar(&tracks[i], &g_KeptBars[i]);
    DotBarShape dot;
    if (out.pass != StitchPassKind::Erase || !TakeRoundDot(out, &dot)) return;
    for (int32_t i = 0; i < count; ++i)
        if (tracks[i].bar.usable) HullOfBarAndDot(tracks[i].bar, dot, &tracks[i].erased);
}

void PutDash(StitchOutput* out, const StitchDash& d, const Track& t, int direct) {
    if (direct && IsDotBar(d)) {
        if (out->pass != StitchPassKind::Erase) return PutDotBar(out, d, t);
        if (t.erased.usable) return PutShapeRuns(out, d.from, t.erased);
    }
    Rect r = RasteriseDash(*out, d, t);
    if (r.left != -1 && r.bottom > r.top) PutStitchSpans(out, r);
}

// The last dash of the tracks' common length: the last step at which a dash starts.
int64_t LastDash(double length) {
    int64_t period = g_StitchLength + g_SkipLength;
    auto k = int64_t(length / double(period));
    while (k >= 0 && double(period * k) >= length)
        --k;
    while (double(period * (k + 1)) < length)
        ++k;
    return k;
}

struct DashRange {
    int64_t first, last; // inclusive; first > last: none
};

// The steps t in [0, length] at which a + (b - a) t / length lies within [low, high].
void StepsWithin(double a, double b, double length, double low, double high, double* t0,
                 double* t1) {
    if (a == b) {
        *t0 = a >= low && a <= high ? 0 : length + 1, *t1 = length;
        return;
    }
    double u = (low - a) * length / (b - a), v = (high - a) * length / (b - a);
    *t0 = std::max(std::min(u, v), 0.0), *t1 = std::min(std::max(u, v), length);
}

// The dashes of a track that may show where the pass can reach: a dash's ends lie within half a
// pixel of the track's points at its first and last step, so a dash whose steps stay farther
// than its reach from the shown area across or along it cannot show. Two pixels more of reach
// and a dash more at either end leave the rounding of this test no say.
DashRange ShowableDashes(const StitchOutput& out, const Track& t, double length, int64_t last) {
    const Rect& s = out.shown;
    double reach = g_PenWidth + 2 + 2, x0, x1, y0, y1;
    StepsWithin(t.a.x, t.b.x, length, double(s.left) - reach, double(s.right) + reach, &x0, &x1);
    StepsWithin(t.a.y, t.b.y, length, double(s.top) - reach, double(s.bottom) + reach, &y0, &y1);
    if (x0 > x1 || y0 > y1) return {0, -1};
    // Dash k covers steps period k .. period k + StitchLength - 1.
    double period = g_StitchLength + g_SkipLength;
    double low = std::max(x0, y0) - (g_StitchLength - 1), high = std::min(x1, y1);
    if (low > high) return {0, -1};
    return {std::max<int64_t>(int64_t(std::floor(low / period)) - 1, 0),
            std::min(int64_t(std::floor(high / period)) + 1, last)};
}

// Kept between passes so that a mouse move allocates nothing, and the points so that a track
// does not zero them.
RowBits g_DotRowBits;
Point g_DotPoints[kWalkRun];
// Per row of the band, and kMaxDotBarRows rows either side of it, whether the row shows: a dot
// on a row of the band reaches no row beyond the padding, so its rows are read unchecked.
std::vector<uint8_t> g_DotRowShows;
constexpr int32_t kShowsPadding = kMaxDotBarRows;

const DotBarShape& DotShapeOf(const StitchOutput& out, const Track& t) {
    return out.pass == StitchPassKind::Erase ? t.erased : t.bar;
}

// The image rows and columns the dots of the tracks' showable dashes can reach, within the rows
// the pass keeps and, magnified, the columns the window shows; 0 when there are none.
int DotReach(const StitchOutput& out, const Track* tracks, int32_t count, const DashRange* ranges,
             Rect* reach) {
    Rect r = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t i = 0; i < count; ++i) {
        if (ranges[i].first > ranges[i].last) continue;
        const Track& t = tracks[i];
        const DotBarShape& s = DotShapeOf(out, t);
        for (int32_t j = 0; j < s.rows; ++j) {
            r.left = std::min(r.left, std::min(t.a.x, t.b.x) + s.left[j]);
            r.right = std::max(r.right, std::max(t.a.x, t.b.x) + s.right[j]);
            r.top = std::min(r.top, std::min(t.a.y, t.b.y) + s.row[j]);
            r.bottom = std::max(r.bottom, std::max(t.a.y, t.b.y) + s.row[j]);
        }
    }
    const Rect& clip = out.clip;
    *reach = {std::max({r.left, out.shown.left, 0}), std::max({r.top, clip.top, 0}),
              std::min({r.right, out.shown.right, g_ImageWidth - 1}),
              std::min({r.bottom, clip.bottom, g_ImageHeight - 1})};
    return reach->left <= reach->right && reach->top <= reach->bottom;
}

// A track's dot shape as the dot rows mark it: each shape row's columns as a bit pattern (0:
// wider than a word), and per row of the band that a dash point of the track can lie on, which
// shape rows show, a bit each, so that a dash costs its point and a word operation per row it
// marks rather than a test of every row.
struct DotMarks {
    const DotBarShape* shape;
    uint64_t pattern[kMaxDotBarRows];
    int32_t first, count; // the dash point rows masked
    const uint64_t* masks;
    int32_t reach; // the columns a stretch of dashes may span past its first; -1: no stretches
    // For laying stretches without a cut: the shape rows' widths and their rows' place in the
    // words, and the shape's outermost columns.
    int32_t span[kMaxDotBarRows];
    int64_t rowWords[kMaxDotBarRows];
    int32_t lowest, highest;
    int64_t insideFrom, insideTo; // the stretch bases whose words all lie within the kept columns
};
std::vector<uint64_t> g_DotRowMasks;

void MakeDotMarks(const RowBits& bits, const uint8_t* shows, const Track& t, const DotBarShape& s,
                  DotMarks* m) {
    m->shape = &s, m->first = 0, m->count = 0, m->masks = nullptr;
    int32_t widest = 0;
    m->lowest = INT32_MAX, m->highest = INT32_MIN;
    for (int32_t j = 0; j < s.rows; ++j) {
        int32_t span = s.right[j] - s.left[j];
        m->pattern[j] = span < 64 ? ~0ull >> (63 - span) : 0;
        widest = std::max(widest, span);
        m->span[j] = span, m->rowWords[j] = int64_t(s.row[j]) * bits.words;
        m->lowest = std::min(m->lowest, s.left[j]), m->highest = std::max(m->highest, s.right[j]);
    }
    m->reach = 63 - widest;
    m->insideFrom = int64_t(bits.left) - m->lowest;
    m->insideTo = int64_t(bits.right) - m->highest - m->reach;
    // Dash points lie between the track's ends.
    int32_t first = std::max(bits.top, std::min(t.a.y, t.b.y));
    int32_t last = std::min(bits.top + bits.rows - 1, std::max(t.a.y, t.b.y));
    if (s.rows > 64 || last < first) return;
    m->first = first, m->count = last - first + 1;
    const uint8_t* at = shows + kShowsPadding + (first - bits.top);
    // Most often (at 1:1, always) every row the shape reaches from these points shows, and each
    // point has every shape row: one search for a hidden row stands for the loop below.
    if (s.rows > 0) {
        int32_t low = *std::min_element(s.row, s.row + s.rows);
        int32_t high = *std::max_element(s.row, s.row + s.rows);
        if (!std::memchr(at + low, 0, size_t(m->count + high - low))) {
            g_DotRowMasks.assign(size_t(m->count), ~0ull >> (64 - s.rows));
            m->masks = g_DotRowMasks.data();
            return;
        }
    }
    g_DotRowMasks.assign(size_t(m->count), 0);
    // Shape row by shape row, so that the rows' loop runs over consecutive bytes.
    uint64_t* masks = g_DotRowMasks.data();
    for (int32_t j = 0; j < s.rows; ++j) {
        const uint8_t* row = at + s.row[j];
        for (int32_t i = 0; i < m->count; ++i)
            masks[i] |= uint64_t(row[i] != 0) << j;
    }
    m->masks = masks;
}

// The shape's rows at `from` that show marked, each row tested.
void MarkDotChecked(RowBits* bits, const uint8_t* shows, Point from, const DotBarShape& s) {
    for (int32_t j = 0; j < s.rows; ++j) {
        int32_t y = from.y + s.row[j];
        auto row = uint32_t(y - bits->top);
        if (row < uint32_t(bits->rows) && shows[kShowsPadding + int32_t(row)])
            AddRowBitsRun(bits, y, from.x + s.left[j], from.x + s.right[j]);
    }
}

inline void MarkDot(RowBits* bits, const uint8_t* shows, Point from, const DotMarks& m) {
    auto index = uint32_t(from.y - m.first);
    if (index >= uint32_t(m.count)) return MarkDotChecked(bits, shows, from, *m.shape);
    const DotBarShape& s = *m.shape;
    for (uint64_t mask = m.masks[index]; mask; mask &= mask - 1) {
        int j = std::countr_zero(mask);
        int32_t y = from.y + s.row[j], x = from.x + s.left[j];
        if (m.pattern[j]) {
            AddRowBitsWord(bits, y, x, m.pattern[j]);
        } else {
            AddRowBitsRun(bits, y, x, from.x + s.right[j]);
        }
    }
}

// Consecutive dashes of a track whose points lie on one row, as a word of their columns from
// `base`: a track crosses a row in many dashes, and each shape row they mark is laid once for
// all of them rather than once a dash.
struct DotStretch {
    int32_t y, base;
    uint64_t columns; // 0: none gathered
};

// The columns of runs span + 1 long starting at each bit of `starts` (whose bits lie below
// 64 - span): the bits smeared upward in doubling steps.
inline uint64_t Smear(uint64_t starts, int32_t span) {
    uint64_t r = starts;
    for (int32_t width = 1; width <= span;) {
        int32_t step = std::min(width, span + 1 - width);
        r |= r << step;
        width += step;
    }
    return r;
}

// The word of columns from `base` laid on the shape's rows at row y that show, where every
// shape row's word lies within the kept columns (the word's bits lie within the reach, its
// highest at `high`, and each row smears them by its width): AddRowBitsWord without its cut. 0
// where some may not.
inline int LayWordInside(RowBits* bits, const DotMarks& m, int32_t y, int32_t base,
                         uint64_t columns, int32_t high) {
    if (base < m.insideFrom || base > m.insideTo) return 0;
    int64_t column = int64_t(base) - bits->left;
    const DotBarShape& s = *m.shape;
    int32_t row = y - bits->top;
    uint64_t* words = bits->bits.data() + int64_t(row) * bits->words;
    int32_t* first = bits->first.data() + row;
    int32_t* last = bits->last.data() + row;
    for (uint64_t mask = m.masks[y - m.first]; mask; mask &= mask - 1) {
        int j = std::countr_zero(mask);
        uint64_t word = Smear(columns, m.span[j]);
        int64_t c = column + s.left[j];
        int shift = int(c & 63);
        auto w0 = int32_t(c >> 6), w1 = int32_t((c + high + m.span[j]) >> 6);
        uint64_t* at = words + m.rowWords[j];
        at[w0] |= word << shift;
        // The bits shifted past the first word; none when the word stays in one.
        at[w1] |= word >> 1 >> (63 - shift);
        int32_t r = s.row[j];
        first[r] = std::min(first[r], w0), last[r] = std::max(last[r], w1);
    }
    return 1;
}

void LayStretch(RowBits* bits, const DotMarks& m, const DotStretch& st) {
    if (LayWordInside(bits, m, st.y, st.base, st.columns, 63 - std::countl_zero(st.columns)))
        return;
    const DotBarShape& s = *m.shape;
    for (uint64_t mask = m.masks[st.y - m.first]; mask; mask &= mask - 1) {
        int j = std::countr_zero(mask);
        AddRowBitsWord(bits, st.y + s.row[j], st.base + s.left[j], Smear(st.columns, m.span[j]));
    }
}

// The dashes at `points` marked stretch by stretch; `lead` places a stretch's first dash in its
// word so that the track's later dashes, left or right of it, fall within the word.
void MarkStretches(RowBits* bits, const uint8_t* shows, const Point* points, int32_t n,
                   const DotMarks& m, int32_t lead, DotStretch* st) {
    for (int32_t i = 0; i < n; ++i) {
        Point p = points[i];
        auto index = uint32_t(p.y - m.first);
        if (index >= uint32_t(m.count)) {
            MarkDotChecked(bits, shows, p, *m.shape);
            continue;
        }
        if (!m.masks[index]) continue;
        auto at = uint32_t(p.x - st->base);
        if (st->columns && (p.y != st->y || at > uint32_t(m.reach))) {
            LayStretch(bits, m, *st);
            st->columns = 0;
        }
        if (!st->columns) st->y = p.y, st->base = p.x - lead, at = uint32_t(lead);
        st->columns |= 1ull << at;
    }
}

constexpr int64_t kFixedOne = int64_t(1) << kFixedBits;

// Whether a fixed-point value lies at least the edge within [0, 1), as FixedRoundsClear asks of
// a fraction.
inline int WithinClear(int64_t v) {
    return uint64_t(v - kFixedEdge) < kFixedClear;
}

// Dashes first .. first + count - 1 marked one point at a time.
void MarkDashPoints(RowBits* bits, const uint8_t* shows, const TrackWalk& w, int64_t period,
                    int64_t first, int32_t count, const DotMarks& m, int32_t lead, DotStretch* st) {
    // A row's worth of points at a time: the buffer is set up at each call.
    constexpr int32_t kPiece = 16;
    Point points[kPiece];
    for (int32_t done = 0; done < count; done += kPiece) {
        int32_t n = std::min(kPiece, count - done);
        WalkDashPoints(w, period, first + done, n, points);
        MarkStretches(bits, shows, points, n, m, lead, st);
    }
}

// A track's step along a row as whole columns and a drift: dashes whose fractions stay on one
// side of a whole column under the drift lie `columns` apart, a pattern read off `spaced`.
struct RowSteps {
    int64_t sx, sy, drift; // the step in fixed point, and sx less `columns`
    int32_t columns;       // the step rounded, not 0
    uint64_t spaced;       // bits |columns| apart from bit 0
    uint8_t fit[64];       // how many dashes so spaced fit in k + 1 columns
};

// The dashes of one row, steps i .. e - 1 of a run from fixed-point column x, every one of them
// on the row: as many as fit the open stretch's word at a time, laid as one pattern where their
// fractions stay clear of a rounding edge from the first to the last (between them the drift
// keeps the fraction in line), else marked point by point.
void MarkRowOfRun(RowBits* bits, const uint8_t* shows, const TrackWalk& w, int64_t period,
                  int64_t run, const RowSteps& s, int32_t y, int64_t x, int32_t i, int32_t e,
                  const DotMarks& m, int32_t lead, DotStretch* st) {
    int32_t apart = std::abs(s.columns);
    while (i < e) {
        auto column = int32_t(x >> kFixedBits);
        int32_t from = column - st->base;
        if (!st->columns || st->y != y || uint32_t(from) > uint32_t(m.reach)) {
            if (st->columns) LayStretch(bits, m, *st);
            st->y = y, st->base = column - lead, st->columns = 0, from = lead;
        }
        int32_t room = s.columns > 0 ? m.reach - from : from;
        int32_t n = std::min<int32_t>(e - i, s.fit[room]);
        int64_t fraction = x & (kFixedOne - 1);
        if (WithinClear(fraction) && WithinClear(fraction + (n - 1) * s.drift)) {
            int32_t span = (n - 1) * apart;
            int32_t low = s.columns > 0 ? from : from - span;
            st->columns |= (s.spaced & ~0ull >> (63 - span)) << low;
        } else {
            MarkDashPoints(bits, shows, w, period, run + i, n, m, lead, st);
        }
        i += n, x += n * s.sx;
    }
}

// The n dashes of a row from fixed-point column x laid at once, apart from any open stretch (the
// marks are a union), where their columns fit one word and their fractions stay clear of an
// edge; 0 where they do not.
inline int LayRowOfRun(RowBits* bits, const DotMarks& m, const RowSteps& s, int32_t y, int64_t x,
                       int32_t n) {
    int32_t span = (n - 1) * std::abs(s.columns);
    int64_t fraction = x & (kFixedOne - 1);
    if (span > m.reach || !WithinClear(fraction) || !WithinClear(fraction + (n - 1) * s.drift))
        return 0;
    auto column = int32_t(x >> kFixedBits);
    int32_t base = s.columns > 0 ? column : column - span;
    return LayWordInside(bits, m, y, base, s.spaced & ~0ull >> (63 - span), span);
}

// Dashes run .. run + n - 1 of a track that climbs under a quarter of a row a dash, row by row.
// Counted the way the track climbs (a falling track's rows from 2^40 - 1 - y, whose whole part
// is the row negated and whose fraction clears exactly where y's does), the fixed-point rows
// rise and each row's dashes are consecutive steps; the next row starts q or q + 1 steps after a
// row's start, q = 2^40 / sy. A row whose first and last dash round clear holds all its dashes,
// as the fractions between theirs do: a hidden row costs no point.
void MarkRunAlongRows(RowBits* bits, const uint8_t* shows, const TrackWalk& w, int64_t period,
                      int64_t run, int32_t n, const RowSteps& s, const DotMarks& m, int32_t lead,
                      DotStretch* st) {
    FixedRun r = StartFixedRunAt(w, period, run, s.sx, s.sy);
    int64_t sign = r.sy < 0 ? -1 : 1;
    int64_t y0 = r.sy < 0 ? kFixedOne - 1 - r.y : r.y, sy = sign * r.sy;
    int64_t row = y0 >> kFixedBits;
    int64_t end = n;
    if (sy) end = std::min<int64_t>(n, ((row + 1) * kFixedOne - y0 + sy - 1) / sy);
    int64_t q = sy ? kFixedOne / sy : 0;
    for (int64_t i = 0; i < n; ++row) {
        int64_t e = end;
        if (e < n) {
            end = e + q;
            end += y0 + end * sy < (row + 2) * kFixedOne;
            end = std::min<int64_t>(end, n);
        }
        auto y = int32_t(sign * row);
        auto index = uint32_t(y - m.first);
        if (index >= uint32_t(m.count) || !FixedRoundsClear(y0 + i * sy) ||
            !FixedRoundsClear(y0 + (e - 1) * sy)) {
            MarkDashPoints(bits, shows, w, period, run + i, int32_t(e - i), m, lead, st);
        } else if (m.masks[index] && !LayRowOfRun(bits, m, s, y, r.x + i * r.sx, int32_t(e - i))) {
            MarkRowOfRun(bits, shows, w, period, run, s, y, r.x + i * r.sx, int32_t(i), int32_t(e),
                         m, lead, st);
        }
        i = e;
    }
}

// Dashes first .. last of a track marked row by row where the track climbs less than a quarter
// of a row a dash, so that a row holds a few dashes at least; 0 where it does not, or its points
// do not come from the fixed-point walk.
int MarkAlongRows(RowBits* bits, const uint8_t* shows, const TrackWalk& w, int64_t period,
                  int64_t first, int64_t last, const DotMarks& m, int32_t lead, DotStretch* st) {
    if (!w.fast || period > kMaxWalkPeriod || m.reach < 0) return 0;
    // Every run steps alike.
    FixedRun r = StartFixedRun(w, period, first);
    RowSteps s;
    s.sx = r.sx, s.sy = r.sy;
    s.columns = int32_t((r.sx + kFixedOne / 2) >> kFixedBits);
    if (std::abs(r.sy) > kFixedOne / 4 || s.columns == 0) return 0;
    s.drift = r.sx - s.columns * kFixedOne;
    int32_t apart = std::abs(s.columns);
    s.spaced = 0;
    for (int32_t c = 0; c < 64; c += apart)
        s.spaced |= 1ull << c;
    for (int32_t k = 0, n = 1, rest = 0; k < 64; ++k, ++rest) {
        if (rest == apart) ++n, rest = 0;
        s.fit[k] = uint8_t(n);
    }
    for (int64_t k = first; k <= last; k += kWalkRun) {
        auto n = int32_t(std::min<int64_t>(kWalkRun, last - k + 1));
        MarkRunAlongRows(bits, shows, w, period, k, n, s, m, lead, st);
    }
    return 1;
}

// The dots of a track's dashes first .. last marked.
void MarkTrackDots(RowBits* bits, const uint8_t* shows, const Track& t, const DotBarShape& shape,
                   double length, int64_t first, int64_t last) {
    DotMarks marks;
    MakeDotMarks(*bits, shows, t, shape, &marks);
    TrackWalk walk = MakeTrackWalk(t.a, t.b, length);
    int64_t period = g_StitchLength + g_SkipLength;
    DotStretch stretch = {0, 0, 0};
    int32_t lead = t.b.x < t.a.x ? marks.reach : 0;
    if (!MarkAlongRows(bits, shows, walk, period, first, last, marks, lead, &stretch)) {
        // The ranges end at the last dash, so every step lies within the length; a dash of
        // Stitch Length 1 ends at its start.
        Point* points = g_DotPoints;
        for (int64_t at = first; at <= last; at += kWalkRun) {
            auto n = int32_t(std::min<int64_t>(kWalkRun, last - at + 1));
            WalkDashPoints(walk, period, at, n, points);
            if (marks.reach >= 0) {
                MarkStretches(bits, shows, points, n, marks, lead, &stretch);
                continue;
            }
            for (int32_t j = 0; j < n; ++j)
                MarkDot(bits, shows, points[j], marks);
        }
    }
    if (stretch.columns) LayStretch(bits, marks, stretch);
}

// A preview or erase whose every dash is a bar of its track's shape (Stitch Length 1 at a wide
// pen): the dots' rows marked as bits and put out row by row, so that each dash costs its point
// and a few word operations. Its union of runs is the one the table gives, and columns the
// window does not show leave no pixel. 0 where the pass is not of that kind.
int RunDotRows(StitchOutput* out, const Track* tracks, int32_t count, double length,
               const DashRange* ranges) {
    if (out->pass == StitchPassKind::Commit || g_StitchLength != 1 || g_PenWidth <= 1) return 0;
    for (int32_t i = 0; i < count; ++i)
        if (!DotShapeOf(*out, tracks[i]).usable) return 0;
    Rect reach;
    if (!BeginStitchRowRuns(*out)) return 0;
    if (!DotReach(*out, tracks, count, ranges, &reach)) return 1;
    RowBits* bits = &g_DotRowBits;
    BeginRowBits(bits, reach.top, reach.bottom, reach.left, reach.right);
    g_DotRowShows.assign(size_t(bits->rows + 2 * kShowsPadding), 0);
    StitchRowsShow(bits->top, bits->rows, g_DotRowShows.data() + kShowsPadding);
    const uint8_t* shows = g_DotRowShows.data();
    for (int32_t i = 0; i < count; ++i)
        MarkTrackDots(bits, shows, tracks[i], DotShapeOf(*out, tracks[i]), length, ranges[i].first,
                      ranges[i].last);
    if (PutStitchRowBits(*out, bits)) return 1;
    TakeRowBitsRuns(
        bits, [](int32_t y, int32_t left, int32_t right) { PutStitchRowRun(y, left, right); });
    return 1;
}

// A clip that keeps everything, whose right and bottom edges leave room for the exclusive edge.
constexpr Rect kUnclipped = {INT32_MIN, INT32_MIN, INT32_MAX - 1, INT32_MAX - 1};

// PenSegmentRect of a bar at the dash point `at`, from the rectangle of the bar at the origin
// unclipped: the rectangle moves with its ends, and clipping after the move is clipping it.
inline Rect BarRectAt(const Rect& bar, Point at, const Rect& clip) {
    return {std::max(clip.left, bar.left + at.x), std::max(clip.top, bar.top + at.y),
            std::min(clip.right + 1, bar.right + at.x),
            std::min(clip.bottom + 1, bar.bottom + at.y)};
}

// The points of dashes run .. runEnd of each track, those within its range, at their place in
// the track's row of points.
void WalkTracksRun(const TrackWalk* walks, const DashRange* ranges, int32_t count, int64_t period,
                   int64_t run, int64_t runEnd, Point (*points)[kWalkRun]) {
    for (int32_t i = 0; i < count; ++i) {
        int64_t from = std::max(run, ranges[i].first), to = std::min(runEnd, ranges[i].last);
        if (from <= to)
            WalkDashPoints(walks[i], period, from, int32_t(to - from + 1),
                           points[i] + (from - run));
    }
}

// A track's bars laid out for the commit: the bar's rectangle at the origin, the dash points
// whose bar rectangle and rows lie wholly in the image (those bars need no clamp), the rows the
// shape reaches, and each shape row's first pixel from the dash point's, in bytes.
struct BarPaint {
    Rect bar;            // PenSegmentRect's at width 1, unclipped
    Rect inside;         // inclusive; left > right: none
    int shows;           // the bar's rectangle has rows
    int single;          // every row one pixel wide
    int32_t top, bottom; // row offsets
    ptrdiff_t offset[kMaxDotBarRows];
};

void MakeBarPaint(const DotBarShape& s, BarPaint* b) {
    b->bar = PenSegmentRect(s.p.x, s.p.y, s.q.x, s.q.y, 1, kUnclipped);
    b->shows = b->bar.bottom > b->bar.top;
    b->single = 1;
    b->top = INT32_MAX, b->bottom = INT32_MIN;
    // The rectangle kept within the image leaves BarRectAt's clip idle.
    Rect& in = b->inside;
    in = {-b->bar.left, -b->bar.top, g_ImageWidth - b->bar.right, g_ImageHeight - b->bar.bottom};
    auto rowBytes = ptrdiff_t(g_ImageWidth) * kBytesPerPixel;
    for (int32_t j = 0; j < s.rows; ++j) {
        in.left = std::max(in.left, -s.left[j]);
        in.right = std::min(in.right, g_ImageWidth - 1 - s.right[j]);
        in.top = std::max(in.top, -s.row[j]);
        in.bottom = std::min(in.bottom, g_ImageHeight - 1 - s.row[j]);
        b->single &= s.left[j] == s.right[j];
        b->top = std::min(b->top, s.row[j]), b->bottom = std::max(b->bottom, s.row[j]);
        // Rows run bottom up.
        b->offset[j] = ptrdiff_t(s.left[j]) * kBytesPerPixel - ptrdiff_t(s.row[j]) * rowBytes;
    }
    if (in.top > in.bottom) in.left = 1, in.right = 0;
}

inline int BarInside(const BarPaint& b, Point at) {
    return at.x >= b.inside.left && at.x <= b.inside.right && at.y >= b.inside.top &&
           at.y <= b.inside.bottom;
}

// f(y, left, right) for each row of a bar at dash point `at` off BarInside that lies in the
// image, cut to its columns, and the bar's rectangle within the clip (the image) into *r; 0
// when the rectangle has no rows there, and the dash paints nothing.
template <typename F>
int ForEachCutBarRun(const BarPaint& b, const DotBarShape& s, Point at, const Rect& clip, Rect* r,
                     F f) {
    *r = BarRectAt(b.bar, at, clip);
    if (r->bottom <= r->top) return 0;
    for (int32_t j = 0; j < s.rows; ++j) {
        int32_t y = at.y + s.row[j];
        int32_t left = std::max(at.x + s.left[j], 0);
        int32_t right = std::min(at.x + s.right[j], g_ImageWidth - 1);
        if (y >= 0 && y < g_ImageHeight && right >= left) f(y, left, right);
    }
    return 1;
}

// A track's dashes of one stretch of steps.
struct StretchDashes {
    int64_t from, to; // from > to: none
    Rect box;         // their points' bounds, inclusive
    int inside;       // every point lies in the bar's inside
};

// Each track's dashes of steps run .. runEnd, and the image rows their bars reach; 0 when none
// lies in the image.
int TakeStretch(const BarPaint* bars, const DashRange* ranges, int32_t count, int64_t run,
                int64_t runEnd, const Point (*points)[kWalkRun], StretchDashes* st, int32_t* top,
                int32_t* bottom) {
    *top = INT32_MAX, *bottom = INT32_MIN;
    for (int32_t i = 0; i < count; ++i) {
        StretchDashes& t = st[i];
        t.from = std::max(run, ranges[i].first), t.to = std::min(runEnd, ranges[i].last);
        t.inside = 0;
        if (t.from > t.to) continue;
        Rect box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const Point *p = points[i] + (t.from - run), *end = p + (t.to - t.from + 1); p != end;
             ++p) {
            box.left = std::min(box.left, p->x), box.right = std::max(box.right, p->x);
            box.top = std::min(box.top, p->y), box.bottom = std::max(box.bottom, p->y);
        }
        const BarPaint& b = bars[i];
        t.box = box;
        t.inside = BarInside(b, {box.left, box.top}) && BarInside(b, {box.right, box.bottom});
        *top = std::min(*top, box.top + b.top), *bottom = std::max(*bottom, box.bottom + b.bottom);
    }
    *top = std::max(*top, 0), *bottom = std::min(*bottom, g_ImageHeight - 1);
    return *top <= *bottom;
}

// Each bar's rows widen the record in the order PutDotBar would gather them: the batch is
// empty, so each row's entry widens as a gathered commit's would.
void WidenStretch(const Track* tracks, const BarPaint* bars, const StretchDashes* st, int32_t count,
                  int64_t run, int64_t runEnd, const Point (*points)[kWalkRun], const Rect& clip) {
    RowSpanPair* spans = g_UndoRowSpans;
    auto widen = [spans](int32_t y, int32_t left, int32_t right) {
        WidenRowBatchEntry(spans + y, left, right, y);
    };
    auto widenInside = [spans](const DotBarShape& s, Point f) {
        RowSpanPair* e = spans + f.y;
        for (int32_t j = 0, rows = s.rows; j < rows; ++j)
            WidenRowBatchEntry(e + s.row[j], f.x + s.left[j], f.x + s.right[j], f.y + s.row[j]);
    };
    // Most stretches have every track's dashes, all inside: they need no test a dash.
    int plain = 1;
    for (int32_t i = 0; i < count; ++i)
        plain &= st[i].from == run && st[i].to == runEnd && st[i].inside && bars[i].shows;
    if (plain) {
        // Every step's rows in one flat list, track by track, so that no dash sets up a loop.
        struct Item {
            const Point* points;
            int32_t row, left, width;
        };
        Item items[5 * kMaxDotBarRows];
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i) {
            const DotBarShape& s = tracks[i].bar;
            for (int32_t j = 0; j < s.rows; ++j)
                items[n++] = {points[i], s.row[j], s.left[j], s.right[j] - s.left[j]};
        }
        for (int64_t k = 0; k <= runEnd - run; ++k) {
            for (const Item *item = items, *end = items + n; item != end; ++item) {
                Point f = item->points[k];
                int32_t y = f.y + item->row, a = f.x + item->left;
                WidenRowBatchEntry(spans + y, a, a + item->width, y);
            }
        }
        return;
    }
    for (int64_t k = run; k <= runEnd; ++k) {
        for (int32_t i = 0; i < count; ++i) {
            const StretchDashes& t = st[i];
            if (k < t.from || k > t.to) continue;
            const BarPaint& b = bars[i];
            const DotBarShape& s = tracks[i].bar;
            Point f = points[i][k - run];
            Rect r;
            if (!t.inside && !BarInside(b, f)) {
                ForEachCutBarRun(b, s, f, clip, &r, widen);
            } else if (b.shows) {
                widenInside(s, f);
            }
        }
    }
}

inline void Unite(Rect* changed, const Rect& r) {
    *changed = {std::min(changed->left, r.left), std::min(changed->top, r.top),
                std::max(changed->right, r.right), std::max(changed->bottom, r.bottom)};
}

// The bars painted, a track at a time (they all paint the one colour), and their rectangles
// united into *changed: for a track whose bars all lie inside, their bounds moved.
void PaintStretch(const Track* tracks, const BarPaint* bars, const StretchDashes* st, int32_t count,
                  int64_t run, const Point (*points)[kWalkRun], const Rect& clip, Rect* changed) {
    uint8_t* image = g_ImageBits;
    auto rowBytes = ptrdiff_t(g_ImageWidth) * kBytesPerPixel;
    int32_t height = g_ImageHeight;
    uint32_t colour = PackedCurrentColour();
    // A dash point may lie off the image where its bar does not: its place is kept as a signed
    // index until a shape row's offset brings it in.
    auto place = [=](Point f) {
        return ptrdiff_t(height - 1 - f.y) * rowBytes + ptrdiff_t(f.x) * kBytesPerPixel;
    };
    auto put = [colour](uint8_t* at) {
        at[0] = uint8_t(colour), at[1] = uint8_t(colour >> 8), at[2] = uint8_t(colour >> 16);
    };
    auto paintInside = [&](const BarPaint& b, const DotBarShape& s, Point f) {
        ptrdiff_t at = place(f);
        if (b.single) {
            for (int32_t j = 0, rows = s.rows; j < rows; ++j)
                put(image + (at + b.offset[j]));
            return;
        }
        for (int32_t j = 0, rows = s.rows; j < rows; ++j)
            FillPixels24(image + (at + b.offset[j]), size_t(s.right[j] - s.left[j] + 1), colour);
    };
    auto paintCut = [&](int32_t y, int32_t left, int32_t right) {
        uint8_t* at = image + place({left, y});
        if (left == right) return put(at);
        FillPixels24(at, size_t(right - left + 1), colour);
    };
    for (int32_t i = 0; i < count; ++i) {
        const StretchDashes& t = st[i];
        const BarPaint& b = bars[i];
        const DotBarShape& s = tracks[i].bar;
        if (t.from > t.to || (t.inside && !b.shows)) continue;
        const Point* first = points[i] + (t.from - run);
        const Point* end = points[i] + (t.to - run + 1);
        if (t.inside) {
            if (b.single) {
                // A shape row at a time over the dashes' pixels, so that no dash sets up a loop.
                ptrdiff_t at[kWalkRun];
                int32_t n = 0;
                for (const Point* f = first; f != end; ++f)
                    at[n++] = place(*f);
                for (int32_t j = 0; j < s.rows; ++j) {
                    ptrdiff_t offset = b.offset[j];
                    for (int32_t d = 0; d < n; ++d)
                        put(image + (at[d] + offset));
                }
            } else {
                for (const Point* f = first; f != end; ++f)
                    paintInside(b, s, *f);
            }
            const Rect& box = t.box;
            if (b.bar.right > b.bar.left)
                Unite(changed, {b.bar.left + box.left, b.bar.top + box.top, b.bar.right + box.right,
                                b.bar.bottom + box.bottom});
            continue;
        }
        for (const Point* f = first; f != end; ++f) {
            Rect r;
            if (BarInside(b, *f)) {
                if (!b.shows) continue;
                paintInside(b, s, *f);
                r = {b.bar.left + f->x, b.bar.top + f->y, b.bar.right + f->x, b.bar.bottom + f->y};
            } else if (!ForEachCutBarRun(b, s, *f, clip, &r, paintCut)) {
                continue;
            }
            if (r.right > r.left) Unite(changed, r);
        }
    }
}

// A gathered commit whose every dash is a bar of its track's shape: a stretch of steps at a
// time, the dashes widen the record in the passes' order (each step's on every track), the
// columns newly covered are copied, and only then are the stretch's bars painted; the bars'
// changed rectangles (PenSegmentRect's at width 1, those inside the image) are united here and
// noted once. 0 where the commit is not of that kind.
int RunDotCommit(StitchOutput* out, const Track* tracks, int32_t count, double length,
                 const DashRange* ranges, int64_t first, int64_t end) {
    if (!out->gathered || g_StitchLength != 1 || g_PenWidth <= 1) return 0;
    TrackWalk walks[5];
    BarPaint bars[5];
    for (int32_t i = 0; i < count; ++i) {
        if (!tracks[i].bar.usable) return 0;
        walks[i] = MakeTrackWalk(tracks[i].a, tracks[i].b, length);
        MakeBarPaint(tracks[i].bar, &bars[i]);
    }
    int64_t period = g_StitchLength + g_SkipLength;
    Rect changed = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // A commit's clip is the image.
    const Rect& clip = out->clip;
    Point points[5][kWalkRun];
    StretchDashes st[5];
    for (int64_t run = first; run <= end; run += kWalkRun) {
        int64_t runEnd = std::min<int64_t>(run + kWalkRun - 1, end);
        WalkTracksRun(walks, ranges, count, period, run, runEnd, points);
        int32_t top, bottom;
        int rows = TakeStretch(bars, ranges, count, run, runEnd, points, st, &top, &bottom);
        if (rows && g_UndoRowSpans) {
            KeepRowEntries(top, bottom);
            WidenStretch(tracks, bars, st, count, run, runEnd, points, clip);
            CopyNewlyCoveredRows();
        }
        PaintStretch(tracks, bars, st, count, run, points, clip, &changed);
    }
    if (changed.left <= changed.right) EndStitchPiece(out, changed);
    return 1;
}

// Every dash from the first track's first, each rasterised into the table and put out on its
// own: the plain form of the pass.
void RunDashByDash(StitchOutput* out, const Track* tracks, int32_t count, double length) {
    for (int64_t k = 0;; ++k) {
        int last = 0;
        for (int32_t i = 0; i < count; ++i) {
            StitchDash d;
            last = StitchDashAt(tracks[i].a, tracks[i].b, length, k, &d);
            if (!last) break;
            if (!StitchPieceMayShow(*out, StitchPieceBound(d.from, d.to, g_PenWidth + 2))) continue;
            PutDash(out, d, tracks[i], 0);
        }
        if (last != 1) break;
    }
}

// The same dashes in the same order, but those that cannot show are not worked out, a commit
// gathers its rows and paints them at its end, and bars skip the table.
void RunGathered(StitchOutput* out, Track* tracks, int32_t count, double length) {
    int commit = out->pass == StitchPassKind::Commit;
    int direct = !commit || GatherStitchCommit(out);
    if (direct && g_PenWidth > 1) ShapeBars(*out, tracks, count);
    int64_t last = LastDash(length), first = last + 1, end = -1;
    DashRange ranges[5];
    for (int32_t i = 0; i < count; ++i) {
        ranges[i] = ShowableDashes(*out, tracks[i], length, last);
        if (ranges[i].first > ranges[i].last) continue;
        first = std::min(first, ranges[i].first), end = std::max(end, ranges[i].last);
    }
    if (direct && RunDotRows(out, tracks, count, length, ranges)) {
        // The dot rows leave the table as the pass's reset did (the erase's round dot empties
        // its own rows), so the next reset has nothing to look for.
        NoteSpanTableEmpty(out->spans);
        return;
    }
    if (commit && direct && RunDotCommit(out, tracks, count, length, ranges, first, end)) return;
    for (int64_t k = first; k <= end; ++k) {
        for (int32_t i = 0; i < count; ++i) {
            if (k < ranges[i].first || k > ranges[i].last) continue;
            StitchDash d;
            DashAt(tracks[i].a, tracks[i].b, length, k, &d);
            // A commit's dashes all may show.
            if (!commit &&
                !StitchPieceMayShow(*out, StitchPieceBound(d.from, d.to, g_PenWidth + 2)))
                continue;
            PutDash(out, d, tracks[i], direct);
        }
    }
}

// The table holds one dash at a time; the pass empties only the rows each dash filled and puts
// a preview or erase out on the window once, at its end.
void RunDottedPass(WindowHandle window, StitchPassKind pass, int dashByDash, int32_t x1, int32_t y1,
                   int32_t x2, int32_t y2, RowSpanPair* spans) {
    Track tracks[5];
    int32_t count = 0;
    double length = 0;
    if (!spans || !CollectTracks(x1, y1, x2, y2, tracks, &count, &length)) return;
    StitchOutput out = BeginStitchPass(window, pass, spans);
    if (dashByDash) {
        RunDashByDash(&out, tracks, count, length);
    } else {
        RunGathered(&out, tracks, count, length);
    }
    EndStitchPass(&out, 1, StitchRedraw::Pieces);
}

} // namespace

int StitchDashAt(Point a, Point b, double length, int64_t k, StitchDash* dash) {
    return DashAt(a, b, length, k, dash);
}

Point StitchWalkPointAt(Point a, Point b, double length, int64_t at) {
    return WalkPoint(MakeTrackWalk(a, b, length), at);
}

void StitchWalkDashPoints(Point a, Point b, double length, int64_t period, int64_t first,
                          int32_t count, Point* out) {
    TrackWalk walk = MakeTrackWalk(a, b, length);
    for (int32_t done = 0; done < count; done += kWalkRun)
        WalkDashPoints(walk, period, first + done, std::min(kWalkRun, count - done), out + done);
}

void StitchMarkTrackDots(RowBits* bits, const uint8_t* shows, Point a, Point b, double length,
                         int64_t first, int64_t last, const DotBarShape& shape, int alongRows) {
    std::vector<uint8_t> padded(size_t(bits->rows + 2 * kShowsPadding), 0);
    std::copy(shows, shows + bits->rows, padded.begin() + kShowsPadding);
    Track t;
    MakeTrack(&t, a, b);
    if (alongRows) {
        MarkTrackDots(bits, padded.data(), t, shape, length, first, last);
        return;
    }
    DotMarks marks;
    MakeDotMarks(*bits, padded.data(), t, shape, &marks);
    TrackWalk walk = MakeTrackWalk(a, b, length);
    int64_t period = g_StitchLength + g_SkipLength;
    for (int64_t k = first; k <= last; ++k)
        MarkDot(bits, padded.data(), WalkPoint(walk, period * k), marks);
}

void PreviewDottedLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       RowSpanPair* spans) {
    RunDottedPass(window, StitchPassKind::Preview, 0, x1, y1, x2, y2, spans);
}

void EraseDottedLinePreview(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            RowSpanPair* spans) {
    RunDottedPass(window, StitchPassKind::Erase, 0, x1, y1, x2, y2, spans);
}

void CommitDottedLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      RowSpanPair* spans) {
    RunDottedPass(window, StitchPassKind::Commit, 0, x1, y1, x2, y2, spans);
}

void RunDottedLineDashByDash(WindowHandle window, StitchPassKind pass, int32_t x1, int32_t y1,
                             int32_t x2, int32_t y2, RowSpanPair* spans) {
    RunDottedPass(window, pass, 1, x1, y1, x2, y2, spans);
}
