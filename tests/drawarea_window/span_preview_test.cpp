#include "tool_fixture.h"

#include "drawarea/rubber_band.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"

namespace {

class SpanPreviewTest : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_NE(AllocShapeSpans(), nullptr);
    }
    void TearDown() override {
        FreeShapeSpans();
        ToolWindowTest::TearDown();
    }
    // Span [a, b] on row y, plus spans wholly left and right of the image on the next rows.
    void SetSpans(int32_t a, int32_t b, int32_t y) {
        g_ShapeSpans[y].left1 = a;
        g_ShapeSpans[y].right1 = b;
        g_ShapeSpans[y + 1].left1 = -5;
        g_ShapeSpans[y + 1].right1 = -1;
        g_ShapeSpans[y + 2].left2 = g_ImageWidth;
        g_ShapeSpans[y + 2].right2 = g_ImageWidth + 3;
    }
    void Preview() { PreviewShapeSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans); }
};

TEST_F(SpanPreviewTest, LevelTwoDrawsTheSpanCellsAndTheNextPreviewErasesThem) {
    ShowLevel(2, {0, 0});
    SetSpans(10, 12, 5);
    Preview();
    ExpectDifferences({20, 10, 26, 12});
    ExpectFilled({20, 10, 26, 12}, kSpanColour);

    // The next shape one row lower: the old span is erased from the back buffer.
    ResetShapeSpans();
    g_ShapeSpans[6].left1 = 10;
    g_ShapeSpans[6].right1 = 12;
    Preview();
    ExpectDifferences({20, 12, 26, 14});

    ResetShapeSpans();
    Preview();
    ExpectDifferences({0, 0, 0, 0});
}

TEST_F(SpanPreviewTest, LevelFourWithTheGridDrawsEachCellInset) {
    ShowLevel(4, {0, 0}, 1);
    SetSpans(10, 12, 5);
    Preview();
    ExpectDifferences({122, 62, 154, 70});
    for (int32_t x = 10; x <= 12; ++x) {
        int32_t left = x * 12;
        ExpectFilled({left + 2, 62, left + 10, 70}, kSpanColour);
        ExpectFilled({left, 60, left + 2, 72}, kSpanColour, false);
        ExpectFilled({left + 10, 60, left + 12, 72}, kSpanColour, false);
    }
    ResetShapeSpans();
    Preview();
    ExpectDifferences({0, 0, 0, 0});

    ShowLevel(4, {0, 0}, 0);
    SetSpans(10, 12, 5);
    Preview();
    ExpectDifferences({120, 60, 156, 72});
    ExpectFilled({120, 60, 156, 72}, kSpanColour);
}

TEST_F(SpanPreviewTest, ViewOriginShiftsTheSpanAndClampsItToTheImage) {
    ShowLevel(3, {8, 4});
    int32_t vx = g_VisibleRect.left, vy = g_VisibleRect.top;
    SetSpans(-3, vx + 2, vy + 5);
    Preview();
    ExpectDifferences({0, 20, 12, 24});
    ResetShapeSpans();
    Preview();
    ExpectDifferences({0, 0, 0, 0});
}

TEST_F(SpanPreviewTest, RubberBandsPaintAndEraseToTheBackBufferAtEveryLevel) {
    for (int32_t level : {-1, 0, 1, 2, 3, 4, 5}) {
        for (int32_t grid : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " grid " << grid);
            ShowLevel(level, {0, 0}, grid);
            SetSpans(2, 9, 3);
            g_ShapeSpans[3].left2 = 12;
            g_ShapeSpans[3].right2 = 12;
            RubberBandPaintSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
            Rect d = Differences();
            EXPECT_LT(d.left, d.right);
            EXPECT_EQ(WindowPixel(d.left, d.top), kSpanColour);
            RubberBandEraseSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
            ExpectDifferences({0, 0, 0, 0});
        }
    }
    // At one to one the band is the span's own pixels.
    ShowLevel(1, {0, 0});
    RubberBandPaintSpans(area, 0, 3, g_ImageWidth, 4, g_ShapeSpans);
    ExpectDifferences({2, 3, 13, 4});
    ExpectFilled({10, 3, 12, 4}, kSpanColour, false);
}

struct OutlineCase {
    int32_t level;
    int32_t grid;
    Rect corners; // x1, y1, x2, y2
    Rect frame;   // the outline's bounds, right and bottom exclusive
};

TEST_F(SpanPreviewTest, OutlinesAreOneWindowPixelWideAndErasedExactly) {
    const OutlineCase cases[] = {
        {1, 0, {5, 7, 2, 3}, {2, 3, 6, 8}},     {2, 0, {2, 3, 5, 7}, {4, 6, 12, 16}},
        {3, 0, {2, 3, 5, 7}, {8, 12, 24, 32}},  {4, 1, {2, 3, 5, 7}, {25, 37, 71, 95}},
        {4, 0, {2, 3, 5, 7}, {24, 36, 72, 96}}, {5, 1, {0, 0, 0, 0}, {1, 1, 19, 19}},
        {5, 0, {0, 0, 0, 0}, {0, 0, 20, 20}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " grid " << c.grid);
        ShowLevel(c.level, {0, 0}, c.grid);
        const Rect& k = c.corners;
        const Rect& f = c.frame;
        OutlineImageRect(area, k.left, k.top, k.right, k.bottom);
        ExpectDifferences(f);
        ExpectFilled({f.left, f.top, f.right, f.top + 1}, kYellow);
        ExpectFilled({f.left, f.bottom - 1, f.right, f.bottom}, kYellow);
        ExpectFilled({f.left, f.top, f.left + 1, f.bottom}, kYellow);
        ExpectFilled({f.right - 1, f.top, f.right, f.bottom}, kYellow);
        ExpectFilled({f.left + 1, f.top + 1, f.right - 1, f.bottom - 1}, kYellow, false);
        EraseImageRectOutline(area, k.right, k.bottom, k.left, k.top);
        ExpectDifferences({0, 0, 0, 0});
    }
    // Scaled views: an outline of one window pixel, wiped exactly.
    for (int32_t level : {-1, 0}) {
        ShowLevel(level, {0, 0});
        OutlineImageRect(area, 10, 12, 60, 40);
        Rect d = Differences();
        EXPECT_EQ(WindowPixel(d.left, d.top), kYellow);
        EXPECT_NE(WindowPixel(d.left + 1, d.top + 1), kYellow);
        EraseImageRectOutline(area, 10, 12, 60, 40);
        ExpectDifferences({0, 0, 0, 0});
    }
    // No rectangle: nothing drawn.
    OutlineImageRect(area, -1, 3, 5, 7);
    OutlineImageRect(area, 2, 3, -1, 7);
    ExpectDifferences({0, 0, 0, 0});
}

} // namespace
