// Rotate Pattern Fill's two previews: one turned copy of the framed content over the unchanged
// image, about defineCentre while the angle is fixed and about placeCentre while it is placed,
// laid out at every zoom level by the tool preview engine.
#pragma once

#include "platform/types.h"

// Image rectangle r, inclusive, drawn over the Drawing Area window.
void DrawRotateFill(WindowHandle window, Rect r);
void DrawRotateFillPlaced(WindowHandle window, Rect r);
