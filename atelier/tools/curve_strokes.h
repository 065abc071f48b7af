// Curves through three points: the three-point curves in the current colour and pen width, and
// the curve strokes of the Curve tool, which carry their own colour and width and may join their
// neighbours with a common tangent.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

struct CurveStroke {
    int32_t startX, startY;
    int32_t secondX, secondY;
    int32_t thirdX, thirdY;
    int32_t penWidth;
    int32_t colour; // COLORREF, red in the low byte
    // 1: the second click is the end and the third the middle point; 0: the reverse.
    int32_t order;
    // 1: the start tangent follows the previous stroke.
    int32_t joined;
};

// The Curve tool's Drag End Point option, which every three-point curve follows too.
extern int32_t& g_DrawCurveEPState;

// The straight rubber line of a second point that follows the cursor.
void PreviewPenLine(WindowHandle window, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    RowSpanPair* spans);

// The curve from start through middle to end into g_CurveStrokeSpans (emptied first); preview
// shows it, paint writes it into the image recording undo spans without a redraw.
void PreviewThreePointCurve(WindowHandle window, int32_t startX, int32_t startY, int32_t endX,
                            int32_t endY, int32_t middleX, int32_t middleY);
void RasteriseThreePointCurve(WindowHandle window, int32_t startX, int32_t startY, int32_t endX,
                              int32_t endY, int32_t middleX, int32_t middleY);
void PaintThreePointCurve(WindowHandle window, int32_t startX, int32_t startY, int32_t endX,
                          int32_t endY, int32_t middleX, int32_t middleY);

// The fit and percentage views sample image rows: a span on a row they never show draws and
// erases nothing, so a preview builds none. The g_CurveNextShownRow table of the window's view;
// null where every row in the clip shows (the cell levels) or the knit modes map rows their own
// way.
const int32_t* NextShownPreviewRows(WindowHandle window);

// The same curve without emptying the table first, for callers that draw many pieces and empty
// only the rows each one filled: into g_CurveStrokeSpans clipped to clip, or with paint 1 into
// the image with undo spans (a straight one still passes through the table). Answers the
// rectangle it touched, right and bottom exclusive; left -1 when nothing.
Rect TraceThreePointCurve(WindowHandle window, Point start, Point end, Point middle, Rect clip,
                          int paint);

// The neighbours of a stroke: the previous stroke's middle point and the next one's; x
// kNoPoint for none.
struct StrokeNeighbours {
    Point prev, next;
};
// The stroke into the table (not emptied here) and shown; committed into the image with undo
// spans and redrawn; painted without undo spans or redraw; taken back from the undo copy.
void PreviewCurveStroke(WindowHandle window, const CurveStroke& s, StrokeNeighbours n,
                        RowSpanPair* spans);
// A joined previous stroke reshaped and the stroke being defined, previewed together: both
// tables (not emptied here) erased before either is drawn, so that where the two meet the second
// one's erase never takes back what the first has just drawn.
void PreviewJoinedCurveStrokes(WindowHandle window, const CurveStroke& previous,
                               StrokeNeighbours previousNeighbours, RowSpanPair* previousSpans,
                               const CurveStroke& defined, StrokeNeighbours neighbours,
                               RowSpanPair* spans);
void CommitCurveStroke(WindowHandle window, const CurveStroke& s, StrokeNeighbours n,
                       RowSpanPair* spans);
void PaintCurveStroke(WindowHandle window, const CurveStroke& s, StrokeNeighbours n,
                      RowSpanPair* spans);
void RestoreCurveStroke(WindowHandle window, const CurveStroke& s, StrokeNeighbours n,
                        RowSpanPair* spans);

Point StrokeMiddlePoint(const CurveStroke& s);
Point StrokeEndPoint(const CurveStroke& s);
// The middle point of stroke count - 1: the prev neighbour of the stroke after it; x kNoPoint
// when count < 1 or enabled is 0.
Point GetLastStrokeMiddlePoint(const CurveStroke* strokes, int32_t count, int32_t enabled);
