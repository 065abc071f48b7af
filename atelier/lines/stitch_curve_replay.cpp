/*
 * Remembers which image pixels a dotted curve's pass wrote, so that the curve can be painted again
 * or taken back without walking it. A capture opens a run log before the pass; afterwards the runs
 * are joined and filed under a hash of the record and image size. A replay finds them by that key
 * and fills them with the current colour or copies them from the undo image. It then leaves the
 * bounds and stitch state as the walk did. Kept curves pile up until they are all freed together.
 */
#include "lines/stitch_curve_replay.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "lines/stitch_curve_track.h"
#include "lines/stitch_curve_tracks.h"
#include "lines/stitch_tracks.h"
#include "tools/curve_geometry.h"
#include "tools/stitch_dash.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// The runs kept in all (16 bytes each): a long history of fine curves stops keeping, not growing.
constexpr size_t kRunRoom = size_t(1) << 20;

// The record without its colour, which changes only what the runs are painted with.
struct ReplayKey {
    DotCurveRecord record;
    // The runs are byte offsets into the image, which point to other pixels once its size changes.
    int32_t imageWidth, imageHeight;
};

// n tracks write the first n slots in band order.
constexpr int kBandOrder[5] = {1, 0, 3, 2, 4};

struct KeptRun {
    size_t at; // byte offset of the run's first pixel
    size_t pixels;
};

struct KeptCurve {
    ReplayKey key;
    // A slice given by position, not by pointer, because g_KeptRuns may move in memory as later
    // curves are added.
    size_t first, count; // in g_KeptRuns
    Rect bounds;         // the dots' bounds of the walks alone
    DottedCurveWalkEnd end;
};

std::vector<KeptCurve> g_KeptCurves;
std::vector<KeptRun> g_KeptRuns;
std::unordered_map<uint64_t, size_t> g_KeptIndex;

std::vector<CurveDotRun> g_CaptureLog;
// The bounds gathered before the capture, set aside so that the walk's own bounds can be measured
// alone.
Rect g_CaptureOuter;

ReplayKey KeyOf(const DotCurveRecord& record) {
    ReplayKey k;
    // Keys are hashed and compared as raw bytes, so each byte needs a definite value. Clearing the
    // colour below lets the same curve in another colour find the same runs.
    std::memset(&k, 0, sizeof k);
    k.record = record;
    k.record.colour = 0;
    k.imageWidth = g_ImageWidth, k.imageHeight = g_ImageHeight;
    return k;
}

uint64_t HashOf(const ReplayKey& k) {
    int32_t words[sizeof k / sizeof(int32_t)];
    std::memcpy(words, &k, sizeof k);
    uint64_t h = 1469598103934665603ull;
    for (int32_t w : words)
        h = (h ^ uint32_t(w)) * 1099511628211ull;
    return h;
}

const KeptCurve* FindKept(const ReplayKey& k) {
    auto it = g_KeptIndex.find(HashOf(k));
    if (it == g_KeptIndex.end()) return nullptr;
    const KeptCurve& c = g_KeptCurves[it->second];
    // Different keys can share a hash, so the whole key decides; a mismatch counts as not kept and
    // the curve is walked.
    return std::memcmp(&c.key, &k, sizeof k) == 0 ? &c : nullptr;
}

int Keepable() {
    // The room is tested before a capture starts, so the last curve let in may take the total past
    // kRunRoom.
    return !KnitWorkMode() && g_CurveStrokeSpans && g_KeptRuns.size() < kRunRoom;
}

// Only walked tracks write their pixels through the dots; straight ones draw dotted lines.
int EveryTrackWalks(int32_t n, Point s, Point e, Point m) {
    if (n == 1) return DottedCurveTrackWalks(s, e, m);
    CurveTrack tracks[5];
    if (n < 2 || n > 5 || !BuildCurveTracks(n, s, e, m, tracks)) return 0;
    // One straight track rules out the whole curve, since its pixels would be missing from the log
    // and so from each replay.
    for (int32_t i = 0; i < n; ++i)
        if (!DottedCurveTrackWalks(tracks[i].start, tracks[i].end, tracks[i].middle)) return 0;
    return 1;
}

// Runs in row order, those that overlap or touch joined: they all get one colour.
void KeepRuns(std::vector<CurveDotRun>* log) {
    std::sort(log->begin(), log->end(), [](const CurveDotRun& a, const CurveDotRun& b) {
        return a.row != b.row ? a.row < b.row : a.left < b.left;
    });
    for (size_t i = 0; i < log->size();) {
        CurveDotRun r = (*log)[i++];
        // Right ends are inclusive, hence the + 1: in one row, 3 to 5 and 6 to 9 join into 3 to 9,
        // kept as 7 pixels, while a run starting at 11 stays separate.
        while (i < log->size() && (*log)[i].row == r.row && (*log)[i].left <= r.right + 1)
            r.right = std::max(r.right, (*log)[i++].right);
        g_KeptRuns.push_back(
            {ImagePixelIndex(r.left, r.row) * kBytesPerPixel, size_t(r.right - r.left + 1)});
    }
}

