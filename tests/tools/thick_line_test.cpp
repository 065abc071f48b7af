/*
 * Checks how lines become row spans and how smoothing blends points into the image. In the first
 * group a rasteriser fills g_ShapeSpans and gives back a bounding rectangle, and Spans turns one
 * of the two spans of each row into a map that can be compared. The second group works on the
 * pixels themselves, comparing a small image with bytes worked out by hand or copied beforehand.
 * Pen width, line type and image size are globals shared by the tests, so the fixtures put them
 * back.
 */
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/smoothing.h"
#include "tools/thick_line.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using Rows = std::map<int32_t, std::pair<int32_t, int32_t>>;
// Passed to every rasteriser call here. When nothing is added, the test of unknown types expects
// this rectangle back with only left changed to -1.
constexpr Rect kWhole = {0, 0, 5099, 3299};

class ThickLine : public ::testing::Test {
  protected:
    // The size comes first because the table must hold an entry for every image row that Spans
    // reads.
    void SetUp() override {
        ASSERT_EQ(SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight), 1);
        ASSERT_NE(AllocShapeSpans(), nullptr);
    }
    // These globals outlive the fixture. The thin arrow test sets no width of its own and relies
    // on 1.
    void TearDown() override {
        FreeShapeSpans();
        g_PenWidth = 1;
        g_LineType = 0;
    }
    // A row counts as empty when right is less than left, so a span of one pixel (left equal to
    // right) is kept. The map is sorted by row, so begin and rbegin give the top and bottom rows.
    static Rows Spans(int second) {
        Rows rows;
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            const RowSpanPair& s = g_ShapeSpans[y];
            int32_t l = second ? s.left2 : s.left1, r = second ? s.right2 : s.right1;
            if (r >= l) rows[y] = {l, r};
        }
        return rows;
    }
};

TEST_F(ThickLine, ArrowTooShortForItsHeadAddsNothing) {
    for (int32_t width : {1, 10}) {
        g_PenWidth = width;
        // Head length for the width: 5 for width 1 and 10 for width 10. A line exactly that long
        // still counts as too short.
        int32_t head = width / 2 + 5;
        for (auto arrow : {RasteriseLineArrowAtStart, RasteriseLineArrowAtEnd}) {
            ResetShapeSpans();
            Rect r;
            arrow(&r, g_ShapeSpans, 0, 100, head, 100, kWhole, 0);
            EXPECT_EQ(r.left, -1);
            EXPECT_TRUE(Spans(0).empty() && Spans(1).empty());
        }
    }
}

TEST_F(ThickLine, ThinArrowKeepsItsHeadInTheSecondSpans) {
    Rect r;
    // Length 6 is one more than the head's 5, so this arrow is drawn. It runs along row 0, so any
    // part of the head above it cannot appear in the spans.
    RasteriseLineArrowAtStart(&r, g_ShapeSpans, 0, 0, 6, 0, kWhole, 0);
    EXPECT_EQ(Spans(0), (Rows{{0, {0, 6}}}));
    EXPECT_EQ(Spans(1), (Rows{{0, {0, 5}}, {1, {3, 5}}}));
}

TEST_F(ThickLine, WideArrowHeadAndBody) {
    g_PenWidth = 10;
    Rect r;
    RasteriseLineArrowAtStart(&r, g_ShapeSpans, 100, 100, 300, 100, kWhole, 0);
    Rows head = Spans(1), body = Spans(0);
    EXPECT_EQ(head.begin()->first, 91);
    EXPECT_EQ(head.rbegin()->first, 110);
    EXPECT_EQ(head.at(100), std::make_pair(100, 110));
    EXPECT_EQ(head.at(91), std::make_pair(109, 110));
    EXPECT_EQ(body.begin()->first, 96);
    EXPECT_EQ(body.rbegin()->first, 105);
    // The body begins at 110, the start at 100 plus the head length of 10, and covers ten rows, 96
    // to 105, for a width of 10.
    for (const auto& [y, span] : body)
        EXPECT_EQ(span, std::make_pair(110, 300)) << y;
    // No arrow line has caps, whatever the round-end flags.
    ResetShapeSpans();
    g_LineType = 1;
    Rect typed;
    RasteriseLineByType(&typed, g_ShapeSpans, 100, 100, 300, 100, kWhole, 1, 1, 0);
    EXPECT_EQ(Spans(0), body);
    EXPECT_EQ(typed, r);
}

TEST_F(ThickLine, PlainLineExchangesItsFlagsWithItsEnds) {
    g_PenWidth = 10;
    Rect a, b;
    // The flags belong to the points in the order given: 0 for (50, 50) and 1 for (10, 50).
    // Swapping both the points and the flags must describe the same shape.
    RasteriseLinePlain(&a, g_ShapeSpans, 50, 50, 10, 50, kWhole, 0, 1);
    Rows backwards = Spans(0);
    ResetShapeSpans();
    RasteriseLinePlain(&b, g_ShapeSpans, 10, 50, 50, 50, kWhole, 1, 0);
    EXPECT_EQ(backwards, Spans(0));
    EXPECT_LT(backwards.at(50).first, 10);  // the round cap at (10, 50)
    EXPECT_EQ(backwards.at(50).second, 50); // the square end at (50, 50)
}

