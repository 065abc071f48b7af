// The Rectangle command: axis-aligned rectangles and squares, outline or solid, by two corners,
// with a rubber shape and the size read-out.
#pragma once

#include "drawarea/undo.h"
#include "platform/types.h"
#include "shell/command_records.h"

#include <cstdint>

extern Point g_RectCursorPoint;
extern RowSpanPair* g_RectSpans;
extern int32_t g_RectOutlineMode;
extern int32_t g_RectSolidMode;
extern int32_t g_SquareOutlineMode;
extern int32_t g_SquareSolidMode;

// The head record and six sub-commands of the "DrawRect" button.
extern SubCommandTable<6> DrawRectSubCommands;
void FillDrawRectSubCommands(CommandRecord* table);

// The ring of the pen width around the rectangle of two corners, or the solid rectangle grown
// by half the pen width; rows limited to minY .. maxY and the image, columns left to the fill.
Rect RasteriseRectangleOutline(RowSpanPair* spans, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
Rect RasteriseSolidRectangle(RowSpanPair* spans, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
// Empty the table, rasterise over the image, fill saving undo spans and redraw.
void PaintRectangleOutline(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           RowSpanPair* spans);
void PaintSolidRectangle(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         RowSpanPair* spans);
// Empty the table, rasterise over the visible rows and preview.
void PreviewRectangleOutline(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                             RowSpanPair* spans);
void PreviewSolidRectangle(WindowHandle window, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                           RowSpanPair* spans);

LRESULT DrawRectProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);

void DrawRectRedefineFirstCornerCmd();
void DrawRectNCmd();
void DrawRectSCmd();
void DrawSqNCmd();
void DrawSqSCmd();
