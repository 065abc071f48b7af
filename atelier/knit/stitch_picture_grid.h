// A library stitch's picture grid: its bitmap of one kind scaled to the stitch's cells and cut
// into one StitchPicture a cell, for the stitch view, the Knit S2 cache and printing.
#pragma once

#include "knit/stitch_table.h"

#include <cstdint>
#include <vector>

// Kind 1 from smallBitmap, 2 from largeBitmap, 3 from printBitmap (two-class masks); the
// totals must be the cell size times the stitch's columns and rows. Every cell's mask is white:
// library stitches have no see-through pixels. On any failure the record's state becomes -1
// and no grid of that kind is left; any other kind does nothing.
void BuildStitchPictureGrid(StitchRecord* record, int32_t kind, int32_t cellWidth,
                            int32_t cellHeight, int32_t totalWidth, int32_t totalHeight);

// A bitmap's 24-bit rows, top-down, as read once for scaling to several sizes.
struct StitchSource {
    std::vector<uint8_t> rows;
    size_t rowBytes = 0;
    int32_t width = 0, height = 0;
};
int ReadStitchSource(BitmapHandle bitmap, StitchSource* out);
// The source's pixels scaled to w x h by nearest pixel, rows top-down, 3 bytes a pixel.
void ScaleStitchSource(const StitchSource& source, int32_t w, int32_t h, std::vector<uint8_t>* out);
// Both at once; 0 when the bitmap cannot be read.
int ReadScaledStitchBitmap(BitmapHandle bitmap, int32_t w, int32_t h, std::vector<uint8_t>* out);
// Cuts `scaled` (stitches x cw by rows x ch pixels, top-down) into grid[column + row x stitches],
// every mask white.
void BuildStitchPictureCells(StitchPicture** grid, int32_t stitches, int32_t rows,
                             const std::vector<uint8_t>& scaled, int32_t cw, int32_t ch);
// The same into `pictures` (one a cell) and `memory` (StitchPictureBytes of a cell for each),
// which the caller owns and frees as one.
void BuildStitchPictureCellsIn(StitchPicture** grid, StitchPicture* pictures, uint8_t* memory,
                               int32_t stitches, int32_t rows, const std::vector<uint8_t>& scaled,
                               int32_t cw, int32_t ch);
