/*
 * Works out two to five parallel copies of a stitch line and leaves them in g_StitchTrackSegments.
 * Each track count has a list of slots with a direction and a sideways offset taken from
 * g_StitchSpacing; ComputeTracks goes through the list and WriteOffsetSlot moves both ends. The
 * table is shared, so readers must use their tracks before the next call overwrites them.
 */
#include "lines/stitch_tracks.h"

#include "lines/line_settings.h"

#include <cmath>

StitchTrackSegment g_StitchTrackSegments[5];

namespace {

struct TrackSlot {
    int slot;
    int32_t offset;
    int forward; // first point at P1's end
};

int32_t PlusSide(int32_t band) {
    // The two sides together take in `band` pixels, a spare one going to the plus side: band 5
    // gives +2 and -2, band 4 gives +2 and -1.
    return band / 2;
}
int32_t MinusSide(int32_t band) {
    return -(band - band / 2 - 1);
}

int32_t RoundHalfUp(double v) {
    // 2.5 becomes 3 and -2.5 becomes -2, so halves go the same way on either side of zero, unlike
    // std::round.
    return int32_t(std::floor(v + 0.5));
}

void WriteSlot(const TrackSlot& t, Point p1, Point p2) {
    StitchTrackSegment& s = g_StitchTrackSegments[t.slot];
    // Neighbours in band order get opposite directions, so tracks taken in turn run back and
    // forth.
    s = t.forward ? StitchTrackSegment{p1, p2} : StitchTrackSegment{p2, p1};
}

// Both ends evaluated as written, each end rounded on its own, so a diagonal track can come
// out a pixel longer or shorter than the centre line.
void WriteOffsetSlot(const TrackSlot& t, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     double length) {
    // (xt, yt) lies d along from P1 and (xu, yu) d back from P2; a quarter turn makes each a
    // sideways shift. From (0,0) to (100,0), d 2 gives (0,2) and (100,2); a negative d lands on
    // the other side.
    double d = t.offset;
    double xt = (x2 * d + x1 * (length - d)) / length, yt = (y2 * d + y1 * (length - d)) / length;
    double xu = (x2 * (length - d) + x1 * d) / length, yu = (y2 * (length - d) + y1 * d) / length;
    Point a = {RoundHalfUp(x1 - (yt - y1)), RoundHalfUp(y1 + (xt - x1))};
    Point b = {RoundHalfUp(x2 + (yu - y2)), RoundHalfUp(y2 - (xu - x2))};
    WriteSlot(t, a, b);
}

template <int Count>
int ComputeTracks(const TrackSlot (&slots)[Count], int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Also keeps length, the divisor in WriteOffsetSlot, from being 0.
    if (x1 == x2 && y1 == y2) return 0;
    // At spacing 1 all tracks lie on the centre line. The offsets alone would not do that: three
    // tracks have a band of 2, with its plus side at +1.
    if (g_StitchSpacing == 1) {
        for (const TrackSlot& t : slots)
            WriteSlot(t, {x1, y1}, {x2, y2});
        return 1;
    }
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    double length = std::sqrt(double(dx * dx + dy * dy));
    for (const TrackSlot& t : slots)
        WriteOffsetSlot(t, x1, y1, x2, y2, length);
    return 1;
}

} // namespace

int ComputeTwoStitchTracks(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t d = g_StitchSpacing;
    const TrackSlot slots[] = {{1, PlusSide(d), 1}, {0, MinusSide(d), 0}};
    return ComputeTracks(slots, x1, y1, x2, y2);
}

int ComputeThreeStitchTracks(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t d = g_StitchSpacing;
    const TrackSlot slots[] = {{1, PlusSide(2 * d), 1}, {0, 0, 0}, {3, MinusSide(2 * d), 1}};
    return ComputeTracks(slots, x1, y1, x2, y2);
}

int ComputeFourStitchTracks(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t d = g_StitchSpacing;
    const TrackSlot slots[] = {{1, PlusSide(3 * d), 1},
                               {0, PlusSide(d), 0},
                               {3, MinusSide(d), 1},
                               {2, MinusSide(3 * d), 0}};
    return ComputeTracks(slots, x1, y1, x2, y2);
}

int ComputeFiveStitchTracks(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t d = g_StitchSpacing;
    // At spacing 5 the offsets are 10, 5, 0, -4 and -9.
    const TrackSlot slots[] = {{1, PlusSide(4 * d), 1},
                               {0, PlusSide(2 * d), 0},
                               {3, 0, 1},
                               {2, MinusSide(2 * d), 0},
                               {4, MinusSide(4 * d), 1}};
    return ComputeTracks(slots, x1, y1, x2, y2);
}

int ComputeStitchTracks(int32_t tracks, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    switch (tracks) {
    case 2:
        return ComputeTwoStitchTracks(x1, y1, x2, y2);
    case 3:
        return ComputeThreeStitchTracks(x1, y1, x2, y2);
    case 4:
        return ComputeFourStitchTracks(x1, y1, x2, y2);
    case 5:
        return ComputeFiveStitchTracks(x1, y1, x2, y2);
    }
    return 0;
}
