// Knit S2's floating previews in the cells of its step: Copy and Move's frame composers in
// their four orientations, the floating-image cell drawers that look a stitch up in the read
// pattern first, and the knit preview engine's cell views (Repeat, drop and shift, Resize,
// Rotate, Rotate Pattern Fill and the floating image), each cell a stitch picture or, where
// one is missing, a flat cell.
#pragma once

#include "knitedit/knit_tool_preview.h"
#include "platform/types.h"

#include <cstdint>

// The knit floating-frame renderers' block signature: the visible part of the whole target
// (image pixels, right and bottom exclusive) into a bottom-up block of `stride` pixels a row;
// the cell size comes from the step's tables, not from the caller. Each target cell shows
// the frame's pixel (framed, not of the transparent colour while transparency is on) with its
// own stitch and value, else the image's, or black jersey where overlay kind 3 empties the
// frame's place.
void KnitS2DrawFloatingFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                  const Rect& whole, int32_t cw, int32_t ch, int32_t grid);
void KnitS2DrawMirroredFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                  const Rect& whole, int32_t cw, int32_t ch, int32_t grid);
void KnitS2DrawUpsideDownFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                    const Rect& whole, int32_t cw, int32_t ch, int32_t grid);
void KnitS2DrawUpsideDownMirroredFrameCells(uint8_t* block, int32_t stride, const Rect& visible,
                                            const Rect& whole, int32_t cw, int32_t ch,
                                            int32_t grid);

// A floating-image pixel's cell at the current step: stitches 0 and 1 are the built-ins,
// 2 and above the read pattern's where its table has the record, else the drawing's. A
// record that is not a library stitch, or a missing picture, draws the cell flat.
void KnitS2DrawFloatingImageCell(int32_t stitch, uint8_t* cell, const uint8_t* end, int32_t stride,
                                 int32_t maskOffset, uint32_t colour, int32_t column, int32_t row);
// The same, the built-ins through their stitch mask only.
void KnitS2DrawFloatingImageCellMasked(int32_t stitch, uint8_t* cell, const uint8_t* end,
                                       int32_t stride, int32_t maskOffset, uint32_t colour,
                                       int32_t column, int32_t row);

// A preview block of columns x rows cells set black before its cells are drawn: a cell whose
// neighbour below (or the row below the image) puts nothing into its see-through pixels shows
// black there, never what the reused buffer held.
void ClearKnitS2PreviewBlock(uint8_t* block, int32_t stride, int32_t columns, int32_t rows);
// The knit preview engine in a cell view of Knit S2: the inclusive rectangle cut to the view
// and the image, rendered by `rule` into the tool preview buffer. 0 when nothing shows or the
// view has no step.
int KnitS2RenderToolPreview(Rect inclusive, KnitPixelRule rule, Rect* place);
