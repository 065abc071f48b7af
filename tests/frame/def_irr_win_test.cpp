/*
 * Draws polygons by clicks and drags and checks which pixels the closed loop frames. Edges are
 * kept in g_PolygonEdges and drawn into g_FramePlane as region marks; closing the loop, by key or
 * by the end message, turns the shape into inside marks and sets g_FrameRect to its bounds. One
 * test hands such a frame to the clear command, which must follow the plane and not the rectangle.
 */
#include "frame_fixture.h"

#include "frame/clear.h"
#include "frame/def_irr_win.h"

namespace {

using DefIrrWin = FrameWindowTest;

bool Framed(int32_t x, int32_t y) {
    return (g_FramePlane[ImagePixelIndex(x, y)] & kFrameInside) != 0;
}

// Counts over the whole plane, so that marks left outside the shape show too.
int RegionMarks() {
    int n = 0;
    for (size_t i = 0; i < size_t(g_ImageWidth) * g_ImageHeight; ++i)
        n += (g_FramePlane[i] & kFrameRegion) != 0;
    return n;
}

TEST_F(DefIrrWin, TriangleClosedByTheLoopButtonIsFilledWithItsOutline) {
    StartTool(DefIrrWinProc);
    Click({10, 10});
    Click({60, 10});
    Click({10, 60});
    EXPECT_GT(RegionMarks(), 0);
    SendMessage(area, UM_TOOL_KEY, 13, 0);
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    // Corner pixels belong to the frame, so the bounds end one past 60. The slanted side runs
    // along x + y = 70, which puts 20, 20 inside and 50, 50 outside.
    EXPECT_EQ(g_FrameRect, (Rect{10, 10, 61, 61}));
    EXPECT_TRUE(Framed(10, 10) && Framed(60, 10) && Framed(10, 60) && Framed(20, 20));
    EXPECT_FALSE(Framed(50, 50));
    EXPECT_FALSE(Framed(9, 30));
    EXPECT_EQ(RegionMarks(), 0); // the fill took the region marks
    EXPECT_EQ(g_OverlayMode, 1);
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(g_FrameRect.left, -1);
    EXPECT_FALSE(Framed(20, 20));
}

TEST_F(DefIrrWin, AnLFramesItsInsideAndNotItsBay) {
    StartTool(DefIrrWinProc);
    for (Point p : {Point{10, 10}, {30, 10}, {30, 50}, {70, 50}, {70, 70}, {10, 70}})
        Click(p);
    SendMessage(parent, UM_COMMAND_END, 0, 0); // Esc closes the loop too
    EXPECT_EQ(g_FrameRect, (Rect{10, 10, 71, 71}));
    EXPECT_TRUE(Framed(20, 30) && Framed(50, 60));
    EXPECT_FALSE(Framed(50, 30)); // the bay
}

TEST_F(DefIrrWin, BackStepRemovesTheLastEdgeOnlyAndEscAfterTwoEdgesFramesTheTriangle) {
    StartTool(DefIrrWinProc);
    Click({10, 10});
    Click({60, 60});
    Click({60, 10}); // crosses nothing yet
    Click({10, 60}); // crosses the first edge
    SendMessage(area, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_PolygonEdges.size(), 2u);
    // The first edge kept every pixel, also where the removed one crossed it.
    EXPECT_NE(Plane(35, 35) & kFrameRegion, 0);
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_FrameRect, (Rect{10, 10, 61, 61}));
    // Closing runs from 60, 10 back to 10, 10, so the triangle holds the pixels whose x is above
    // y, with the diagonal itself.
    EXPECT_TRUE(Framed(55, 30));
    EXPECT_FALSE(Framed(30, 55));
}

TEST_F(DefIrrWin, EndingBeforeTheFirstClickChangesNothingAndBackStepWithoutEdgesStartsAgain) {
    StartTool(DefIrrWinProc);
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(g_FrameRect.left, -1);
    StartTool(DefIrrWinProc);
    Click({10, 10});
    SendMessage(area, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 1);
    // This is a first corner again: the bounds below start at 20, not at the 10 that was taken
    // back.
    Click({20, 20});
    Mouse(WM_MOUSEMOVE, {40, 22}, MK_LBUTTON); // a free-hand drag: one edge per move
    Mouse(WM_MOUSEMOVE, {40, 40}, MK_LBUTTON);
    EXPECT_EQ(g_PolygonEdges.size(), 2u);
    SendMessage(area, UM_TOOL_KEY, 13, 0);
    EXPECT_EQ(g_FrameRect, (Rect{20, 20, 41, 41}));
}

TEST_F(DefIrrWin, ClearInsideAnIrregularFrameClearsItsPixelsOnly) {
    g_BackgroundColour = 0x00FFFFFF;
    StartTool(DefIrrWinProc);
    Click({10, 10});
    Click({60, 10});
    Click({10, 60});
    SendMessage(area, UM_TOOL_KEY, 13, 0);
    StartTool(ClearProc);
    ClrIFCmd();
    auto white = [](int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    };
    // 10, 60 is a corner on the outline, while 50, 50 lies within the bounds but beyond the
    // slanted side.
    EXPECT_TRUE(white(20, 20) && white(10, 60));
    EXPECT_FALSE(white(50, 50));
}

} // namespace
