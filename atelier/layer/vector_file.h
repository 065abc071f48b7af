// Vector image files: what Save writes in Vector Mode (the base raster's and the object
// layer's pattern-layer blocks, a thumbnail and the frame's shape, and no image before them)
// and what Read loads from them into the loaded layer set.
#pragma once

#include "file/byte_source.h"

#include <cstdint>
#include <string>

// Writes the frame into a temporary file beside the path and puts it in the path's place
// once every block is whole. 1 when written; 0 after UI text 1367 when a block could not be
// written, or after Esc without a message. A file that was at the path stays as it was.
int SaveVectorImageFile(const char* path);

// The thumbnail block of kind -24: the frame fitted into 120 x 120, rows padded to a
// multiple of 8 pixels plus 8, bottom row first. 1 when written whole.
int AppendVectorThumbnailBlock(const char* path, int32_t kind);
// Draws the slot into the thumbnail rows (rowLength pixels apart, bottom row first).
void RenderLayerThumbnail(uint8_t* buffer, double xStep, double yStep, int32_t width,
                          int32_t height, int32_t rowLength, int32_t slot);

// Loads the file's pattern-layer blocks into g_LoadedLayers (records 8 and 9) and its frame
// shape into g_FloatShapePlane. kLoadRead, kLoadUnreadable (no pattern-layer block, or an
// unsound file: nothing is kept) or kLoadStopped (Esc: nothing is kept). Shows no message.
int LoadVectorImageFile(const char* path);
int LoadVectorImageSource(ByteSource* source);
// The read layers' size cut to the image: the size of the placement rectangle.
int32_t LoadedPlacementWidth();
int32_t LoadedPlacementHeight();
// Frees the loaded layers and the floating shape plane.
void FreeLoadedLayers();
