// Placements of the layered mode: a read image floats in the active layer's place in the
// composite until a click commits it into that layer; a read layer file floats as one
// rectangle, each loaded layer in the place of the current layer of its index, until a click
// writes each into its layer.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The floating image's rows as placed: Blue, Green, Red, bottom-up, `stride` pixels a row.
struct LayeredFloatCopy {
    uint8_t* bits;
    int32_t stride;
    int32_t height;
};
extern LayeredFloatCopy g_LayeredFloatCopy;
// What PlaceLayerFileProc gives the tool procedure back to when it ends.
extern WindowProc g_PlacementReturnTool;

LRESULT PlaceFloatingImageLayeredProc(WindowHandle window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam);
LRESULT PlaceLayerFileProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// The pictures at a rectangle (image pixels, right and bottom inclusive; left -1: nothing).
void DrawLayeredFloatingImage(WindowHandle window, int32_t left, int32_t top, int32_t right,
                              int32_t bottom);
void DrawLayerFilePlacement(WindowHandle window, int32_t left, int32_t top, int32_t right,
                            int32_t bottom);
// Writes the loaded layers into their layers at the rectangle (inclusive) and ends the command.
void PutDownLayerFile(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The floating image's rows into a bottom-up buffer: destination is the start of the placed
// rectangle's top row, stride in pixels.
void CopyFloatImageRows(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        uint8_t* destination, int32_t stride);
