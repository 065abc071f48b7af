/*
 * Builds the six Overlock figures from small per-segment functions that a walker calls along the
 * line, with the StitchOutput passed through as context. The 3- and 4-thread styles use plain
 * segments; the 5-thread ones use offset segments, which also carry the next point on the line.
 * Each figure returns a walk's segment count, and a commit refreshes the window only when that
 * count is at least 1. The preview, erase and commit entry points differ just in the pass, the
 * figure and the redraw rule they give to RunStitchFigure, so a figure has to put the same pieces
 * in every pass.
 */
#include "lines/stitch_overlock.h"

#include "lines/line_settings.h"
#include "lines/stitch_segments.h"
#include "lines/stitch_zigzag.h"

namespace {

StitchOutput* AsOutput(void* context) {
    return static_cast<StitchOutput*>(context);
}

// The setting is an integer; returned as a double, its half in the 4-thread A figure keeps the
// fraction, so 25 gives 12.5.
double BandWidth() {
    return g_ZigZagSegmentHeight;
}

// The line piece and the far piece of a segment.
void PutEdges(StitchOutput* out, const StitchSegment& s) {
    PutStitchStroke(out, s.s, s.n);
    PutStitchStroke(out, s.a, s.b);
}

void ThreeThreadASegment(void* context, const StitchSegment& s) {
    StitchOutput* out = AsOutput(context);
    // Both slanted strokes use this one computed point, so they meet exactly whatever rounding it
    // had.
    Point apex = ZigzagApex(s);
    PutEdges(out, s);
    PutStitchStroke(out, s.s, apex);
    PutStitchStroke(out, apex, s.n);
}

void ThreeThreadBSegment(void* context, const StitchSegment& s) {
    StitchOutput* out = AsOutput(context);
    PutEdges(out, s);
    PutStitchLoop(out, s, MidPoint(s.a, s.b));
}

// Leaves out the line piece, because the half-width walk of the 4-thread A figure needs only the
// far piece, which then lies in mid-band.
void FarEdgeSegment(void* context, const StitchSegment& s) {
    PutStitchStroke(AsOutput(context), s.a, s.b);
}

void FourThreadBSegment(void* context, const StitchSegment& s) {
    StitchOutput* out = AsOutput(context);
    PutEdges(out, s);
    // The middle thread joins the midpoints of the segment's two sides, so this style needs no
    // second walk at half the band as 4-thread A does.
    PutStitchStroke(out, MidPoint(s.s, s.a), MidPoint(s.n, s.b));
    PutStitchLoop(out, s, MidPoint(s.a, s.b));
}

// The twisted pair of a 5-thread segment: two curves from iS to iB, one near the far line and
// one near the line, with the cross stroke between them.
void PutTwistedPair(StitchOutput* out, const StitchOffsetSegment& s) {
    // Halving twice gives the quarter points: q1 lies a quarter of the way from s.s to s.sNext and
    // q3 three quarters. The next line does the same on the far piece, with u1 near s.a and u3
    // near s.b.
    Point q = MidPoint(s.sNext, s.s), q1 = MidPoint(q, s.s), q3 = MidPoint(s.sNext, q);
    Point u = MidPoint(s.b, s.a), u1 = MidPoint(u, s.a), u3 = MidPoint(s.b, u);
    PutStitchCurve(out, s.s, s.b, PartWay(q1, u1, 0.9));
    PutStitchCurve(out, s.s, s.b, PartWay(q3, u3, 0.1));
    // The cross stroke starts a tenth of the way from q1.y to u1.y and ends nine tenths of the way
    // from q3.y to u3.y. With q1 (10,100), u1 (10,60), q3 (30,100) and u3 (30,60) it runs from
    // (10,96) to (30,64).
    Point g1 = {q1.x, TruncToward0(q1.y - (q1.y - u1.y) * 0.1)};
    Point g3 = {u3.x, TruncToward0(q3.y - (q3.y - u3.y) * 0.9)};
    PutStitchStroke(out, g1, g3);
}

// Puts the twisted pair alone; the line and far pieces are what the B style adds.
void FiveThreadASegment(void* context, const StitchOffsetSegment& s) {
    PutTwistedPair(AsOutput(context), s);
}

void FiveThreadBSegment(void* context, const StitchOffsetSegment& s) {
    StitchOutput* out = AsOutput(context);
    // In an offset segment the piece on the line runs from s.s to s.sNext, the counterpart of s.s
    // to s.n in a plain one.
    PutStitchStroke(out, s.s, s.sNext);
    PutStitchStroke(out, s.a, s.b);
    PutTwistedPair(out, s);
}

// The output goes last here, as the context that the walker hands back to visit; AsOutput relies
// on it being a StitchOutput.
int32_t Walk(StitchOutput* out, Point p1, Point p2, StitchSegmentVisit visit) {
    return WalkStitchSegments(p1, p2, BandWidth(), visit, out);
}

// Both 5-thread styles share the offset 0.9, so changing it moves the twisted pairs of A and B
// together.
int32_t OffsetWalk(StitchOutput* out, Point p1, Point p2, StitchOffsetVisit visit) {
    return WalkStitchOffsetSegments(p1, p2, BandWidth(), 0.9, visit, out);
}

} // namespace

