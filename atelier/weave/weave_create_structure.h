// Create Structure: a 64 x 64 cell editor window in which a weave structure is drawn cell by
// cell, a rectangle of it selected, saved to the structure library or applied to the design,
// and blocks of cells brought in from the frame, a file or the clipboard through a small drag
// window that drops them into the grid.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kCreateStructureSide = 64;
constexpr uint32_t UM_DRAG_DROPPED = 1113; // lParam: the drop point on the screen
constexpr int kCreateStructureNameLength = 31;

struct CreateStructureEditor {
    uint8_t grid[kCreateStructureSide * kCreateStructureSide]; // row x 64 + column
    // Inclusive; left -1 = no selection.
    int32_t selLeft, selTop, selRight, selBottom;
    int32_t selecting;
    int32_t anchorColumn, anchorRow;
    int32_t lastColumn, lastRow;
    // The block being brought in, top row first; empty for none.
    std::vector<uint8_t> block;
    int32_t blockWidth, blockHeight;
    WindowHandle window;
    WindowHandle dragWindow;
};
extern CreateStructureEditor g_CreateStructure;

struct StructureGridGeometry {
    int32_t left, top, cellWidth, cellHeight;
};

LRESULT CreateStructureProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
WindowHandle OpenCreateStructureWindow(WindowHandle owner);
LRESULT CreateStructureWndProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
StructureGridGeometry CreateStructureGrid(const Rect& client);
// row x 64 + column of the cell under the point, or -1.
int HitTestCreateStructureGrid(const Rect& client, Point p);
void DrawCreateStructureGrid(DcHandle dc, const Rect& client, const CreateStructureEditor& e);
// The selected cells, top row first; empty without a selection.
std::vector<uint8_t> SelectedStructureCells(int32_t* width, int32_t* height);

// The library file of that name from the selection; 1 when written (UI text 97 otherwise).
int SaveWeaveStructureFile(const char* name);
// The selection as a new applied structure, made the design's structure.
void AddSessionWeaveStructure(const char* name);
intptr_t InputStructureNameDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                   LPARAM lParam);

// The three block sources and the Save button.
void ReadFrameAsStructureBlock(WindowHandle editor);
void ReadStructureFileAsBlock(WindowHandle editor);
void SaveStructureSelectionAs(WindowHandle editor);
// Copy, cut and paste of the editor: the selection as a black and white picture, and a
// picture as a block.
void CopyStructureSelection(int cut);
void PasteStructureBlock(WindowHandle editor);
// The name a save dialog's path leaves for the library: no folder, no extension.
std::string StructureNameOfPath(const char* path);

// Takes width x height cells (top row first), cut to the grid's 64 x 64 from the top-left
// corner, as the block, and opens the drag window at the cursor.
void StartStructureBlock(WindowHandle editor, const uint8_t* cells, int32_t width, int32_t height);
WindowHandle CreateWveStructCpyDragWindow(WindowHandle owner, int width, int height);
LRESULT WveStructCpyDragWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                LPARAM lParam);
void DrawStructureBlock(DcHandle dc, const Rect& client, const CreateStructureEditor& e);
// Copies the block into the grid with its top-left cell at the grid cell under `client`;
// nothing when no cell is there.
void DropStructureBlock(WindowHandle editor, Point client);
