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

// StampStitchPenDot with the dash on, as every walk here has it.
inline void StampMeteredDot(RowSpanPair* spans, CurveVector p, double u, Rect clip,
                            RowSpanPair* undo, int32_t spanMode) {
    if (!MeterStitchDot(u)) return;
    if (spanMode) NoteStitchDotRow(p.y);
    StampPenDot(spans, p.x, p.y, clip, undo);
}

// The rasteriser's walk of one piece, its dots given: each metered and stamped, then the end.
void StampWalkedPiece(const std::vector<CurveWalkDot>& dots, CurveVector end, Rect clip,
                      RowSpanPair* undo) {
    RowSpanPair* spans = g_CurveStrokeSpans;
    int32_t spanMode = g_CurveSpanMode;
    BeginStitchDashPiece();
    Rect outer = BeginDotWalk();
    for (const CurveWalkDot& d : dots)
        StampMeteredDot(spans, d.p, d.u, clip, undo, spanMode);
    StampMeteredDot(spans, end, 1, clip, undo, spanMode);
    EndDotWalk(spans, outer);
    EndStitchDashPiece();
}

void WalkTrack(WindowHandle window, CurvePass pass, int32_t role, const TrackPieces& pieces,
               const std::vector<CurveWalkDot>* dots) {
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
    for (int k = 0; k < 2; ++k) {
        g_StitchDashSegment = k + 1;
        if (pieces.walks[k]) StampWalkedPiece(dots[k], pieces.end[k], clip, undo);
    }
    EndWalk();
    g_CurveNextShownRow = shownRows;
}

} // namespace

TrackPieces DottedCurveTrackPieces(Point s, Point e, Point m) {
    CurveVector vs = {double(s.x), double(s.y)}, ve = {double(e.x), double(e.y)};
    CurveVector vm = {double(m.x), double(m.y)};
    TrackPieces t = {};
    t.end[0] = vm, t.end[1] = ve;
    // The rasteriser reads an x of kNoPoint as a missing neighbour: the segment beside it is
    // then not drawn.
    t.walks[0] = e.x != kNoPoint && EndSegmentPiece(vs, vm, ve, &t.piece[0]);
    QuadraticPiece back;
    t.walks[1] = s.x != kNoPoint && EndSegmentPiece(ve, vm, vs, &back);
    if (t.walks[1]) t.piece[1] = ReversedPiece(back);
    return t;
}

void WalkDottedCurveTrackPieces(const TrackPieces* tracks, int32_t n,
                                std::vector<CurveWalkDot>* dots) {
    QuadraticPiece pieces[10];
    std::vector<CurveWalkDot>* into[10];
    size_t count = 0;
    for (int32_t i = 0; i < n && i < 5; ++i) {
        for (int k = 0; k < 2; ++k) {
            if (!tracks[i].walks[k]) continue;
            pieces[count] = tracks[i].piece[k];
            into[count++] = &dots[2 * i + k];
        }
    }
    WalkCurvePieces(pieces, into, count);
}

void RunWalkedDottedCurveTrack(WindowHandle window, CurvePass pass, Point s, Point e, Point m,
                               int32_t role, const TrackPieces& pieces,
                               const std::vector<CurveWalkDot>* dots) {
    if (!IsCurve(s, e, m)) return StraightTrack(window, pass, s, e, m);
    WalkTrack(window, pass, role, pieces, dots);
}

void RunDottedCurveTrack(WindowHandle window, CurvePass pass, Point s, Point e, Point m,
                         int32_t role) {
    if (!IsCurve(s, e, m)) return StraightTrack(window, pass, s, e, m);
    TrackPieces pieces = DottedCurveTrackPieces(s, e, m);
    // Kept between passes: a rubber band walks its curve at every mouse move.
    static std::vector<CurveWalkDot> dots[2];
    WalkDottedCurveTrackPieces(&pieces, 1, dots);
    WalkTrack(window, pass, role, pieces, dots);
}

int DottedCurveTrackWalks(Point s, Point e, Point m) {
    return IsCurve(s, e, m);
}
