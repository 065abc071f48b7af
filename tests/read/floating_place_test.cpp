/*
 * Drives the tool that lets a floating picture follow the mouse until a click puts it down. The
 * fixture fills the global picture with the test pattern and keeps a copy of the untouched
 * drawing. The tests start the tool, send mouse and command messages, and compare the placement
 * rectangle and window pixels during the drag, then the drawing and the frame after the commit.
 */
#include "../support/window_pixels.h"
#include "file/floating_place.h"

#include "file/floating_image.h"
#include "file/read_image_alloc.h"
#include "picture_files.h"

#include "../frame/frame_fixture.h"

namespace {

// A 12 x 9 floating picture of the test pattern over the 200 x 150 drawing at one to one.
class PlacementTest : public FrameWindowTest {
  public:
    void SetUp() override {
        FrameWindowTest::SetUp();
        ASSERT_EQ(AllocReadImage(&g_FloatBitmap, 12, 9), 1);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 12; ++x)
                PatternPixel(x, y, const_cast<uint8_t*>(FloatRow(y)) + x * 3);
        // Copied before a tool runs; DrawingUnchanged and DrawingColour measure against this
        // state.
        image.assign(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
    }
    void TearDown() override {
        FreeFloatingImage(1);
        FrameWindowTest::TearDown();
    }

    std::vector<uint8_t> image;

    // Computes the colour from the pattern instead of reading the picture, because a click frees
    // the picture and the tests still ask for its colours afterwards. The pattern's bytes are
    // blue, green, red, so they are passed on in reverse.
    static Colour FloatColour(int32_t x, int32_t y) {
        uint8_t p[3];
        PatternPixel(x, y, p);
        return MakeColour(p[2], p[1], p[0]);
    }
    // Reads the saved copy, whereas ImageColour below reads the live drawing. The first tells what
    // the window should show once the preview has gone.
    Colour DrawingColour(int32_t x, int32_t y) const {
        const uint8_t* p = &image[ImagePixelIndex(x, y) * 3];
        return MakeColour(p[2], p[1], p[0]);
    }
    static Colour ImageColour(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
        return MakeColour(p[2], p[1], p[0]);
    }
    bool DrawingUnchanged() const {
        return std::memcmp(g_ImageBits, image.data(), image.size()) == 0;
    }
};

// With point 0 the picture is centred on the mouse: 100 - 50 = 50 and 75 - 30 = 45. With point 1
// the mouse holds the bottom left corner, so the top is 75 - 59 = 16. Near the drawing's corner
// the centred result would start at -40, -20 and is moved to 0, 0 at full size.
TEST_F(PlacementTest, TheRectangleHangsFromTheDragPointWithThePlacedPartsSize) {
    g_FloatSourceRect = {0, 0, 100, 60};
    EXPECT_EQ(PlaceFloatingRectAtDragPoint(100, 75, 0), (Rect{50, 45, 149, 104}));
    EXPECT_EQ(PlaceFloatingRectAtDragPoint(100, 75, 1), (Rect{100, 16, 199, 75}));
    EXPECT_EQ(PlaceFloatingRectAtDragPoint(10, 10, 0), (Rect{0, 0, 99, 59}));
}

TEST_F(PlacementTest, ThePictureFollowsTheMouseAndAClickPutsItDownAsTheFrame) {
    StartTool(PlaceFloatingImageProc);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_FloatSourceRect, (Rect{0, 0, 12, 9}));
    // A left edge of -1 means that no position has been chosen yet.
    EXPECT_EQ(g_FloatPlaceRect.left, -1);
    Mouse(WM_MOUSEMOVE, {50, 40});
    // The halves are rounded down: 50 - 12 / 2 = 44 and 40 - 9 / 2 = 36. The right and bottom
    // edges are inclusive.
    EXPECT_EQ(g_FloatPlaceRect, (Rect{44, 36, 55, 44}));
    EXPECT_EQ(WindowPixel(area, 45, 37), FloatColour(1, 1));
    // D cycles the five drag points.
    for (int32_t point : {1, 2, 3, 4, 0}) {
        SendMessage(area, UM_TOOL_NEXT_POINT, 0, 0);
        EXPECT_EQ(g_FloatDragPoint, point);
    }
    Mouse(WM_MOUSEMOVE, {80, 40});
    EXPECT_EQ(g_FloatPlaceRect, (Rect{74, 36, 85, 44}));
    // The old picture is gone from the screen; the drawing is untouched.
    EXPECT_EQ(WindowPixel(area, 45, 37), DrawingColour(45, 37));
    EXPECT_TRUE(DrawingUnchanged());
    Click({80, 40});
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FrameRect, (Rect{74, 36, 86, 45}));
    EXPECT_EQ(ImageColour(74, 36), FloatColour(0, 0));
    EXPECT_EQ(ImageColour(85, 44), FloatColour(11, 8));
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    UndoRedo(0);
    EXPECT_TRUE(DrawingUnchanged());
}

TEST_F(PlacementTest, AClickBeforeAnyMovePutsThePictureAtTheClickPoint) {
    StartTool(PlaceFloatingImageProc);
    Click({20, 30});
    // The click has to work out the position itself: 20 - 6 = 14 and 30 - 4 = 26, with exclusive
    // far edges at 26 and 35.
    EXPECT_EQ(g_FrameRect, (Rect{14, 26, 26, 35}));
    EXPECT_EQ(ImageColour(14, 26), FloatColour(0, 0));
}

TEST_F(PlacementTest, EndingTheCommandOtherwiseDropsThePicture) {
    StartTool(PlaceFloatingImageProc);
    Mouse(WM_MOUSEMOVE, {50, 40});
    // Ends the command from outside the tool, with the preview on screen. The picture must be
    // freed and the window must show the drawing again.
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    EXPECT_TRUE(DrawingUnchanged());
    EXPECT_EQ(WindowPixel(area, 45, 37), DrawingColour(45, 37));
}

TEST_F(PlacementTest, TheRightButtonHidesThePictureUntilItComesUp) {
    StartTool(PlaceFloatingImageProc);
    Mouse(WM_MOUSEMOVE, {50, 40});
    Mouse(WM_RBUTTONDOWN, {50, 40}, MK_RBUTTON);
    EXPECT_EQ(WindowPixel(area, 45, 37), DrawingColour(45, 37));
    // A move with the right button alone down does nothing.
    Mouse(WM_MOUSEMOVE, {90, 40}, MK_RBUTTON);
    EXPECT_EQ(g_FloatPlaceRect, (Rect{44, 36, 55, 44}));
    // The release places the picture at its own position, not at the last one shown: 30 - 6 = 24
    // and 20 - 4 = 16.
    Mouse(WM_RBUTTONUP, {30, 20});
    EXPECT_EQ(g_FloatPlaceRect, (Rect{24, 16, 35, 24}));
    EXPECT_EQ(WindowPixel(area, 25, 17), FloatColour(1, 1));
}

} // namespace
