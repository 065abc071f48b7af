// Read Stitch and Fill Stitch: the current library stitch laid into the knit image at a point,
// as one copy (Read Stitch) or tiled over the clicked region (Fill Stitch), inside a placement
// rectangle of the stitch's size anchored at one of five points of the pointer.
#pragma once

#include "drawarea/undo.h"
#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

// 0 centre, 1 bottom-left, 2 bottom-right, 3 top-right, 4 top-left.
extern int32_t g_StitchAnchor;
constexpr int32_t kStitchAnchorCount = 5;
// One copy of the current stitch, inclusive; left -1 = none shown.
extern Rect g_StitchPlacementRect;
extern Rect g_StitchPlacementRectS2;

// "Stitch Library": head, "Load Stitch Library", "Read Stitch", "Fill Stitch".
constexpr int kStitchLoadRecord = 1, kStitchReadRecord = 2, kStitchFillRecord = 3;
extern SubCommandTable<3> KnitStitchLibrarySubCommands;
void FillKnitStitchLibrarySubCommands(CommandRecord* table);

// The rectangle of the current stitch for the point; 0 without a current stitch. A stitch
// larger than the image starts at its left or top edge.
int GetStitchPlacementRect(Rect* out, int32_t x, int32_t y, int32_t anchor);
// The cell of pixel (x, y) by the tiling from the rectangle: (x - left) mod columns and
// (y - top) mod rows, never negative.
void GetStitchCellAt(int32_t x, int32_t y, int32_t columns, int32_t rows, const Rect& rect,
                     int32_t* column, int32_t* row);
// One copy of the current stitch in the current colour, cut at the image's edges, each row
// saved into the undo spans first.
void PlaceStitchBlock(const Rect& rect, RowSpanPair* undoSpans);
// Every marked run (0x80 start to 0x40 end) of the rectangle's rows, lowest first, takes the
// current colour, the current stitch and its cell by the tiling; marks are cleared. 0 on Esc.
int FillStitchSpans(const Rect& bounds, const Rect& placement, RowSpanPair* undoSpans);
// The seed's region (its colour and its stitch, 4-neighbour) filled with the current stitch;
// 1 done, 0 stopped. *bounds gets the region's rectangle.
int FillStitchRegion(int32_t x, int32_t y, const Rect& placement, Rect* bounds);

// Knit S2's preview of the current stitch in its placement rectangle (inclusive), cut to the
// view: stitch cells of the current step in the cell views, else a flat block of the current
// colour at the rectangle's place.
void DrawStitchPlacementPreview(WindowHandle window, const Rect& placement);
// The cells of `visible` (right and bottom exclusive, inside the placement last previewed) into
// a bottom-up block of `stride` pixels a row, the bottom row first.
void DrawStitchPlacementCells(uint8_t* block, int32_t stride, const Rect& visible, int32_t cw,
                              int32_t ch);
// The fit and small percentage views' flat block of the current colour over `visible`.
void FillBufferCurrentColour(WindowHandle window, const Rect& visible);

// The group every Knit S2 stitch page button carries: head, "Fill Stitch", "Continue Copying".
constexpr int kS2FillToggleRecord = 1, kS2ContinueRecord = 2;
extern SubCommandTable<2> KnitS2FillStitchSubCommands;
void FillKnitS2FillStitchSubCommands();
// The group's own "Continue Copying": while on, the Knit S2 stitch tool stays after each fill.
extern int32_t g_KnitContinueFill;
void ContinueWeaveCopyKnitCmd();

// Knit S1: one click lays the stitch and ends the command.
LRESULT KnitStitchLibraryProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Knit S2: loads the started page button's stitch; with "Continue Copying" it lays copy after
// copy.
LRESULT KnitS2FillStitchProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void KnitStitchFillToggleProc();
void KnitStitchReadProc();
void KnitStitchFillProc();
// 1 while Fill Stitch is the Knit S1 mode.
int KnitStitchFillMode();
