#include "tools/stitch_dash.h"

#include "drawarea/draw_area.h"
#include "drawarea/rubber_band.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "shell/alloc.h"
#include "tools/curve_geometry.h"

#include <cstring>

int32_t g_StitchDashOn = 0;
int32_t g_StitchDashMode = 0;
int32_t g_StitchDashSegment = 1;
double g_StitchDotCount = 0;
double g_StitchGapCount = 0;
StitchRange* g_StitchRanges = nullptr;
int32_t g_StitchRangeLast = -1;
int32_t g_StitchReplayIndex = 0;
int32_t g_StitchReplayInGap = 0;

namespace {

StitchRange* g_StitchReplayCopy = nullptr;

bool Metering() {
    return g_StitchDashMode == 1 || (g_CurveSpanMode && g_StitchDashMode == 2);
}
bool Replaying() {
    return g_StitchDashMode == 3 || (g_CurveSpanMode && g_StitchDashMode == 4);
}

// A finished stitch is shown, and the stroke table emptied for the next one.
void ShowFinishedStitch(int byRubberBand) {
    if (!g_CurveSpanMode) return;
    const Rect& v = g_VisibleRect;
    if (byRubberBand) {
        RubberBandPaintSpans(g_hDrawArea, v.left, v.top, v.right, v.bottom, g_CurveStrokeSpans);
    } else {
        PreviewShapeSpans(g_hDrawArea, v.left, v.top, v.right, v.bottom, g_CurveStrokeSpans);
    }
    ResetShapeSpans();
}

int MeterDot(double u) {
    if (int64_t(g_StitchDotCount) == g_StitchLength) {
        if (int64_t(g_StitchGapCount) == g_SkipLength) {
            g_StitchDotCount = g_StitchGapCount = 0;
            ShowFinishedStitch(g_StitchDashMode == 1);
        } else {
            g_StitchGapCount += 1;
        }
        return 0;
    }
    if (g_StitchRanges) {
        if (g_StitchDotCount == 0) g_StitchRanges[++g_StitchRangeLast].first = u;
        g_StitchRanges[g_StitchRangeLast].last = u;
    }
    g_StitchDotCount += 1;
    return 1;
}

int ReplayDot(double u) {
    if (!g_StitchReplayCopy || g_StitchReplayIndex > g_StitchRangeLast) return 0;
    const StitchRange& r = g_StitchReplayCopy[g_StitchReplayIndex];
    if (r.first <= u && u <= r.last) {
        g_StitchReplayInGap = 0;
        return 1;
    }
    if (g_StitchReplayInGap == 1) return 0;
    ++g_StitchReplayIndex;
    g_StitchReplayInGap = 1;
    ShowFinishedStitch(g_StitchDashMode == 3);
    return 0;
}

} // namespace

void BeginStitchDashPiece() {
    if (g_StitchDashOn != 1 || !Replaying() || !g_StitchRanges || g_StitchRangeLast < 0) return;
    size_t bytes = size_t(g_StitchRangeLast + 1) * sizeof(StitchRange);
    g_StitchReplayCopy = static_cast<StitchRange*>(AllocOrWarn(bytes, 0));
    if (g_StitchReplayCopy) std::memcpy(g_StitchReplayCopy, g_StitchRanges, bytes);
}

void EndStitchDashPiece() {
    FreeBlock(g_StitchReplayCopy);
    g_StitchReplayCopy = nullptr;
}

int MeterStitchDot(double u) {
    if (g_StitchDashSegment == 2) u += 1;
    if (Metering()) return MeterDot(u);
    if (Replaying()) return ReplayDot(u);
    // A measuring pass: the drivers fit the stitch length to the count.
    g_StitchDotCount += 1;
    return 0;
}
