/*
 * Runs the copy and move commands over a framed block and checks where it lands, which pixels and
 * marks result and what stays set afterwards. Most tests frame a block, start the tool, move or
 * click, then compare the drawing with a snapshot taken before the start. A click puts the block
 * down and ends the command unless continued copying is on; an end message drops it. Flipping
 * needs no click. g_CopyTargetRect and the centring results include their last row and column,
 * g_FrameRect does not.
 */
#include "frame_fixture.h"

#include "frame/copy_flip.h"
#include "frame/copy_move.h"
#include "frame/guide_mask.h"
#include "frame/put_down.h"

#include <vector>

namespace {

// Continued copying outlasts the command that set it, so the teardown clears it, with the centring
// mode, before the next test.
class CopyMove : public FrameWindowTest {
  public:
    void TearDown() override {
        g_ContinueCopying = 0;
        g_CentreMode = 0;
        FrameWindowTest::TearDown();
    }

    static void Frame(const Rect& r) {
        MarkFrameBorder(r.left, r.top, r.right, r.bottom);
        g_FrameRect = r;
    }
    static std::vector<uint8_t> Pixels() {
        return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
    }
    static const uint8_t* PixelAt(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
        return &image[ImagePixelIndex(x, y) * kBytesPerPixel];
    }
    static bool SamePixel(const std::vector<uint8_t>& image, Point from, Point to) {
        return std::equal(PixelAt(image, from.x, from.y), PixelAt(image, from.x, from.y) + 3,
                          g_ImageBits + ImagePixelIndex(to.x, to.y) * kBytesPerPixel);
    }
    void End() { SendMessage(parent, UM_COMMAND_END, 0, 0); }
};

TEST_F(CopyMove, WithoutAFrameWarnsAndEndsLeavingTheToggles) {
    g_CopyMirror = 1;
    EXPECT_EQ(AnsweringBoxes([&] { StartTool(CopyProc); }), 1);
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_CopyMirror, 1);
    EXPECT_EQ(g_GuideMask, nullptr);
    g_CopyMirror = 0;
}

TEST_F(CopyMove, ACopyFollowsTheMouseAndAClickPutsItDownAsOneUndoStep) {
    Frame({10, 10, 20, 16});
    std::vector<uint8_t> before = Pixels();
    StartTool(CopyProc);
    Mouse(WM_MOUSEMOVE, {40, 30});
    // The block is 10 by 6: 40 - 5 = 35 and 30 - 3 = 27. Its last pixel is 44, 32, which becomes
    // 45, 33 in g_FrameRect below.
    EXPECT_EQ(g_CopyTargetRect, (Rect{35, 27, 44, 32})); // hung from its centre
    Click({40, 30});
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameRect, (Rect{35, 27, 45, 33}));
    EXPECT_TRUE(SamePixel(before, {10, 10}, {35, 27}));
    EXPECT_TRUE(SamePixel(before, {19, 15}, {44, 32}));
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(g_FrameRect, (Rect{10, 10, 20, 16}));
}

TEST_F(CopyMove, EscWhileFloatingChangesNothing) {
    Frame({10, 10, 20, 16});
    std::vector<uint8_t> before = Pixels();
    StartTool(CopyProc);
    Mouse(WM_MOUSEMOVE, {40, 30});
    End();
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(g_FrameRect, (Rect{10, 10, 20, 16}));
    EXPECT_EQ(g_GuideMask, nullptr);
    EXPECT_EQ(g_CopyMoveActive, 0);
}

TEST_F(CopyMove, FiveDragPointStepsComeBackToTheCentre) {
    Frame({10, 10, 20, 16});
    StartTool(CopyProc);
    for (int i = 0; i < 5; ++i)
        SendMessage(area, UM_TOOL_NEXT_POINT, 0, 0);
    EXPECT_EQ(g_CopyDragPoint, 0);
    End();
}

TEST_F(CopyMove, PlusAndMinusAreTheToolsAndLeaveThePenWidth) {
    Frame({10, 10, 20, 16});
    StartTool(CopyProc);
    // -1 claims the command for the tool and 0 leaves it; the panel test shows 50035 raising the
    // blend percentage and 50036 lowering it.
    EXPECT_EQ(SendMessage(area, UM_QUERY_INTERRUPT, 50035, 0), -1);
    EXPECT_EQ(SendMessage(area, UM_QUERY_INTERRUPT, 50036, 0), -1);
    EXPECT_EQ(SendMessage(area, UM_QUERY_INTERRUPT, 0, 0), 0);
    End();
}

TEST_F(CopyMove, ContinueCopyingKeepsTheToolAndLastsToTheNextCopy) {
    Frame({10, 10, 20, 16});
    std::vector<uint8_t> before = Pixels();
    StartTool(CopyProc);
    ContinueWeaveCopyCmd();
    Click({40, 30}); // no move yet: the click places it
    EXPECT_EQ(g_FrameTestCommandEnds, 0);
    EXPECT_EQ(g_FrameRect, (Rect{35, 27, 45, 33}));
    Mouse(WM_MOUSEMOVE, {100, 60});
    Click({100, 60});
    EXPECT_EQ(g_FrameTestCommandEnds, 0);
    EXPECT_EQ(g_FrameRect, (Rect{95, 57, 105, 63}));
    EXPECT_TRUE(SamePixel(before, {10, 10}, {95, 57})); // lifted from the copy just made
    End();
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    // The end message stops the tool but not the setting, and the state of the subcommand entry
    // agrees with it.
    StartTool(CopyProc);
    EXPECT_EQ(g_ContinueCopying, 1);
    EXPECT_EQ(CopySubCommands[4].state, 1);
    End();
}

