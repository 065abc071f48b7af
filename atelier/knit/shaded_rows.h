// The stitch view's hot loop: a stitch picture shaded in two yarn colours row by row, in
// 16-bit lanes, with the widest kernel the running CPU has (chosen once).
#pragma once

#include "knit/stitch_picture.h"

#include <cstdint>
#include <vector>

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

// A picture's rows in the chosen kernel's own form, made once for a render that shades the
// picture in many colours. Valid while the picture lives and unchanged.
struct PreparedShadeRows {
    const StitchPicture* picture = nullptr;
    int32_t registers = 0; // the kernel's own
    std::vector<uint8_t> rows;
};
void PrepareShadeRows(const StitchPicture& picture, PreparedShadeRows* out);

// A cell shaded from a prepared picture, and `copies` copies of it to its right.
struct ShadeRun {
    const PreparedShadeRows* picture;
    uint8_t* cell;
    uint32_t colour, below;
    int32_t copies;
};
// Writes each run as ShadeTwoColourRows and copies of its cell would, rows `stride` bytes apart,
// and nothing else.
void ShadeRuns(const ShadeRun* runs, int32_t count, int32_t stride);

// The runs of a row of cells of one prepared picture, read straight from the image row: cells
// first .. last - 1, cell i at cell + (i - first) x the picture's width x 3. A run starts at each
// bit i of `breaks` that is set (bit `last` must be) and is shaded in cell i's colours, at
// 3 x (i - first) bytes into `colours` and `belows` (Blue first; a null `belows` reads 0), and
// copied over the rest of the run.
struct RowRuns {
    const PreparedShadeRows* picture;
    uint8_t* cell;
    const uint8_t* colours;
    const uint8_t* belows;
    const uint64_t* breaks;
    int32_t first, last;
};
// Writes what ShadeRuns would for those runs, and nothing else.
void ShadeRowRuns(const RowRuns& row, int32_t stride);

// A row of `count` cells of one prepared picture side by side from `cell`, each in its own
// colours: cell i in colours[i x step] over belows[i x step].
struct CellRow {
    const PreparedShadeRows* picture;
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

using ShadeRowsKernel = void (*)(const StitchPicture& picture, uint8_t* cell, int32_t stride,
                                 uint32_t colour, uint32_t below);
using ShadeSplitKernel = void (*)(const StitchPicture& picture, uint8_t* cell, int32_t stride,
                                  int32_t maskOffset, uint32_t colour);
using RepeatCellKernel = void (*)(uint8_t* cell, int32_t cellBytes, int32_t height, int32_t stride,
                                  int32_t count);
using PrepareKernel = void (*)(const StitchPicture& picture, PreparedShadeRows* out);
using ShadeRunsKernel = void (*)(const ShadeRun* runs, int32_t count, int32_t stride);
using ShadeRowRunsKernel = void (*)(const RowRuns& row, int32_t stride);
using ShadeCellRowKernel = void (*)(const CellRow& row, int32_t stride);
using ShadeMaskedCellRowsKernel = void (*)(const MaskedCellRow* rows, int32_t count,
                                           int32_t stride);
struct ShadeRowsKernelInfo {
    const char* name;
    ShadeRowsKernel shade;
    ShadeSplitKernel split;
    PrepareKernel prepare;
    ShadeRunsKernel shadeRuns;
    RepeatCellKernel repeat;
    ShadeRowRunsKernel shadeRowRuns;
    ShadeCellRowKernel shadeCellRow;
    ShadeMaskedCellRowsKernel shadeMaskedCellRows;
};
// The kernels this CPU can run, the baseline first; count receives their number.
const ShadeRowsKernelInfo* AvailableShadeRowsKernels(int* count);
