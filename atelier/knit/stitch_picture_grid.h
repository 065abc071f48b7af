// A library stitch's picture grid: its bitmap of one kind scaled to the stitch's cells and cut
// into one StitchPicture a cell, for the stitch view, the Knit S2 cache and printing.
#pragma once

#include "knit/stitch_table.h"

#include <cstdint>

// Kind 1 from smallBitmap, 2 from largeBitmap, 3 from printBitmap (two-class masks); the
// totals must be the cell size times the stitch's columns and rows. Every cell's mask is white:
// library stitches have no see-through pixels. On any failure the record's state becomes -1
// and no grid of that kind is left; any other kind does nothing.
void BuildStitchPictureGrid(StitchRecord* record, int32_t kind, int32_t cellWidth,
                            int32_t cellHeight, int32_t totalWidth, int32_t totalHeight);
