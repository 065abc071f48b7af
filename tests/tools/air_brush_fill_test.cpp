/*
 * Checks that an Esc waiting in the queue breaks off an air brush fill and that the image comes
 * back whole. It runs for the circular and then the linear brush; each time a second, undisturbed
 * fill must paint and be undone in one step.
 */
#include "../frame/frame_fixture.h"

#include "drawarea/undo.h"
#include "tools/air_brush.h"

#include <vector>

namespace {

// An image large enough for the fill to poll the queue while it paints.
struct AirBrushFill : FrameWindowTest {
    void SetUp() override {
        FrameWindowTest::SetUp();
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetPixel(x, y, 9, 9, 9);
    }
    static std::vector<uint8_t> Image() {
        return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
    }
    static bool NoMarks() {
        for (size_t i = 0; i < ImagePixelCount(); ++i)
            if (g_FramePlane[i] & 0xE0) return false;
        return true;
    }
};

TEST_F(AirBrushFill, EscDuringAFillPutsTheImageBackAndOpensAFreshLevel) {
    std::vector<uint8_t> before = Image();
    for (void (*brush)() : {BrushCCmd, BrushLCmd}) {
        StartTool(AirBrushProc);
        brush();
        // Posted before the click, so that the key already waits when the fill polls the queue.
        PostMessage(area, WM_KEYDOWN, VK_ESCAPE, 0);
        Click({30, 30});
        if (brush == BrushLCmd) Click({150, 30});
        Message m;
        // Removes key presses still queued, which could break off the second fill.
        while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
        }
        EXPECT_EQ(Image(), before);
        EXPECT_TRUE(NoMarks());
        // The level opened after the Esc takes the next fill.
        Click({30, 30});
        if (brush == BrushLCmd) Click({150, 30});
        EXPECT_NE(Image(), before);
        SendMessage(parent, UM_UNDO, 0, 0);
        EXPECT_EQ(Image(), before);
        SendMessage(area, UM_COMMAND_END, 0, 0);
    }
}

} // namespace
