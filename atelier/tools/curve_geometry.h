// The curve rasteriser: smooth strokes of the pen width through image points, one spline
// segment at a time, stamped as round pen dots into a span table or straight into the image.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>
#include <vector>

// Length of the point list the spline callers hand to PruneCollinearPoints.
extern int32_t g_CurvePointCount;
// 1: dots go into a span table; 0: they are painted into the image.
extern int32_t g_CurveSpanMode;
// 1: painted dots copy the pixels of g_UndoBits back instead of writing the colour.
extern int32_t g_CurveRestoreMode;
// The stroke table the spline and the three-point curves draw into (the shape spans).
extern RowSpanPair* g_CurveStrokeSpans;
// In span mode, row y gets runs only when entry y is y: entry y is the first row at or below y
// that the view shows (the image height for none; one entry more than rows). Null: every row.
extern const int32_t* g_CurveNextShownRow;
// In span mode without a dash, the image columns the table's runs can show at (inclusive): a
// walk piece that lies wholly beside them is not walked.
extern int32_t g_CurveShownLeft, g_CurveShownRight;

// An x of -1 marks a missing neighbour point.
constexpr int32_t kNoPoint = -1;

int ArePointsCollinear(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Drops middle points in place, each tested against the last point kept.
void PruneCollinearPoints(Point* points);
// 1 when P0 and P3 lie strictly on opposite sides of line P1P2, or P1 = P2.
int AreOnOppositeSides(Point p0, Point p1, Point p2, Point p3);

// The segment P1 -> P2 with neighbours P0 and P3 (x0 or x3 kNoPoint: none; one must be given).
// Only the clip's top and bottom are used, as an inclusive row range in span mode.
void RasteriseSplineSegment(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            int32_t x3, int32_t y3, Rect clip, RowSpanPair* undo);
// The same into the given table; the last-segment piece is not metered into stitches.
void RasteriseSplineSegmentInto(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2,
                                int32_t y2, int32_t x3, int32_t y3, Rect clip, RowSpanPair* undo,
                                RowSpanPair* spans);

struct CurveVector {
    double x, y;
};
// One quadratic piece from s to e whose end tangents have the given slopes.
void WalkQuadraticForward(RowSpanPair* spans, CurveVector s, CurveVector e, CurveVector t1,
                          CurveVector t2, Rect clip, RowSpanPair* undo);
// The same parabola walked from e back to s.
void WalkQuadraticBackward(RowSpanPair* spans, CurveVector s, CurveVector e, CurveVector t1,
                           CurveVector t2, Rect clip, RowSpanPair* undo);
void WalkQuadraticBackwardPlain(RowSpanPair* spans, CurveVector s, CurveVector e, CurveVector t1,
                                CurveVector t2, Rect clip, RowSpanPair* undo);

// Where chord p1p2 meets line fg: the split point of a segment with an inflection.
CurveVector InflectionPoint(CurveVector p1, CurveVector p2, CurveVector f, CurveVector g);
// Where the line from pivot through m meets the line through `from` parallel to chord
// chordA-chordB: the point that gives an end segment its start tangent.
CurveVector NormalMeetsChord(CurveVector pivot, CurveVector m, CurveVector from, CurveVector chordA,
                             CurveVector chordB);

// x(u) = s.x + b.x u + a.x u², y likewise, for u in 0 .. 1.
struct QuadraticPiece {
    CurveVector s, b, a;
};
// 0 when the tangents leave no parabola (both vertical, or equal slopes).
int QuadraticFromTangents(CurveVector s, CurveVector e, CurveVector t1, CurveVector t2,
                          QuadraticPiece* out);
// The same parabola walked from its end to its start.
QuadraticPiece ReversedPiece(const QuadraticPiece& q);
// The piece of a three-point curve's end segment from its free end a to the joint b, whose
// tangent at b follows the neighbour c beyond it; 0 when no parabola fits.
int EndSegmentPiece(CurveVector a, CurveVector b, CurveVector c, QuadraticPiece* out);
// One unit step of `step` (+1 or -1) along x or y; 1 with position and parameter advanced.
int StepQuadraticInX(const QuadraticPiece& q, CurveVector* p, double* u, double step);
int StepQuadraticInY(const QuadraticPiece& q, CurveVector* p, double* u, double step);

// A point of a piece's walk and its parameter along the piece.
struct CurveWalkDot {
    CurveVector p;
    double u;
};
// The dots the rasteriser visits along the piece in order, into a buffer so that a driver can
// meter them together before it stamps them: its start, then every unit step (x + 1, x - 1,
// y + 1, y - 1, the first that steps) until none does. The end point's own dot is not among
// them. *dots is emptied first.
void WalkCurvePiece(const QuadraticPiece& q, std::vector<CurveWalkDot>* dots);

// One chord pair of a dot: two rows and one column run, relative to the rounded dot point.
struct ChordOffsets {
    int32_t top, bottom, left, right;
};
// The chord pairs of a dot of that width, in stamping order; kept until another width is asked.
const std::vector<ChordOffsets>& PenDotChordPairs(int32_t width);

// The pixels the dots put into a table or painted since the last ClearCurveDotBounds,
// inclusive (left > right while none), so that callers drawing many small curves empty and
// redraw only those rows.
extern Rect g_CurveDotBounds;
void ClearCurveDotBounds();
// Two such bounds joined (either may hold none).
Rect UniteCurveDotBounds(const Rect& a, const Rect& b);

// Around a walk of dots: the bounds of its own dots report the rows it put into a table, then
// join the bounds from before. The pixels a walk paints are in the image once it ends.
Rect BeginDotWalk();
void EndDotWalk(const RowSpanPair* spans, const Rect& outer);

// A run of pixels that the dots wrote into the image, its columns inside the image.
struct CurveDotRun {
    int32_t row, left, right;
};
// While set, every run that the dots write into the image outside the knit modes is added here,
// so that a caller can write the same pixels again without the walk.
extern std::vector<CurveDotRun>* g_CurveDotRunLog;
// While set, painted dots and straight curves in the current colour outside the knit modes save
// and paint nothing: each run they would save and paint goes here, unclamped, in the order they
// would save them, for a caller that saves and paints many pieces' runs at once.
extern void (*g_CurvePaintRunSink)(int32_t y, int32_t left, int32_t right);

void StampPenDot(RowSpanPair* spans, double x, double y, Rect clip, RowSpanPair* undo);
// StampPenDot at each point in turn, in span mode.
void StampSpanPenDots(RowSpanPair* spans, const CurveVector* points, size_t count, Rect clip);
// StampPenDot at each point in turn whose rounding, floor(v + 0.5) on both axes, differs from
// that of the point before it; *last holds the rounding before the first and is left at the
// last point's.
void StampMovedPenDots(RowSpanPair* spans, const CurveVector* points, size_t count, Rect clip,
                       RowSpanPair* undo, CurveVector* last);
// A dot subject to the stitch dash state; u is the dot's parameter along its piece.
void StampStitchPenDot(RowSpanPair* spans, double x, double y, Rect clip, RowSpanPair* undo,
                       double u);

// Adds column run [a, b] to the row's spans: widens the span it touches, fills an empty one, or
// drops it when both are taken and it touches only the first.
void MergeSpanIntoRow(RowSpanPair* spans, int32_t a, int32_t b, int32_t row);
