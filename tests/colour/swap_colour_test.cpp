/*
 * Exchanges two colours inside an irregular frame, first through the kernel alone and then through
 * the tool. The kernel works on the row spans of an undo snapshot, so the snapshot has to be taken
 * before it runs. In the tool the first click fixes A, and the second pick fixes B, swaps and ends
 * the tool.
 */
#include "colour_tool_fixture.h"

#include "colour/swap_colour.h"

namespace {

using SwapColour = ColourToolTest;

TEST_F(SwapColour, KernelSwapsFramedPixelsOnceAndEqualColoursStay) {
    MakeIrregularFrame();
    SetPixel(10, 10, 1, 2, 3); // A
    SetPixel(11, 10, 4, 5, 6); // B
    SetPixel(35, 10, 1, 2, 3); // A outside the irregular frame
    SetPixel(2, 2, 4, 5, 6);   // B outside the frame rectangle
    // a and b are 0x00BBGGRR, while Bgr returns 0x00RRGGBB: blue 1, green 2, red 3 is 0x00010203
    // in a and 0x030201 in at11.
    struct Case {
        uint32_t a, b;
        uint32_t at10, at11;
    } cases[] = {
        {0x00010203, 0x00040506, 0x060504, 0x030201}, // a changed pixel is not changed back
        {0x00010203, 0x00010203, 0x030201, 0x060504}, // A = B
    };
    for (const Case& c : cases) {
        SetPixel(10, 10, 1, 2, 3);
        SetPixel(11, 10, 4, 5, 6);
        g_SwapColourA = c.a, g_SwapColourB = c.b;
        TakeUndoSnapshot(1);
        SwapColoursInFrame(g_UndoRowSpans);
        EXPECT_EQ(Bgr(10, 10), c.at10);
        EXPECT_EQ(Bgr(11, 10), c.at11);
        EXPECT_EQ(Bgr(35, 10), 0x030201u);
        EXPECT_EQ(Bgr(2, 2), 0x060504u);
    }
}

TEST_F(SwapColour, ClicksThenUndoBringBothBack) {
    MakeIrregularFrame();
    SetPixel(10, 10, 1, 2, 3);
    SetPixel(11, 10, 4, 5, 6);
    std::vector<uint8_t> before = Image();
    StartTool(SwpClrProc);
    Move({10, 10});
    EXPECT_EQ(g_SwapColourA, 0x00010203u);
    Click({10, 10});
    Move({11, 10});
    SendMessage(main, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_SwapColourB, 0x00040506u); // kept until the next move
    // The back step has undone the first pick, so this click chooses A again.
    Click({10, 10});
    Click({90, 90}); // outside the image: nothing is picked
    EXPECT_EQ(g_ToolState, 2);
    Pick(0x00040506);
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    EXPECT_EQ(Bgr(10, 10), 0x060504u);
    EXPECT_EQ(Bgr(11, 10), 0x030201u);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(before, Image());
    g_FrameRect = {-1, -1, -1, -1};
    EXPECT_NE(AnsweringBox([&] { StartTool(SwpClrProc); }), "");
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
}

} // namespace
