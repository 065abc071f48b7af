#include "knits2/knits2_zoom_target.h"

#include "colour/display_mode.h"
#include "colour/zoom_target.h"

// Knit S2's stitch cells are not built yet: its view has the normal geometry until then.

Rect KnitS2GetZoomTargetRect(WindowHandle drawArea, int32_t x, int32_t y) {
    return ZoomTargetRectOnNormalGeometry(drawArea, x, y);
}

void KnitS2DrawZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                              int32_t bottom) {
    DrawZoomTargetOutline(drawArea, left, top, right, bottom);
}

void KnitS2EraseZoomTargetRect(WindowHandle drawArea, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) {
    EraseZoomTargetOutline(drawArea, left, top, right, bottom);
}
