/*
 * Drives the open and closed curve tools with many points by clicks and the end message, then
 * judges them by the image and by the marks in the frame plane. While the command runs, the curve
 * shows only as marks; ending it either paints the curve or refuses it with a box, and the marks
 * go in both cases. The image copied in set-up is what an undone or refused curve must give back.
 */
#include "tools_window_fixture.h"

#include "frame/frame_state.h"
#include "tools/curve_geometry.h"
#include "tools/multi_curve.h"

namespace {

class MultiPointCurve : public ToolWindowTest {
  protected:
    std::vector<uint8_t> original;
    void SetUp() override {
        ToolWindowTest::SetUp();
        original = ImageCopy();
        g_PenWidth = 1;
    }
    // Reads bit 0x20 of the pixel's byte in the frame plane, so it sees the curve before any image
    // pixel changes.
    static bool Marked(int32_t x, int32_t y) {
        return (g_FramePlane[ImagePixelIndex(x, y)] & 0x20) != 0;
    }
    static int PaintedInRow(int32_t y, int32_t from, int32_t to) {
        int n = 0;
        for (int32_t x = from; x <= to; ++x)
            n += Painted(x, y);
        return n;
    }
};

TEST_F(MultiPointCurve, FourCornersMakeAClosedLoopAndTheMarksGo) {
    Start(ClosedCurveToolProc);
    for (Point p : {Point{100, 100}, Point{200, 100}, Point{200, 200}, Point{100, 200}})
        Click(p);
    EXPECT_TRUE(Marked(150, 100));
    EXPECT_TRUE(Marked(200, 150));
    g_FramePlane[ImagePixelIndex(5, 5)] = 0x41; // another region bit, and a frame bit kept
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_FALSE(Marked(150, 100));
    EXPECT_EQ(g_FramePlane[ImagePixelIndex(5, 5)], 0x01);
    for (Point p : {Point{100, 100}, Point{200, 100}, Point{200, 200}, Point{100, 200}})
        EXPECT_TRUE(Painted(p.x, p.y)) << p.x << "," << p.y;
    // Every side bulges out and closes: each row through the middle is crossed twice, left of
    // the square's left side and right of its right side.
    for (int32_t y : {130, 150, 170}) {
        EXPECT_GE(PaintedInRow(y, 0, 100), 1) << y;
        EXPECT_GE(PaintedInRow(y, 200, 399), 1) << y;
        EXPECT_EQ(PaintedInRow(y, 102, 198), 0) << y;
    }
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), original);
}

TEST_F(MultiPointCurve, ThreeCollinearClicksAreNoCurve) {
    Start(OpenCurveToolProc);
    for (Point p : {Point{10, 10}, Point{60, 60}, Point{110, 110}})
        Click(p);
    // Boxes are counted from here, so only one raised by the end message can satisfy the check.
    int answered = s_boxesAnswered;
    AnswerNextBox();
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(s_boxesAnswered, answered + 1);
    EXPECT_EQ(ImageCopy(), original);
    EXPECT_FALSE(Marked(60, 60));
}

TEST_F(MultiPointCurve, TheThousandAndFirstPointIsRefused) {
    Start(OpenCurveToolProc);
    // Adds the points directly, in rows of 400: index 401 lands at (1, 1), and no two points
    // coincide.
    for (int32_t i = 0; i < kMaxCurvePoints; ++i)
        AddCurvePoint(main, i % 400, i / 400);
    int answered = s_boxesAnswered;
    AnswerNextBox();
    AddCurvePoint(main, 5, 5);
    EXPECT_EQ(s_boxesAnswered, answered + 1);
    // The refused point must not be counted either, so the count stays at the limit.
    EXPECT_EQ(g_CurvePointCount, kMaxCurvePoints);
    g_ToolState = 1; // end without painting the thousand points
}

} // namespace
