/*
 * Checks the random sequence, the gradient table and the interactive shade fill. The first two are
 * tested by direct calls and globals, the fill through messages to the drawing area, as a designer
 * would drive it. The fixture paints a known scene; a test then picks two colours, clicks in the
 * region and reads pixels back from g_ImageBits. The two picks must come before a click that is
 * meant to fill, because the tool takes earlier clicks as colour choices.
 */
#include "../frame/frame_fixture.h"

#include "drawarea/undo.h"
#include "tools/random.h"
#include "tools/shade.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

class Shade : public FrameWindowTest {
  public:
    void SetUp() override {
        FrameWindowTest::SetUp();
        // The ground differs from the region and the island, so reading 0x090909 later shows that
        // a pixel outside was left alone.
        PaintRect(0, 0, g_ImageWidth, g_ImageHeight, 9, 9, 9);
        // The region: a rectangle of one colour with an island of another inside.
        PaintRect(20, 20, 120, 80, 50, 100, 150);
        PaintRect(60, 40, 70, 50, 1, 2, 3);
    }

    // Right and bottom are exclusive: a rectangle from 20 to 120 ends at column 119, which is why
    // the tests sample 119 as the far end.
    static void PaintRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t b,
                          uint8_t g, uint8_t r) {
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                SetPixel(x, y, b, g, r);
    }

    // The message carries the colour's address, so sending, which returns after handling, keeps
    // the parameters alive long enough; posting would not.
    void PickColours(uint32_t first, uint32_t second) {
        SendMessage(area, UM_COLOUR_PICKED, 0, LPARAM(&first));
        SendMessage(area, UM_COLOUR_PICKED, 0, LPARAM(&second));
    }

    void StartShade(uint32_t first, uint32_t second, int circular = 0) {
        StartTool(ShadeProc);
        PickColours(first, second);
        if (circular) CircularShadeCmd();
    }
};

std::vector<uint8_t> ImageCopy() {
    return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
}

