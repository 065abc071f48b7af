// The floating image's preview: drawn straight onto the Drawing Area where a commit would put
// it, at the current zoom, showing the drawing wherever the commit would skip a pixel (outside
// the shape, or of the transparent colour while transparency is on). Nothing else changes.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The target in image pixels, right and bottom inclusive, of the placed part's size.
void DrawFloatingImage(WindowHandle window, int32_t left, int32_t top, int32_t right,
                       int32_t bottom);

// A floating preview's two renderers, with the signatures of the floating image's below.
using FloatingBlockRenderer = void (*)(uint8_t* block, int32_t stride, const Rect& visible,
                                       const Rect& whole, int32_t sx, int32_t sy, int32_t grid);
using FloatingFitRenderer = void (*)(uint8_t* block, int32_t width, int32_t height, int32_t stride,
                                     const uint32_t* columns, const uint32_t* rows,
                                     const Rect& whole);
// Draws the visible part of the target (image pixels, right and bottom exclusive) at the
// current zoom with the renderers given, in one transfer to the window; knitCells draws zoom
// levels 3 to 5 in Knit S1.
void DrawFloatingPreview(WindowHandle window, const Rect& whole, FloatingBlockRenderer zoomed,
                         FloatingFitRenderer fit, FloatingBlockRenderer knitCells = nullptr);
// Widens n shown pixels into sy screen rows of the block, each pixel sx wide (grid 1: a cell
// with a grey and a black ring).
void ExpandShownRow(uint8_t* groupRow, size_t rowBytes, const uint8_t* shown, int32_t n, int32_t sx,
                    int32_t sy, int32_t grid);
// A row of shown pixels, kept between calls.
uint8_t* ShownRowBuffer(int32_t pixels);

// Renders the visible part of the target (image pixels, right and bottom exclusive, inside the
// whole target) into a bottom-up block of `stride` pixels a row, each image pixel sx x sy screen
// pixels (grid 1: a cell with a grey and a black ring). The mapping stays anchored to the whole
// target however it is clipped.
void RenderFloatingBlock(uint8_t* block, int32_t stride, const Rect& visible, const Rect& whole,
                         int32_t sx, int32_t sy, int32_t grid);
// Fit and percentage views: output column j shows image column columns[j], output row k (0 the
// lowest) the image memory row of rows[k] / image width, as the mapping tables of row mode 2
// give them; the floating pixel is offset by g_FloatSourceRect's left and top.
void RenderFloatingFit(uint8_t* block, int32_t width, int32_t height, int32_t stride,
                       const uint32_t* columns, const uint32_t* rows, const Rect& whole);
