// The layer table emptied between tests, as a program that has just started holds it.
#pragma once

#include "layer/layer_table.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"

inline void ResetLayerTable() {
    for (LayerRecord& l : g_LayerTable) {
        FreeObjectList(&l);
        FreeLayerBuffers(&l);
        l = {};
    }
    g_LayerCount = 0;
    g_ActiveLayer = 0;
    g_VectorModeFirstEntry = 1;
    g_SelectedObject = nullptr;
    g_ShowObjectHandles = 0;
}
