// The block-view engine behind every zoomed renderer: each image pixel drawn as one n x n
// block (or grid cell), with the overlays of the current mode painted per row.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct LayerRecord;

// Levels 1 to 5: image rectangle r drawn as one n x n block (grid 1: a grid cell) per image
// pixel into width x height window pixels, by the rules of the overlay mode. With a layer the
// slot's bitmap is drawn instead of the image, its ground colour transparent.
void RenderBlockView(uint8_t* buffer, int32_t width, int32_t height, int32_t stride, const Rect& r,
                     int32_t n, int32_t grid, const LayerRecord* layer);
// 1 when the plain renderer at block size n would write each image row's pixels unchanged (the
// overlay mode draws nothing over them), so that a caller may take them from the image itself.
int BlockViewCopiesImageRows(int32_t n);
// 1 when the plain renderer at 1:1 would write each image row unchanged but for the frame's edge
// pixels, which take the frame colour.
int BlockViewCopiesImageRowsUnderEdges();
// Whether image row y has a frame edge pixel in columns x0 .. x0 + count - 1.
int FrameEdgesInRow(int32_t x0, int32_t count, int32_t y);
// Gives those edge pixels the frame colour in `row` (Blue-Green-Red pixels from column x0).
void PaintFrameEdgesOfRow(uint8_t* row, int32_t x0, int32_t count, int32_t y);
// Asks for the plane bytes FrameEdgesInRow reads: the rows are far apart in the plane, and the
// scan would otherwise wait for each row's first lines.
void PrefetchFrameRow(int32_t x0, int32_t count, int32_t y);
