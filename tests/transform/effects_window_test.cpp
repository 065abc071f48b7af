// The image effects through their tool procedures and popups over the main window.
#include "../drawarea/fixture.h"
#include "../support/frame_plane.h"
#include "../tools/tools_window_fixture.h"
#include "box_reader.h"

#include "transform/effects_popup.h"
#include "transform/effects_tool.h"

#include "frame/frame_state.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/paint.h"

#include <cstring>
#include <string>

namespace {

// Right and bottom are exclusive, so the frame is 40 by 30 pixels.
constexpr Rect kFrame = {20, 20, 60, 50};

// Gives each test a marked frame to work on. Open starts a tool and finds its popup, Press works
// the popup's buttons, and FrameOf and Effect supply the actual and the expected frame pixels.
class EffectsWindowTest : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        MarkFramePlane(kFrame);
        SetFrameRect(kFrame.left, kFrame.top, kFrame.right, kFrame.bottom);
    }
    void TearDown() override {
        // Ends a tool that a test left running, so its popup does not outlive the windows the base
        // fixture takes down.
        SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
        ToolWindowTest::TearDown();
    }
    static WindowHandle Open(WindowProc tool, const char* popupClass) {
        Start(tool);
        // Null when the tool refused to start, as it does without a frame.
        return FindWindowByClass(popupClass, nullptr);
    }
    static void Press(WindowHandle popup, int id, const char* value = nullptr, int box = 100) {
        // Without a value the box keeps its present text, which lets a test press a button on an
        // untouched popup.
        if (value) SetWindowText(FindChildById(popup, box), value);
        SendMessage(popup, WM_COMMAND, WPARAM(id), 0);
        // The command itself is handled inside SendMessage; this runs whatever it posted.
        DispatchPendingMessages(1000);
    }
    // The frame rectangle of an image as a top-down 24-bit picture.
    static std::vector<uint8_t> FrameOf(const std::vector<uint8_t>& image) {
        std::vector<uint8_t> out;
        for (int32_t y = kFrame.top; y < kFrame.bottom; ++y) {
            // Each row is looked up by its image point, so the result is top-down however the
            // image stores its rows.
            const uint8_t* row = image.data() + ImagePixelIndex(kFrame.left, y) * kBytesPerPixel;
            out.insert(out.end(), row, row + (kFrame.right - kFrame.left) * kBytesPerPixel);
        }
        return out;
    }
    // What an effect makes of the frame's pixels.
    static std::vector<uint8_t> Effect(const std::vector<uint8_t>& image,
                                       int (*effect)(ImageBuffer*, int32_t), int32_t value) {
        // The expected pixels come from calling the kernel directly on a copy. The window tests
        // therefore check which pixels and value the popup passes on, while the kernels'
        // arithmetic is checked by their own tests.
        std::vector<uint8_t> frame = FrameOf(image);
        int32_t w = kFrame.right - kFrame.left, h = kFrame.bottom - kFrame.top;
        ImageBuffer b;
        EXPECT_EQ(CreateImageBgr24(&b, w, h, 0), IMAGING_OK);
        // Rows are copied one by one because the buffer's stride need not equal the 120 bytes of a
        // packed row.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(b.bits + y * b.stride, frame.data() + y * w * 3, size_t(w) * 3);
        EXPECT_EQ(effect(&b, value), IMAGING_OK);
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(frame.data() + y * w * 3, b.bits + y * b.stride, size_t(w) * 3);
        FreeImage(&b);
        return frame;
    }
};

