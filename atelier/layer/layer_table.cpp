#include "layer/layer_table.h"

LayerRecord g_LayerTable[kLayerSlots] = {};
int32_t g_LayerCount = 0;
int32_t g_LayeredMode = 0;
Colour g_LayerGroundColour = 0;
