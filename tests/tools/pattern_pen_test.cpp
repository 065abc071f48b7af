/*
 * Tests the pen that paints with the framed part of the image, repeated as tiles in all
 * directions. The wrap functions map any column or row back into the frame, and the stroke test
 * uses the same mapping to say which old pixel must appear at each new place. A frame rectangle
 * with left -1 means that there is no frame, and the tests put that state back when they finish.
 */
#include "../frame/frame_fixture.h"

#include "frame/frame_state.h"
#include "tools/pattern_pen.h"
#include "tools/pen_state.h"

#include <vector>

namespace {

using PatternPen = FrameWindowTest;

std::vector<uint8_t> ImageCopy() {
    return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
}

std::vector<uint8_t> Pixel(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
    const uint8_t* p = image.data() + ImagePixelIndex(x, y) * kBytesPerPixel;
    return {p, p + 3};
}

// Starting the command with no frame must raise one box and make the command end by itself, with
// no end message from the test.
TEST_F(PatternPen, WithoutAFrameTheMessageShowsAndTheCommandEnds) {
    g_FrameRect = Rect{-1, 0, 0, 0};
    int ends = g_FrameTestCommandEnds;
    EXPECT_EQ(AnsweringBoxes([&] { StartTool(PatternPenProc); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(1));
    EXPECT_EQ(g_FrameTestCommandEnds, ends + 1);
}

TEST(PatternWrap, ColumnsAndRowsContinueTheTilingToBothSides) {
    // The tile is 5 columns by 3 rows, with right and bottom exclusive. Column 22 is 12 past the
    // left edge, 12 mod 5 is 2, so it maps to 12.
    g_FrameRect = Rect{10, 20, 15, 23};
    struct Case {
        int32_t at, column;
    } cases[] = {{10, 10}, {14, 14}, {15, 10}, {9, 14},  {5, 10},
                 {4, 14},  {0, 10},  {22, 12}, {23, 13}, {19, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(WrapPatternColumn(c.at), c.column) << c.at;
    EXPECT_EQ(WrapPatternRow(20), 20);
    EXPECT_EQ(WrapPatternRow(23), 20);
    EXPECT_EQ(WrapPatternRow(19), 22);
    EXPECT_EQ(WrapPatternRow(17), 20);
    // Left of or above the frame the offset is negative, and so is the remainder in C++: -20 % 3
    // is -2, which needs another 3 to give row 21.
    EXPECT_EQ(WrapPatternRow(0), 21);
    g_FrameRect = Rect{-1, 0, 0, 0};
}

TEST_F(PatternPen, StrokesUncoverTheTilingLeaveTheFrameAndUndoTogether) {
    g_FrameRect = Rect{50, 40, 60, 47};
    g_PenWidth = 5;
    std::vector<uint8_t> before = ImageCopy();
    StartTool(PatternPenProc);
    // At width 5 the stroke covers rows 41 to 45, all within the frame's rows 40 to 46, so here
    // only the columns wrap.
    Mouse(WM_LBUTTONDOWN, {20, 43}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {100, 43}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {100, 43});
    std::vector<uint8_t> after = ImageCopy();
    for (int32_t x = 20; x <= 100; ++x) {
        int32_t column = WrapPatternColumn(x);
        EXPECT_EQ(Pixel(after, x, 43), Pixel(before, column, 43)) << x;
    }
    EXPECT_EQ(Pixel(after, 49, 41), Pixel(before, 59, 41)); // no seam left of the frame
    // Inside the frame each pixel maps to itself, so the stroke passes over the tile without
    // altering it.
    for (int32_t y = 40; y < 47; ++y)
        for (int32_t x = 50; x < 60; ++x)
            EXPECT_EQ(Pixel(after, x, y), Pixel(before, x, y));

    // A second stroke, ended by Shift, shares the undo level.
    Mouse(WM_LBUTTONDOWN, {20, 100}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {40, 100}, MK_LBUTTON | MK_SHIFT);
    std::vector<uint8_t> shifted = ImageCopy();
    Mouse(WM_MOUSEMOVE, {80, 100}, MK_LBUTTON);
    // The button is still down but Shift has ended the stroke, so this later move paints nothing.
    EXPECT_EQ(Pixel(ImageCopy(), 70, 100), Pixel(shifted, 70, 100));
    Mouse(WM_LBUTTONUP, {80, 100});
    // A single undo must take back both strokes.
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    SendMessage(area, UM_COMMAND_END, 0, 0);
    g_FrameRect = Rect{-1, 0, 0, 0};
}

} // namespace
