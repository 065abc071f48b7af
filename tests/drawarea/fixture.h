// A small working image with its frame plane and undo levels, and the view state reset.
#pragma once

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/overlay.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_state.h"

#include <gtest/gtest.h>

#include <cstring>

struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr&) const = default;
};

inline uint8_t* PixelAt(int32_t x, int32_t y) {
    return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
}

inline Bgr ImagePixel(int32_t x, int32_t y) {
    const uint8_t* p = PixelAt(x, y);
    return {p[0], p[1], p[2]};
}

inline void SetImagePixel(int32_t x, int32_t y, Bgr c) {
    uint8_t* p = PixelAt(x, y);
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// A colour that tells every pixel of a small image apart.
inline Bgr PointColour(int32_t x, int32_t y) {
    return {uint8_t(x * 16 + y), uint8_t(0x80 + x), uint8_t(0x40 + y)};
}

inline void PaintPointColours() {
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            SetImagePixel(x, y, PointColour(x, y));
    }
}

// A rectangular frame with its marks; `hole` (inclusive) is left out of the region.
inline void SetHoledFrame(Rect f, Rect hole = {-1, 0, 0, 0}) {
    std::memset(g_FramePlane, 0, ImagePixelCount());
    g_FrameRect = f;
    MarkFrameBorder(f.left, f.top, f.right, f.bottom);
    for (int32_t y = hole.top; hole.left != -1 && y <= hole.bottom; ++y)
        for (int32_t x = hole.left; x <= hole.right; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] &= uint8_t(~kFrameInside);
}

// Window pixel (x, y), y counted from the top of the rendered rectangle.
inline Bgr DisplayPixel(int32_t x, int32_t y) {
    const DisplayBuffer& d = g_DisplayBuffer;
    const uint8_t* p =
        d.bits + (size_t(d.height - 1 - y) * size_t(d.stride) + size_t(x)) * kBytesPerPixel;
    return {p[0], p[1], p[2]};
}

class SmallImage : public ::testing::Test {
  protected:
    void SetUpImage(int32_t width, int32_t height, int32_t undoCount) {
        ASSERT_EQ(SetDrawingAreaSize(width, height), 1);
        SetUndoCountSetting(undoCount);
        AllocImageBuffers();
        AllocFramePlane();
        AllocUndoLevels();
        g_VisibleRect = {0, 0, width, height};
    }

    void SetUp() override {
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = 1;
        g_ViewPercent = 10;
        g_ViewClient = {0, 0, 0, 0};
        g_BackgroundColour = 0;
        SetUpImage(8, 6, 3);
    }

    void TearDown() override {
        FreeImageBuffers();
        FreeZoomTables();
        FreeDisplayBuffer();
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = 0;
        g_BackgroundColour = 0xFFFFFF;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
    }
};