TEST_F(EffectsWindowTest, EveryOkStartsFromThePreEffectPixelsAndExitKeepsOneUndoLevel) {
    // An irregular frame: the whole rectangle is still written and restored.
    g_FramePlane[ImagePixelIndex(30, 30)] = 0;
    std::vector<uint8_t> before = ImageCopy();
    WindowHandle popup = Open(MosaicProc, "MosaicDialog");
    ASSERT_NE(popup, nullptr);
    Press(popup, 101, "3");
    EXPECT_EQ(FrameOf(ImageCopy()), Effect(before, MosaicImage, 3));
    // The number is read up to the first other character, so "5x" counts as 5. The result must
    // equal mosaic 5 of the original pixels, not of the tiles the first press left.
    Press(popup, 101, "5x");
    EXPECT_EQ(FrameOf(ImageCopy()), Effect(before, MosaicImage, 5));
    EXPECT_EQ(g_EffectApplied, 1);
    std::vector<uint8_t> applied = ImageCopy();
    Press(popup, 103);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(ImageCopy(), applied);
    // A single undo after two presses of OK must reach the original image, so the intermediate
    // mosaic 3 is no level of its own.
    SendMessage(main, UM_UNDO, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(EffectsWindowTest, UndoThenExitWritesNoUndoLevel) {
    std::vector<uint8_t> before = ImageCopy();
    WindowHandle popup = Open(EmbossProc, "EmbossDialog");
    ASSERT_NE(popup, nullptr);
    // An empty box is depth 0: flat grey.
    Press(popup, 101);
    EXPECT_EQ(FrameOf(ImageCopy()), std::vector<uint8_t>(40 * 30 * 3, 128));
    // Taken after the effect was applied, so the comparison at the end covers just the undo button
    // and the exit.
    int32_t level = g_UndoCurrent;
    Press(popup, 102);
    EXPECT_EQ(g_EffectApplied, 0);
    EXPECT_EQ(ImageCopy(), before);
    Press(popup, 103);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(g_UndoCurrent, level);
}

TEST_F(EffectsWindowTest, RefusedValuesAndAMissingFrameChangeNothing) {
    std::vector<uint8_t> before = ImageCopy();
    struct RefusedCase {
        WindowProc tool;
        const char* popupClass;
        int ok, box;
        const char* value;
    };
    // Mosaic refuses an empty box, which emboss accepts as depth 0. Posterize is tried just
    // outside both ends of its range of 2 to 64.
    const RefusedCase cases[] = {
        {MosaicProc, "MosaicDialog", 101, 100, ""},
        {MosaicProc, "MosaicDialog", 101, 100, "1001"},
        {EmbossProc, "EmbossDialog", 101, 100, "1001"},
        {PosterizeProc, "PosterizeDialog", 102, 101, "1"},
        {PosterizeProc, "PosterizeDialog", 102, 101, "65"},
    };
    for (const RefusedCase& c : cases) {
        WindowHandle popup = Open(c.tool, c.popupClass);
        ASSERT_NE(popup, nullptr) << c.popupClass;
        SetWindowText(FindChildById(popup, c.box), c.value);
        // Has to come before the command: SendMessage does not return until the box has been
        // answered, and the posted reader is what answers it.
        ReadNextBox();
        SendMessage(popup, WM_COMMAND, WPARAM(c.ok), 0);
        EXPECT_EQ(s_boxText, "Invalid input!") << c.popupClass << " " << c.value;
        EXPECT_EQ(g_EffectApplied, 0);
        EXPECT_EQ(ImageCopy(), before);
        // Closes the popup, so the next case starts its tool afresh and cannot find this window
        // instead.
        SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
        EXPECT_FALSE(IsWindow(popup));
    }
    // A left edge of -1 stands for no frame, so the tool warns and creates no popup.
    g_FrameRect = {-1, 0, 0, 0};
    ReadNextBox();
    EXPECT_EQ(Open(EmbossProc, "EmbossDialog"), nullptr);
    EXPECT_EQ(s_boxText, "No window defined!");
}

TEST_F(EffectsWindowTest, PosterizeScrollsWithinItsLimitsWithoutApplyingAndAnswersEnter) {
    std::vector<uint8_t> before = ImageCopy();
    WindowHandle popup = Open(PosterizeProc, "PosterizeDialog");
    ASSERT_NE(popup, nullptr);
    WindowHandle bar = FindChildById(popup, kPosterizeScrollBar);
    WindowHandle box = FindChildById(popup, kPosterizeValueBox);
    auto text = [box] {
        char t[16] = {};
        GetWindowText(box, t, sizeof t);
        return std::string(t);
    };
    EXPECT_EQ(text(), "2");
    // The bar already stands at the lower limit of 2, so a page left must not move it.
    SendMessage(popup, WM_HSCROLL, SB_PAGELEFT, LPARAM(bar));
    EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 2);
    // More pages than the 62 steps up to 64 need, so the last ones push against the upper limit.
    for (int i = 0; i < 20; ++i)
        SendMessage(popup, WM_HSCROLL, SB_PAGERIGHT, LPARAM(bar));
    EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 64);
    EXPECT_EQ(text(), "64");
    // The high word of the scroll message carries the thumb position, here 30.
    SendMessage(popup, WM_HSCROLL, SB_THUMBTRACK | (30 << 16), LPARAM(bar));
    EXPECT_EQ(text(), "30");
    EXPECT_EQ(ImageCopy(), before);
    // Enter reaches the popup as command 1, which applies the box's value.
    SetWindowText(box, "4");
    Press(popup, IDOK);
    EXPECT_EQ(FrameOf(ImageCopy()), Effect(before, PosterizeImage, 4));
    // Applying a typed value also moves the scroll bar, so the two controls agree afterwards.
    EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 4);
}

