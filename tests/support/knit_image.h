// An image of its own size with one undo level and the knit planes, as the knit tests draw on.
#pragma once

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "knit/knit_planes.h"

#include <cstdint>

// Answers 0 when the size is refused.
inline int AllocKnitImage(int32_t width, int32_t height) {
    if (!SetDrawingAreaSize(width, height)) return 0;
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    AllocKnitPlanes();
    return 1;
}
