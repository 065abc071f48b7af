/*
 * Checks how two raster layers are combined in the window at the fit, 1:1, 2x and grid-cell
 * scales. The fixture fills a base and an object layer and hooks them into the layer table; each
 * test then sets the overlay state, renders the whole image and reads single window pixels back.
 * The working image keeps its own point colours, so a test can tell whether a pixel came from a
 * layer or from the image.
 */
#include "overlay_fixture.h"

#include "drawarea/draw_area.h"

#include "drawarea/layer_renderers.h"

namespace {

// Vector Mode over the small image: slot 9 (base) in a colour of its own, slot 8 (objects)
// black except at (1, 1) and (2, 1). Pixel (3, 1) is black in both.
class LayerView : public OverlayTest {
  protected:
    std::vector<uint8_t> base, objects;
    static constexpr Bgr kBase = {10, 20, 30};
    static constexpr Bgr kObject = {40, 50, 60};

    void SetUp() override {
        // Runs first because it sets the image size used below and puts the work mode back to
        // normal.
        OverlayTest::SetUp();
        size_t pixels = size_t(g_ImageWidth) * size_t(g_ImageHeight);
        base.assign(pixels * 3, 0);
        objects.assign(pixels * 3, 0);
        for (size_t i = 0; i < pixels; ++i)
            SetLayerPixel(base, i, kBase);
        SetLayerPixel(base, LayerIndex(3, 1), kBlackBgr);
        SetLayerPixel(objects, LayerIndex(1, 1), kObject);
        SetLayerPixel(objects, LayerIndex(2, 1), kObject);
        Rect whole = {0, 0, g_ImageWidth, g_ImageHeight};
        auto raster = [&](uint8_t* bits) {
            LayerRecord l = {};
            l.kind = kLayerRaster, l.shown = 1, l.bits = bits, l.bounds = whole;
            return l;
        };
        // The table only borrows the vectors' storage; the base TearDown empties it before the
        // vectors are destroyed.
        g_LayerTable[kBaseLayerSlot] = raster(base.data());
        g_LayerTable[kObjectLayerSlot] = raster(objects.data());
        g_WorkMode = kWorkModeVector;
    }

    // Layer rows run bottom-up without padding: in the 8 x 6 image (1, 1) is entry (6 - 1 - 1) * 8
    // + 1 = 33.
    size_t LayerIndex(int32_t x, int32_t y) {
        return size_t(g_ImageHeight - 1 - y) * size_t(g_ImageWidth) + size_t(x);
    }

    static void SetLayerPixel(std::vector<uint8_t>& bits, size_t i, Bgr c) {
        bits[i * 3] = c.b;
        bits[i * 3 + 1] = c.g;
        bits[i * 3 + 2] = c.r;
    }
};

TEST_F(LayerView, BlackLayerPixelsAreTransparent) {
    g_OverlayMode = 0;
    // A client area as large as the image makes the fit view (level 0) one window pixel per image
    // pixel, so it shares the coordinates of level 1.
    g_ViewClient = {0, 0, 8, 6};
    for (int32_t level : {0, 1, 2}) {
        Render(level);
        int32_t n = level == 2 ? 2 : 1;
        EXPECT_EQ(DisplayPixel(1 * n, 1 * n), kObject) << level;
        EXPECT_EQ(DisplayPixel(0, 0), kBase) << level;
        EXPECT_EQ(DisplayPixel(3 * n, 1 * n), kBlackBgr) << level;
    }
}

TEST_F(LayerView, GridCellOfTransparentPixelKeepsCentre) {
    g_OverlayMode = 0;
    g_GridState = 1;
    Render(4);
    // Pixel (0, 0): the object layer is black, so slot 9's colour stays in the centre.
    EXPECT_EQ(DisplayPixel(0, 5), kGreyBgr);
    EXPECT_EQ(DisplayPixel(1, 5), kBlackBgr);
    EXPECT_EQ(DisplayPixel(5, 5), kBase);
    // Pixel (3, 1): black in both layers, rings over a black centre.
    EXPECT_EQ(DisplayPixel(36, 17), kGreyBgr);
    EXPECT_EQ(DisplayPixel(41, 17), kBlackBgr);
}

// A transparent pixel of the region takes the region colour at 1:1 and is left at 2x.
TEST_F(LayerView, RegionCoversTransparentPixelsOnlyAtOneToOne) {
    g_OverlayMode = 2;
    // Red sits in the high byte here, so the bytes come out reversed in the Bgr below.
    g_FrameRegionColour = 0x112233;
    Bgr region = {0x33, 0x22, 0x11};
    SetFrameByte(3, 1, 0x20);
    SetFrameByte(1, 1, 0x20);
    Render(1);
    EXPECT_EQ(DisplayPixel(3, 1), region);
    EXPECT_EQ(DisplayPixel(1, 1), region);
    Render(2);
    EXPECT_EQ(DisplayPixel(6, 2), kBlackBgr);
    EXPECT_EQ(DisplayPixel(2, 2), region);
}

TEST_F(LayerView, RepeatTileBeatsFrameAndModeEightShowsImage) {
    g_OverlayMode = 1;
    g_RepeatPositionDisplayOn = 1;
    g_RepeatNeighbourTable[0] = {1, 1, 3, 3};
    // Edge marks on the same pixel, which mode 1 would otherwise draw in the frame colour.
    SetFrameByte(1, 1, 0x12);
    for (int32_t level : {1, 2}) {
        Render(level);
        // Levels 1 and 2 scale by 1 and 2, so (level, level) is the top-left window pixel of image
        // pixel (1, 1).
        EXPECT_EQ(DisplayPixel(level, level), kRepeatBgr) << level;
    }
    g_OverlayMode = 8;
    g_OverlayRect = {4, 4, 6, 6};
    Render(2);
    EXPECT_EQ(DisplayPixel(1, 1), PointColour(0, 0));
    EXPECT_EQ(DisplayPixel(8, 8), kFrameBgr);
    // Image pixel (4, 4) covers window pixels 8 to 9; the outline takes only its first column and
    // row, so (9, 9) still shows the image.
    EXPECT_EQ(DisplayPixel(9, 9), PointColour(4, 4));
}

TEST_F(LayerView, HiddenSlotAndHighModesDrawNothing) {
    g_LayerTable[kBaseLayerSlot].shown = 0;
    g_LayerTable[kObjectLayerSlot].bits = nullptr;
    Render(1);
    EXPECT_EQ(DisplayPixel(0, 0), kBlackBgr);
    // With the base shown again, black can only come from the mode.
    g_LayerTable[kBaseLayerSlot].shown = 1;
    g_OverlayMode = 9;
    Render(2);
    EXPECT_EQ(DisplayPixel(0, 0), kBlackBgr);
}

} // namespace
