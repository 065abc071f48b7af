/*
 * Draws three stitch styles by walking the line in segments and putting strokes or curves for each
 * one. A pass function gives RunStitchFigure the pass kind and the style's figure; the figure goes
 * through Walk to WalkStitchSegments, which calls the segment function back with the StitchOutput
 * as context. Preview, erase and commit of a style share one figure and one redraw kind, so they
 * work on the same shape.
 */
#include "lines/stitch_zigzag.h"

#include "lines/line_settings.h"
#include "lines/stitch_segments.h"

namespace {

StitchOutput* AsOutput(void* context) {
    // The cast holds only because Walk passes its StitchOutput as the context.
    return static_cast<StitchOutput*>(context);
}

void ZigzagSegment(void* context, const StitchSegment& s) {
    // s.n is the next segment's s.s, so the strokes join into one unbroken line.
    Point apex = ZigzagApex(s);
    PutStitchStroke(AsOutput(context), s.s, apex);
    PutStitchStroke(AsOutput(context), apex, s.n);
}

void InterlockSegment(void* context, const StitchSegment& s) {
    PutStitchLoop(AsOutput(context), s, MidPoint(s.a, s.b));
}

void PicotEdgeSegment(void* context, const StitchSegment& s) {
    // For s (0,0), n (40,0) and far points (0,20) and (40,20), m is (20,0) and the curves run from
    // there to the two far points by way of (10,2) and (30,2), a tenth of the way up. The next
    // segment's a equals this b, so neighbouring scallops meet.
    Point m = MidPoint(s.s, s.n), c = MidPoint(s.a, s.b);
    Point q1 = MidPoint(s.s, m), q3 = MidPoint(m, s.n);
    Point u1 = MidPoint(s.a, c), u3 = MidPoint(c, s.b);
    StitchOutput* out = AsOutput(context);
    PutStitchCurve(out, m, s.a, PartWay(q1, u1, 0.1));
    PutStitchCurve(out, m, s.b, PartWay(q3, u3, 0.1));
}

int32_t Walk(StitchOutput* out, Point p1, Point p2, StitchSegmentVisit visit) {
    return WalkStitchSegments(p1, p2, g_ZigZagSegmentHeight, visit, out);
}

} // namespace

Point ZigzagApex(const StitchSegment& s) {
    // Halved before truncating: far x 10.6 and 21.6 give 16, where the truncated 10 and 21 would
    // give 15.
    return {TruncToward0((s.ax + s.bx) / 2), TruncToward0((s.ay + s.by) / 2)};
}

void PutStitchLoop(StitchOutput* out, const StitchSegment& s, Point top) {
    Point m = MidPoint(s.s, s.n);
    // With s (10,100), n (40,100) and the far points at y 116, the third points are (10,102) and
    // (39,102): an eighth of the way up, with the half-pixel shifts applied before x is truncated.
    PutStitchCurve(out, m, top, CrossLinePoint(s.s, s.a, 0.125, 0.5, 1, 8));
    PutStitchCurve(out, m, top, CrossLinePoint(s.n, s.b, 0.125, -0.5, 1, 8));
}

int32_t ZigzagFigure(StitchOutput* out, Point p1, Point p2) {
    return Walk(out, p1, p2, ZigzagSegment);
}

int32_t InterlockFigure(StitchOutput* out, Point p1, Point p2) {
    return Walk(out, p1, p2, InterlockSegment);
}

int32_t PicotEdgeFigure(StitchOutput* out, Point p1, Point p2) {
    return Walk(out, p1, p2, PicotEdgeSegment);
}

void PreviewZigzagLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       RowSpanPair* spans) {
    // Zigzag asks for StitchRedraw::Pieces, the two curved styles for StitchRedraw::Visible; a
    // change belongs in all three passes of a style.
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, ZigzagFigure,
                    StitchRedraw::Pieces);
}

void EraseZigzagLinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, ZigzagFigure,
                    StitchRedraw::Pieces);
}

void CommitZigzagLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, ZigzagFigure,
                    StitchRedraw::Pieces);
}

void PreviewInterlockLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, InterlockFigure,
                    StitchRedraw::Visible);
}

void EraseInterlockLinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, InterlockFigure,
                    StitchRedraw::Visible);
}

void CommitInterlockLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, InterlockFigure,
                    StitchRedraw::Visible);
}

void PreviewPicotEdgeLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, PicotEdgeFigure,
                    StitchRedraw::Visible);
}

void ErasePicotEdgeLinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, PicotEdgeFigure,
                    StitchRedraw::Visible);
}

void CommitPicotEdgeLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, PicotEdgeFigure,
                    StitchRedraw::Visible);
}
