// The dummy rulers' template strips: scaled from template pixels to yarns and by the zoom,
// drawn at the ruler's corner, and discarded with the "X" buttons.
#include "../support/window_pixels.h"
#include "weave_window_fixture.h"

#include "drawarea/image_buffers.h"
#include "frame/frame_state.h"
#include "shell/alloc.h"
#include "weave/weave_card.h"
#include "weave/weave_template_read.h"
#include "weave/weave_template_strip.h"
#include "weave/weave_windows.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/paint.h"

namespace {

constexpr Colour kRulerGrey = MakeColour(192, 192, 192);

// Template pixel i of the horizontal strip has red i and blue the row.
uint8_t* MakeStrip(int32_t width, int32_t rows) {
    uint8_t* bits = static_cast<uint8_t*>(AllocQuiet(size_t(width) * size_t(rows) * 3 + 10, 0));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t i = 0; i < width; ++i) {
            uint8_t* p = bits + (size_t(r) * size_t(width) + size_t(i)) * 3;
            p[0] = uint8_t(r), p[1] = 0, p[2] = uint8_t(i);
        }
    return bits;
}

struct TemplateStripTest : WeaveWindowTest {
    int32_t resolution = g_Resolution;
    void SetUp() override {
        WeaveWindowTest::SetUp();
        EnterWeaving();
        g_Resolution = 300;
    }
    void TearDown() override {
        g_Resolution = resolution;
        WeaveWindowTest::TearDown();
    }
    static Colour PixelOf(WindowHandle window, int32_t x, int32_t y) {
        InvalidateRect(window, nullptr, false);
        UpdateWindow(window);
        return WindowPixel(window, x, y);
    }
};

TEST_F(TemplateStripTest, ThreeHundredPixelsAtEightyYarnsAnInchShowEightyColumns) {
    g_WeaveTemplateStripH = MakeStrip(300, 4);
    g_TemplateWidth = 300;
    g_TemplateStripRows = 4;
    WindowHandle ruler = g_hHorizontalWeaveDummyRuler;
    // Column j shows template pixel j x 300 / 80; the top row is the strip's last in memory.
    EXPECT_EQ(PixelOf(ruler, 1, 1), MakeColour(0, 0, 3));
    EXPECT_EQ(PixelOf(ruler, 1 + 79, 4), MakeColour(296 % 256, 0, 0));
    EXPECT_EQ(PixelOf(ruler, 1 + 80, 1), kRulerGrey);
    EXPECT_EQ(PixelOf(ruler, 1, 5), kRulerGrey);
    // At zoom level 2 each yarn column is two pixels wide.
    g_ZoomLevel = 2;
    EXPECT_EQ(PixelOf(ruler, 1 + 3, 4), MakeColour(3, 0, 0)); // column 1: pixel 3
    EXPECT_EQ(PixelOf(ruler, 1 + 159, 4), MakeColour(296 % 256, 0, 0));
    // A density that makes no yarn of the strip draws nothing.
    g_WeaveDocument.warpDensity = 0.1;
    EXPECT_EQ(PixelOf(ruler, 1, 4), kRulerGrey);
}

TEST_F(TemplateStripTest, TheVerticalStripRunsDownFromTheViewsTopRow) {
    g_WeaveTemplateStripV = MakeStrip(2, 300); // 2 columns, 300 rows; red the column here
    g_TemplateStripColumns = 2;
    g_TemplateHeight = 300;
    g_WeaveDocument.weftDensity = 40;
    WindowHandle ruler = g_hVerticalWeaveDummyRuler;
    // 40 yarn rows; row j shows template row j x 300 / 40 counted from the top, whose memory
    // row (blue) is 299 - that.
    EXPECT_EQ(PixelOf(ruler, 2, 1), MakeColour(1, 0, 299 % 256));
    EXPECT_EQ(PixelOf(ruler, 1, 1 + 39), MakeColour(0, 0, (299 - 292) % 256));
    EXPECT_EQ(PixelOf(ruler, 1, 1 + 40), kRulerGrey);
}

