// Layer slots drawn into the display buffer: Vector Mode's base and object layers. Each
// renderer is the twin of the plain renderer of its level; pixels of the layer ground colour
// are transparent.
#pragma once

#include "platform/types.h"

#include <cstdint>

// rect: at levels -1 and 0 the window rectangle in the scaled image's coordinates, at levels
// 1 to 5 an image rectangle inside the slot's bounds. target: the buffer pixel of the
// rectangle's bottom-left corner. The reverse tables are passed on, not used.
void RenderLayer(WindowHandle window, const Rect& rect, uint8_t* target, int32_t stride,
                 int32_t width, int32_t height, const uint32_t* columnTable,
                 const uint32_t* rowTable, const uint32_t* reverseColumns,
                 const uint32_t* reverseRows, int32_t slot);

// Levels -1 and 0: buffer row j samples the row table at firstRow + j, column i the column
// table at left + i. The frame plane and the second height are not used.
void RenderLayerFitView(const uint8_t* imageBits, uint8_t* target, const uint8_t* framePlane,
                        int32_t left, int32_t firstRow, int32_t width, int32_t height,
                        int32_t stride, int32_t height2, const uint32_t* columnTable,
                        const uint32_t* rowTable, int32_t slot);

// Levels 1 to 5, arguments as the plain zoomed renderers and the slot.
void RenderLayerView1x(uint8_t* target, int32_t width, int32_t height, int32_t imageWidth,
                       int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t slot);
void RenderLayerView2x(uint8_t* target, int32_t width, int32_t height, int32_t imageWidth,
                       int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t slot);
void RenderLayerView4x(uint8_t* target, int32_t width, int32_t height, int32_t imageWidth,
                       int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t slot);
void RenderLayerCellView12(uint8_t* target, int32_t width, int32_t height, int32_t imageWidth,
                           int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           int32_t slot);
void RenderLayerCellView12Grid(uint8_t* target, int32_t width, int32_t height, int32_t imageWidth,
                               int32_t stride, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t slot);
void RenderLayerCellView20(uint8_t* target, int32_t width, int32_t height, int32_t imageWidth,
                           int32_t stride, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           int32_t slot);
void RenderLayerCellView20Grid(uint8_t* target, int32_t width, int32_t height, int32_t imageWidth,
                               int32_t stride, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, int32_t slot);
