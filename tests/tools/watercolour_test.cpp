/*
 * Tests the softening brush by comparing copies of the whole image, both for strokes called
 * directly and for mouse messages sent through the running tool. BlockMean is a separate model of
 * one softened byte, which the dab test replays pixel by pixel. Undo is checked through the parent
 * window while the command is still active.
 */
#include "../frame/frame_fixture.h"

#include "tools/pen_state.h"
#include "tools/watercolour.h"

#include <algorithm>

#include <vector>

namespace {

using Watercolour = FrameWindowTest;

std::vector<uint8_t> ImageCopy() {
    return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
}

void FillImage(uint8_t b, uint8_t g, uint8_t r) {
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            FrameWindowTest::SetPixel(x, y, b, g, r);
}

// The rounded-down mean of the 3 x 3 block, borders counting as the nearest pixel inside.
int BlockMean(const std::vector<uint8_t>& image, int32_t x, int32_t y, int channel) {
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // Clamping repeats edge pixels, so at (0, 0) the corner itself counts four times and
            // the divisor stays 9.
            int32_t cx = std::clamp(x + dx, 0, g_ImageWidth - 1);
            int32_t cy = std::clamp(y + dy, 0, g_ImageHeight - 1);
            sum += image[ImagePixelIndex(cx, cy) * kBytesPerPixel + channel];
        }
    return sum / 9;
}

TEST_F(Watercolour, AStrokeOverAUniformAreaChangesNothingUpToTheBorder) {
    // Nine equal bytes divided by 9 give the same byte exactly, so rounding down cannot darken a
    // uniform area.
    FillImage(10, 120, 201);
    std::vector<uint8_t> before = ImageCopy();
    g_PenWidth = 30;
    // The strokes below are called without the tool's mouse messages, so the test takes the
    // snapshot itself.
    TakeUndoSnapshot(1);
    // Round all four borders, so that the blocks reach past the image.
    int32_t right = g_ImageWidth - 1, bottom = g_ImageHeight - 1;
    WatercolourStroke(area, 0, 0, right, 0);
    WatercolourStroke(area, right, 0, right, bottom);
    WatercolourStroke(area, right, bottom, 0, bottom);
    WatercolourStroke(area, 0, bottom, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(Watercolour, ADabAtWidthFiveSoftensTheThirteenPixelDiscTopRowFirst) {
    g_PenWidth = 5;
    std::vector<uint8_t> before = ImageCopy();
    StartTool(WaterColourProc);
    Mouse(WM_LBUTTONDOWN, {40, 30}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {40, 30});
    std::vector<uint8_t> after = ImageCopy();
    // Replaying the disc in place, rows top to bottom, left to right, gives the same image.
    std::vector<uint8_t> expected = before;
    int changedPlaces = 0;
    for (int32_t y = 28; y <= 32; ++y)
        for (int32_t x = 38; x <= 42; ++x) {
            // Squared distance up to 4 leaves rows of 1, 3, 5, 3 and 1 pixels, 13 in all.
            if ((x - 40) * (x - 40) + (y - 30) * (y - 30) > 4) continue;
            ++changedPlaces;
            // The mean is read from the image being changed, so pixels above and to the left are
            // already softened. Reading from before, or another order, would give other bytes.
            for (int c = 0; c < 3; ++c)
                expected[ImagePixelIndex(x, y) * kBytesPerPixel + c] =
                    uint8_t(BlockMean(expected, x, y, c));
        }
    EXPECT_EQ(changedPlaces, 13);
    EXPECT_EQ(after, expected);
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

TEST_F(Watercolour, TheWholeCommandIsOneUndoLevelAndBothButtonsStopPainting) {
    g_PenWidth = 3;
    std::vector<uint8_t> before = ImageCopy();
    StartTool(WaterColourProc);
    Mouse(WM_LBUTTONDOWN, {10, 10}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {60, 10}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {60, 10});
    Mouse(WM_LBUTTONDOWN, {10, 50}, MK_LBUTTON);
    // Copied after the second press, so that only what the moves add would show.
    std::vector<uint8_t> beforeBoth = ImageCopy();
    Mouse(WM_MOUSEMOVE, {60, 50}, MK_LBUTTON | MK_RBUTTON);
    Mouse(WM_MOUSEMOVE, {100, 50}, MK_LBUTTON);
    EXPECT_EQ(ImageCopy(), beforeBoth); // painting stays off until the next press
    Mouse(WM_LBUTTONUP, {100, 50});
    // Without this check the undo comparison would also pass if nothing had been painted.
    EXPECT_NE(ImageCopy(), before);
    // A single undo must take back both strokes.
    SendMessage(parent, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    SendMessage(area, UM_COMMAND_END, 0, 0);
}

} // namespace
