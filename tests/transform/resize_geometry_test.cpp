#include "transform/resize_geometry.h"

#include "../drawarea/fixture.h"

#include <vector>

namespace {

class ResizeGeometryTest : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        FreeImageBuffers();
        SetUpImage(200, 100, 3);
        g_ResizeParams = {10, 10, 0, 0, 100, 50, {-1, 0, 0, 0}, 1, 1, 0};
    }
    void TearDown() override {
        g_ResizeParams.smooth = 0;
        SmallImage::TearDown();
    }
    void SetSourceAndTarget(int32_t sl, int32_t sw, int32_t tl, int32_t tw) {
        ResizeParams& p = g_ResizeParams;
        p.sourceLeft = sl, p.sourceTop = 0, p.sourceWidth = sw, p.sourceHeight = 1;
        p.target = {tl, 0, tl + tw - 1, 0};
        p.targetWidth = tw, p.targetHeight = 1;
    }
    uint32_t Blue(int32_t x) { return SmoothResizedPixel(g_ImageBits, x, 0) & 0xFF; }
};

struct TargetCase {
    ResizeToggles toggles;
    int32_t ax, ay, x, y;
    Rect expected;
};

TEST_F(ResizeGeometryTest, TargetFollowsTheToggleThatIsOn) {
    // Source 100 x 50, image 200 x 100.
    const TargetCase cases[] = {
        {{1, 0, 0}, 10, 10, 59, 30, {10, 10, 59, 34}},    // aspect: 50 wide, 25 high
        {{1, 0, 0}, 10, 10, 9, 10, {9, 10, 10, 10}},      // one left: h = 2 x 50 / 100 = 1
        {{1, 0, 0}, 10, 3, 49, 0, {10, 0, 17, 3}},        // top clamps; width 4 x 2 = 8
        {{1, 0, 0}, 10, 3, 0, 0, {3, 0, 10, 3}},          // the same laid to the left
        {{1, 0, 0}, 10, 90, 100, 95, {10, 90, 29, 99}},   // bottom clamps; width 10 x 2
        {{1, 1, 0}, 10, 10, 59, 30, {10, 10, 59, 34}},    // aspect wins over width only
        {{0, 1, 0}, 10, 94, 30, 99, {10, 94, 30, 143}},   // width only: not clamped below
        {{0, 1, 0}, 10, 30, 30, 5, {10, -19, 30, 30}},    // width only: upward, not clamped
        {{0, 0, 1}, 150, 10, 140, 40, {51, 10, 150, 40}}, // height only: width laid left
        {{0, 0, 0}, 10, 10, 10, 10, {10, 10, 10, 10}},    // on the anchor: 1 x 1
        {{0, 0, 0}, 10, 10, 3, 40, {3, 10, 10, 40}},      // free: spanned by both
    };
    for (const TargetCase& c : cases) {
        g_ResizeParams.anchorX = c.ax;
        g_ResizeParams.anchorY = c.ay;
        Rect r;
        EXPECT_EQ(*ComputeResizedRectWith(&r, c.x, c.y, c.toggles), c.expected)
            << c.ax << "," << c.ay << " to " << c.x << "," << c.y;
    }
}

TEST_F(ResizeGeometryTest, NearestMappingIsAFloorFromTheFirstColumn) {
    struct Case {
        int32_t sw, tw;
        std::vector<int32_t> columns;
    };
    const Case cases[] = {{2, 3, {0, 0, 1}}, {3, 2, {0, 1}}, {5, 2, {0, 2}}};
    for (const Case& c : cases) {
        SetSourceAndTarget(20, c.sw, 50, c.tw);
        for (int32_t i = 0; i < c.tw; ++i)
            EXPECT_EQ(NearestSourceColumn(50 + i), 20 + c.columns[size_t(i)]) << c.sw << c.tw;
    }
    // Products beyond 32 bits: a wide target over a wide source.
    SetSourceAndTarget(0, 60000, 0, 70000);
    EXPECT_EQ(NearestSourceColumn(69999), int32_t(int64_t(69999) * 60000 / 70000));
}

TEST_F(ResizeGeometryTest, SmoothWeighsTheCoveredPartOfEachSourcePixel) {
    for (int32_t x = 0; x < g_ImageWidth; ++x)
        SetImagePixel(x, 0, {uint8_t(x * 37 % 256), 0, 0});
    g_ResizeParams.smooth = 1;
    SetSourceAndTarget(0, 3, 100, 2);
    SetImagePixel(0, 0, {0, 0, 0});
    SetImagePixel(1, 0, {255, 0, 0});
    SetImagePixel(2, 0, {255, 0, 0});
    EXPECT_EQ(Blue(100), 85u);  // [0, 1.5): (0 + 255 x 0.5) / 1.5
    EXPECT_EQ(Blue(101), 255u); // [1.5, 3)
    // The same size and whole enlargements give what the nearest pixel gives.
    for (int32_t factor : {1, 2}) {
        SetSourceAndTarget(10, 20, 100, 20 * factor);
        for (int32_t x = 100; x < 100 + 20 * factor; ++x) {
            g_ResizeParams.smooth = 1;
            uint32_t smooth = SampleResizedPixel(g_ImageBits, x, 0);
            g_ResizeParams.smooth = 0;
            EXPECT_EQ(smooth, SampleResizedPixel(g_ImageBits, x, 0)) << factor << " " << x;
        }
    }
}

TEST_F(ResizeGeometryTest, SmoothAtTheImageEdgeAddsNothingOutsideTheBuffer) {
    // A frame on the last columns and rows: the pixel just past it has weight 0 and lies
    // outside the buffer for the bottom row.
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            SetImagePixel(x, y, {uint8_t(x), uint8_t(y), 7});
    ResizeParams& p = g_ResizeParams;
    p.smooth = 1;
    p.sourceLeft = 196, p.sourceTop = 96, p.sourceWidth = 4, p.sourceHeight = 4;
    p.target = {0, 0, 3, 3};
    p.targetWidth = 4, p.targetHeight = 4;
    uint32_t c = SmoothResizedPixel(g_ImageBits, 3, 3);
    EXPECT_EQ(c, 199u | 99u << 8 | 7u << 16);
}

} // namespace
