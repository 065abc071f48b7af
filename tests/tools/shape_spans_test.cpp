#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "tools/ellipse_spans.h"
#include "tools/pen_state.h"
#include "tools/rect_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

class ShapeSpans : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SetDrawingAreaSize(400, 300), 1);
        ASSERT_NE(AllocShapeSpans(), nullptr);
    }
    void TearDown() override {
        FreeShapeSpans();
        g_PenWidth = 1;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    }
    // Every pixel the fill would paint, columns clipped to the image as the fill clips them.
    static Pixels Covered() {
        Pixels p;
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            const RowSpanPair& s = g_ShapeSpans[y];
            for (auto [l, r] : {std::pair{s.left1, s.right1}, {s.left2, s.right2}})
                for (int32_t x = std::max(l, 0); x <= std::min(r, g_ImageWidth - 1); ++x)
                    p.insert({x, y});
        }
        return p;
    }
    static Pixels Block(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        Pixels p;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                p.insert({x, y});
        return p;
    }
    using Rasteriser = Rect (*)(RowSpanPair*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t, int32_t);
    static Pixels Shape(Rasteriser f, int32_t width, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        Rect* r = nullptr) {
        g_PenWidth = width;
        ResetShapeSpans();
        Rect changed = f(g_ShapeSpans, x0, y0, x1, y1, 0, 0, 399, 299);
        if (r) *r = changed;
        return Covered();
    }
};

TEST_F(ShapeSpans, RectangleCases) {
    Rect r;
    EXPECT_EQ(Shape(RasteriseRectangleOutline, 1, 50, 50, 50, 50, &r), Block(50, 50, 50, 50));
    EXPECT_EQ(r, (Rect{50, 50, 51, 51}));
    // Equal corners at pen width p: a block of side 2 (p div 2) + 1.
    EXPECT_EQ(Shape(RasteriseRectangleOutline, 6, 50, 50, 50, 50), Block(47, 47, 53, 53));
    // The bands meet: solid.
    EXPECT_EQ(Shape(RasteriseRectangleOutline, 4, 50, 50, 90, 53),
              Shape(RasteriseSolidRectangle, 4, 50, 50, 90, 53));
    // The sides overlap: solid as well.
    EXPECT_EQ(Shape(RasteriseRectangleOutline, 4, 50, 50, 53, 90),
              Shape(RasteriseSolidRectangle, 4, 50, 50, 53, 90));
    Pixels ring = Shape(RasteriseRectangleOutline, 3, 60, 40, 20, 100, &r);
    EXPECT_EQ(r, (Rect{19, 39, 62, 102}));
    Pixels expected = Block(19, 39, 61, 101);
    for (const auto& p : Block(22, 42, 58, 98))
        expected.erase(p);
    EXPECT_EQ(ring, expected);
    // Beside the image: rows clipped, columns clipped by the fill.
    Shape(RasteriseSolidRectangle, 1, -30, 280, 20, 320, &r);
    EXPECT_EQ(Covered(), Block(0, 280, 20, 299));
    EXPECT_EQ(r, (Rect{-30, 280, 21, 300}));
}

TEST_F(ShapeSpans, EllipseCases) {
    // A radius point on the centre: nothing at width 1, a disc of radius p div 2 wider.
    EXPECT_TRUE(Shape(RasteriseEllipseOutline, 1, 100, 100, 100, 100).empty());
    Pixels disc = Shape(RasteriseEllipseOutline, 6, 100, 100, 100, 100);
    EXPECT_EQ(disc, Shape(RasteriseSolidEllipse, 6, 100, 100, 100, 100));
    EXPECT_TRUE(disc.count({103, 100}) && disc.count({100, 97}) && !disc.count({104, 100}));
    // An empty inner box comes out solid.
    EXPECT_EQ(Shape(RasteriseEllipseOutline, 8, 100, 100, 103, 130),
              Shape(RasteriseSolidEllipse, 8, 100, 100, 103, 130));
    // A ring keeps its inner edge and leaves the middle alone.
    Rect r;
    Pixels ring = Shape(RasteriseEllipseOutline, 5, 200, 150, 260, 190, &r);
    EXPECT_EQ(r, (Rect{138, 108, 263, 193}));
    EXPECT_TRUE(ring.count({262, 150}) && ring.count({258, 150}) && !ring.count({257, 150}));
    EXPECT_TRUE(ring.count({200, 108}) && !ring.count({200, 150}));
    // Every ring pixel lies inside the outer ellipse and the middle is empty.
    for (auto [x, y] : ring) {
        double u = (x - 200) / 62.5, v = (y - 150) / 42.5;
        EXPECT_LE(u * u + v * v, 1.0) << x << "," << y;
    }
}

TEST_F(ShapeSpans, LargeEllipsesBesideTheImageStayInTheirRows) {
    // Radii of tens of thousands square to more than 32 bits.
    Rect r;
    Pixels big = Shape(RasteriseEllipseOutline, 20, 200, 150, 60200, 40150, &r);
    EXPECT_EQ(r.left, 200 - 60010);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 300);
    EXPECT_TRUE(big.empty()); // the ring passes far outside the image
    Pixels solid = Shape(RasteriseSolidEllipse, 20, 200, 150, 60200, 40150);
    EXPECT_EQ(solid, Block(0, 0, 399, 299));
}

} // namespace
