// The knit graph printout: one cell per stitch with its grid, thick lines every five cells,
// colour outlines, and row and column numbers in the margins, drawn page tile by page tile.
#pragma once

#include "knit/knit_print_layout.h"

#include "platform/imaging.h"
#include "platform/types.h"

#include <cstdint>

// Graph options that the settings do not keep: 0 whenever the Graph Print dialog opens.
extern int32_t g_GraphNoGrid;
extern int32_t g_GraphNoOuterMarkings;
// Pen widths of graph files: thin grid, thick grid, outline.
extern int32_t g_GraphGridThickness[3];

struct GraphPageStyle {
    int32_t colour; // 0: black and white, only the outlines show the colours
    int32_t dpiY;   // the numbers are an eighth of an inch high
    int32_t thin, thick, outline;
};
// The style of a printout in colour or not: the printer's pens 1, 2 and 5, or the files'.
GraphPageStyle MakeGraphPageStyle(int32_t colour, int32_t dpiY, int32_t toFile);

// The tile (printout pixels, right and bottom exclusive) of the graph of g_FrameRect, drawn on
// a context whose top-left is the tile's top-left. Only the cells that reach the tile are drawn.
// `picture`, when given, is the pixels of the bitmap selected in dc: a 24-bit bottom-up one
// takes the cells, grid and lines straight into its bits, with the same pixels.
void RenderGraphPage(DcHandle dc, const ImageBuffer* picture, const Rect& tile,
                     const GraphLayout& g, const GraphPageStyle& s);
