/*
 * Drives the Color Fill tool with mouse, key and command messages on a small image, then checks
 * the pixels, the frame plane and the tool's state. The fixture's helpers turn image points into
 * window points, paint rectangles and compare pixels with g_CurrentColour. Each test paints its
 * picture first and starts the tool after that; a start also puts the diagonals option back to 0.
 */
#include "../frame/frame_fixture.h"

#include "fill/colour_fill.h"
#include "shell/normal_command_set.h"

#include <vector>

namespace {

// A 100 x 80 image in a 160 x 120 Drawing Area at 1:1, so that part of the window lies
// outside the image.
class ColourFillTool : public FrameWindowTest {
  protected:
    void SetUp() override { SetUpImage(100, 80, 3); }

    // The window point that shows image point (x, y).
    static Point At(int32_t x, int32_t y) {
        return {x - g_VisibleRect.left, y - g_VisibleRect.top};
    }

    static void PaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t b,
                          uint8_t g, uint8_t r) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                SetPixel(x, y, b, g, r);
    }
    static std::vector<uint8_t> ImageCopy() {
        return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
    }
    static bool Painted(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        return p[0] == g_CurrentColour[0] && p[1] == g_CurrentColour[1] &&
               p[2] == g_CurrentColour[2];
    }
    static bool NoFillMarks() {
        // Tests the two top bits of each plane byte; the other bits can hold frame data and are
        // ignored.
        for (size_t i = 0; i < size_t(g_ImageWidth) * size_t(g_ImageHeight); ++i)
            if (g_FramePlane[i] & 0xC0) return false;
        return true;
    }
};

TEST_F(ColourFillTool, ThePanelHearsOfEachNewColourUnderTheCursorOnly) {
    PaintRect(0, 0, 50, 80, 9, 9, 9);
    PaintRect(50, 0, 100, 80, 7, 7, 7);
    // Set beforehand so that the 0 expected below can only come from the start of the tool.
    CFillSubCommands[kCFillDiagonalsRecord].state = 1;
    StartTool(CFillProc);
    EXPECT_EQ(g_FrameTestCursor, 1);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_ColourUnderCursor, -1);
    EXPECT_EQ(CFillSubCommands[kCFillDiagonalsRecord].state, 0);

    g_FrameTestPanelUpdates = 0;
    // The first move onto the 9s counts 1, (50, 0) is the first column of the 7s and counts 1
    // again, and the points at x 130 and y 100 lie outside the image and count 0.
    const struct {
        Point p;
        int updates;
    } moves[] = {{{10, 10}, 1}, {{40, 70}, 0},  {{49, 0}, 0},   {{50, 0}, 1},
                 {{99, 79}, 0}, {{130, 10}, 0}, {{20, 100}, 0}, {{20, 10}, 1}};
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << m.p.x << "," << m.p.y);
        int before = g_FrameTestPanelUpdates;
        Mouse(WM_MOUSEMOVE, At(m.p.x, m.p.y));
        EXPECT_EQ(g_FrameTestPanelUpdates - before, m.updates);
    }
    EXPECT_EQ(g_ColourUnderCursor, MakeColour(9, 9, 9));
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_FrameTestCursor, 0);
}

TEST_F(ColourFillTool, ThinLinesFillAlongTheDiagonalUntilTheToolStartsAgain) {
    PaintRect(0, 0, 100, 80, 200, 200, 200);
    // Neighbours on each line touch only at corners, so a 4-connected fill from one end paints a
    // single pixel and an 8-connected one all 20.
    for (int32_t i = 0; i < 20; ++i) {
        SetPixel(10 + i, 10 + i, 5, 5, 5);
        SetPixel(60 + i, 10 + i, 5, 5, 5);
    }
    BuildCommandTable();
    StartTool(CFillProc);
    RunHandlerRecord(&CFillSubCommands[kCFillDiagonalsRecord]);
    EXPECT_EQ(CFillSubCommands[kCFillDiagonalsRecord].state, 1);
    Click(At(10, 10));
    EXPECT_TRUE(Painted(10, 10) && Painted(29, 29));

    StartTool(CFillProc);
    EXPECT_EQ(CFillSubCommands[kCFillDiagonalsRecord].state, 0);
    Click(At(60, 10));
    EXPECT_TRUE(Painted(60, 10));
    EXPECT_FALSE(Painted(61, 11));
    EXPECT_TRUE(NoFillMarks());

    // Outside the image nothing is read or filled.
    std::vector<uint8_t> before = ImageCopy();
    Click(At(-5, 10));
    Click(At(20, -5));
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(ColourFillTool, EscDuringAFillLeavesTheImageAsItWas) {
    PaintRect(0, 0, 100, 80, 1, 2, 3);
    PaintRect(30, 30, 40, 40, 4, 5, 6);
    StartTool(CFillProc);
    std::vector<uint8_t> before = ImageCopy();
    // Posted ahead of the click, so the key is already waiting in the queue while the fill runs.
    PostMessage(area, WM_KEYDOWN, VK_ESCAPE, 0);
    Click(At(5, 5));
    Message m;
    // Takes out key messages still queued, or a leftover Esc could stop the second click's fill
    // too.
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_TRUE(NoFillMarks());
    EXPECT_EQ(g_ToolState, 1);

    Click(At(5, 5));
    EXPECT_TRUE(Painted(0, 0) && Painted(99, 79));
    EXPECT_FALSE(Painted(35, 35));
    EXPECT_TRUE(NoFillMarks());
}

} // namespace
