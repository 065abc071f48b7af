/*
 * Draws the Whip and Flatlock stitches by handing a per-segment function to a walker along p1 to
 * p2, with the StitchOutput travelling as the walker's untyped context. The segment functions only
 * put strokes, loops, curves and circles; the pass stored in the output decides whether these are
 * previewed, erased or painted. One figure function therefore serves preview, erase and commit
 * alike, and an erase needs the endpoints and settings of the preview it removes.
 */
#include "lines/stitch_flatlock.h"

#include "lines/line_settings.h"
#include "lines/stitch_segments.h"
#include "lines/stitch_zigzag.h"

namespace {

StitchOutput* AsOutput(void* context) {
    return static_cast<StitchOutput*>(context);
}

// The side between s.s and s.n gets no stroke, which leaves the box open along the line.
void WhipSegment(void* context, const StitchSegment& s) {
    StitchOutput* out = AsOutput(context);
    PutStitchStroke(out, s.a, s.b);
    PutStitchStroke(out, s.a, s.s);
    PutStitchStroke(out, s.n, s.b);
}

// The middle thread and the small loop that reaches 11/16 of the band.
void FlatlockSegment(void* context, const StitchSegment& s) {
    StitchOutput* out = AsOutput(context);
    PutStitchStroke(out, MidPoint(s.s, s.a), MidPoint(s.n, s.b));
    // The reach goes in twice, as 0.6875 and as 11 over 16, so a change must alter both forms in
    // both calls.
    PutStitchLoop(out, s,
                  MidPoint(CrossLinePoint(s.s, s.a, 0.6875, 0.5, 11, 16),
                           CrossLinePoint(s.n, s.b, 0.6875, -0.5, 11, 16)));
}

// Half a segment on: the circle at two thirds of the band inside the large loop.
void FlatlockCircleSegment(void* context, const StitchOffsetSegment& s) {
    StitchOutput* out = AsOutput(context);
    Point h1 = CrossLinePoint(s.d, s.a, 2.0 / 3.0, 0.5, 2, 3);
    Point h2 = CrossLinePoint(s.dNext, s.b, 2.0 / 3.0, -0.5, 2, 3);
    // Integer division: a height of 25 gives radius 2, and a height below 10 gives 0.
    PutStitchCircle(out, MidPoint(h1, h2), g_ZigZagSegmentHeight / 10);
    Point v = MidPoint(CrossLinePoint(s.d, s.a, 0.3125, 0.5, 5, 16),
                       CrossLinePoint(s.dNext, s.b, 0.3125, -0.5, 5, 16));
    Point t = MidPoint(s.a, s.b);
    // Both curves share the ends v and t and take their third points from opposite sides at 7/8 of
    // the band, so together they close the large loop.
    PutStitchCurve(out, v, t, CrossLinePoint(s.d, s.a, 0.875, 0.5, 7, 8));
    PutStitchCurve(out, v, t, CrossLinePoint(s.dNext, s.b, 0.875, -0.5, 7, 8));
}

} // namespace

int32_t WhipFigure(StitchOutput* out, Point p1, Point p2) {
    return WalkStitchSegments(p1, p2, g_ZigZagSegmentHeight, WhipSegment, out);
}

int32_t FlatlockFigure(StitchOutput* out, Point p1, Point p2) {
    int32_t n = WalkStitchSegments(p1, p2, g_ZigZagSegmentHeight, FlatlockSegment, out);
    // When the first walk finds no segment there are no circles either; the count returned is the
    // first walk's alone.
    if (n >= 1)
        WalkStitchOffsetSegments(p1, p2, g_ZigZagSegmentHeight, 0.5, FlatlockCircleSegment, out);
    return n;
}

void PreviewWhipLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                     RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, WhipFigure,
                    StitchRedraw::Pieces);
}

void EraseWhipLinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, WhipFigure,
                    StitchRedraw::Pieces);
}

void CommitWhipLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, WhipFigure,
                    StitchRedraw::Pieces);
}

void PreviewFlatlockLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Preview, x1, y1, x2, y2, spans, FlatlockFigure,
                    StitchRedraw::Visible);
}

void EraseFlatlockLinePreview(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              RowSpanPair* spans) {
    RunStitchFigure(w, StitchPassKind::Erase, x1, y1, x2, y2, spans, FlatlockFigure,
                    StitchRedraw::Visible);
}

void CommitFlatlockLine(WindowHandle w, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        RowSpanPair* spans) {
    // With Visible, a commit that counted segments but noted no painted box still refreshes the
    // visible part of the image; with Pieces it would refresh nothing.
    RunStitchFigure(w, StitchPassKind::Commit, x1, y1, x2, y2, spans, FlatlockFigure,
                    StitchRedraw::Visible);
}
