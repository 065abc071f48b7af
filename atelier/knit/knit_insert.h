// "Insert Stitch Rows/Columns": a green guide line across the frame where new empty columns
// (or rows) can go in, red where they would cut a library stitch; a click inserts the panel's
// count there and pushes the rest towards the frame's right (or bottom) edge.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

extern SubCommandTable<2> InsertStitchSubCommands;
void FillInsertStitchSubCommands(CommandRecord* table);

// The columns or rows to insert, 1..99.
extern int32_t g_InsertStitchCount;

// 1 when columns may go in at image column x (rows at image row y) of the frame.
int CanInsertStitchColumns(int32_t x);
int CanInsertStitchRows(int32_t y);
// The insertion with its undo steps and redraw; the caller has run the cut test.
void InsertStitchColumns(int32_t x);
void InsertStitchRows(int32_t y);

LRESULT InsertStitchDrawLineProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                 LPARAM lParam);
void InsertStitchDrawVLProc();
void InsertStitchDrawHLProc();
LRESULT InsertStitchPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintInsertStitchPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                            int bottom);
// The guide line from a to b (image points) in the colour (red in the low byte), one pixel
// wide; the current colour and pen width are put back.
void DrawInsertRubberBand(WindowHandle window, Point a, Point b, uint32_t colour);