// Ending by another command keeps the applied effect as an undo level of its own.
TEST_F(EffectsWindowTest, AnotherCommandEndingTheEffectKeepsItUndoable) {
    std::vector<uint8_t> before = ImageCopy();
    WindowHandle popup = Open(PosterizeProc, "PosterizeDialog");
    ASSERT_NE(popup, nullptr);
    Press(popup, 102, "2", kPosterizeValueBox);
    std::vector<uint8_t> applied = ImageCopy();
    // Without a visible change the comparisons below would hold even if nothing had been applied
    // or undone.
    ASSERT_NE(applied, before);
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(ImageCopy(), applied);
    SendMessage(main, UM_UNDO, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(ImageCopy(), before);
}

// Dark pixels, the label's or a caption's ink, within a rectangle of a device context.
int DarkPixels(DcHandle dc, const Rect& r) {
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            Colour c = GetPixelColour(dc, x, y);
            // A pixel counts when all three channels are below 100, so a strongly coloured one
            // does not; the bool adds 0 or 1.
            dark += ColourRed(c) < 100 && ColourGreen(c) < 100 && ColourBlue(c) < 100;
        }
    return dark;
}

// Each popup shows its label left of the value and a caption on each of its buttons.
TEST_F(EffectsWindowTest, EveryPopupShowsItsLabelAndItsButtonCaptions) {
    struct Case {
        WindowProc tool;
        const char* popupClass;
        Rect label; // where the label's text lies
        int firstButton;
    };
    for (const Case& c : {Case{EmbossProc, "EmbossDialog", {30, 10, 100, 30}, 101},
                          Case{MosaicProc, "MosaicDialog", {30, 10, 100, 30}, 101},
                          Case{PosterizeProc, "PosterizeDialog", {10, 10, 65, 30}, 102}}) {
        SCOPED_TRACE(c.popupClass);
        WindowHandle popup = Open(c.tool, c.popupClass);
        ASSERT_NE(popup, nullptr);
        // Invalidating and then updating makes the popup paint at once, so the label is there when
        // its pixels are read.
        InvalidateRect(popup, nullptr, true);
        UpdateWindow(popup);
        DcHandle dc = GetWindowDc(popup);
        EXPECT_GT(DarkPixels(dc, c.label), 10);
        ReleaseWindowDc(popup, dc);
        // The three buttons of each popup have consecutive ids: 101 to 103, or 102 to 104 for
        // posterize.
        for (int id = c.firstButton; id < c.firstButton + 3; ++id) {
            SCOPED_TRACE(id);
            constexpr Rect kButton = {0, 0, 60, 20};
            uint8_t* bits = nullptr;
            // The owner-drawn button is painted into a bitmap of its own, so the count depends on
            // the popup's drawing code and not on what is visible on screen.
            BitmapHandle surface = CreateDibSection(kButton.right, kButton.bottom, 24, &bits);
            DcHandle memory = CreateMemoryDc(nullptr);
            GdiHandle previous = SelectObject(memory, surface);
            DrawItemInfo item;
            item.controlType = ODT_BUTTON;
            item.controlId = id;
            item.control = FindChildById(popup, id);
            item.dc = memory;
            item.rect = kButton;
            SendMessage(popup, WM_DRAWITEM, WPARAM(id), LPARAM(&item));
            // Inside the button's edges only the caption is dark.
            EXPECT_GT(DarkPixels(memory, {2, 2, kButton.right - 2, kButton.bottom - 2}), 10);
            // The old bitmap goes back first, because GDI does not delete a bitmap that is still
            // selected into a device context.
            SelectObject(memory, previous);
            DeleteDc(memory);
            DeleteObject(surface);
        }
        SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
        DispatchPendingMessages(1000);
    }
}

} // namespace
