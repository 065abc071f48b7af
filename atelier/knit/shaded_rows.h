// The stitch view's hot loop: stitch pictures shaded in yarn colours row by row through the
// shade table, and shaded cells copied across their runs.
#pragma once

#include "knit/stitch_picture.h"

#include <cstdint>

// Each picture byte P of a stitch pixel becomes ⌊k × P / 255⌋ with k the matching channel of
// `colour`, of a see-through pixel with that of `below` (Blue low byte), exactly as
// g_ShadeTable gives it. Writes the whole width x height cell, rows `stride` bytes apart, and
// nothing else.
void ShadeTwoColourRows(const StitchPicture& picture, uint8_t* cell, int32_t stride,
                        uint32_t colour, uint32_t below);

// The single-colour drawer's hot loop: every picture byte shaded in `colour`, a stitch pixel
// written at its place in the cell, a see-through pixel at its place + maskOffset (the cell
// above, at least the cell's height of rows away), and nothing else.
void ShadeSplitRows(const StitchPicture& picture, uint8_t* cell, int32_t stride, int32_t maskOffset,
                    uint32_t colour);

// Copies a cell of `height` rows of `cellBytes` bytes, rows `stride` bytes apart, `count` times
// to its right, and writes nothing else.
void RepeatCellAcross(uint8_t* cell, int32_t cellBytes, int32_t height, int32_t stride,
                      int32_t count);

// A cell shaded, and `copies` copies of it to its right.
struct ShadeRun {
    const StitchPicture* picture;
    uint8_t* cell;
    uint32_t colour, below;
    int32_t copies;
};
// Writes each run as ShadeTwoColourRows and copies of its cell would, rows `stride` bytes apart,
// and nothing else.
void ShadeRuns(const ShadeRun* runs, int32_t count, int32_t stride);

// The runs of a row of cells of one picture, read straight from the image row: cells
// first .. last - 1, cell i at cell + (i - first) x the picture's width x 3. A run starts at each
// bit i of `breaks` that is set (bit `last` must be) and is shaded in cell i's colours, at
// 3 x (i - first) bytes into `colours` and `belows` (Blue first; a null `belows` reads 0), and
// copied over the rest of the run.
struct RowRuns {
    const StitchPicture* picture;
    uint8_t* cell;
    const uint8_t* colours;
    const uint8_t* belows;
    const uint64_t* breaks;
    int32_t first, last;
};
// Writes what ShadeRuns would for those runs, and nothing else.
void ShadeRowRuns(const RowRuns& row, int32_t stride);

// A row of `count` cells of one picture side by side from `cell`, each in its own colours:
// cell i in colours[i x step] over belows[i x step].
struct CellRow {
    const StitchPicture* picture;
    uint8_t* cell;
    const uint32_t* colours;
    const uint32_t* belows;
    int32_t step, count;
};
// Writes what ShadeTwoColourRows would for each cell, and nothing else.
void ShadeCellRow(const CellRow& row, int32_t stride);

// A CellRow whose cell k, when bit first + k of `stitchOnly` is set, is written at its stitch
// pixels only: its see-through pixels keep what lies there.
struct MaskedCellRow {
    CellRow row;
    const uint64_t* stitchOnly;
    int32_t first;
};
// Writes each row as ShadeCellRow would, except the see-through pixels of its stitch-only cells,
// and nothing else.
void ShadeMaskedCellRows(const MaskedCellRow* rows, int32_t count, int32_t stride);
