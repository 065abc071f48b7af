// Place Color Chips: a table of labelled colour swatches from the frame's colours (at most
// 40) or the current colour card, floated over the image and put down with a click.
#pragma once

#include "shell/command_records.h"

#include "platform/font.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

constexpr int kMaxChips = 40;

struct ColourChipList {
    int32_t chipSelected[kMaxChips];
    int32_t chipCount;
    uint32_t* chipColours; // COLORREFs, 40 slots while the command runs
    uint8_t* tablePixels;  // 24-bit bottom-up, rows of the table bitmap's stride
    WindowHandle hChipSelection;
    int32_t fromCard;
};

extern ColourChipList g_ChipList;
extern int32_t g_ChipColumns;
extern int32_t g_ChipResizePercent;
extern FontSpec g_ChipFont;
extern int32_t g_ChipShowName;
extern int32_t g_ChipShowRgb;
// The table as last drawn (inclusive image pixels, left -1 none) and the cursor's image point.
extern Rect g_ChipsFloatRect;
extern Point g_ChipsCursorPoint;

// The frame variant (on no card) and the card variant (the Colour Box Area's picture).
extern SubCommandTable<3> PlaceColourChipsSubCommands;
extern SubCommandTable<3> PlaceColourChipsImportSubCommands;
extern CommandRecord g_PlaceColourChipsRecord;
extern CommandRecord g_PlaceColourChipsImportRecord;
void FillPlaceColourChipsSubCommands(CommandRecord* table, WindowProc head);

// The table's size for `columns` and `percent` with the selected chips: 1 and (W, H) in
// image pixels when it fits the image; 0 when it would be larger (or empty).
struct ChipTableSize {
    int64_t width, height, cellWidth, cellHeight, columns, rows;
};
int ComputeChipTableSize(int32_t columns, int32_t percent, ChipTableSize* size);

int CollectChipColours();
int FindOrAppendChipColour(ColourChipList* list, uint32_t colour, int32_t* count);
int AddChipColour(uint32_t colour);
std::string FindColourName(uint32_t colour);
// (0, 0, W, H) of the new floating table; left -1 when no chip is selected or it cannot be had.
Rect BuildColourChipsTable();
void RebuildColourChipsFloat();

LRESULT PlaceColourChipsProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT PlaceColourChipsImportProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                   LPARAM lParam);
void ShowColourNameCmd();
void ShowRgbValueCmd();
void ColourChipsSelectFontCmd();

LRESULT ColourChipsPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void DrawColourChipsPanel(WindowHandle window, DcHandle dc, int left, int top, int right,
                          int bottom);
WindowHandle RegisterImportColourSelectionClass(WindowHandle ownerWindow);
LRESULT ImportColourSelectionWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam);