int32_t Overlock3AFigure(StitchOutput* out, Point p1, Point p2) {
    return Walk(out, p1, p2, ThreeThreadASegment);
}

int32_t Overlock3BFigure(StitchOutput* out, Point p1, Point p2) {
    return Walk(out, p1, p2, ThreeThreadBSegment);
}

// The middle thread at half the band first, then the whole 3-thread A figure again from p1.
int32_t Overlock4AFigure(StitchOutput* out, Point p1, Point p2) {
    // At half the width the far piece of each segment becomes the middle thread.
    int32_t n = WalkStitchSegments(p1, p2, BandWidth() * 0.5, FarEdgeSegment, out);
    // Skipped when the first walk found no segment. This walk's own count is dropped, and the
    // caller gets that of the middle thread.
    if (n >= 1) Walk(out, p1, p2, ThreeThreadASegment);
    return n;
}

int32_t Overlock4BFigure(StitchOutput* out, Point p1, Point p2) {
    return Walk(out, p1, p2, FourThreadBSegment);
}

int32_t Overlock5AFigure(StitchOutput* out, Point p1, Point p2) {
    return OffsetWalk(out, p1, p2, FiveThreadASegment);
}

int32_t Overlock5BFigure(StitchOutput* out, Point p1, Point p2) {
    return OffsetWalk(out, p1, p2, FiveThreadBSegment);
}

// Does nothing when spans is null. Otherwise the figure's runs are collected and put on the window
// together at the end of the pass, and the image itself is not painted.
void PreviewOverlock3ALine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, Overlock3AFigure,
                    StitchRedraw::Pieces);
}

// Works out the same runs as the preview and copies those areas back from the back buffer, so the
// endpoints and the segment settings must still be those of the preview.
void EraseOverlock3ALinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, Overlock3AFigure,
                    StitchRedraw::Pieces);
}

// Paints into the image with the whole image as clip, so parts of the line outside the visible
// area are painted too.
void CommitOverlock3ALine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, Overlock3AFigure,
                    StitchRedraw::Pieces);
}

void PreviewOverlock3BLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, Overlock3BFigure,
                    StitchRedraw::Visible);
}

// Runs kept from a preview are reused only if the figure, endpoints, settings and view all match,
// so another style's kept runs are not taken for this one.
void EraseOverlock3BLinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, Overlock3BFigure,
                    StitchRedraw::Visible);
}

void CommitOverlock3BLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans) {
    // Styles with loops or curves ask for Visible, while those made of straight strokes alone,
    // 3-thread A and 4-thread A, ask for Pieces.
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, Overlock3BFigure,
                    StitchRedraw::Visible);
}

void PreviewOverlock4ALine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, Overlock4AFigure,
                    StitchRedraw::Pieces);
}

void EraseOverlock4ALinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, Overlock4AFigure,
                    StitchRedraw::Pieces);
}

void CommitOverlock4ALine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans) {
    // Pieces limits the refresh to the joined box of all painted strokes, here those of both
    // walks.
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, Overlock4AFigure,
                    StitchRedraw::Pieces);
}

void PreviewOverlock4BLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, Overlock4BFigure,
                    StitchRedraw::Visible);
}

void EraseOverlock4BLinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, Overlock4BFigure,
                    StitchRedraw::Visible);
}

void CommitOverlock4BLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, Overlock4BFigure,
                    StitchRedraw::Visible);
}

void PreviewOverlock5ALine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans) {
    // The redraw rule has no effect in a preview or erase, since only a commit reads it.
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, Overlock5AFigure,
                    StitchRedraw::Visible);
}

void EraseOverlock5ALinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, Overlock5AFigure,
                    StitchRedraw::Visible);
}

void CommitOverlock5ALine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, Overlock5AFigure,
                    StitchRedraw::Visible);
}

void PreviewOverlock5BLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, Overlock5BFigure,
                    StitchRedraw::Visible);
}

void EraseOverlock5BLinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, Overlock5BFigure,
                    StitchRedraw::Visible);
}

void CommitOverlock5BLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans) {
    // The refresh takes the box of the painted pieces if there is one and falls back to the
    // visible area otherwise.
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, Overlock5BFigure,
                    StitchRedraw::Visible);
}
