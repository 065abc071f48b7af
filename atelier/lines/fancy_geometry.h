// The band and frame rectangles, the repeat phase, the arrangements and the pixel rules of
// Fancy Lines and Ribbons.
#pragma once

#include "lines/fancy_state.h"

#include <cstddef>
#include <cstdint>

// Remainder in 0 .. size - 1 for any sign of d; size must be positive.
int32_t PositiveRemainder(int32_t d, int32_t size);

Rect ComputePatternLineRect(const PatternLineCommand& command, Point start, Point end);
Rect ComputePatternFrameRect(const PatternLineCommand& command, Point first, Point second);
Rect ComputeFancyLineRect(Point start, Point end);
Rect ComputeRibbonLineRect(Point start, Point end);
Rect ComputeFancyFrameRect(Point first, Point second);
Rect ComputeRibbonFrameRect(Point first, Point second);

// The x of the line through (x1, y1) and (x2, y2) at height y, and the y at x.
int32_t MitreXAtY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y);
int32_t MitreYAtX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x);

// 1 top, 2 right, 3 bottom, 4 left; 0 interior or square-corner gap, -1 a cut corner.
int ClassifyPatternFramePixel(const PatternLineCommand& command, Rect rect, int32_t x, int32_t y);

// The frame's band as up to four strips (top, bottom, left, right; inclusive) that leave out
// only its interior, where the frame shows the image; a frame too small for an interior is one
// strip. Answers the count.
int PatternFrameStrips(const PatternLineCommand& command, Rect rect, Rect* strips);

// The anchor tile's left and top and the tile's size in image x and y.
Point PatternLineAnchorTile(const PatternLineCommand& command);
Size GetPatternLineTileSize(const PatternLineCommand& command);

// The colour (Blue, Green, Red) the band gives image pixel (x, y) whose own colour is q.
void GetPatternLinePixel(const PatternLineCommand& command, int32_t x, int32_t y, const uint8_t* q,
                         uint8_t* out);
void GetPatternFramePixel(const PatternLineCommand& command, Rect rect, int32_t x, int32_t y,
                          const uint8_t* q, uint8_t* out);

// Lays the picture out for the runs of the command's band (frame 0) or frame sides (frame 1),
// so that the row renderers copy every run that shows no image pixel; until EndPatternRuns.
// Taken at each commit or preview, since the current colour and the toggles may change.
void BeginPatternRuns(const PatternLineCommand& command, int frame);
void EndPatternRuns();

// A frame side's colours laid out for its runs (between BeginPatternRuns and EndPatternRuns), as
// a side row walks them: the colours of phase u start at colours + u * lineBytes; opaque[u] is
// 0 where that line lets image pixels through, so the pixel rules decide there.
struct PatternSideLines {
    const uint8_t* colours;
    const uint8_t* opaque;
    size_t lineBytes;
};
// For the left (4) and right (2) sides; 0 when their layout could not be built.
int GetPatternFrameSideLines(const PatternLineCommand& command, int side, PatternSideLines* lines);
// The phase u of side row y of that side (a row between the top and bottom bands).
int32_t PatternFrameSidePhase(const PatternLineCommand& command, Rect rect, int side, int32_t y);

// The colours of the middle run of a top or bottom band row (the columns between the corner
// strips of a frame more than two bands wide): from byte `phase` of `colours`, repeating every
// `bytes`.
struct PatternBandLine {
    const uint8_t* colours;
    size_t bytes;
    size_t phase;
};
// Between BeginPatternRuns and EndPatternRuns; 0 when row y lies in neither band or the run
// lets image pixels through, so the pixel rules decide there.
int GetPatternFrameBandLine(const PatternLineCommand& command, Rect rect, int32_t y,
                            PatternBandLine* line);

// `count` pixels of image row y from column left: in holds the image's colours, out gets the
// band's (in == out paints in place). The line band fills every column of the row.
void RenderPatternLineRow(const PatternLineCommand& command, int32_t y, int32_t left, int32_t count,
                          const uint8_t* in, uint8_t* out);
void RenderPatternFrameRow(const PatternLineCommand& command, Rect rect, int32_t y, int32_t left,
                           int32_t count, const uint8_t* in, uint8_t* out);
