// The Repeated View window: the registered tile repeated over a sizeable popup, live, and a
// place to put a floating Copy or Move down wrapped into the tile.
#pragma once

#include "platform/draw.h"
#include "platform/types.h"

#include <cstdint>

constexpr int kMaxViewPieces = 12;

// The parts of a put-down rectangle: source relative to the rectangle's corner, target relative
// to the tile's; piece 0 is the part inside the tile.
struct ViewPieceList {
    int32_t count;
    Rect source[kMaxViewPieces];
    Rect target[kMaxViewPieces];
    Rect sourceFrame;
};

extern WindowHandle g_hRepeatViewStrip;
extern Rect g_RepeatViewTile;
extern int32_t g_RepeatViewCellWidth;
extern int32_t g_RepeatViewCellHeight;
extern int32_t g_RepeatViewPaintOn;
extern int32_t g_RepeatViewOffset;
extern ViewPieceList g_ViewPieces;
extern ViewPieceList g_SavedViewPieces;

// refreshOnly 0 opens the window (or repaints it) for the registered tile with a fresh cell size;
// 1 only renews an open window's tile.
void ShowRepeatedViewWindow(WindowHandle drawArea, int refreshOnly);
WindowHandle CreateRepeatAreaWindow(WindowHandle owner, int left, int top, int right, int bottom);
LRESULT RepeatAreaWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT RepeatAreaDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam);
// Copy and Move park the pieces while they float the frame and bring them back at their end.
void SaveViewUpdateRects();
void RestoreViewUpdateRects();

// The fitted cell size of a tile for the screen's dots per inch; each side at least 1.
void FitRepeatViewCell(int32_t tileW, int32_t tileH, int dpiX, int dpiY);
// One tile at the cell size, bottom-up rows of `stride` bytes, with the pieces laid over it;
// null when memory ran out. The caller frees it with FreeBlock.
uint8_t* RenderRepeatViewCell(int32_t* stride);
// Paints the cell over the client area the way the registered kind joins its tiles.
void TileCells(WindowHandle area, DcHandle dc, const BgrBuffer& cell);
// The label of the strip: the kind and its percent.
void RepeatKindLabel(char* out, size_t size);
// The put-down rectangle (right and bottom exclusive) for a client point of the view.
Rect ViewPutDownRect(Point client);
void BuildViewPieces(Rect putDown);
void CommitViewPieces();
void CopyMaskedPixelRows(const uint8_t* source, uint8_t* target, const uint8_t* mask, int32_t width,
                         int32_t height, int32_t sourceRow, int32_t targetRow, int useMask);
void SaveRowsAndCopyToUndo(const uint8_t* source, uint8_t* target, int32_t width, int32_t height,
                           int32_t sourceRow, int32_t targetRow, int32_t left, int32_t top,
                           int32_t right, int32_t bottom);

LRESULT RepeatDropProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT StopRepeatDropProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
