// The frame commands' floating frame over the layers: the source layer's content turned by
// the switches at the active layer's place, the mask tested unturned.
#include "layered_fixture.h"

#include "drawarea/tool_preview.h"
#include "layer/layered_frame_preview.h"

namespace {

using LayeredFramePreviewTest = LayeredTest;

TEST_F(LayeredFramePreviewTest, MirroringTurnsTheColoursButNotTheMask) {
    // Layer 0 (active, the source): column 10 red, column 13 blue, inside a 4 x 2 frame whose
    // mask leaves out its rightmost column.
    PaintLayer(0, {10, 10, 11, 12}, kRed);
    PaintLayer(0, {13, 10, 14, 12}, kBlue);
    PaintLayer(1, {30, 10, 40, 12}, kGreen);
    SelectLayer(0);
    Frame({10, 10, 14, 12});
    for (int32_t y = 10; y < 12; ++y)
        g_FramePlane[ImagePixelIndex(13, y)] &= uint8_t(~kFrameInside);
    g_FrameSourceLayer = 0;
    const Rect target = {30, 10, 33, 11};
    struct Case {
        int mirrored, upsideDown;
        Bgr24 first, last; // target columns 30 and 33
    } cases[] = {{0, 0, kRed, kGreen}, {1, 0, kBlue, kGreen}, {1, 1, kBlue, kGreen}};
    for (const Case& c : cases) {
        DrawLayeredFramePreview(g_hDrawArea, target.left, target.top, target.right, target.bottom,
                                c.mirrored, c.upsideDown);
        EXPECT_EQ(PreviewAt(30, 10, target), c.first) << c.mirrored;
        // Outside the unturned mask the layers show as they are.
        EXPECT_EQ(PreviewAt(33, 10, target), c.last) << c.mirrored;
    }
    // An empty source pixel lets the next layer down show.
    DrawLayeredFramePreview(g_hDrawArea, 30, 10, 33, 11, 0, 0);
    EXPECT_EQ(PreviewAt(31, 10, target), kGreen);
    g_FrameSourceLayer = -1;
}

TEST_F(LayeredFramePreviewTest, ALowerLayerCoversTheFloatAndTransparencyShowsTheLayer) {
    PaintLayer(1, {10, 10, 12, 12}, kRed); // the source, active
    PaintLayer(0, {31, 10, 32, 11}, kBlue);
    PaintLayer(1, {30, 11, 31, 12}, kGreen);
    SelectLayer(1);
    Frame({10, 10, 12, 12});
    g_FrameSourceLayer = 1;
    const Rect target = {30, 10, 31, 11};
    DrawLayeredFramePreview(g_hDrawArea, 30, 10, 31, 11, 0, 0);
    EXPECT_EQ(PreviewAt(30, 10, target), kRed);
    EXPECT_EQ(PreviewAt(31, 10, target), kBlue); // layer 0 lies above the float
    g_TransparentColour = MakeColour(255, 0, 0);
    g_TransparencyOn = 1;
    DrawLayeredFramePreview(g_hDrawArea, 30, 10, 31, 11, 0, 0);
    EXPECT_EQ(PreviewAt(30, 11, target), kGreen); // the active layer's own pixel
    EXPECT_EQ(PreviewAt(30, 10, target), kWhite); // nothing there: the background
    g_FrameSourceLayer = -1;
}

} // namespace
