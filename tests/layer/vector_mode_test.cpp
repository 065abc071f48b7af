// Entering and leaving Vector Mode, switching the image between its layers, and the
// composite lookups.
#include "layer_fixture.h"

#include "drawarea/draw_area.h"
#include "layer/vector_render.h"

namespace {

// Calls the mode and layer functions directly and checks that the image buffer and the layer table
// stay in step. In Vector Mode g_ImageBits is the raster of the active layer, so choosing another
// layer changes which buffer it points to. The object list outlives the mode while the objects'
// raster does not, and entry draws that raster again from the list. The composite lookups read
// both rasters and choose between them by the transparent colour.
constexpr uint32_t kRed = 0x0000FF; // colour reference

class VectorModeTest : public LayerTest {
  protected:
    // Checks all the channel bytes, so the buffer must have the size of the current image.
    static int AllZero(const uint8_t* bits) {
        size_t n = size_t(g_ImageWidth) * size_t(g_ImageHeight) * kBytesPerPixel;
        for (size_t i = 0; i < n; ++i)
            if (bits[i]) return 0;
        return 1;
    }
};

TEST_F(VectorModeTest, EntryStartsFromAnEmptyBaseAndPreparesBothSlots) {
    SetPixel(g_ImageBits, 5, 5, {1, 2, 3}); // the picture before: white with one pixel
    EnterVectorMode();
    EXPECT_EQ(g_WorkMode, kWorkModeVector);
    EXPECT_EQ(g_ActiveLayer, kBaseLayerSlot);
    EXPECT_TRUE(AllZero(g_ImageBits));
    const LayerRecord& base = g_LayerTable[kBaseLayerSlot];
    const LayerRecord& objects = g_LayerTable[kObjectLayerSlot];
    EXPECT_EQ(base.kind, kLayerRaster);
    // The base slot refers to the image's own buffer and holds no copy, so drawing on the image is
    // drawing on the base.
    EXPECT_EQ(base.bits, g_ImageBits);
    // Right and bottom are one past the last pixel of the 40 by 30 image.
    EXPECT_EQ(base.bounds, (Rect{0, 0, 40, 30}));
    EXPECT_EQ(objects.kind, kLayerObjects);
    ASSERT_NE(objects.bits, nullptr);
    EXPECT_NE(objects.bits, g_ImageBits);
    EXPECT_TRUE(AllZero(objects.bits));
    EXPECT_EQ(g_VectorModeFirstEntry, 0);
}

TEST_F(VectorModeTest, ObjectsComeBackOnReEntryOverAnEmptyBase) {
    EnterVectorMode();
    AddBox(&g_LayerTable[kObjectLayerSlot], kObjectRect, {2, 2, 6, 6}, kRed, 1);
    SetPixel(g_ImageBits, 20, 20, {7, 7, 7}); // drawn on the base raster
    g_WorkMode = kWorkModeNormal;
    LeaveVectorMode();
    // Leaving gives up the raster but keeps the list, which is enough to draw the objects again.
    EXPECT_EQ(g_LayerTable[kObjectLayerSlot].bits, nullptr);
    EXPECT_EQ(g_LayerTable[kObjectLayerSlot].objectCount, 1);
    EXPECT_EQ(PixelAt(g_ImageBits, 20, 20), (Bgr{7, 7, 7})); // the image keeps the base
    EXPECT_EQ(PixelAt(g_ImageBits, 3, 3), (Bgr{0, 0, 0}));   // without the objects
    EnterVectorMode();
    EXPECT_TRUE(AllZero(g_ImageBits));
    // The pointer is fetched after entry because the earlier raster is gone. The box covers (3, 3)
    // but not (10, 10), so these two pixels show that it was drawn again.
    const uint8_t* objects = g_LayerTable[kObjectLayerSlot].bits;
    EXPECT_EQ(PixelAt(objects, 3, 3), (Bgr{0, 0, 255}));
    EXPECT_EQ(PixelAt(objects, 10, 10), (Bgr{0, 0, 0}));
}

TEST_F(VectorModeTest, ARoundTripThroughTheObjectLayerSwapsBuffersWithoutLosingPixels) {
    EnterVectorMode();
    SetPixel(g_ImageBits, 1, 1, {9, 8, 7});
    uint8_t* base = g_ImageBits;
    uint8_t* objects = g_LayerTable[kObjectLayerSlot].bits;
    SelectVectorLayer(kObjectLayerSlot);
    // The switch exchanges pointers and copies no pixels, which is why the addresses themselves
    // are compared.
    EXPECT_EQ(g_ImageBits, objects);
    EXPECT_EQ(g_LayerTable[kBaseLayerSlot].bits, base);
    EXPECT_EQ(g_LayerTable[kObjectLayerSlot].bits, g_ImageBits);
    SetPixel(g_ImageBits, 2, 2, {1, 1, 1});
    SelectVectorLayer(kBaseLayerSlot);
    EXPECT_EQ(g_ImageBits, base);
    EXPECT_EQ(PixelAt(g_ImageBits, 1, 1), (Bgr{9, 8, 7}));
    EXPECT_EQ(PixelAt(g_LayerTable[kObjectLayerSlot].bits, 2, 2), (Bgr{1, 1, 1}));
    // Choosing the layer that is already active must change nothing.
    SelectVectorLayer(kBaseLayerSlot);
    EXPECT_EQ(g_ImageBits, base);
}

TEST_F(VectorModeTest, TheCompositeReadsTheBaseFirstThenTheObjects) {
    EnterVectorMode();
    uint8_t* base = g_LayerTable[kBaseLayerSlot].bits;
    uint8_t* objects = g_LayerTable[kObjectLayerSlot].bits;
    const Bgr white = {255, 255, 255}, blue = {255, 0, 0}, green = {0, 200, 0}, black = {0, 0, 0};
    struct Case {
        Bgr base, object;
        uint32_t expected; // Blue in the low byte
    };
    // The base wins unless it equals the transparent colour; only then is the object read. Green
    // 200 is 0xC8 in the middle byte, and blue 255 fills the low byte.
    const Case cases[] = {
        {white, green, 0x00C800}, // transparent base: the object shows
        {blue, green, 0x0000FF},  // a coloured base hides the object
        {black, green, 0x000000}, // black is a colour with a white key
        {white, white, 0xFFFFFF}, // both transparent: the key
    };
    // The expected values hold only with white as the key, so it is set here.
    g_TransparentColour = 0xFFFFFF;
    for (const Case& c : cases) {
        SetPixel(base, 4, 6, c.base);
        SetPixel(objects, 4, 6, c.object);
        EXPECT_EQ(GetVectorCompositePixel(ImagePixelIndex(4, 6)), c.expected);
    }
    SetPixel(base, 4, 6, white);
    SetPixel(objects, 4, 6, {0x30, 0x20, 0x10});
    // This lookup returns a colour reference with red in the low byte, the reverse of the
    // composite value above. The stored bytes 0x30, 0x20, 0x10 are blue, green and red.
    EXPECT_EQ(GetVectorPixelColour(4, 6), MakeColour(0x10, 0x20, 0x30));
}

TEST_F(VectorModeTest, AOneByOneImageEntersAndLeaves) {
    // The fixture has already made its 40 by 30 image, so those buffers are released before the
    // new size is set up.
    FreeImageBuffers();
    SetUpImage(1, 1);
    EnterVectorMode();
    AddBox(&g_LayerTable[kObjectLayerSlot], kObjectRect, {-50, -50, 50, 50}, kRed, 1);
    // Both the object and the area to draw reach past the image on every side, so drawing has to
    // be clipped to the single pixel.
    RenderObjectsIntoLayer(-10, -10, 10, 10, kObjectLayerSlot);
    EXPECT_EQ(PixelAt(g_LayerTable[kObjectLayerSlot].bits, 0, 0), (Bgr{0, 0, 255}));
    LeaveVectorMode();
    EXPECT_NE(g_ImageBits, nullptr);
}

} // namespace
