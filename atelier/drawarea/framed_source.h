// What one turned pixel of the turning tools' previews (Rotate, Rotate Pattern Fill) shows: the
// frame's pixel at its source where that lies in the frame's shape and is not the transparent
// colour, else nothing (the image beneath shows).
#pragma once

#include "drawarea/image_buffers.h"
#include "frame/frame_settings.h"
#include "frame/frame_state.h"
#include "shell/view_toggles.h"

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

struct FramedSource {
    // Taken by value: the writes of a row could otherwise be the globals themselves.
    Rect frame;
    const uint8_t* image;
    const uint8_t* plane;
    uint32_t frameWidth, frameHeight;
    size_t width;
    int32_t lastRow;
    int keyed;
    uint8_t key[3];

    static FramedSource Now() {
        const Colour t = g_TransparentColour;
        const Rect& f = g_FrameRect;
        return {f,
                g_ImageBits,
                g_FramePlane,
                uint32_t(f.right - f.left),
                uint32_t(f.bottom - f.top),
                size_t(g_ImageWidth),
                g_ImageHeight - 1,
                g_TransparencyOn,
                {ColourBlue(t), ColourGreen(t), ColourRed(t)}};
    }
    // The pixel source point s shows, or null.
    const uint8_t* Shown(Point s) const { return InFrame(s) ? ShownAt(PixelIndex(s)) : nullptr; }
    int InFrame(Point s) const {
        return uint32_t(s.x - frame.left) < frameWidth && uint32_t(s.y - frame.top) < frameHeight;
    }
    size_t PixelIndex(Point s) const { return size_t(lastRow - s.y) * width + size_t(s.x); }
    // The pixel at index `at` of a point in the frame's rectangle where it shows, or null.
    const uint8_t* ShownAt(size_t at) const {
        if (!(plane[at] & kFrameInside)) return nullptr;
        const uint8_t* from = image + at * kBytesPerPixel;
        if (keyed && from[0] == key[0] && from[1] == key[1] && from[2] == key[2]) return nullptr;
        return from;
    }
};
