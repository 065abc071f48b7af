// The print bitmap of one piece of the frame, with the colour cards' printer colours in
// place of their screen colours.
#pragma once

#include "shell/shared_services.h"

#include <cstdint>

// g_PrintBitmap gets the width x height block whose top-left corner lies xOffset, yOffset
// pixels right of and below the frame's. 0 when memory is short (nothing is then held).
int BuildPrintBitmap(int32_t xOffset, int32_t yOffset, int32_t width, int32_t height);
// The same without colour remapping, for the printers with a raster image processor.
int BuildBandedPrintBitmap(int32_t xOffset, int32_t yOffset, int32_t width, int32_t height);
void FreePrintBitmap();

// One pair for every entry of every colour card (a later entry of the same screen colour
// wins); the table must be allocated for them.
void FillPrinterColourRemap();
int CompareRemapPairs(const void* a, const void* b);
// Rows of the piece from the image's pixels, through the remap table when it holds pairs.
// 0 when the remap's table cannot be allocated.
int CopyPieceRows(uint8_t* bits, int32_t stride, int32_t left, int32_t top, int32_t width,
                  int32_t height);