TEST_F(ThickLine, TypeThreeAndUnknownTypesAddNothingThemselves) {
    for (int32_t type : {3, 4, -1}) {
        g_LineType = type;
        Rect r;
        RasteriseLineByType(&r, g_ShapeSpans, 10, 10, 200, 10, kWhole, 1, 1, 0);
        EXPECT_EQ(r, (Rect{-1, 0, 5099, 3299}));
        EXPECT_TRUE(Spans(0).empty() && Spans(1).empty());
    }
}

// A 64 x 48 image whose pixel (x, y) holds x, y, x + y.
class Smoothing : public ::testing::Test {
  protected:
    // The factors keep each byte within 255 without wrapping: 4 * 63 = 252, 5 * 47 = 235 and 63 +
    // 47 = 110.
    void SetUp() override {
        ASSERT_EQ(SetDrawingAreaSize(64, 48), 1);
        AllocImageBuffers();
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                uint8_t* p = Pixel(x, y);
                p[0] = uint8_t(4 * x), p[1] = uint8_t(5 * y), p[2] = uint8_t(x + y);
            }
    }
    void TearDown() override {
        FreeImageBuffers();
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    }
    static uint8_t* Pixel(int32_t x, int32_t y) {
        return g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
    }
};

TEST_F(Smoothing, PointWeights) {
    struct Case {
        double x, y;
        int32_t tx, ty;         // target
        int32_t hx, hy, vx, vy; // neighbours; -1 for white
        double wt, wh, wv;
    };
    // The target is the nearest pixel, halves rounding up, and each weighted neighbour lies on the
    // side away from the point: 10.25 goes to column 10 and mixes in column 9. For 62.75 that
    // neighbour would be column 64, outside the image, so white stands in. The weights of a case
    // add up to 1.
    const Case cases[] = {
        {10.5, 20.5, 11, 21, 12, 21, 11, 22, 0.25, 0.375, 0.375},
        {10.25, 20.0, 10, 20, 9, 20, 10, 19, 0.75, 0.25, 0.0},
        {62.75, 30.0, 63, 30, -1, -1, 63, 29, 0.75, 0.25, 0.0},
    };
    for (const Case& c : cases) {
        uint8_t t[3], h[3], v[3];
        const uint8_t white[3] = {255, 255, 255};
        // Copied before plotting, which overwrites the target, and afresh for each case.
        std::copy(Pixel(c.tx, c.ty), Pixel(c.tx, c.ty) + 3, t);
        std::copy(c.hx < 0 ? white : Pixel(c.hx, c.hy), (c.hx < 0 ? white : Pixel(c.hx, c.hy)) + 3,
                  h);
        std::copy(Pixel(c.vx, c.vy), Pixel(c.vx, c.vy) + 3, v);
        PlotSmoothPoint(c.x, c.y);
        // The sum is cut, not rounded: byte 0 of the first case is 44 * 0.25 + 48 * 0.375 + 44 *
        // 0.375 = 45.5, stored as 45.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Pixel(c.tx, c.ty)[i], uint8_t(t[i] * c.wt + h[i] * c.wh + v[i] * c.wv))
                << c.x << "," << c.y << " byte " << i;
    }
}

TEST_F(Smoothing, PixelCentresAndPointsBesideTheImageChangeNothing) {
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + 64 * 48 * 3);
    // The first point is a pixel centre; the others round to column -1, row 48 and column 65, all
    // outside.
    for (auto [x, y] : {std::pair{10.0, 20.0}, {-0.7, 5.2}, {5.2, 47.6}, {64.5, 3.0}})
        PlotSmoothPoint(x, y);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_ImageBits));
}

TEST_F(Smoothing, ThinSegmentTouchesTheNearestPixelsOfItsLine) {
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + 64 * 48 * 3);
    g_PenWidth = 1;
    SmoothThickLineEdges(3, 4, 40, 17);
    std::vector<int> touched(64 * 48, 0);
    ForEachLinePoint(3, 4, 40, 17, [&](double x, double y) {
        touched[int(std::floor(y + 0.5)) * 64 + int(std::floor(x + 0.5))] = 1;
    });
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            size_t i = ImagePixelIndex(x, y) * 3;
            bool same = std::equal(before.begin() + i, before.begin() + i + 3, g_ImageBits + i);
            // Only untouched pixels are tested, since a point on a pixel centre leaves its pixel
            // as it was.
            if (!touched[y * 64 + x]) EXPECT_TRUE(same) << x << "," << y;
        }
}

} // namespace
