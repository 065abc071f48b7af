// Rotate Pattern Fill's painting: the one-colour area under a click filled with the frame
// tiled and turned at the current angle, and the last fill painted again at another position.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"

#include <cstdint>

// Fills the area under image point (x, y); f is the frame with inclusive right and bottom, t
// the tile rectangle (defineRect). `traced` gets the traced bounds in storage rows. The
// pattern is read from the undo copy, so the frame must have been copied there. 1 filled; 0
// for no area (a seed outside the image) or Esc.
int RotateFillRegion(int32_t x, int32_t y, const Rect& f, const Rect& t, Rect* traced);
// The half-drop strip's fill: the same area and tiling in the present shift mode, the image
// only (no knit planes) and no fill mask.
int HalfDropRotateFillRegion(int32_t x, int32_t y, const Rect& f, const Rect& t, Rect* traced);
int PaintRotatedShiftedPatternSpans(const uint8_t* pattern, const uint8_t* shape, uint8_t* image,
                                    uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans,
                                    const Rect& p, const Rect& t);
// Paints the marked runs of the traced rectangle from the rotated pattern (P and T in storage
// rows); pixels the pattern leaves get the undo copy's. g_FillMaskPlane marks exactly this
// fill afterwards. 1 done, 0 Esc.
int PaintRotatedPatternSpans(const uint8_t* pattern, const uint8_t* shape, uint8_t* image,
                             uint8_t* plane, const Rect& traced, RowSpanPair* undoSpans,
                             const Rect& p, const Rect& t);

// The pixel shown at image point (x, y) while the last fill is positioned: its pattern at
// fillPosition where the mask marks it, else the undo copy's; Blue + 256 Green + 65536 Red.
// Sets placeCentre to fillPosition.
uint32_t RotatedFillPositionPixel(int32_t x, int32_t y);
// 1 while the renderers show the position view (overlay mode 12 over a last fill).
int RotatedFillPositionShown();
// The renderers' position view of either pattern fill: 1 while it shows, and its pixel.
int FillPositionShown(int32_t overlayMode);
uint32_t FillPositionPixel(int32_t x, int32_t y);
// The last fill's rectangle (exclusive right and bottom) painted at fillPosition, on the fill's
// own undo level.
void RepaintRotatedFillAtPosition(const Rect& lastFill);
