// Colour Separation: the framed part of the image split into black-and-white layers for
// fabric printing, one per chosen set of colours, previewed, saved and printed.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>
#include <string>

constexpr int kMaxSeparationColours = 54; // the chip panel's 9 x 6 grid

struct SeparationList {
    int32_t count;
    int32_t selected[kMaxSeparationColours];
    uint8_t colours[kMaxSeparationColours][4]; // Blue, Green, Red, spare; first met first
    Rect chipArea;
    uint8_t* previewBits; // rows of PreviewStride(previewWidth) pixels, bottom row first
    int32_t previewHeight, previewWidth;
    WindowHandle hPreview;
};

extern SeparationList g_SeparationList;

// "COLOURSEPARATION" with its six sub-commands; no card holds it.
extern SubCommandTable<6> ColourSeparationSubCommands;
extern CommandRecord g_ColourSeparationRecord;
void FillColourSeparationSubCommands(CommandRecord* table);

// The frame rectangle's distinct colours, bottom row first, at most 54.
void CollectSeparationColours();
// 0 where a framed pixel has a listed colour whose flag is set, 1 elsewhere; one byte per
// pixel of the frame rectangle, bottom row first. Null when the memory cannot be had.
uint8_t* BuildSeparationMask(const int32_t* selected);
// The mask value of frame pixel (column, row from the bottom) under the flags.
int SeparationMaskValue(const int32_t* selected, int32_t column, int32_t row);
// Nearest-neighbour samples of the layer into previewBits; a preview one pixel wide or high
// takes the frame's first column or row.
void RenderSeparationPreview();

LRESULT ColourSeparationProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
WindowHandle RegisterColourSeparationClass(WindowHandle ownerWindow);
LRESULT ColourSeparationDialogWndProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam);
LRESULT SeparationPanelProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
void DrawSeparationChips(WindowHandle window, DcHandle dc, int left, int top, int right,
                         int bottom);
// The chip under (x, y) among the listed colours, or -1.
int HitTestSeparationChip(int left, int top, int right, int bottom, int x, int y);

// 1 when the layer of the flags was written to the path (its extension picks the format).
int SaveSeparationLayer(const char* path, const int32_t* selected);
// "name_001.ext": the chosen path with "_" and the three-digit number before its extension
// (`extension` when it has none); empty when the result would not fit `limit` characters.
std::string SeparationLayerPath(const std::string& chosen, const std::string& extension, int number,
                                size_t limit);
// 1 when every page of the layer went out; a failing page ends this layer only.
int PrintSeparationLayer(DcHandle printer, const int32_t* selected);
void SaveSeparationCmd();
void PrintSeparationCmd();
void SaveSepAllCmd();
void PrintSepAllCmd();
void UnselectSepAllCmd();
void SelectSepAllCmd();
