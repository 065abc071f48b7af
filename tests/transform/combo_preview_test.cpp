/*
 * Checks how the combo pattern is drawn into the tool preview buffer before anything is placed.
 * The fixture points the combo globals at a 3 by 2 index pattern and a colour table of its own,
 * over a freshly painted 40 by 30 image. Each test renders at a chosen place and reads single
 * buffer pixels back through Shown, comparing them with either a combo colour or the image pixel
 * underneath. The globals are shared state, so TearDown has to clear them before the arrays they
 * point to go away with the fixture.
 */
#include "transform/combo_preview.h"

#include "../drawarea/fixture.h"
#include "colour/combo_generator.h"
#include "colour/combo_pattern.h"
#include "drawarea/tool_preview.h"
#include "frame/frame_settings.h"
#include "shell/view_toggles.h"

namespace {

class ComboPreviewTest : public SmallImage {
  protected:
    // Bottom row first: image row 5 shows 0 1 2, row 4 shows 2 5 1 (5 is no combo colour).
    uint8_t indices[6] = {0, 1, 2, 2, 5, 1};
    uint32_t colours[256] = {};
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(40, 30, 3);
        PaintPointColours();
        colours[0] = MakeColour(10, 20, 30);
        colours[1] = MakeColour(200, 0, 0);
        colours[2] = MakeColour(1, 2, 3);
        // Index 5 has a table entry, but baseCount is 3, so a pixel that came out as 9, 9, 9 would
        // show that the count had been ignored.
        colours[5] = MakeColour(9, 9, 9);
        g_ComboPatternIndices = indices;
        g_ComboPatternWidth = 3;
        g_ComboPatternHeight = 2;
        g_CurrentComboColours = colours;
        g_ComboBase.baseCount = 3;
        g_TransparencyOn = 0;
    }
    void TearDown() override {
        FreeToolPreviewBuffer();
        g_ComboPatternIndices = nullptr;
        g_CurrentComboColours = nullptr;
        g_ComboBase.baseCount = 0;
        g_TransparencyOn = 0;
        g_GridState = 0;
        SmallImage::TearDown();
    }
    // Buffer pixel x of row k counted from the bottom.
    static Bgr Shown(int32_t x, int32_t k) {
        const ToolPreviewBuffer& b = g_ToolPreviewBuffer;
        // The stride counts pixels here, not bytes, so the factor 3 applies after x is added.
        const uint8_t* p = b.bits + (size_t(k) * b.stride + size_t(x)) * 3;
        return {p[0], p[1], p[2]};
    }
};

TEST_F(ComboPreviewTest, ThePatternShowsInTheComboColoursOnlyInsideItself) {
    Rect place;
    // A rectangle larger than the pattern draws the pattern alone.
    ASSERT_EQ(RenderComboPatternPreview({5, 4, 20, 20}, &place), 1);
    EXPECT_EQ(place, (Rect{5, 4, 8, 6}));
    EXPECT_EQ(Shown(0, 0), (Bgr{30, 20, 10}));
    EXPECT_EQ(Shown(1, 0), (Bgr{0, 0, 200}));
    EXPECT_EQ(Shown(0, 1), (Bgr{3, 2, 1}));
    EXPECT_EQ(Shown(1, 1), PointColour(6, 4)); // index past the combo's colours: the image
    // The transparent colour lets the image through.
    g_TransparentColour = MakeColour(200, 0, 0);
    g_TransparencyOn = 1;
    // The corners passed in are inclusive: columns 5 to 7 and rows 4 to 5 cover the whole 3 by 2
    // pattern.
    ASSERT_EQ(RenderComboPatternPreview({5, 4, 7, 5}, &place), 1);
    EXPECT_EQ(Shown(1, 0), PointColour(6, 5));
    EXPECT_EQ(Shown(2, 1), PointColour(7, 4));
    EXPECT_EQ(Shown(0, 0), (Bgr{30, 20, 10}));
    // Nothing outside the view.
    EXPECT_EQ(DrawComboPatternPreview(nullptr, 50, 40, 52, 41), 0);
    // The same null first argument gives 1 here, so the 0 above comes from the position.
    EXPECT_EQ(DrawComboPatternPreview(nullptr, 5, 4, 7, 5), 1);
}

TEST_F(ComboPreviewTest, GridCellsRingTheComboColour) {
    g_ZoomLevel = 4;
    g_GridState = 1;
    Rect place;
    ASSERT_EQ(RenderComboPatternPreview({5, 4, 7, 5}, &place), 1);
    // Three columns in 36 pixels make cells of 12: grey at 0 and 11, black at 1 and 10, and the
    // combo colour from 2 to 9.
    EXPECT_EQ(g_ToolPreviewBuffer.width, 36);
    for (int32_t k = 2; k < 10; ++k)
        for (int32_t x = 2; x < 10; ++x)
            ASSERT_EQ(Shown(x, k), (Bgr{30, 20, 10})) << x << "," << k;
    EXPECT_EQ(Shown(0, 0), (Bgr{128, 128, 128}));
    EXPECT_EQ(Shown(11, 5), (Bgr{128, 128, 128}));
    EXPECT_EQ(Shown(1, 5), (Bgr{0, 0, 0}));
    EXPECT_EQ(Shown(10, 10), (Bgr{0, 0, 0}));
}

} // namespace
