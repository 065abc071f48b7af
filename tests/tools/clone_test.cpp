/*
 * Tests the clone tool by sending mouse messages and comparing the image with a copy taken
 * beforehand. The first click sets the source and the second the destination; their difference is
 * the offset at which later strokes read. Strokes copy from the image as it stands, so overlapping
 * ones pick up their own output. The tests also cover sources above the image and how strokes are
 * grouped for undo.
 */
#include "../frame/frame_fixture.h"

#include "tools/clone.h"
#include "tools/pen_state.h"

#include <vector>

namespace {

using Clone = FrameWindowTest;

std::vector<uint8_t> ImageCopy() {
    return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
}

const uint8_t* PixelAt(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
    return image.data() + ImagePixelIndex(x, y) * kBytesPerPixel;
}

bool SamePixel(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Source click, destination click, then one stroke from `from` to `to`.
void CloneStrokeWith(Clone& t, Point source, Point destination, Point from, Point to) {
    t.Click(source);
    t.Click(destination);
    t.Mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    t.Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
    t.Mouse(WM_LBUTTONUP, to);
}

TEST_F(Clone, AStrokeCopiesFromTheOffsetAndAPressAloneCopiesNothing) {
    g_PenWidth = 5;
    std::vector<uint8_t> before = ImageCopy();
    StartTool(CloneProc);
    Click({20, 20});
    Click({100, 60});
    Mouse(WM_LBUTTONDOWN, {100, 60}, MK_LBUTTON);
    EXPECT_EQ(ImageCopy(), before);
    Mouse(WM_MOUSEMOVE, {130, 60}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {130, 60});
    std::vector<uint8_t> after = ImageCopy();
    // The offset is 80 columns and 40 rows, so (100, 60) comes from (20, 20). A pen of width 5
    // reaches two pixels either side of row 60, giving rows 58 to 62; row 70 stays untouched.
    for (int32_t x = 100; x <= 130; ++x)
        for (int32_t y = 58; y <= 62; ++y)
            EXPECT_TRUE(SamePixel(PixelAt(after, x, y), PixelAt(before, x - 80, y - 40)))
                << x << "," << y;
    EXPECT_TRUE(SamePixel(PixelAt(after, 100, 70), PixelAt(before, 100, 70)));
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

TEST_F(Clone, AnOffsetOfKPixelsRepeatsTheFirstKCopiedPixels) {
    g_PenWidth = 9;
    std::vector<uint8_t> before = ImageCopy();
    StartTool(CloneProc);
    // The offset of 3 is smaller than the pen's width of 9, so the source runs over pixels already
    // written: column 79 reads column 76, which by then holds the old column 73.
    CloneStrokeWith(*this, {50, 40}, {53, 40}, {80, 40}, {120, 40});
    std::vector<uint8_t> after = ImageCopy();
    // Row 40's span starts at 80 - 4 and copies 73, 74, 75, then its own new pixels again.
    for (int32_t x = 76; x <= 124; ++x)
        EXPECT_TRUE(SamePixel(PixelAt(after, x, 40), PixelAt(before, 73 + (x - 76) % 3, 40))) << x;
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

TEST_F(Clone, SourceOutsideTheImageLeavesPixelsAndSamePointChangesNothing) {
    g_PenWidth = 7;
    std::vector<uint8_t> before = ImageCopy();
    StartTool(CloneProc);
    CloneStrokeWith(*this, {30, 30}, {30, 30}, {10, 10}, {150, 100});
    EXPECT_EQ(ImageCopy(), before);
    // Steps back to choosing a source; the helper's first two clicks would otherwise not set a new
    // offset.
    SendMessage(area, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 1);
    // The source lies 100 pixels up: the top rows of the stroke read above the image.
    CloneStrokeWith(*this, {20, 0}, {20, 100}, {20, 100}, {20, 140});
    std::vector<uint8_t> after = ImageCopy();
    EXPECT_TRUE(SamePixel(PixelAt(after, 20, 100), PixelAt(before, 20, 0)));
    // Row 98 is under the pen, which reaches three rows up from 100, but its source is row -2, so
    // the pixel keeps its old value.
    EXPECT_TRUE(SamePixel(PixelAt(after, 20, 98), PixelAt(before, 20, 98)));
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

TEST_F(Clone, StrokesShareOneUndoLevelUntilAnUndo) {
    g_PenWidth = 3;
    std::vector<uint8_t> before = ImageCopy();
    StartTool(CloneProc);
    CloneStrokeWith(*this, {10, 10}, {60, 60}, {60, 60}, {90, 60});
    // No new source or destination is clicked: the second stroke keeps the offset of 50, so row 80
    // reads row 30. The single undo below must take back both strokes.
    Mouse(WM_LBUTTONDOWN, {60, 80}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {90, 80}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {90, 80});
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    // After the undo the next press opens a level of its own.
    Mouse(WM_LBUTTONDOWN, {60, 100}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {90, 100}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {90, 100});
    // Shows that the stroke did change the image, without which the comparison after the undo
    // would prove nothing.
    EXPECT_NE(ImageCopy(), before);
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

} // namespace
