#include "frame_fixture.h"

#include "file/floating_image.h"
#include "frame/clipboard_commands.h"

#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <vector>

namespace {

class ClipboardCommands : public FrameWindowTest {
  public:
    static std::vector<uint8_t> Pixels() {
        return {g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel};
    }
};

TEST_F(ClipboardCommands, CopyToClipboardTakesTheFramesPixels) {
    g_FrameRect = {7, 9, 8, 10}; // one pixel
    StartTool(PutClipProc);
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    ImageBuffer clip;
    ASSERT_EQ(GetClipboardImage(&clip), IMAGING_OK);
    EXPECT_EQ(clip.width, 1);
    EXPECT_EQ(clip.height, 1);
    const uint8_t* p = g_ImageBits + ImagePixelIndex(7, 9) * kBytesPerPixel;
    EXPECT_TRUE(std::equal(p, p + 3, clip.bits));
    FreeImage(&clip);
}

TEST_F(ClipboardCommands, CopyWithoutAFrameWarns) {
    EXPECT_EQ(AnsweringBoxes([&] { StartTool(PutClipProc); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(1));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
}

TEST_F(ClipboardCommands, PasteFloatsThePictureAndAClickPutsItDownAsTheFrame) {
    g_FrameRect = {10, 20, 14, 23};
    std::vector<uint8_t> before = Pixels();
    StartTool(PutClipProc);
    StartTool(GetClipProc);
    EXPECT_EQ(g_ToolState, 1);
    Mouse(WM_MOUSEMOVE, {50, 40});
    Click({50, 40});
    EXPECT_EQ(g_FrameTestCommandEnds, 2);
    EXPECT_EQ(g_FrameRect, (Rect{48, 39, 52, 42}));
    const uint8_t* from = &before[ImagePixelIndex(10, 20) * kBytesPerPixel];
    EXPECT_TRUE(std::equal(from, from + 3, g_ImageBits + ImagePixelIndex(48, 39) * 3));
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
}

TEST_F(ClipboardCommands, APictureLargerThanTheDrawingIsPutDownCut) {
    std::vector<uint8_t> big(size_t(300) * 3 * 400, 77);
    ASSERT_EQ(PutClipboardImage(big.data(), 300, 400, 900), 1);
    StartTool(GetClipProc);
    Click({5, 5}); // no move yet: placed from the click
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, 200, 150}));
    EXPECT_EQ(g_ImageBits[ImagePixelIndex(199, 149) * 3], 77);
}

TEST_F(ClipboardCommands, EscWhileFloatingLeavesTheDrawing) {
    g_FrameRect = {10, 20, 14, 23};
    StartTool(PutClipProc);
    g_FrameRect.left = -1;
    std::vector<uint8_t> before = Pixels();
    StartTool(GetClipProc);
    Mouse(WM_MOUSEMOVE, {50, 40});
    SendMessage(parent, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(g_FrameRect.left, -1);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
}

TEST_F(ClipboardCommands, PasteWithoutAnImageWarnsAndEnds) {
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(AnsweringBoxes([&] { StartTool(GetClipProc); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(3));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_ToolState, 0);
}

} // namespace
