// The frame shape's runs per tile row: the regular repeat copies whole runs instead of testing
// the frame plane byte by byte on every repetition of the tile.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Lists the runs of bit 0x01 in each row of the frame rectangle.
void BuildTileRuns(const Rect& frame);
void FreeTileRuns();

// Columns [i, end) of a row from tile row `tileRow` (0 = the frame's top), starting at tile
// column `tileColumn` (0 = the frame's left): runs inside the shape come from tilePixels (the
// tile row's first pixel), those outside from `own`, which is not written again when out is own.
void CopyTileRowRuns(uint8_t* out, const uint8_t* own, const uint8_t* tilePixels, int32_t tileRow,
                     int32_t tileColumn, int32_t i, int32_t end);
