// Image regions rendered into buffers of their own, for preview windows.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Renders image rectangle r (right and bottom exclusive) with the cells of preview kind -1 .. 5
// (1 x 1 for -1, 0 and 1; 2 x 2; 4 x 3; 8 x 5; 20 x 13) into a new zero-filled display buffer of
// *width x *height pixels, rows bottom-up, DisplayStride(*width) pixels a row. The caller frees
// it with FreeBlock. Null when r.left is -1 (outputs untouched), and null with the outputs set to
// r's size when r is empty or the kind is unknown. Only the part of r inside the image is drawn
// (none of it: null with its zero size). `window` is not used.
uint8_t* RenderRegionForPreview(WindowHandle window, Rect r, int32_t* width, int32_t* height,
                                int32_t kind);