TEST_F(CopyMove, MirroredMoveLeavesTheBackgroundBehind) {
    g_BackgroundColour = 0x00302010;
    Frame({10, 10, 20, 16});
    std::vector<uint8_t> before = Pixels();
    StartTool(MoveProc);
    MoveMirrCmd();
    Mouse(WM_MOUSEMOVE, {40, 30});
    Click({40, 30});
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    // Mirroring puts the right column at the left, so 19, 10 becomes the block's first pixel. The
    // old place does not touch the new one and shows the background, whose lowest byte is red.
    EXPECT_TRUE(SamePixel(before, {19, 10}, {35, 27}));
    const uint8_t* left = g_ImageBits + ImagePixelIndex(10, 10) * kBytesPerPixel;
    EXPECT_EQ(left[0], 0x30); // blue
    EXPECT_EQ(left[2], 0x10);
    EXPECT_EQ(g_MoveMirror, 1);
    StartTool(MoveProc);
    EXPECT_EQ(g_MoveMirror, 0); // every start resets the orientation
    End();
}

// Mode 1 centres between the rows of a and b and keeps the frame's columns, 2 does the reverse,
// and 0 centres both ways.
struct CentreCase {
    int32_t mode;
    Point a, b;
    Rect want;
};

class CopyCentring : public CopyMove {
  public:
    void SetUp() override { SetUpImage(200, 350, 1); }
};

TEST_F(CopyCentring, TargetsAreShiftedInsideNeverCut) {
    g_FrameRect = {20, 0, 30, 50};
    // The frame is 10 by 50. Rows 100 and 301 give 200, less 25 is 175; columns 100 and 121 give
    // 110, less 5 is 105. In the last case the columns would run from 194 to 203 and are moved
    // back to 190 to 199.
    const CentreCase cases[] = {
        {1, {5, 100}, {90, 301}, {20, 175, 29, 224}},
        {2, {100, 7}, {121, 300}, {105, 0, 114, 49}},
        {0, {100, 100}, {121, 301}, {105, 175, 114, 224}},
        {0, {0, 0}, {3, 5}, {0, 0, 9, 49}},
        {0, {199, 340}, {199, 349}, {190, 300, 199, 349}},
    };
    for (const CentreCase& c : cases)
        EXPECT_EQ(CentredCopyTarget(c.a, c.b, c.mode), c.want) << c.mode;
}

TEST_F(CopyMove, BetweenHorizontalGuidesPutsDownCentredAtTheSecondClick) {
    Frame({10, 10, 20, 30});
    StartTool(CopyProc);
    CopyCenterCmd();
    g_CentreMode = 1;
    EXPECT_EQ(g_OverlayMode, 9);
    Mouse(WM_MOUSEMOVE, {50, 10});
    EXPECT_EQ(g_GuideMask[ImagePixelIndex(0, 10)], 1);
    Click({50, 10});
    Mouse(WM_MOUSEMOVE, {70, 91});
    Click({70, 91});
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    // The middle row is (10 + 91) / 2 = 50, and less half the height of 20 that gives 40; the
    // columns stay the frame's.
    EXPECT_EQ(g_FrameRect, (Rect{10, 40, 20, 60}));
    EXPECT_EQ(g_OverlayMode, 1);
}

} // namespace

namespace {

TEST_F(CopyMove, FlipRightAndOverMakesAReflectedBlockUndoneInOneStep) {
    Frame({0, 0, 10, 10});
    std::vector<uint8_t> before = Pixels();
    StartTool(CopyProc);
    CopyFlipRightOverCmd();
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 20, 20}));
    // The block is 20 wide, so column x is reflected to 19 - x; rows go the same way.
    for (Point p : {Point{19, 0}, Point{0, 19}, Point{19, 19}})
        EXPECT_TRUE(SamePixel(before, {0, 0}, p)) << p.x << "," << p.y;
    EXPECT_TRUE(SamePixel(before, {9, 3}, {10, 3}));
    EXPECT_EQ(Plane(19, 5), kFrameInside | kFrameRight);
    EXPECT_EQ(Plane(9, 5), kFrameInside); // the old edge is inside the block now
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 10, 10}));
}

TEST_F(CopyMove, FlipRightAndOverIsCutAtTheImageEdgeAndBlendsItsCopies) {
    Frame({186, 140, 196, 150}); // 4 columns from the right edge, on the bottom edge
    g_CopyBlendPercent = 50;
    std::vector<uint8_t> before = Pixels();
    StartTool(CopyProc);
    CopyFlipRightOverCmd();
    EXPECT_EQ(g_FrameRect, (Rect{186, 140, 200, 150}));
    for (int32_t i = 0; i < 4; ++i) {
        // Column 196 + i mirrors 195 - i across the seam. The weighted sum is divided once: 201
        // and 101 give 15100 / 100 = 151, where halving each first would give 150.
        const uint8_t* s = PixelAt(before, 195 - i, 142);
        const uint8_t* u = PixelAt(before, 196 + i, 142);
        const uint8_t* t = g_ImageBits + ImagePixelIndex(196 + i, 142) * kBytesPerPixel;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t[c], (s[c] * 50 + u[c] * 50) / 100) << i;
    }
    EXPECT_TRUE(SamePixel(before, {190, 145}, {190, 145})); // the frame itself stays
    g_CopyBlendPercent = 0;
}

} // namespace
