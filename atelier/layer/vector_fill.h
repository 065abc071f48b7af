// The region fills in Vector Mode: the same walks as the generic 24-bit kernels, with every
// colour read through the composite of the base raster (slot 9) and the objects' raster
// (slot 8), so that a fill finds its region in what the designer sees. Painting stays with
// the generic painter, into the active layer. Rows are storage rows, as in fill_engine.h.
#pragma once

#include "platform/types.h"

#include <cstdint>

// `image` is not read by the tracers; it is passed on so that they stand in for their
// generic twins with the same arguments.
int TraceFillBoundaryVector(uint8_t* image, uint8_t* plane, int32_t x, int32_t row, Rect* fillRect);
int TraceFillHoleVector(uint8_t* image, uint8_t* plane, int32_t x, int32_t row);
int TraceFillHolesVector(uint8_t* image, uint8_t* plane, const Rect& rect, uint32_t colour);
int TraceColourSetBoundaryVector(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                                 const uint8_t* bits, Rect* fillRect);
int TraceColourSetHoleVector(uint8_t* image, uint8_t* plane, int32_t x, int32_t row,
                             const uint8_t* bits);
int TraceColourSetHolesVector(uint8_t* image, uint8_t* plane, const Rect& rect,
                              const uint8_t* bits);
// The whole fills at an image point (y from the top), as FloodFillAtPoint and the multi-single
// fill answer; the colour-set fill opens its own undo level and tests g_ColourSetBits.
int FloodFillAtPointVector(int32_t x, int32_t y, Rect* fillRect);
int FloodFillColourSetAtPointVector(int32_t x, int32_t y, Rect* fillRect);
