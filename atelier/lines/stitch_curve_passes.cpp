#include "lines/stitch_curve_passes.h"

#include "drawarea/draw_area.h"
#include "drawarea/refresh.h"
#include "lines/line_settings.h"
#include "lines/stitch_curve_replay.h"
#include "lines/stitch_curve_tool.h"
#include "lines/stitch_curve_track.h"
#include "lines/stitch_curve_tracks.h"
#include "lines/stitch_pieces.h"
#include "tools/curve_geometry.h"
#include "tools/pen_state.h"
#include "tools/stitch_dash.h"
#include "tools/tool_protocol.h"

#include <utility>

namespace {

constexpr int32_t kFirstDashRoom = 1000;

// S = point 1, E = point 2, M = point 3 after the drag mode's swap.
int RunPass(WindowHandle window, CurvePass pass, Point p1, Point p2, Point p3, int swap) {
    int32_t n = g_StitchTracks;
    if (n < 1 || n > 5) return 0;
    if (swap) std::swap(p2, p3);
    if (!AllocStitchRanges(kFirstDashRoom)) return 0;
    if (pass == CurvePass::Preview || pass == CurvePass::Erase)
        OpenStitchDashSurface(window, pass == CurvePass::Erase);
    if (n == 1) {
        RunDottedCurveTrack(window, pass, p1, p2, p3, kFirstTrack);
    } else {
        RunDottedCurveTracks(window, pass, n, p1, p2, p3);
    }
    CloseStitchDashSurface();
    FreeStitchRanges();
    return 1;
}

// The record's drawing values for the duration of a record pass.
class RecordValues {
  public:
    explicit RecordValues(const DotCurveRecord& r)
        : penWidth_(g_PenWidth), stitch_(g_StitchLength), skip_(g_SkipLength),
          tracks_(g_StitchTracks), spacing_(g_StitchSpacing) {
        g_PenWidth = r.penWidth;
        g_StitchLength = r.stitchLength;
        g_SkipLength = r.skipLength;
        g_StitchTracks = r.tracks;
        g_StitchSpacing = r.spacing;
    }
    ~RecordValues() {
        g_PenWidth = penWidth_;
        g_StitchLength = stitch_;
        g_SkipLength = skip_;
        g_StitchTracks = tracks_;
        g_StitchSpacing = spacing_;
    }
    RecordValues(const RecordValues&) = delete;
    RecordValues& operator=(const RecordValues&) = delete;