// FillPixels24's pixels; a dot's runs are mostly a few pixels, too short to repay the call.
inline void PaintKeptRun(uint8_t* p, size_t pixels, uint32_t colour) {
    if (pixels > 8) return FillPixels24(p, pixels, colour);
    // Each copy writes four bytes but advances by one pixel, and the next pixel overwrites the
    // extra byte. The last pixel is written byte by byte so that nothing beyond the run changes.
    for (size_t i = 1; i < pixels; ++i, p += kBytesPerPixel)
        std::memcpy(p, &colour, 4);
    p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
}

} // namespace

int ReplayDottedCurve(const DotCurveRecord& record, int fromUndo) {
    if (g_KeptCurves.empty() || KnitWorkMode() || !g_CurveStrokeSpans) return 0;
    // The checks come before any write, so an answer of 0 leaves the caller free to walk the curve
    // instead.
    if (fromUndo && !g_UndoBits) return 0;
    const KeptCurve* c = FindKept(KeyOf(record));
    if (!c) return 0;
    uint8_t* bits = g_ImageBits;
    const KeptRun *first = g_KeptRuns.data() + c->first, *end = first + c->count;
    if (fromUndo) {
        // One offset serves both buffers, so the undo image must have the same layout as the
        // image.
        for (const KeptRun* r = first; r != end; ++r)
            std::memcpy(bits + r->at, g_UndoBits + r->at, r->pixels * kBytesPerPixel);
    } else {
        uint32_t colour = PackedCurrentColour();
        for (const KeptRun* r = first; r != end; ++r)
            PaintKeptRun(bits + r->at, r->pixels, colour);
    }
    g_CurveDotBounds = UniteCurveDotBounds(g_CurveDotBounds, c->bounds);
    LeaveDottedCurveWalkEnd(c->end, record.tracks);
    return 1;
}

void BeginDottedCurveCapture(const DotCurveRecord& record, Point s, Point e, Point m) {
    // Returning here leaves g_CurveDotRunLog unset by this capture, which is how
    // EndDottedCurveCapture knows that it has nothing to close.
    if (!Keepable() || !EveryTrackWalks(record.tracks, s, e, m)) return;
    g_CaptureLog.clear();
    g_CurveDotRunLog = &g_CaptureLog;
    g_CaptureOuter = g_CurveDotBounds;
    ClearCurveDotBounds();
}

void EndDottedCurveCapture(const DotCurveRecord& record, int painted) {
    if (g_CurveDotRunLog != &g_CaptureLog) return;
    g_CurveDotRunLog = nullptr;
    Rect walked = g_CurveDotBounds;
    // Joined before the early return below, so the caller gets the full bounds even when the curve
    // is not kept.
    g_CurveDotBounds = UniteCurveDotBounds(g_CaptureOuter, walked);
    ReplayKey key = KeyOf(record);
    uint64_t hash = HashOf(key);
    // The first curve filed under a hash stays; a later one with the same hash is not kept.
    if (!painted || g_KeptIndex.count(hash)) return;
    // Notes the start of the slice before KeepRuns appends to g_KeptRuns; the count is the growth
    // afterwards.
    KeptCurve c = {key, g_KeptRuns.size(), 0, walked, CurrentDottedCurveWalkEnd(record.tracks)};
    KeepRuns(&g_CaptureLog);
    c.count = g_KeptRuns.size() - c.first;
    g_KeptIndex[hash] = g_KeptCurves.size();
    g_KeptCurves.push_back(c);
}

DottedCurveWalkEnd CurrentDottedCurveWalkEnd(int32_t tracks) {
    DottedCurveWalkEnd w = {g_StitchDashMode,
                            g_StitchReplayIndex,
                            g_StitchReplayInGap,
                            g_CurvePointCount,
                            g_StitchDotCount,
                            g_StitchGapCount,
                            {}};
    if (tracks > 1) std::copy(g_StitchTrackSegments, g_StitchTrackSegments + 5, w.segments);
    return w;
}

void LeaveDottedCurveWalkEnd(const DottedCurveWalkEnd& w, int32_t tracks) {
    g_StitchDashOn = 0, g_StitchDashSegment = 1, g_CurveSpanMode = 1, g_CurveRestoreMode = 0;
    g_StitchDashMode = w.dashMode, g_CurvePointCount = w.curvePointCount;
    g_StitchDotCount = w.dotCount, g_StitchGapCount = w.gapCount;
    if (tracks > 1) {
        g_StitchReplayIndex = w.replayIndex, g_StitchReplayInGap = w.replayInGap;
        // Copies only the slots which that many tracks write: three tracks set slots 1, 0 and 3,
        // while 2 and 4 keep what they held.
        for (int32_t i = 0; i < tracks; ++i)
            g_StitchTrackSegments[kBandOrder[i]] = w.segments[kBandOrder[i]];
    }
    CloseStitchDashSurface();
    FreeStitchRanges();
}

void FreeDottedCurveReplays() {
    // Curves, runs and index refer to one another by position, so they have to be emptied
    // together.
    g_KeptCurves = {};
    g_KeptRuns = {};
    g_KeptIndex = {};
    g_CaptureLog = {};
}
