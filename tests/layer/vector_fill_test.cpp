// Vector Mode fills find their regions in the composite of the base raster and the objects'
// raster, and paint into the active layer.
#include "../support/window_classes.h"
#include "layer_fixture.h"

#include "colour/colour_state.h"
#include "drawarea/undo.h"
#include "fill/colour_fill.h"
#include "fill/colour_set.h"
#include "fill/fill_engine.h"
#include "fill/multi_single_fill.h"
#include "frame/frame_state.h"
#include "layer/vector_fill.h"

#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/window.h"

#include <vector>

namespace {

constexpr Bgr kWhite = {255, 255, 255};
constexpr Bgr kRed = {0, 0, 255};
constexpr Bgr kGreen = {0, 255, 0};
constexpr Bgr kBlue = {255, 0, 0};

class VectorFillTest : public LayerTest {
  protected:
    void SetUp() override {
        SetUpImage(120, 100);
        savedTransparent = g_TransparentColour;
        g_TransparentColour = 0xFFFFFF;
        AllocFramePlane();
        SetUndoCountSetting(1);
        AllocUndoLevels();
        EnterVectorMode();
        Fill(Base(), kWhite);
        Fill(ObjectRaster(), {0, 0, 0});
        std::memcpy(savedColour, g_CurrentColour, sizeof savedColour);
        SetCurrent(kGreen);
    }
    void TearDown() override {
        std::memcpy(g_CurrentColour, savedColour, sizeof savedColour);
        CFillSubCommands[kCFillDiagonalsRecord].state = 0;
        FreeUndoLevels();
        SetUndoCountSetting(kDefaultUndoCount);
        LayerTest::TearDown();
    }
    uint8_t* Base() { return g_LayerTable[kBaseLayerSlot].bits; }
    uint8_t* ObjectRaster() { return g_LayerTable[kObjectLayerSlot].bits; }
    static void Fill(uint8_t* bits, Bgr c) {
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                SetPixel(bits, x, y, c);
    }
    static void SetCurrent(Bgr c) {
        g_CurrentColour[0] = c.b, g_CurrentColour[1] = c.g, g_CurrentColour[2] = c.r;
    }
    // A vertical object line at column x in the objects' raster.
    void ObjectColumn(int32_t x, Bgr c) {
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            SetPixel(ObjectRaster(), x, y, c);
    }
    int FillAt(int32_t x, int32_t y, Rect* r) {
        TakeUndoSnapshot(1);
        return FloodFillAtPoint(x, y, r);
    }
    uint8_t savedColour[4] = {};
};

TEST_F(VectorFillTest, ObjectPixelsBoundARegionOfTheTransparentBase) {
    ObjectColumn(20, kRed);
    Rect r;
    ASSERT_EQ(FillAt(5, 5, &r), 1);
    EXPECT_EQ(PixelAt(Base(), 0, 0), kGreen);
    EXPECT_EQ(PixelAt(Base(), 19, 99), kGreen);
    // The base under the object, and everything past it, is not part of the region.
    EXPECT_EQ(PixelAt(Base(), 20, 10), kWhite);
    EXPECT_EQ(PixelAt(Base(), 25, 10), kWhite);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 19);
    // Every mark was taken back by the painter.
    for (size_t i = 0; i < size_t(120 * 100); ++i)
        ASSERT_EQ(g_FramePlane[i] & kRunMarks, 0);
}

TEST_F(VectorFillTest, SeedsAndRegionsAtTheEdges) {
    struct Case {
        const char* what;
        Point seed;
        int32_t expectLeft;
    };
    // A red object pixel on its own, then the white rest of the image.
    SetPixel(ObjectRaster(), 7, 8, kRed);
    const Case cases[] = {
        {"one-pixel region", {7, 8}, 7},
        {"the image from edge to edge", {0, 99}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rect r;
        ASSERT_EQ(FillAt(c.seed.x, c.seed.y, &r), 1);
        EXPECT_EQ(r.left, c.expectLeft);
        EXPECT_EQ(PixelAt(Base(), c.seed.x, c.seed.y), kGreen);
    }
    // The base's own pixel now hides the object: a seed of the current colour does nothing.
    Rect r;
    EXPECT_EQ(FillAt(7, 8, &r), 1);
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(PixelAt(Base(), 119, 0), kGreen);
}

TEST_F(VectorFillTest, DiagonalsTraceTheOuterOutlineOnTheBasePixelsOnly) {
    ObjectColumn(20, kRed);
    CFillSubCommands[kCFillDiagonalsRecord].state = 1;
    Rect r;
    ASSERT_EQ(FillAt(5, 5, &r), 1);
    // The base alone is white all over: the outline takes the whole image, and the object's
    // column is left as it is by the island scan through the composite.
    EXPECT_EQ(r.right, 119);
    EXPECT_EQ(PixelAt(Base(), 5, 5), kGreen);
    EXPECT_EQ(PixelAt(Base(), 20, 10), kWhite);
}

TEST_F(VectorFillTest, EscStopsALongWalk) {
    WindowHandle keys = CreateMessageWindow("VectorFillKeys", DefWindowProc);
    // A comb of object teeth makes the outline long enough to poll.
    for (int32_t x = 1; x < 120; x += 2)
        for (int32_t y = 0; y < 99; ++y)
            SetPixel(ObjectRaster(), x, y, kRed);
    PostMessage(keys, WM_KEYDOWN, VK_ESCAPE, 0);
    Rect r;
    EXPECT_EQ(FillAt(0, 0, &r), 0);
    Message m;
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
    DestroyWindow(keys);
}

TEST_F(VectorFillTest, ColourSetFillTestsTheCompositeAgainstTheSet) {
    std::vector<uint8_t> bits(kColourSetBytes, 0);
    uint8_t* savedBits = g_ColourSetBits;
    int32_t savedCount = g_ColourSetCount;
    g_ColourSetBits = bits.data();
    ObjectColumn(20, kRed);
    Rect r;
    // Empty set: nothing, not even an undo level.
    g_ColourSetCount = 0;
    EXPECT_EQ(MultiSingleFillAtPoint(5, 5, &r), 1);
    EXPECT_EQ(r.left, -1);
    // Red is in the set: the object's column is filled on the base, nothing else.
    uint32_t red = 0xFF0000;
    bits[red >> 3] |= uint8_t(0x80u >> (red & 7));
    g_ColourSetCount = 1;
    EXPECT_EQ(MultiSingleFillAtPoint(5, 5, &r), 1);
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(MultiSingleFillAtPoint(20, 5, &r), 1);
    EXPECT_EQ(PixelAt(Base(), 20, 5), kGreen);
    EXPECT_EQ(PixelAt(Base(), 19, 5), kWhite);
    g_ColourSetBits = savedBits;
    g_ColourSetCount = savedCount;
}

} // namespace
