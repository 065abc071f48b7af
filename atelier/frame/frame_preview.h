// The floating frame's preview for Copy, Move and the tools that drag a frame-sized rectangle:
// the framed pixels drawn straight onto the Drawing Area at a target, turned as the dispatcher
// says, blended with the image under it by g_CopyBlendPercent. It reads the image and the frame
// plane in place and changes nothing; erasing it is the caller's business.
#pragma once

#include "platform/types.h"

#include <cstdint>

// The target in image pixels, right and bottom inclusive, of the frame's size; left -1 shows
// nothing.
void DrawFloatingFrame(WindowHandle window, int32_t left, int32_t top, int32_t right,
                       int32_t bottom);
void DrawFloatingFrameMirrored(WindowHandle window, int32_t left, int32_t top, int32_t right,
                               int32_t bottom);
void DrawFloatingFrameUpsideDown(WindowHandle window, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom);
void DrawFloatingFrameUpsideDownMirrored(WindowHandle window, int32_t left, int32_t top,
                                         int32_t right, int32_t bottom);
