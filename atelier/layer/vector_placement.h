// Placing a read vector file in Vector Mode: a rectangle of the saved frame's size follows
// the mouse, and a click merges the read base raster into slot 9 and appends the read
// objects, moved to the place, to slot 8.
#pragma once

#include "layer/layer_table.h"
#include "platform/types.h"

#include <cstdint>

LRESULT PlaceFloatingImageVectorProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam);
// After the Read command loaded a vector file: starts the placement tool (answers 1), or,
// for layers as large as the drawing, places them at once at its top-left corner.
int StartVectorPlacement(int withoutCommand);
// Inclusive rectangle; one undo snapshot covers it. The loaded set's records 8 and 9 are
// consumed.
void PlaceReadLayers(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Moves every object by (left, top) less the saved frame corner.
void OffsetObjects(LayerRecord* layer, int32_t left, int32_t top);
// Merges the source slot into the target slot and removes the source from the table.
void MergeLoadedLayer(int32_t source, int32_t target);
