// The floating frame of Copy, Move, Bend and Rotate over the layered composite: the content of
// the layer that was active when the command started, turned by the command's switches, shown
// at the active layer's place in the stack.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The layer active when the running frame command started; -1 while none runs.
extern int32_t g_FrameSourceLayer;

// The target (image pixels, right and bottom inclusive, of the frame's size; left -1 shows
// nothing) drawn straight onto the window. The frame mask is tested unturned; the colours come
// from the point mirrored inside the frame rectangle.
void DrawLayeredFramePreview(WindowHandle window, int32_t left, int32_t top, int32_t right,
                             int32_t bottom, int mirrored, int upsideDown);