TEST_F(TemplateStripTest, EachXButtonDiscardsItsStrip) {
    g_WeaveTemplateStripH = MakeStrip(300, 4);
    g_TemplateWidth = 300;
    g_TemplateStripRows = 4;
    g_WeaveTemplateStripV = MakeStrip(2, 300);
    g_TemplateStripColumns = 2;
    g_TemplateHeight = 300;
    WindowHandle button = FindChildById(g_hHorizontalWeaveButton, kHorizontalStripButtonId);
    ASSERT_NE(button, nullptr);
    ClickIn(button, {2, 2});
    EXPECT_EQ(g_WeaveTemplateStripH, nullptr);
    EXPECT_NE(g_WeaveTemplateStripV, nullptr);
    EXPECT_EQ(PixelOf(g_hHorizontalWeaveDummyRuler, 1, 1), kRulerGrey);
    ClickIn(FindChildById(g_hVerticalWeaveButton, kVerticalStripButtonId), {2, 2});
    EXPECT_EQ(g_WeaveTemplateStripV, nullptr);
}

// An image narrower and lower than the Drawing Area: the view starts left of and above the
// cloth, and each strip lines up with the cloth it stands beside.
TEST_F(TemplateStripTest, BesideASmallImageTheStripsStartWhereTheClothStarts) {
    Click(Centre(WeavingCard[6].rect));
    FreeTestImage();
    ASSERT_EQ(AllocTestImage(60, 40, 1), 1);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 0;
        }
    EnterWeaving();
    g_Resolution = 300;
    g_WeaveDocument.warpDensity = g_WeaveDocument.weftDensity = 300; // a yarn per pixel
    g_FrameRect = {0, 0, 60, 40};
    TextureReadFrameCmd();
    ASSERT_NE(g_WeaveTemplateStripH, nullptr);
    int32_t left = -g_VisibleRect.left, top = -g_VisibleRect.top;
    ASSERT_GT(left, 1);
    ASSERT_GT(top, 1);
    WindowHandle h = g_hHorizontalWeaveDummyRuler, v = g_hVerticalWeaveDummyRuler;
    EXPECT_EQ(PixelOf(h, 1 + left - 1, 1), kRulerGrey);
    EXPECT_EQ(PixelOf(h, 1 + left, 1), MakeColour(0, 0, 0));
    EXPECT_EQ(PixelOf(h, 1 + left + 5, 2), MakeColour(0, 1, 5));
    EXPECT_EQ(PixelOf(v, 1, 1 + top - 1), kRulerGrey);
    EXPECT_EQ(PixelOf(v, 2, 1 + top), MakeColour(0, 0, 1));
    EXPECT_EQ(PixelOf(v, 1, 1 + top + 5), MakeColour(0, 5, 0));
}

// Called with columns or rows outside the strip, the expansions stay on it.
TEST_F(TemplateStripTest, ExpandingBeyondEitherEndRepeatsTheEndPixels) {
    g_WeaveTemplateStripH = MakeStrip(3, 1);
    g_TemplateWidth = 3;
    g_TemplateStripRows = 1;
    g_WeaveTemplateStripV = MakeStrip(1, 3);
    g_TemplateStripColumns = 1;
    g_TemplateHeight = 3;
    uint8_t out[8 * 3] = {};
    ExpandStripColumns(3, -2, 7, 1, out, sizeof out);
    const uint8_t kReds[7] = {0, 0, 0, 1, 2, 2, 2};
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(out[j * 3 + 2], kReds[j]) << j;
    ExpandStripRows(3, -2, 7, 1, out, 3);
    // Output row y from the top is out's row 6 - y; strip row s from the top is memory row
    // 2 - s, whose blue is that row.
    const uint8_t kBlues[7] = {2, 2, 2, 1, 0, 0, 0};
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(out[(6 - y) * 3], kBlues[y]) << y;
}

} // namespace
