// Entering and leaving Vector Mode, as the work-mode switch calls them, the switching of the
// image buffer between its two layers, the lookups through both, and its command set.
#pragma once

#include "shell/command_records.h"

#include <cstdint>

constexpr int32_t kVectorModeCardCount = 1;

extern int32_t g_VectorModeFirstEntry;
extern int32_t g_SavedActiveLayer;

extern CommandRecord VectorModeTable[kCardRecords];
// Its one card is VectorModeTable.
extern CommandSet VectorModeCommandSet;

// Entry starts from an empty base raster: answers 0, changing nothing, when the designer
// keeps unsaved changes of the image instead.
int ConfirmVectorModeEntry(WindowHandle owner);
void EnterVectorMode();
// After the switch set the normal work mode: the image keeps the base raster, the objects stay
// listed.
void LeaveVectorMode();

// A layer of the whole image takes the image buffer itself; the image's next buffer comes
// from the slot made active.
void StoreVectorLayer(int32_t slot);
int LoadVectorLayer(int32_t slot);
void SelectVectorLayer(int32_t slot);

// Blue in the low byte: slot 9's pixel, else slot 8's, unless transparent-coloured.
uint32_t GetVectorCompositePixel(size_t pixelIndex);
// A colour reference (red in the low byte) of an image point, y from the top.
uint32_t GetVectorPixelColour(int32_t x, int32_t y);

LRESULT VectorModeProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
