// The layer table of Vector Mode and the layered Drawing Area mode.
#pragma once

#include "drawarea/image_buffers.h"
#include "platform/types.h"

#include <cstdint>

constexpr int32_t kLayerSlots = 12;
// Vector Mode's slots.
constexpr int32_t kObjectLayerSlot = 8;
constexpr int32_t kBaseLayerSlot = 9;

constexpr int32_t kLayerFree = 0;
constexpr int32_t kLayerRaster = 1;
constexpr int32_t kLayerObjects = 2;

struct LayerRecord {
    int32_t kind;
    int32_t shown;        // 0 = not drawn
    ImageInfoBlock* info; // the slot's own header copy: the bitmap's width and height
    uint8_t* bits;        // Blue, Green, Red, rows bottom-up, no padding; null = no bitmap
    Rect bounds;          // the part of the image the bitmap covers, right and bottom exclusive
};

extern LayerRecord g_LayerTable[kLayerSlots];
// Slots in use in the layered mode; 0 outside it.
extern int32_t g_LayerCount;
extern int32_t g_LayeredMode;
// Windows colour value of the layers' empty pixels.
extern Colour g_LayerGroundColour;
