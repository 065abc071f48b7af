/*
 * Drives the copy-to-clipboard and paste commands through the fixture's window and checks the
 * picture bytes, the frame rectangle and the plane they leave. A copy takes the pixels of
 * g_FrameRect and ends by itself; a paste floats the clipboard picture until a click puts it down
 * or an end message drops it. The clipboard carries the data between the two, so the paste tests
 * fill or clear it first. Rectangles exclude their right and bottom edges.
 */
#include "frame_fixture.h"

#include "file/floating_image.h"
#include "frame/clipboard_commands.h"
#include "frame/frame_settings.h"

#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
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
    // The 4 by 3 picture hangs from its centre: 50 - 4 / 2 = 48 and 40 - 3 / 2 = 39, with the
    // halves rounded down.
    EXPECT_EQ(g_FrameRect, (Rect{48, 39, 52, 42}));
    const uint8_t* from = &before[ImagePixelIndex(10, 20) * kBytesPerPixel];
    EXPECT_TRUE(std::equal(from, from + 3, g_ImageBits + ImagePixelIndex(48, 39) * 3));
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
}

// The paste over an irregular frame with holes, edge marks and kept bits: the picture's pixels
// (but transparent ones while transparency is on) go down over the placed rectangle, the old
// frame's five marks go and the new rectangle is marked; Undo gives the drawing and the marks
// back and Redo the paste, at the drawing's corner as in its middle.
TEST_F(ClipboardCommands, PasteOverAnIrregularFrameThenUndoAndRedo) {
    // MakeColour takes red first while pixels are stored blue first, so this colour appears below
    // as the bytes 7, 8, 9.
    const Colour kTransparent = MakeColour(9, 8, 7), savedTransparent = g_TransparentColour;
    const uint8_t kMarks[] = {0x00, 0x01, 0x21, 0x13, 0x40, 0x1F, 0xE1, 0x20};
    const Rect old = {20, 30, 61, 67};
    // 41 by 37 pixels hang from the click: 45 - 20 = 25 and 55 - 18 = 37. In the last case 2 - 20
    // and 3 - 18 are negative, so the rectangle is moved to 0, 0 and keeps its full size.
    struct Case {
        Point click;
        int32_t transparency;
        Rect placed;
    } cases[] = {{{45, 55}, 0, {25, 37, 66, 74}},
                 {{45, 55}, 1, {25, 37, 66, 74}},
                 {{2, 3}, 1, {0, 0, 41, 37}}};
    for (const Case& c : cases) {
        uint32_t seed = 7;
        auto next = [&seed](uint32_t n) {
            return ((seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF) % n;
        };
        std::fill(g_FramePlane, g_FramePlane + ImagePixelCount(), 0);
        for (int32_t y = old.top; y < old.bottom; ++y)
            for (int32_t x = old.left; x < old.right;) {
                // One mark is held for a run of 1 to 11 pixels; the inner loop moves x on, and the
                // last run is cut at the frame's right edge.
                const uint8_t mark = kMarks[next(8)];
                for (int32_t end = std::min(x + 1 + int32_t(next(11)), old.right); x < end; ++x)
                    g_FramePlane[ImagePixelIndex(x, y)] = mark;
            }
        // Outside both the old frame and the placed rectangles, so it must come through paste,
        // undo and redo unchanged.
        g_FramePlane[ImagePixelIndex(70, 40)] = kFrameRegion;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetPixel(x, y, uint8_t(x * 3 + y), uint8_t(y * 5), uint8_t(x % 200));
        for (int32_t i = 0; i < 300; ++i)
            SetPixel(old.left + int32_t(next(41)), old.top + int32_t(next(37)), 7, 8, 9);
        g_FrameRect = old;
        g_TransparencyOn = c.transparency;
        g_TransparentColour = kTransparent;
        const std::vector<uint8_t> image = Pixels();
        const std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());

        std::vector<uint8_t> wantImage = image, wantPlane = plane;
        // The old marks go before the new ones are added: the two rectangles overlap in every
        // case, and the other order would strip new marks from the shared pixels.
        for (int32_t y = old.top; y < old.bottom; ++y)
            for (int32_t x = old.left; x < old.right; ++x)
                wantPlane[ImagePixelIndex(x, y)] &= kFrameKeptBits;
        const Rect& r = c.placed;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) {
                // Reads the saved image, not the one being built, since the overlap would
                // otherwise feed pasted pixels back in as source.
                const size_t from = ImagePixelIndex(old.left + x - r.left, old.top + y - r.top);
                const uint8_t* p = &image[from * 3];
                if (!(c.transparency && p[0] == 7 && p[1] == 8 && p[2] == 9))
                    std::copy(p, p + 3, &wantImage[ImagePixelIndex(x, y) * 3]);
                wantPlane[ImagePixelIndex(x, y)] |=
                    uint8_t(kFrameInside | (y == r.top ? kFrameTop : 0) |
                            (y == r.bottom - 1 ? kFrameBottom : 0) |
                            (x == r.left ? kFrameLeft : 0) | (x == r.right - 1 ? kFrameRight : 0));
            }

        // The plane's undo keeps the five marks of the columns saved in each row: the frames'
        // and the one right of each.
        std::vector<uint8_t> undone = plane;
        // Bits other than the five marks are lost there on undo: a byte of 0xE1 comes back as
        // 0x01.
        for (const Rect& f : {old, r})
            for (int32_t y = f.top; y < f.bottom; ++y)
                for (int32_t x = f.left; x <= f.right && x < g_ImageWidth; ++x)
                    undone[ImagePixelIndex(x, y)] &= kFrameMarkBits;

        StartTool(PutClipProc);
        StartTool(GetClipProc);
        Mouse(WM_MOUSEMOVE, c.click);
        Click(c.click);
        ASSERT_EQ(g_FrameRect, r) << c.click.x;
        const std::vector<uint8_t> after(g_FramePlane, g_FramePlane + ImagePixelCount());
        EXPECT_TRUE(Pixels() == wantImage) << c.click.x << " " << c.transparency;
        EXPECT_TRUE(after == wantPlane) << c.click.x << " " << c.transparency;
        SendMessage(parent, UM_UNDO, 0, 0);
        EXPECT_TRUE(Pixels() == image) << c.click.x << " " << c.transparency;
        EXPECT_TRUE(std::equal(undone.begin(), undone.end(), g_FramePlane));
        EXPECT_EQ(g_FrameRect, old);
        SendMessage(parent, UM_REDO, 0, 0);
        EXPECT_TRUE(Pixels() == wantImage) << c.click.x << " " << c.transparency;
        EXPECT_TRUE(std::equal(after.begin(), after.end(), g_FramePlane));
        EXPECT_EQ(g_FrameRect, r);
    }
    g_TransparencyOn = 0;
    g_TransparentColour = savedTransparent;
}

TEST_F(ClipboardCommands, APictureLargerThanTheDrawingIsPutDownCut) {
    // Every byte is 77, so the check at the far corner holds whichever part of the picture is
    // kept.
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
    // A left of -1 means no frame. The clipboard already has the picture, so the paste starts
    // without a frame and its end must not make one.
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
    // The clipboard belongs to the whole process and may still hold a picture from an earlier
    // test.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(AnsweringBoxes([&] { StartTool(GetClipProc); }), 1);
    EXPECT_EQ(g_FrameTestBoxText, UiText(3));
    EXPECT_EQ(g_FrameTestCommandEnds, 1);
    EXPECT_EQ(g_ToolState, 0);
}

} // namespace
