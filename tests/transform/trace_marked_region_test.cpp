#include "../support/window_classes.h"
#include "transform/trace_marked_region.h"

#include "../drawarea/fixture.h"
#include "frame/frame_state.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <string>
#include <vector>

namespace {

using Picture = std::vector<std::string>;

// Pictures are drawn top row first; '#' is a pixel with the test bit.
class TraceTest : public SmallImage {
  protected:
    std::vector<uint8_t> plane;

    void Load(const Picture& p, uint8_t bit = kFrameInside) {
        FreeImageBuffers();
        SetUpImage(int32_t(p[0].size()), int32_t(p.size()), 1);
        plane.assign(ImagePixelCount(), 0);
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                if (p[size_t(y)][size_t(x)] == '#') plane[ImagePixelIndex(x, y)] = bit;
    }
    uint8_t At(int32_t x, int32_t y) const { return plane[ImagePixelIndex(x, y)]; }
    int Trace(int32_t x, int32_t y, Rect* out, uint8_t bit = kFrameInside,
              const TraceSideMarks& marks = kFrameEdgeMarks, int64_t bound = 1 << 20) {
        return TraceMarkedRegion(plane.data(), plane.data(), bit, marks, x, g_ImageHeight - 1 - y,
                                 bound, out);
    }
    // The edge bits of every pixel as a picture: '.' none, else the hex digit of bits >> 1.
    Picture Edges() const {
        Picture out(size_t(g_ImageHeight), std::string(size_t(g_ImageWidth), '.'));
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                int bits = (At(x, y) & kFrameMarkBits) >> 1;
                if (bits) out[size_t(y)][size_t(x)] = "0123456789abcdef"[bits];
            }
        return out;
    }
};

TEST_F(TraceTest, ASinglePixelGetsAllFourEdgesAndIsItsOwnBox) {
    Load({"...", ".#.", "..."});
    Rect out;
    ASSERT_EQ(Trace(1, 1, &out), 1);
    EXPECT_EQ(At(1, 1), kFrameInside | kFrameLeft | kFrameBottom | kFrameRight | kFrameTop);
    EXPECT_EQ(out, (Rect{1, 1, 1, 1}));
}

TEST_F(TraceTest, ADiamondIsWalkedRoundItsDiagonalsIntoItsBoundingBox) {
    Load({
        ".......",
        "...#...",
        "..###..",
        ".#####.",
        "..###..",
        "...#...",
        ".......",
    });
    Rect out;
    // A seed in the middle of its run starts at the run's left end.
    ASSERT_EQ(Trace(3, 3, &out), 1);
    // Rows counted from the bottom: the diamond spans rows 1 to 5.
    EXPECT_EQ(out, (Rect{1, 1, 5, 5}));
    // Hex digit of bits >> 1: 8 left, 4 bottom, 2 right, 1 top. The top pixel is walked up,
    // along and down again, never along its bottom.
    EXPECT_EQ(Edges(), (Picture{
                           ".......",
                           "...b...",
                           "..9.3..",
                           ".d...7.",
                           "..c.6..",
                           "...e...",
                           ".......",
                       }));
}

TEST_F(TraceTest, OnlyTheSeedsRegionIsTracedAndItsHoleGetsNoEdges) {
    Load({
        "#####..##",
        "#...#..##",
        "#####....",
    });
    Rect out;
    ASSERT_EQ(Trace(2, 0, &out), 1);
    EXPECT_EQ(out, (Rect{0, 0, 4, 2}));
    EXPECT_EQ(Edges(), (Picture{
                           "91113....",
                           "8...2....",
                           "c4446....",
                       }));
}

TEST_F(TraceTest, ARegionCutAtTheImageBorderIsWalkedAlongTheBorder) {
    Load({"##..", "##..", "###."});
    Rect out;
    ASSERT_EQ(Trace(0, 2, &out), 1);
    EXPECT_EQ(out, (Rect{0, 0, 2, 2}));
    EXPECT_EQ(Edges(), (Picture{"93..", "82..", "c47."}));
}

TEST_F(TraceTest, TheTestBitAndTheSideMarksAreTheCallers) {
    // Reshape's outline walk: bit 0x20, 0x80 down the left side and 0x40 up the right side.
    Load({"....", ".##.", ".##.", "...."}, kFrameRegion);
    const TraceSideMarks runMarks = {{0x80, 0, 0x40, 0}};
    Rect out;
    ASSERT_EQ(Trace(1, 1, &out, kFrameRegion, runMarks), 1);
    EXPECT_EQ(At(1, 1), kFrameRegion | 0x80);
    EXPECT_EQ(At(1, 2), kFrameRegion | 0x80);
    EXPECT_EQ(At(2, 1), kFrameRegion | 0x40);
    EXPECT_EQ(At(2, 2), kFrameRegion | 0x40);
}

TEST_F(TraceTest, TheStepBoundAndAQueuedEscStopTheWalkAndASeedOffTheImageTracesNothing) {
    Load({"###", "###", "###"});
    Rect out;
    EXPECT_EQ(Trace(0, 0, &out, kFrameInside, kFrameEdgeMarks, 3), 0);
    EXPECT_EQ(TraceMarkedRegion(plane.data(), plane.data(), kFrameInside, kFrameEdgeMarks, -1, 0,
                                100, &out),
              0);

    WindowHandle keys = CreateMessageWindow("TraceKeys", DefWindowProc);
    PostMessage(keys, WM_KEYDOWN, VK_ESCAPE, 0);
    Load({"###", "###", "###"});
    EXPECT_EQ(Trace(0, 0, &out), 0);
    EXPECT_EQ(Edges(), (Picture{"...", "...", "..."}));
    Message m;
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
    DestroyWindow(keys);
}

} // namespace
