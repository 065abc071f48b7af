// The cloth renderers: the design view's cloth in the document, its hand-over to the Drawing
// Area, and the real-size cloth for the floating image and the framed image.
#pragma once

#include "platform/types.h"

#include <cstdint>

// Rebuilds the document's cloth and totals: one repeat at a pixel per yarn, or the whole image
// in the fit view; no cloth when a list is empty.
void RenderWeaveCloth();
// Points the Drawing Area's overlay source at the document's cloth.
void HandWeaveClothToDrawArea();
// Renders, hands over and asks the main window for a redraw of the current view.
void RenderWeaveClothAndRefresh();
// The colour shown at image point x, y as a colour reference; 0 outside the cloth.
Colour GetWeaveClothPixel(int32_t x, int32_t y);
// The cloth at real size as a new floating image; 1 on success, 0 when memory ran out.
int RenderWeaveClothToFloat(int32_t width, int32_t height);
// The cloth at real size into the image from the frame's top-left corner, each row saved for
// undo first, clipped to the image; answers the rows written.
int32_t FillFrameWithWeaveCloth(int32_t width, int32_t height);
