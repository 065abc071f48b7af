// Knit S2's drawing of the knit image: refreshing an image rectangle in cells of the zoom
// step, keeping the back buffer, the cell renderer and the four cell drawers.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Image rectangle r (right and bottom exclusive; left -1 = nothing) drawn again. Cell views
// include the rows above and below, whose cells take the colour of the pixel below.
void KnitS2RefreshImageRect(WindowHandle window, Rect r);
void KnitS2UpdateBackBufferRect(WindowHandle window, Rect r);
// Renders r (already inside the view and the image) at the current step into g_DisplayBuffer;
// answers 1 with the window rectangle it fills.
int KnitS2RenderImageRect(Rect r, Rect* windowRect);
// The cells of image columns left.. and rows bottom - 1 upwards, as RenderKnitStitchView.
void RenderKnitS2StitchView(uint8_t* buffer, int32_t width, int32_t height, int32_t imageWidth,
                            int32_t stride, int32_t left, int32_t top, int32_t right,
                            int32_t bottom, const uint8_t* palette);

// The cell drawers with pictures of the current step; a view without a step draws nothing, a
// stitch without a picture draws the cell flat in `colour` with its grid border.
void KnitS2DrawStitchCell(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                          int32_t maskOffset, uint32_t colour, int32_t column, int32_t row);
void KnitS2DrawStitchCellMasked(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                                int32_t maskOffset, uint32_t colour, int32_t column, int32_t row);
void KnitS2DrawStitchCellTwoColour(int32_t stitch, uint8_t* cell, const uint8_t* end,
                                   int32_t stride, int32_t maskOffset, uint32_t colour,
                                   uint32_t below, int32_t column, int32_t row);
void KnitS2DrawStitchCellTwoColourMasked(int32_t stitch, uint8_t* cell, const uint8_t* end,
                                         int32_t stride, int32_t maskOffset, uint32_t colour,
                                         uint32_t below, int32_t column, int32_t row);
