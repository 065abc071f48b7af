#include "lines/stitch_curve_track.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "lines/line_settings.h"
#include "lines/stitch_curve_tool.h"
#include "lines/stitch_dotted.h"
#include "tools/curve_geometry.h"
#include "tools/curve_strokes.h"
#include "tools/pen_segment.h"
#include "tools/stitch_dash.h"
#include "tools/tool_protocol.h"

#include <algorithm>
#include <vector>

namespace {

Rect WholeImage() {
    return {0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
}

int IsCurve(Point s, Point e, Point m) {
    Point points[3] = {s, m, e};
    g_CurvePointCount = 3;
    PruneCollinearPoints(points);
    return g_CurvePointCount >= 3;
}

// The two whole thick segments back from the undo image, gaps included.
void RestoreStraightTrack(WindowHandle window, Point s, Point e, Point m) {
    Rect clip = WholeImage(), first, second;
    ResetShapeSpans();
    RasterisePenSegment(&first, g_CurveStrokeSpans, s.x, s.y, e.x, e.y, clip.left, clip.top,
                        clip.right, clip.bottom);
    RasterisePenSegment(&second, g_CurveStrokeSpans, e.x, e.y, m.x, m.y, clip.left, clip.top,
                        clip.right, clip.bottom);
    Rect r = UniteRects(first, second);
    if (r.left != -1) {
        RestoreShapeSpansFromUndo(window, r.left, r.top, r.right, r.bottom, g_CurveStrokeSpans);
        // The restore's caller redraws what the dots' bounds hold.
        Rect& b = g_CurveDotBounds;
        b = {std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right - 1),
             std::max(b.bottom, r.bottom - 1)};
    }
    ResetShapeSpans();
}

void StraightSegment(WindowHandle window, CurvePass pass, Point a, Point b) {
    if (pass == CurvePass::Preview) PreviewDotCurveLine(window, a.x, a.y, b.x, b.y);
    if (pass == CurvePass::Erase)
        EraseDottedLinePreview(window, a.x, a.y, b.x, b.y, g_CurveStrokeSpans);
    if (pass == CurvePass::Commit || pass == CurvePass::Repaint)
        CommitDottedLine(window, a.x, a.y, b.x, b.y, g_CurveStrokeSpans);
}

// The Dotted style draws its own parallel tracks; this is one track of a curve, so it runs with
// one track, or an n-track curve on a line would show n times n lines.
void StraightTrack(WindowHandle window, CurvePass pass, Point s, Point e, Point m) {
    // The Dotted style opens surfaces of its own on the window, and its dashes are not logged.
    CloseStitchDashSurface();
    if (g_StitchDashAreaLog) g_StitchDashAreaLog->whole = 0;
    int32_t tracks = g_StitchTracks;
    g_StitchTracks = 1;
    if (pass == CurvePass::Restore) {
        RestoreStraightTrack(window, s, e, m);
    } else {
        StraightSegment(window, pass, s, e);
        StraightSegment(window, pass, e, m);
    }
    g_StitchTracks = tracks;
}

void BeginWalk(CurvePass pass, int32_t role) {
    int erasing = pass == CurvePass::Erase;
    g_StitchDashOn = 1;
    g_StitchDotCount = g_StitchGapCount = 0;
    if (role == kFollowingTrack) {
        g_StitchDashMode = erasing ? 4 : 3;
        g_StitchReplayIndex = 0;
        g_StitchReplayInGap = 1;
    } else {
        g_StitchDashMode = erasing ? 2 : 1;
    }
}

void EndWalk() {
    FlushStitchDash();
    g_StitchDashOn = 0;
    g_StitchDashSegment = 1;
    g_CurveSpanMode = 1;
    g_CurveRestoreMode = 0;
}

// StampStitchPenDot's stamp of a dot the dash meter passed (every walk here has the dash on).
inline void StampPassedDot(RowSpanPair* spans, CurveVector p, Rect clip, RowSpanPair* undo,
                           int32_t spanMode) {
    if (spanMode) NoteStitchDotRow(p.y);
    StampPenDot(spans, p.x, p.y, clip, undo);
}

// The rasteriser's walk of one piece: a metered dot at every unit step, then one at the end.
// The piece is walked and its dots metered before any is stamped: neither reads what a stamp
// writes, and the dashes the meter ends go out between the same stamps.
void WalkPiece(const QuadraticPiece& q, CurveVector end, Rect clip, RowSpanPair* undo) {
    RowSpanPair* spans = g_CurveStrokeSpans;
    int32_t spanMode = g_CurveSpanMode;
    // Kept between passes: a rubber band walks its curve at every mouse move.
    static std::vector<CurveWalkDot> dots;
    static std::vector<uint8_t> events;
    WalkCurvePiece(q, &dots);
    events.resize(dots.size());
    BeginStitchDashPiece();
    Rect outer = BeginDotWalk();
    MeterStitchDots(dots.data(), dots.size(), events.data());
    for (size_t i = 0; i < dots.size(); ++i) {
        if (events[i] & kFlushBeforeStamp) FlushStitchDash();
        if (events[i] & kStampDot) StampPassedDot(spans, dots[i].p, clip, undo, spanMode);
    }
    if (MeterStitchDot(1)) StampPassedDot(spans, end, clip, undo, spanMode);
    EndDotWalk(spans, outer);
    EndStitchDashPiece();
}

CurveVector VectorOf(Point p) {
    return {double(p.x), double(p.y)};
}

// The curve's two end segments as the rasteriser walks them, S to M and then M to E. It reads an
// x of kNoPoint as a missing neighbour and then draws the segment beside it not at all.
void WalkSegments(Point s, Point e, Point m, Rect clip, RowSpanPair* undo) {
    CurveVector vs = VectorOf(s), ve = VectorOf(e), vm = VectorOf(m);
    QuadraticPiece q;
    g_StitchDashSegment = 1;
    if (e.x != kNoPoint && EndSegmentPiece(vs, vm, ve, &q)) WalkPiece(q, vm, clip, undo);
    g_StitchDashSegment = 2;
    if (s.x != kNoPoint && EndSegmentPiece(ve, vm, vs, &q))
        WalkPiece(ReversedPiece(q), ve, clip, undo);
}

void WalkTrack(WindowHandle window, CurvePass pass, Point s, Point e, Point m, int32_t role) {
    int onScreen = pass == CurvePass::Preview || pass == CurvePass::Erase;
    if (!g_CurveStrokeSpans) return;
    Rect clip = onScreen ? g_VisibleRect : WholeImage();
    RowSpanPair* undo =
        pass == CurvePass::Restore || pass == CurvePass::Repaint ? nullptr : g_UndoRowSpans;
    // A direct pass paints the image and leaves the table alone, and every pass that reads the
    // table empties it first: a reset here would only scan every image row.
    if (onScreen) ResetShapeSpans();
    g_CurveSpanMode = onScreen;
    g_CurveRestoreMode = pass == CurvePass::Restore;
    BeginWalk(pass, role);
    // At fit most image rows show on no window row: their runs would put out nothing.
    const int32_t* shownRows = g_CurveNextShownRow;
    if (onScreen) g_CurveNextShownRow = NextShownPreviewRows(window);
    WalkSegments(s, e, m, clip, undo);
    EndWalk();
    g_CurveNextShownRow = shownRows;
}

} // namespace

void RunDottedCurveTrack(WindowHandle window, CurvePass pass, Point s, Point e, Point m,
                         int32_t role) {
    if (!IsCurve(s, e, m)) return StraightTrack(window, pass, s, e, m);
    WalkTrack(window, pass, s, e, m, role);
}

int DottedCurveTrackWalks(Point s, Point e, Point m) {
    return IsCurve(s, e, m);
}
