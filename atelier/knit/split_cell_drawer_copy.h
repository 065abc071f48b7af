// A shaded cell laid down again: the cell drawer shades each cell of a picture and colours once
// and copies it from then on.
#pragma once

#include <cstdint>

// The bytes of a tiled row: a cell row of cellBytes repeated until any 64 bytes from one of its
// first cellBytes on lie inside it.
int32_t TiledRowBytes(int32_t cellBytes);
// Repeats the first cellBytes of each of `height` rows, TiledRowBytes apart, over the row.
void TileCellRows(uint8_t* tiled, int32_t cellBytes, int32_t height);

// Copies a cell of `height` rows of `cellBytes` bytes, tiled rows in `tiled`, `count` times
// side by side from `cell` on, rows `stride` bytes apart, and writes nothing else.
void CopyCellAcross(const uint8_t* tiled, int32_t cellBytes, int32_t height, uint8_t* cell,
                    int32_t stride, int32_t count);
