/*
 * Points the frame globals at a plane in a static vector, whose bytes tests can then change
 * through TestPlaneByte.
 */
#include "frame_fixture.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"

#include <vector>

namespace {
std::vector<uint8_t> s_Plane;
}

void UseIrregularTestFrame() {
    g_ImageWidth = 10;
    g_ImageHeight = 8;
    s_Plane.assign(10 * 9, 0);
    g_FramePlane = s_Plane.data();
    g_FrameRect = Rect{2, 1, 7, 5};
    for (int y = 1; y < 5; y++) {
        for (int x = 2; x < 7; x++)
            TestPlaneByte(x, y) = uint8_t(0x01 | (x == 3 ? 0x40 : 0) | (y == 1 ? 0x02 : 0));
    }
    // 0xA0 has bit 0x01 clear, so the frame's last pixel is the one outside.
    TestPlaneByte(6, 4) = 0xA0;
}

void DropTestFrame() {
    g_FramePlane = nullptr;
    g_FrameRect = Rect{-1, 0, 0, 0};
}

uint8_t& TestPlaneByte(int32_t x, int32_t y) {
    return s_Plane[ImagePixelIndex(x, y)];
}
