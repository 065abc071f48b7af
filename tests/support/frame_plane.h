// A rectangular frame drawn straight into the frame plane of the current image.
#pragma once

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"

#include "platform/types.h"

#include <cstdint>
#include <cstring>

// Clears the frame plane and marks the pixels of `r` (right and bottom exclusive) inside.
inline void MarkFramePlane(const Rect& r) {
    std::memset(g_FramePlane, 0, ImagePixelCount());
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
}

// The plane marked as MarkFramePlane does, and `r` as the frame's rectangle.
inline void SetRectangularFrame(const Rect& r) {
    MarkFramePlane(r);
    g_FrameRect = r;
}
