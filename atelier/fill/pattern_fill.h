// Pattern Fill: the framed motif, optionally resized, as a pattern tiled into the one-colour
// area under a click, and the fills of its variants, which take the frame itself at frame size.
// Rectangles named P are pattern rectangles (rows from the pattern's bottom), Q placements;
// both inclusive and of one size.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// The pattern, pw x ph pixels of Blue, Green, Red, row 0 the frame's bottom row; its shape,
// one byte a pixel, non-zero inside the frame's shape. Null while no Pattern Fill runs.
extern uint8_t* g_PatternPixels;
extern uint8_t* g_PatternMask;
// The pattern size in percent of the frame size; kept between commands, at least 1.
extern int32_t g_PatternResizePercent;
extern Point g_PatternPointer;
extern int32_t g_PatternDragPoint;
// The preview's placement and the placement the last fill tiled from (inclusive, image rows;
// left -1 = none); the last fill's rectangle (right and bottom exclusive; left -1 = none, or no
// longer on the current undo level).
extern Rect g_PatternPlaceRect;
extern Rect g_PatternPositionRect;
extern Rect g_LastFillRect;
// One byte a pixel in storage-row order, 1 where the last fill painted (also where the pattern
// left the image as it was); allocated while Pattern Fill runs.
extern uint8_t* g_FillMaskPlane;
// Clears the marks of the last fill that set g_FillMaskPlane, before a fill that sets them only
// inside `traced` (storage rows), so that afterwards the plane marks exactly that fill.
void ClearFillMaskFor(const Rect& traced);

// The pattern's size at a percent of the frame; 0 when it would be empty or larger than the
// image.
int PatternSizeAtPercent(int32_t percent, int32_t* width, int32_t* height);
// Builds the pattern from the frame at g_PatternResizePercent, and the floating image that
// previews it; answers (0, 0, pw, ph).
Rect BuildPatternFromFrame();
void FreePattern();

// The one-colour area under image column x, storage row `row` and its islands, marked in the
// frame plane; 1 done, 0 Esc.
int TraceColourArea(int32_t x, int32_t row, Rect* traced);

// Fills the area under image point (x, y) from the pattern placed at Q (image rows); `traced`
// gets the traced rectangle (storage rows). 1 done, also with nothing traced (a point outside
// the image); 0 when Esc stopped it.
int PatternFillRegion(int32_t x, int32_t y, const Rect& p, const Rect& q, Rect* traced);
// Paints the marked runs of the traced rectangle with the pattern, q in storage rows; pixels
// that the pattern leaves (outside its shape, or transparent) get their pre-fill value from the
// undo copy. Marks the painted area in g_FillMaskPlane. 1 done, 0 Esc.
int PaintPatternSpans(const uint8_t* undo, const uint8_t* pattern, uint8_t* image, uint8_t* plane,
                      const Rect& traced, RowSpanPair* undoSpans, const Rect& p, const Rect& q);
// The last fill's area painted again from the pattern placed at g_PatternPositionRect.
void RepaintPatternFillAtPosition(const Rect& lastFill);
// The image pixel shown at (x, y) (top-down) while the last fill is positioned, as a
// Blue + 256 Green + 65536 Red value; only inside g_LastFillRect.
uint32_t PatternPositionPixel(int32_t x, int32_t y);
// 1 while the renderers show the position preview (overlay mode 11 over a last fill).
int PatternPositionShown();

// The variants: the pattern is the frame at frame size, read from the undo copy at the frame's
// place with the frame plane's shape (p = the frame, image rows). Same results as above.
int HalfDropPatternFillRegion(int32_t x, int32_t y, const Rect& p, const Rect& q, Rect* traced);
int MultiSinglePatternFillRegion(int32_t x, int32_t y, const Rect& p, const Rect& q, Rect* traced);
int MultiSingleHalfDropFillRegion(int32_t x, int32_t y, const Rect& p, const Rect& q, Rect* traced);
// p and q with storage rows.
int PaintFramePatternSpans(const uint8_t* undo, const uint8_t* shape, uint8_t* image,
                           uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans,
                           const Rect& p, const Rect& q);
