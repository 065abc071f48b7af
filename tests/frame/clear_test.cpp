#include "frame_fixture.h"

#include "frame/clear.h"
#include "tools/pen_state.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Clear = FrameWindowTest;

bool IsBackground(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    return p[0] == 0x10 && p[1] == 0x20 && p[2] == 0x30;
}

// An irregular frame inside (10, 10, 20, 20): its left half framed, one pixel of the right half
// carrying only a scratch bit.
void MakeIrregularFrame() {
    g_FrameRect = {10, 10, 20, 20};
    for (int32_t y = 10; y < 20; ++y)
        for (int32_t x = 10; x < 15; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] = kFrameInside;
    g_FramePlane[ImagePixelIndex(17, 12)] = 0x40;
}

TEST_F(Clear, InsideAndOutsideFollowThePlaneAndUndoTakesEachBack) {
    g_BackgroundColour = 0x00102030; // red 0x30, green 0x20, blue 0x10
    MakeIrregularFrame();
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel);
    StartTool(ClearProc);
    ClrIFCmd();
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            bool inside = PointInRect({10, 10, 15, 20}, {x, y}) || (x == 17 && y == 12);
            ASSERT_EQ(IsBackground(x, y), inside) << x << "," << y;
        }
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_ImageBits));

    StartTool(ClearProc);
    ClrOFCmd();
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            bool inside = PointInRect({10, 10, 15, 20}, {x, y}) || (x == 17 && y == 12);
            ASSERT_EQ(IsBackground(x, y), !inside) << x << "," << y;
        }
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_ImageBits));
}

// Every plane byte counts by being non-zero, whatever its bits, across runs and gaps that do and
// do not fill whole eight-byte words, up to a row's last byte.
TEST_F(Clear, InsideAndOutsideFollowEveryPlaneByteOfLongRuns) {
    g_BackgroundColour = 0x00102030;
    const uint8_t kMarks[] = {0x01, 0x80, 0x40, 0xFF, 0x20, 0x7F};
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel);
    for (int inside : {1, 0}) {
        std::memset(g_FramePlane, 0, ImagePixelCount());
        // Runs and gaps of 1 to 20 bytes in every order, so that a word holds a short gap or
        // run at each of its bytes.
        uint32_t seed = 1;
        auto next = [&seed](uint32_t n) {
            return ((seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF) % n;
        };
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            bool marked = y % 2;
            for (int32_t x = 0; x < g_ImageWidth; marked = !marked)
                for (int32_t end = std::min(x + 1 + int32_t(next(20)), g_ImageWidth); x < end; ++x)
                    g_FramePlane[ImagePixelIndex(x, y)] = marked ? kMarks[next(6)] : 0;
        }
        g_FrameRect = {0, 0, g_ImageWidth, g_ImageHeight};
        StartTool(ClearProc);
        inside ? ClrIFCmd() : ClrOFCmd();
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                bool marked = g_FramePlane[ImagePixelIndex(x, y)] != 0;
                ASSERT_EQ(IsBackground(x, y), marked == bool(inside))
                    << inside << ": " << x << "," << y;
            }
        SendMessage(parent, UM_UNDO, 0, 0);
        ASSERT_TRUE(std::equal(before.begin(), before.end(), g_ImageBits)) << inside;
    }
}

TEST_F(Clear, WholeAreaNeedsNoFrameAndTheOthersDo) {
    g_BackgroundColour = 0x00102030;
    StartTool(ClearProc);
    EXPECT_EQ(AnsweringBoxes([] { ClrIFCmd(); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(1));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_FALSE(IsBackground(0, 0));
    StartTool(ClearProc);
    ClrWDACmd();
    EXPECT_TRUE(IsBackground(0, 0));
    EXPECT_TRUE(IsBackground(199, 149));
    EXPECT_EQ(g_FrameRect.left, -1);
}

TEST_F(Clear, AClickErasesOneDiscAndAStrokeIsOneUndoStep) {
    g_BackgroundColour = 0x00102030;
    g_PenWidth = 5;
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel);
    StartTool(ClearProc);
    Mouse(WM_LBUTTONDOWN, {50, 50}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {50, 50});
    int count = 0;
    for (int32_t y = 40; y < 60; ++y)
        for (int32_t x = 40; x < 60; ++x)
            count += IsBackground(x, y);
    EXPECT_EQ(count, 21); // a disc of diameter 5
    EXPECT_TRUE(IsBackground(50, 48) && IsBackground(52, 50) && !IsBackground(52, 52));
    Mouse(WM_LBUTTONDOWN, {20, 80}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {60, 80}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {60, 100}, MK_LBUTTON | MK_SHIFT); // ends the stroke
    Mouse(WM_MOUSEMOVE, {90, 100}, MK_LBUTTON);
    EXPECT_TRUE(IsBackground(40, 80));
    EXPECT_FALSE(IsBackground(60, 90));
    EXPECT_FALSE(IsBackground(80, 100));
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_FALSE(IsBackground(40, 80));
    EXPECT_TRUE(IsBackground(50, 50)); // the click was a step of its own
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    g_PenWidth = 1;
}

} // namespace
