#include "fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/renderers.h"
#include "shell/line_grid_mask.h"

namespace {

class Refresh : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        PaintPointColours();
    }

    Rect Render(Rect r) {
        Rect place = {};
        EXPECT_EQ(RenderImageRect(r, &place), 1);
        EXPECT_EQ(g_DisplayBuffer.width, place.right - place.left);
        EXPECT_EQ(g_DisplayBuffer.height, place.bottom - place.top);
        return place;
    }

    // Window pixel (i, j) of the rendered rectangle shows image pixel (columns[i], rows[j]).
    void ExpectSamples(const std::vector<int32_t>& columns, const std::vector<int32_t>& rows) {
        ASSERT_EQ(g_DisplayBuffer.width, int32_t(columns.size()));
        ASSERT_EQ(g_DisplayBuffer.height, int32_t(rows.size()));
        for (size_t j = 0; j < rows.size(); ++j) {
            for (size_t i = 0; i < columns.size(); ++i) {
                ASSERT_EQ(DisplayPixel(int32_t(i), int32_t(j)), PointColour(columns[i], rows[j]))
                    << "window pixel " << i << "," << j;
            }
        }
    }
};

TEST_F(Refresh, OneToOne) {
    Rect place = Render({2, 1, 7, 5});
    EXPECT_EQ(place.left, 2);
    EXPECT_EQ(place.top, 1);
    ExpectSamples({2, 3, 4, 5, 6}, {1, 2, 3, 4});
}

TEST_F(Refresh, TwiceAndFourTimes) {
    g_ZoomLevel = 2;
    g_VisibleRect = {4, 2, 8, 6};
    Rect place = Render({5, 3, 8, 9});
    EXPECT_EQ(place.left, 2);
    EXPECT_EQ(place.top, 2);
    ExpectSamples({5, 5, 6, 6, 7, 7}, {3, 3, 4, 4, 5, 5});

    // One pixel at 4x: a 4 x 4 block at the bottom-left of an 8-pixel stride.
    g_ZoomLevel = 3;
    g_VisibleRect = {0, 0, 8, 6};
    Render({7, 0, 8, 1});
    EXPECT_EQ(g_DisplayBuffer.stride, 8);
    ExpectSamples({7, 7, 7, 7}, {0, 0, 0, 0});
}

TEST_F(Refresh, FitViewSamplesThroughTheTables) {
    FreeImageBuffers();
    SetUpImage(5, 3, 1);
    PaintPointColours();
    g_ZoomLevel = 0;
    g_ViewClient = {0, 0, 3, 2};
    Rect place = Render({0, 0, 5, 3});
    EXPECT_EQ(place.left, 0);
    EXPECT_EQ(place.top, 0);
    ExpectSamples({0, 2, 4}, {0, 2});
    // Column 1 lies between the samples of window columns 0 and 1: nothing to draw.
    Rect none;
    EXPECT_EQ(RenderImageRect({1, 0, 2, 3}, &none), 0);
    // The right column alone.
    place = Render({4, 0, 5, 3});
    EXPECT_EQ(place.left, 2);
    ExpectSamples({4}, {0, 2});
}

TEST_F(Refresh, PercentViewPlacesTheRectangleFromTheViewOrigin) {
    g_ZoomLevel = -1;
    g_FitViewWidth = 4;
    g_FitViewHeight = 3;
    g_ViewPercent = 50; // shown 6 x 4
    g_ViewClient = {0, 0, 3, 2};
    g_VisibleRect = GetVisibleImageRect(nullptr, 0, 0);
    EXPECT_EQ(g_VisibleRect.right, 3);
    EXPECT_EQ(g_VisibleRect.bottom, 3);
    Render(g_VisibleRect);
    ExpectSamples({0, 1, 2}, {0, 2});
}

TEST_F(Refresh, StridesAndTheRightEdge) {
    FreeImageBuffers();
    SetUpImage(40, 6, 1);
    PaintPointColours();
    const struct {
        int32_t width, stride;
    } strides[] = {{13, 16}, {16, 24}, {1, 8}, {7, 8}, {8, 16}};
    for (const auto& s : strides) {
        Render({0, 0, s.width, 2});
        EXPECT_EQ(g_DisplayBuffer.stride, s.stride) << s.width;
    }
    // 1:1 at the image's right edge copies exactly the row's pixels and no spare pixel.
    ReserveDisplayBuffer(40, 6);
    std::memset(g_DisplayBuffer.bits, 0xEE, g_DisplayBuffer.capacity);
    Render({35, 0, 40, 6});
    ExpectSamples({35, 36, 37, 38, 39}, {0, 1, 2, 3, 4, 5});
    for (int32_t row = 0; row < 6; ++row) {
        const uint8_t* spare = g_DisplayBuffer.bits + (size_t(row) * 8 + 5) * 3;
        for (int b = 0; b < 9; ++b)
            EXPECT_EQ(spare[b], 0xEE) << row;
    }
}

TEST_F(Refresh, OnlyImagePixelsAreRead) {
    // A view larger than the image has a negative origin; the image sits at its right edge.
    g_ViewClient = {0, 0, 20, 10};
    g_VisibleRect = GetVisibleImageRect(nullptr, 0, 0);
    Rect place = Render(g_VisibleRect);
    EXPECT_EQ(place.left, 12);
    EXPECT_EQ(place.top, 4);
    ExpectSamples({0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5});

    Rect none;
    EXPECT_EQ(RenderImageRect({-1, 0, 4, 4}, &none), 0);
    g_VisibleRect = {0, 0, 4, 4};
    EXPECT_EQ(RenderImageRect({5, 5, 8, 6}, &none), 0);
}

// The alignment flags keep the normal image's size; a larger knit image is shown without
// reading past them.
TEST_F(Refresh, AKnitImageWiderThanTheAlignmentFlagsReadsNoFlagPastTheirEnd) {
    AllocAlignFlags(); // 8 x 6, the normal image's
    FreeImageBuffers();
    SetUpImage(64, 6, 1);
    g_WorkMode = kWorkModeKnitS1;
    g_ZoomLevel = 1;
    g_VisibleRect = {0, 0, 64, 6};
    g_ViewClient = {0, 0, 64, 6};
    Render({0, 0, 64, 6});
    g_WorkMode = kWorkModeNormal;
    FreeAlignFlags();
}

TEST(FillPixels24, WritesNothingAfterTheLastPixel) {
    uint8_t bytes[12];
    std::memset(bytes, 0x55, sizeof(bytes));
    FillPixels24(bytes, 3, 0x112233);
    const uint8_t expected[12] = {0x33, 0x22, 0x11, 0x33, 0x22, 0x11,
                                  0x33, 0x22, 0x11, 0x55, 0x55, 0x55};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof(bytes)), 0);
}

} // namespace
