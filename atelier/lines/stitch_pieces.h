// Where the pieces of a segment-based stitch figure go: one figure walk serves the three passes
// (rubber band on the window, its erase from the back buffer, paint into the image with undo),
// so a preview and the erase that removes it cannot drift apart. Every piece is rasterised on
// its own into the shape span table, which holds one piece at a time.
#pragma once

#include "drawarea/span_preview.h"
#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>
#include <vector>

enum class StitchPassKind { Preview, Erase, Commit, Record };

struct StitchPiece {
    enum Kind { Stroke, Curve, Circle } kind;
    Point p[3];     // stroke: from, to; curve: first, second, third; circle: the centre
    int32_t radius; // circles only
};

struct StitchOutput {
    StitchPassKind pass;
    WindowHandle window;
    RowSpanPair* spans;
    Rect clip;    // rasteriser clip, inclusive
    Rect changed; // commit: what the pieces painted, right and bottom exclusive; left -1: none
    Rect shown;   // inclusive: where a piece of a preview or erase can reach the window
    std::vector<StitchPiece>* record; // the Record pass only
    int gathered; // commit: the pieces' rows are painted together at the pass's end
};

// Round-ended stroke at the pen width.
void PutStitchStroke(StitchOutput* out, Point from, Point to);
// A three-point curve running from first through third to second (Drag End Point swaps the
// last two, as for every three-point curve).
void PutStitchCurve(StitchOutput* out, Point first, Point second, Point third);
// The outline of the circle of that radius about centre.
void PutStitchCircle(StitchOutput* out, Point centre, int32_t radius);

// Whether a piece lying wholly within bound (inclusive) may change what the pass writes: a
// preview or erase skips pieces beside the window's rows and, magnified, beside its columns.
int StitchPieceMayShow(const StitchOutput& out, const Rect& bound);
// The points' box widened by reach on every side.
Rect StitchPieceBound(Point a, Point b, int32_t reach);

// A figure walk: emits its pieces and answers the line's segment count.
using StitchFigure = int32_t (*)(StitchOutput* out, Point p1, Point p2);

// After the commit: the styles that redraw each stroke, and those that redraw the visible part
// once (also when their walk had no segment to draw).
enum class StitchRedraw { Pieces, Visible };

// A pass run piece by piece by its caller: the table emptied, the pass's clip set; then each
// piece the caller rasterised into out->spans (rows r.top .. r.bottom - 1) put out as the pass
// says; at the end preview and erase put their collected runs on the window at once, and a
// commit whose walk drew (n >= 1) redraws.
StitchOutput BeginStitchPass(WindowHandle window, StitchPassKind pass, RowSpanPair* spans);
void PutStitchSpans(StitchOutput* out, const Rect& r);
void EndStitchPass(StitchOutput* out, int32_t n, StitchRedraw redraw);
// A commit outside the knit modes whose every piece goes through PutStitchSpans, PutStitchRun
// or the Put calls above gathers their rows and saves and paints them row by row at its end (see
// lines/stitch_row_batch.h); answers whether it does.
int GatherStitchCommit(StitchOutput* out);
// A piece the caller rasterised itself, without the table: its runs (rows within the clip,
// each row once) and then its changed rectangle, as PutStitchSpans would take them from the
// table. Preview, erase and a gathered commit only.
void PutStitchRun(StitchOutput* out, int32_t y, int32_t left, int32_t right);
void EndStitchPiece(StitchOutput* out, const Rect& r);
// What of the view shapes a line pass's window areas, for a pass that reuses the areas or runs
// of the last one: equal (SameStitchView) only while the window shows the image as it did.
struct StitchViewKey {
    WindowHandle window;
    Rect client, visible;
    int32_t imageWidth, imageHeight, workMode, zoomLevel, gridState;
    SpanView view;
};
StitchViewKey StitchViewKeyOf(WindowHandle window);
int SameStitchView(const StitchViewKey& a, const StitchViewKey& b);

// What besides the view shapes a preview's runs: the walk (any address that names it, with its
// style), the line's ends and the settings the walk reads beyond the pen and curve settings.
struct StitchRunsShape {
    const void* walk;
    int32_t x1, y1, x2, y2;
    int32_t settings[6];
    bool operator==(const StitchRunsShape&) const = default;
};
// The runs of a preview kept for the erase that removes it, or a preview of the same line, which
// would walk to the same runs: KeepStitchPreviewRuns right after the preview's EndStitchPass
// keeps them with the shape and the view; PutKeptStitchRuns puts them out as that preview or
// erase (pass) and answers 1 when shape and view are still the same, else answers 0 and the pass
// walks.
void KeepStitchPreviewRuns(WindowHandle window, const StitchRunsShape& shape);
int PutKeptStitchRuns(WindowHandle window, StitchPassKind pass, const StitchRunsShape& shape);

void RunStitchFigure(WindowHandle window, StitchPassKind pass, int32_t x1, int32_t y1, int32_t x2,
                     int32_t y2, RowSpanPair* spans, StitchFigure figure, StitchRedraw redraw);
// The pieces a figure emits for the line, in order, with nothing drawn.
void RecordStitchFigure(StitchFigure figure, Point p1, Point p2, std::vector<StitchPiece>* pieces);
