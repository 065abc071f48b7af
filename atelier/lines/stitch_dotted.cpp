#include "lines/stitch_dotted.h"

#include "lines/line_settings.h"
#include "lines/stitch_dot_bar.h"
#include "lines/stitch_pieces.h"
#include "lines/stitch_row_batch.h"
#include "lines/stitch_tracks.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/span_stroke.h"

#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr int kBandOrder[5] = {1, 0, 3, 2, 4};

// A track with the unit normal its no-length dashes are barred along, taken once per track
// rather than once per dash.
struct Track {
    Point a, b;
    double nx, ny;
    DotBarShape bar; // the previews and commits but those dash by dash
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
    t->bar.usable = 0;
}

Point PointAlong(Point a, Point b, double length, int64_t at) {
    double rest = length - double(at);
    return {int32_t(std::floor((a.x * rest + b.x * double(at)) / length + 0.5)),
            int32_t(std::floor((a.y * rest + b.y * double(at)) / length + 0.5))};
}

// The dot commit walks its dashes a run of kWalkRun at a time.
constexpr int32_t kWalkRun = 256;

// The starts of dashes first .. first + count - 1 of a track: steps period k.
void WalkDashPoints(Point a, Point b, double length, int64_t period, int64_t first, int32_t count,
                    Point* out) {
    for (int32_t i = 0; i < count; ++i)
        out[i] = PointAlong(a, b, length, period * (first + i));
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

// The tracks' bar shapes: a shape is made from a track's ends, its normal and the pen width.
void ShapeBars(Track* tracks, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        MakeDotBarShape(tracks[i].a, tracks[i].b, tracks[i].nx, tracks[i].ny, &tracks[i].bar);
}

void PutDash(StitchOutput* out, const StitchDash& d, const Track& t, int direct) {
    if (direct && IsDotBar(d) && out->pass != StitchPassKind::Erase) return PutDotBar(out, d, t);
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
void WalkTracksRun(const Track* tracks, double length, const DashRange* ranges, int32_t count,
                   int64_t period, int64_t run, int64_t runEnd, Point (*points)[kWalkRun]) {
    for (int32_t i = 0; i < count; ++i) {
        int64_t from = std::max(run, ranges[i].first), to = std::min(runEnd, ranges[i].last);
        if (from <= to)
            WalkDashPoints(tracks[i].a, tracks[i].b, length, period, from, int32_t(to - from + 1),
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
    BarPaint bars[5];
    for (int32_t i = 0; i < count; ++i) {
        if (!tracks[i].bar.usable) return 0;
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
        WalkTracksRun(tracks, length, ranges, count, period, run, runEnd, points);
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
// gathers its rows and paints them at its end, and the bars of a preview or commit skip the
// table.
void RunGathered(StitchOutput* out, Track* tracks, int32_t count, double length) {
    int commit = out->pass == StitchPassKind::Commit;
    int direct = !commit || GatherStitchCommit(out);
    if (direct && g_PenWidth > 1) ShapeBars(tracks, count);
    int64_t last = LastDash(length), first = last + 1, end = -1;
    DashRange ranges[5];
    for (int32_t i = 0; i < count; ++i) {
        ranges[i] = ShowableDashes(*out, tracks[i], length, last);
        if (ranges[i].first > ranges[i].last) continue;
        first = std::min(first, ranges[i].first), end = std::max(end, ranges[i].last);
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
