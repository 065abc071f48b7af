// The repeat benchmarks' image: bytes with some structure at the given size, one undo level,
// and an elliptic shape in a 300 x 200 tile, so that the rule's frame-plane test matters.
#pragma once

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "frame/frame_state.h"

#include <cstdint>
#include <cstring>

constexpr Rect kRepeatTile = {400, 300, 700, 500};

inline void OpenRepeatImage(int32_t width, int32_t height) {
    SetDrawingAreaSize(width, height);
    SetUndoCountSetting(1);
    AllocImageBuffers();
    AllocFramePlane();
    AllocUndoLevels();
    for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
        g_ImageBits[i] = uint8_t(i * 7 % 251);
}

// Frames the tile with the shape as its frame plane.
inline void ShapeRepeatTile() {
    const Rect& t = kRepeatTile;
    std::memset(g_FramePlane, 0, ImagePixelCount());
    double cx = (t.left + t.right) / 2.0, cy = (t.top + t.bottom) / 2.0;
    for (int32_t y = t.top; y < t.bottom; ++y)
        for (int32_t x = t.left; x < t.right; ++x) {
            double dx = (x - cx) / 150.0, dy = (y - cy) / 100.0;
            if (dx * dx + dy * dy <= 1.0) g_FramePlane[ImagePixelIndex(x, y)] = 0x01;
        }
    g_FrameRect = t;
}
