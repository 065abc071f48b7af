#include "lines/stitch_curve_tracks.h"

#include "lines/stitch_tracks.h"

#include <cmath>

namespace {

struct SlotPair {
    int chord1, chord2;
};

// Chord 2 runs from E towards M, so its band lies mirrored: track i joins the i-th chord-1 slot
// in band order with the i-th chord-2 slot from the other end.
constexpr SlotPair kPairs[4][5] = {
    {{1, 0}, {0, 1}},
    {{1, 3}, {0, 0}, {3, 1}},
    {{1, 2}, {0, 3}, {3, 0}, {2, 1}},
    {{1, 4}, {0, 2}, {3, 3}, {2, 0}, {4, 1}},
};

struct SlotLine {
    Point near, far; // the ends at the chord's first point and at M
};

SlotLine LineOfSlot(const StitchTrackSegment& t, int slot) {
    int forward = slot == 1 || slot == 3 || slot == 4;
    return forward ? SlotLine{t.first, t.second} : SlotLine{t.second, t.first};
}

int ChordSlots(int32_t n, Point from, Point m, StitchTrackSegment* slots) {
    if (!ComputeStitchTracks(n, from.x, from.y, m.x, m.y)) return 0;
    for (int i = 0; i < 5; ++i)
        slots[i] = g_StitchTrackSegments[i];
    return 1;
}

double Slope(const SlotLine& l) {
    return double(l.far.y - l.near.y) / double(l.far.x - l.near.x);
}

// How the middles are found, decided once on track 1.
struct CrossingRule {
    int vertical1, vertical2; // track 1's chord-1 or chord-2 line is vertical
    double j, k;
    int onSecondLine;
    double reach; // a crossing farther from M than this counts as none
};

double Distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

// 1 with the crossing of the track's two lines, 0 when they are parallel.
int CrossTrackLines(const CrossingRule& r, Point a, Point b, double* x, double* y) {
    if (r.vertical1 && r.vertical2) return 0;
    if (r.vertical1) {
        *x = a.x;
        *y = std::trunc(b.y + r.k * (*x - b.x));
    } else if (r.vertical2) {
        *x = b.x;
        *y = std::trunc(a.y + r.j * (*x - a.x));
    } else {
        if (r.j == r.k) return 0;
        *x = std::trunc((r.j * a.x - r.k * b.x + b.y - a.y) / (r.j - r.k));
        *y = std::trunc(r.onSecondLine ? b.y + r.k * (*x - b.x) : a.y + r.j * (*x - a.x));
    }
    return std::isfinite(*x) && std::isfinite(*y);
}

CrossingRule MakeRule(const SlotLine& first, const SlotLine& second, Point s, Point e, Point m) {
    CrossingRule r = {};
    r.vertical1 = first.near.x == first.far.x;
    r.vertical2 = second.near.x == second.far.x;
    r.j = r.vertical1 ? 0 : Slope(first);
    r.k = r.vertical2 ? 0 : Slope(second);
    r.reach = Distance(s.x, s.y, m.x, m.y) + Distance(e.x, e.y, m.x, m.y);
    double x, y;
    if (!r.vertical1 && !r.vertical2 && CrossTrackLines(r, first.near, second.near, &x, &y))
        r.onSecondLine = std::fabs(first.near.x - x) <= std::fabs(second.near.x - x);
    return r;
}

Point TrackMiddle(const CrossingRule& r, const SlotLine& first, const SlotLine& second, Point m) {
    double x, y;
    if (CrossTrackLines(r, first.near, second.near, &x, &y) && Distance(x, y, m.x, m.y) <= r.reach)
        return {int32_t(x), int32_t(y)};
    return first.far;
}

} // namespace

int BuildCurveTracks(int32_t n, Point s, Point e, Point m, CurveTrack* tracks) {
    if (n < 2 || n > 5) return 0;
    if ((m.x == s.x && m.y == s.y) || (m.x == e.x && m.y == e.y)) return 0;
    StitchTrackSegment chord1[5], chord2[5];
    if (!ChordSlots(n, s, m, chord1) || !ChordSlots(n, e, m, chord2)) return 0;
    const SlotPair* pairs = kPairs[n - 2];
    CrossingRule rule = MakeRule(LineOfSlot(chord1[pairs[0].chord1], pairs[0].chord1),
                                 LineOfSlot(chord2[pairs[0].chord2], pairs[0].chord2), s, e, m);
    for (int32_t i = 0; i < n; ++i) {
        SlotLine first = LineOfSlot(chord1[pairs[i].chord1], pairs[i].chord1);
        SlotLine second = LineOfSlot(chord2[pairs[i].chord2], pairs[i].chord2);
        tracks[i] = {first.near, second.near, TrackMiddle(rule, first, second, m)};
    }
    return 1;
}

void RunDottedCurveTracks(WindowHandle window, CurvePass pass, int32_t n, Point s, Point e,
                          Point m) {
    CurveTrack tracks[5];
    if (!BuildCurveTracks(n, s, e, m, tracks)) return;
    for (int32_t i = 0; i < n; ++i)
        RunDottedCurveTrack(window, pass, tracks[i].start, tracks[i].end, tracks[i].middle,
                            i == 0 ? kFirstTrack : kFollowingTrack);
}