// Bytes lie blue, green, red in the image, and red goes to the low byte of the result: 50, 100,
// 150 reads as 0x326496.
uint32_t ColourAt(int32_t x, int32_t y) {
    const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

// The dither may round a pixel at a ramp's end one gradient step inwards.
bool WithinOneStep(uint32_t colour, uint32_t expected) {
    // Channels are compared one by one as signed numbers, so 0xFE against 0xFF passes, 0xFD fails,
    // and no difference carries into the next channel.
    for (int shift : {0, 8, 16})
        if (std::abs(int((colour >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

// A mark is any of the top three bits of a frame plane byte; the low five may hold anything.
bool NoMarks() {
    for (size_t i = 0; i < ImagePixelCount(); ++i)
        if (g_FramePlane[i] & 0xE0) return false;
    return true;
}

TEST(Random, TheSequenceFromASeedIsTheLinearCongruentialOne) {
    SeedRandom(1);
    std::vector<int32_t> drawn;
    for (int i = 0; i < 5; ++i)
        drawn.push_back(NextRandom());
    EXPECT_EQ(drawn, (std::vector<int32_t>{41, 18467, 6334, 26500, 19169}));
    SeedRandom(1);
    EXPECT_EQ(NextRandom(), 41);
}

TEST(ShadeGradientTable, StepsFollowTheLargestChannelDifference) {
    // The middle entry rounds the index down: with 255 steps it is entry 127, which gives 127
    // going up from 0 and 255 - 127 = 128 going down from 255.
    struct Case {
        int32_t first, second, steps;
        uint8_t middle[3]; // entry steps / 2, Blue, Green, Red
    } cases[] = {
        {0x000000, 0xFFFFFF, 255, {127, 127, 127}},
        {0x102030, 0x102031, 1, {0x10, 0x20, 0x30}},
        {0x405060, 0x405060, 0, {0x40, 0x50, 0x60}},
        {0x0000FF, 0x000000, 255, {0, 0, 128}},
    };
    for (const Case& c : cases) {
        g_ShadeFirstColour = c.first;
        g_ShadeSecondColour = c.second;
        BuildShadeGradient();
        EXPECT_EQ(g_ShadeGradient.steps, c.steps);
        const uint8_t* m = g_ShadeGradient.colours[c.steps / 2];
        EXPECT_EQ(std::vector<uint8_t>(m, m + 3), std::vector<uint8_t>(c.middle, c.middle + 3))
            << std::hex << c.first;
        // The table holds steps + 1 entries, the last being the second colour itself. With zero
        // steps the first and last entries are the same one.
        const uint8_t* last = g_ShadeGradient.colours[c.steps];
        EXPECT_EQ(uint32_t(last[2]) | uint32_t(last[1]) << 8 | uint32_t(last[0]) << 16,
                  uint32_t(c.second));
    }
}

TEST_F(Shade, ALinearShadeRunsFromTheLineStartAndKeepsIslandsAndOutside) {
    StartShade(kBlack, kWhite);
    EXPECT_EQ(g_ToolState, 3);
    Click({20, 50});
    Mouse(WM_MOUSEMOVE, {119, 50}, MK_LBUTTON);
    Click({119, 50});
    // The line lies on row 50, yet every row is checked: a level line makes a ramp that changes
    // across the columns and not down them.
    for (int32_t y = 20; y < 80; ++y) {
        EXPECT_TRUE(WithinOneStep(ColourAt(20, y), kBlack)) << y;
        EXPECT_TRUE(WithinOneStep(ColourAt(119, y), kWhite)) << y;
    }
    EXPECT_EQ(ColourAt(65, 45), 0x010203u);
    EXPECT_EQ(ColourAt(10, 10), 0x090909u);
    EXPECT_EQ(ColourAt(125, 50), 0x090909u);
    EXPECT_TRUE(NoMarks());

    // Drawn the other way it runs the other way; each fill is one undo level.
    SendMessage(parent, UM_UNDO, 0, 0);
    // The undo has given back the region of one colour, so this line starts from the same scene as
    // the first.
    Click({119, 30});
    Click({20, 30});
    EXPECT_TRUE(WithinOneStep(ColourAt(20, 60), kWhite));
    EXPECT_TRUE(WithinOneStep(ColourAt(119, 60), kBlack));
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

TEST_F(Shade, ACircularShadeIsFirstAtTheCentreAndSecondAtTheCorners) {
    // The side of 41 pixels has a true middle, (160, 60), with each corner 20 across and 20 down
    // from it.
    PaintRect(140, 40, 181, 81, 7, 7, 7);
    StartShade(kBlack, kWhite, 1);
    Click({160, 60});
    EXPECT_TRUE(WithinOneStep(ColourAt(160, 60), kBlack));
    for (Point c : {Point{140, 40}, Point{180, 40}, Point{140, 80}, Point{180, 80}})
        EXPECT_TRUE(WithinOneStep(ColourAt(c.x, c.y), kWhite));
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

TEST_F(Shade, EqualColoursFillTheRegionWithThatColour) {
    // Equal colours make a gradient of zero steps, so the result is compared exactly and not
    // within one step.
    StartShade(0x336699, 0x336699, 1);
    Click({30, 30});
    EXPECT_EQ(ColourAt(21, 21), 0x336699u);
    EXPECT_EQ(ColourAt(118, 78), 0x336699u);
    EXPECT_EQ(ColourAt(65, 45), 0x010203u);
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

TEST_F(Shade, PicksFromTheImageHoverOnlyShowsAndBesideTheImageNothingHappens) {
    StartTool(ShadeProc);
    // Hovering already writes the colour under the pointer to g_ShadeFirstColour, but the state
    // moves on only with the click.
    Mouse(WM_MOUSEMOVE, {30, 30});
    EXPECT_EQ(g_ShadeFirstColour, 0x326496);
    EXPECT_EQ(g_ToolState, 1);
    Click({5, 5});
    EXPECT_EQ(g_ShadeFirstColour, 0x090909);
    EXPECT_EQ(g_ToolState, 2);
    // At zoom 1 the window reaches no further than the image, so the point is sent as one
    // beside it.
    SendMessage(area, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(-3, 10));
    EXPECT_EQ(g_ToolState, 2);
    Click({30, 30});
    EXPECT_EQ(g_ShadeSecondColour, 0x326496);
    CircularShadeCmd();
    int32_t levels = g_UndoLevels;
    std::vector<uint8_t> before = ImageCopy();
    SendMessage(area, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(-3, 10));
    EXPECT_EQ(g_UndoLevels, levels);
    EXPECT_EQ(ImageCopy(), before);
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

TEST_F(Shade, EscDuringAFillRestoresTheImageAndClearsTheMarks) {
    StartShade(kBlack, kWhite, 1);
    std::vector<uint8_t> before = ImageCopy();
    // The key is posted before the click so that it already waits in the queue when the fill runs.
    PostMessage(area, WM_KEYDOWN, VK_ESCAPE, 0);
    Click({30, 30});
    Message m;
    // Key messages still queued are removed, or the next fill could be stopped by them too.
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_TRUE(NoMarks());
    Click({30, 30});
    EXPECT_NE(ImageCopy(), before);
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

} // namespace
