#include "knits2/knits2_zoom_target.h"

#include "colour/display_mode.h"
#include "colour/zoom_target.h"

// Until Knit S2 has its own stitch cells its view has Knit S1's geometry.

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
