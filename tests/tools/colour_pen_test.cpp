#include "../colour/colour_tool_fixture.h"

#include "colour/change_colour.h"
#include "colour/change_colour_tool.h"
#include "colour/colour_precision.h"
#include "colour/colour_selection_window.h"
#include "fill/colour_set.h"
#include "tools/colour_pen.h"
#include "tools/pen_state.h"

#include <vector>

namespace {

constexpr uint32_t kStripeA = 0x102030, kStripeB = 0x405060, kPaint = 0x0000FF;

// Vertical stripes two pixels wide of two colours, with a third colour in the lower right.
struct ColourPen : ColourToolTest {
    // The other suites of this binary load the module of their own.
    static void TearDownTestSuite() { FreeLanguageModule(); }
    void SetUp() override {
        ColourToolTest::SetUp();
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                uint32_t c = x / 2 % 2 ? kStripeB : kStripeA;
                if (x >= 48 && y >= 32) c = 0x0A0B0C;
                SetPixel(x, y, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
            }
        g_PenWidth = 7;
        FillChgCBPSubCommands(ChgCBPSubCommands);
    }
    void TearDown() override {
        ColourToolTest::TearDown();
        g_PenWidth = 1;
    }
    static uint32_t Ref(int32_t x, int32_t y) {
        const uint8_t* p = Pixel(x, y);
        return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
    }
    // A stroke from a to b with the left button.
    void Stroke(Point a, Point b) {
        Move(a);
        SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, WindowPoint(a));
        Move(b, MK_LBUTTON);
        SendMessage(g_hDrawArea, WM_LBUTTONUP, 0, WindowPoint(b));
    }
    // Every pixel that differs from `before` lies near the stroke row and had colour `from`.
    static void ExpectOnlyChanged(const std::vector<uint8_t>& before, uint32_t from, uint32_t to) {
        int changed = 0;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                size_t i = ImagePixelIndex(x, y) * kBytesPerPixel;
                uint32_t was = uint32_t(before[i + 2]) | uint32_t(before[i + 1]) << 8 |
                               uint32_t(before[i]) << 16;
                if (was == Ref(x, y)) continue;
                ++changed;
                EXPECT_EQ(was, from) << x << "," << y;
                EXPECT_EQ(Ref(x, y), to) << x << "," << y;
            }
        EXPECT_GT(changed, 0);
    }
};

TEST_F(ColourPen, SingleModeChangesOnlyTheFromColourUnderThePen) {
    std::vector<uint8_t> before = Image();
    StartTool(ChgCBPProc);
    EXPECT_EQ(g_ColourPenFrom, -1);
    // Hovering shows a colour without moving on; the Colour Box Area's picks move on.
    Hover(0x111111);
    EXPECT_EQ(g_ColourPenFrom, 0x111111);
    EXPECT_EQ(g_ToolState, 1);
    Move({0, 0});
    EXPECT_EQ(g_ColourPenFrom, int32_t(kStripeA));
    Pick(kStripeA);
    EXPECT_EQ(g_ToolState, 2);
    Pick(kPaint);
    EXPECT_EQ(g_ToolState, 3);
    Stroke({5, 10}, {40, 10});
    Stroke({5, 20}, {40, 20});
    ExpectOnlyChanged(before, kStripeA, kPaint);
    EXPECT_EQ(Ref(0, 10), kStripeA);  // beyond the pen
    EXPECT_EQ(Ref(20, 10), kPaint);   // column 20 is of stripe A
    EXPECT_EQ(Ref(22, 10), kStripeB); // column 22 is of stripe B
    // Both strokes share the mode's one undo level.
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Image(), before);
}

TEST_F(ColourPen, BackStepsAndPointsBesideTheImage) {
    StartTool(ChgCBPProc);
    Click({2, 2});
    EXPECT_EQ(g_ColourPenFrom, int32_t(kStripeB));
    Click({0, 0});
    EXPECT_EQ(g_ToolState, 3);
    ChgCBPRedefineColourCmd();
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_ColourPenFrom, int32_t(kStripeB));
    ChgCBPRedefineColourCmd();
    EXPECT_EQ(g_ToolState, 1);
    // Beside the image nothing is read: the colour and the state stay.
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(g_VisibleRect.right + 3, 5));
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_ColourPenFrom, int32_t(kStripeB));
}

TEST_F(ColourPen, MultiToSingleChangesTheCollectedColoursAnywhere) {
    std::vector<uint8_t> before = Image();
    StartTool(ChgCBPProc);
    ChgCBPMultiToSingleCmd();
    EXPECT_EQ(g_ToolProc, MultiToSingleColourPenProc);
    ASSERT_NE(g_hColourSetDialog, nullptr);
    Press(g_hColourSetDialog, kMultiToSingleControls.precision3);
    Drag({0, 0}, {1, 1}); // stripe A only
    EXPECT_EQ(g_ColourSetCount, 1);
    Press(g_hColourSetDialog, kMultiToSingleControls.enough);
    EXPECT_EQ(g_ToolState, 3);
    Pick(kPaint);
    EXPECT_EQ(g_ToolState, 4);
    Stroke({5, 10}, {60, 10});
    EXPECT_EQ(g_ToolState, 5);
    ExpectOnlyChanged(before, kStripeA, kPaint);
    // Changed pixels keep their marks; going over them again changes nothing more.
    EXPECT_NE(Plane(20, 10) & kColourGroupMark, 0);
    std::vector<uint8_t> painted = Image();
    Stroke({5, 10}, {60, 10});
    EXPECT_EQ(Image(), painted);

    // Switched off: single mode with both colours unchosen, and every scratch mark gone.
    ChgCBPMultiToSingleCmd();
    EXPECT_EQ(g_ToolProc, ChgCBPProc);
    EXPECT_EQ(g_hColourSetDialog, nullptr);
    EXPECT_EQ(g_ColourPenFrom, -1);
    EXPECT_EQ(g_ColourPenTo, -1);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            ASSERT_EQ(Plane(x, y) & 0xE0, 0);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Image(), before);
}

TEST_F(ColourPen, AMultiRectangleBeyondTheImageIsClippedAndEndingRestoresAReducedView) {
    std::vector<uint8_t> before = Image();
    StartTool(ChgCBPProc);
    ChgCBPMultiToSingleCmd();
    Press(g_hColourSetDialog, kMultiToSingleControls.precision3);
    Click({50, 40});
    Move({200, 300});
    Click({200, 300});
    EXPECT_EQ(g_ColourSetCount, 1); // only the lower right colour
    Press(g_hColourSetDialog, kMultiToSingleControls.precision2);
    EXPECT_NE(Image(), before); // the lower right colour shown at 15 bits
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(Image(), before);
}

} // namespace