  private:
    int32_t penWidth_, stitch_, skip_, tracks_, spacing_;
};

// The pass walked, keeping the runs it writes for the record's later repaints and restores:
// every direct pass of a record writes the same pixels.
int RunCapturedPass(WindowHandle window, CurvePass pass, const DotCurveRecord& r, Point p1,
                    Point p2, Point p3, int swap) {
    if (swap) {
        BeginDottedCurveCapture(r, p1, p3, p2);
    } else {
        BeginDottedCurveCapture(r, p1, p2, p3);
    }
    int ran = RunPass(window, pass, p1, p2, p3, swap);
    EndDottedCurveCapture(r, ran);
    return ran;
}

void RunRecordPass(WindowHandle window, CurvePass pass, const DotCurveRecord& r) {
    if (ReplayDottedCurve(r, pass == CurvePass::Restore)) return;
    RecordValues values(r);
    RunCapturedPass(window, pass, r, {r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3}, r.middle == 0);
}

// Every input that shapes a rubber band's window areas. Its colour does not: it only fills them.
struct ShownKey {
    const RowSpanPair* spans;
    Point p1, p2, p3;
    int32_t swap, tracks, stitch, skip, spacing, penWidth;
    StitchViewKey view;
};
// The last preview's areas as its erase copies them back, for the erase of the same curve in
// the same view: walking the five tracks again would only find them again.
struct ShownCurve {
    ShownKey key;
    int valid;
    StitchDashAreaLog log;
    Rect bounds; // the dots' bounds of the walks alone
    DottedCurveWalkEnd end;
};
ShownCurve g_ShownCurve = {};

ShownKey ShownKeyOf(WindowHandle window, Point p1, Point p2, Point p3, int swap) {
    return {g_CurveStrokeSpans,
            p1,
            p2,
            p3,
            swap,
            g_StitchTracks,
            g_StitchLength,
            g_SkipLength,
            g_StitchSpacing,
            g_PenWidth,
            StitchViewKeyOf(window)};
}

int SamePoint(Point a, Point b) {
    return a.x == b.x && a.y == b.y;
}

int SameShown(const ShownKey& a, const ShownKey& b) {
    return a.spans == b.spans && SamePoint(a.p1, b.p1) && SamePoint(a.p2, b.p2) &&
           SamePoint(a.p3, b.p3) && a.swap == b.swap && a.tracks == b.tracks &&
           a.stitch == b.stitch && a.skip == b.skip && a.spacing == b.spacing &&
           a.penWidth == b.penWidth && SameStitchView(a.view, b.view);
}

void PreviewKeepingAreas(WindowHandle window, Point p1, Point p2, Point p3, int swap) {
    ShownCurve& c = g_ShownCurve;
    c.valid = 0;
    c.log.areas.clear();
    c.log.whole = 1;
    // The knit modes put the dashes out through their own rubber bands.
    if (g_WorkMode == kWorkModeKnitS1 || g_WorkMode == kWorkModeKnitS2) c.log.whole = 0;
    Rect outer = g_CurveDotBounds;
    ClearCurveDotBounds();
    g_StitchDashAreaLog = &c.log;
    int ran = RunPass(window, CurvePass::Preview, p1, p2, p3, swap);
    g_StitchDashAreaLog = nullptr;
    c.bounds = g_CurveDotBounds;
    g_CurveDotBounds = UniteCurveDotBounds(outer, c.bounds);
    if (!ran || !c.log.whole) return;
    c.key = ShownKeyOf(window, p1, p2, p3, swap);
    c.end = CurrentDottedCurveWalkEnd(g_StitchTracks);
    c.valid = 1;
}

// 1 when the curve was the last preview's and its areas went back as its walk would put them.
int EraseKeptAreas(WindowHandle window, Point p1, Point p2, Point p3, int swap) {
    ShownCurve& c = g_ShownCurve;
    if (!c.valid) return 0;
    if (!SameShown(ShownKeyOf(window, p1, p2, p3, swap), c.key)) return 0;
    OpenStitchDashSurface(window, 1);
    if (!PutOutErasedDashAreas(c.log.areas)) {
        CloseStitchDashSurface();
        return 0;
    }
    CloseStitchDashSurface();
    g_CurveDotBounds = UniteCurveDotBounds(g_CurveDotBounds, c.bounds);
    DottedCurveWalkEnd end = c.end;
    end.dashMode += 1; // the erasing twin of the preview's mode
    LeaveDottedCurveWalkEnd(end, g_StitchTracks);
    return 1;
}

} // namespace

void PreviewDottedCurve(WindowHandle window, Point p1, Point p2, Point p3) {
    PreviewKeepingAreas(window, p1, p2, p3, g_DotCurveDragEnd == 1);
}

void EraseDottedCurvePreview(WindowHandle window, Point p1, Point p2, Point p3) {
    int swap = g_DotCurveDragEnd == 1;
    if (EraseKeptAreas(window, p1, p2, p3, swap)) return;
    RunPass(window, CurvePass::Erase, p1, p2, p3, swap);
}

void CommitDottedCurve(WindowHandle window, Point p1, Point p2, Point p3) {
    if (RunCapturedPass(window, CurvePass::Commit, DotCurveRecordOf(p1, p2, p3), p1, p2, p3,
                        g_DotCurveDragEnd == 1))
        RefreshImageRect(window, g_VisibleRect);
}

Rect RestoreDottedCurve(WindowHandle window, const DotCurveRecord& record) {
    ClearCurveDotBounds();
    RunRecordPass(window, CurvePass::Restore, record);
    const Rect& b = g_CurveDotBounds;
    if (b.top > b.bottom) return {-1, 0, 0, 0};
    return {b.left, b.top, b.right + 1, b.bottom + 1};
}

void RepaintDottedCurve(WindowHandle window, const DotCurveRecord& record) {
    WithCurrentColourRef(uint32_t(record.colour),
                         [&] { RunRecordPass(window, CurvePass::Repaint, record); });
}

DotCurveRecord DotCurveRecordOf(Point p1, Point p2, Point p3) {
    return {p1.x,
            p1.y,
            p2.x,
            p2.y,
            p3.x,
            p3.y,
            g_PenWidth,
            int32_t(CurrentColourRef()),
            g_DotCurveDragEnd == 1 ? 0 : 1,
            g_StitchLength,
            g_SkipLength,
            g_StitchTracks,
            g_StitchSpacing};
}
