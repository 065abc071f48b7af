#include "../support/window_pixels.h"
#include "tool_fixture.h"

#include "drawarea/rubber_band.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "drawarea/view_geometry.h"
#include "platform/draw.h"
#include "platform/test_grab.h"

#include <algorithm>
#include <utility>
#include <vector>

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
    void UseImageSize(Size size) {
        FreeShapeSpans();
        FreeImageBuffers();
        ASSERT_EQ(SetDrawingAreaSize(size.cx, size.cy), 1);
        AllocImageBuffers();
        AllocFramePlane();
        ASSERT_NE(AllocShapeSpans(), nullptr);
    }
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
            Rect d = BackBufferDifferences(area);
            EXPECT_LT(d.left, d.right);
            EXPECT_EQ(WindowPixel(area, d.left, d.top), kSpanColour);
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
        Rect d = BackBufferDifferences(area);
        EXPECT_EQ(WindowPixel(area, d.left, d.top), kYellow);
        EXPECT_NE(WindowPixel(area, d.left + 1, d.top + 1), kYellow);
        EraseImageRectOutline(area, 10, 12, 60, 40);
        ExpectDifferences({0, 0, 0, 0});
    }
    // No rectangle: nothing drawn.
    OutlineImageRect(area, -1, 3, 5, 7);
    OutlineImageRect(area, 2, 3, -1, 7);
    ExpectDifferences({0, 0, 0, 0});
}

void SetWindowPixels(WindowHandle area, const std::vector<Colour>& pixels) {
    Rect client;
    GetClientRect(area, &client);
    DcHandle dc = GetWindowDc(area);
    size_t i = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            SetPixelColour(dc, x, y, pixels[i++]);
    ReleaseWindowDc(area, dc);
}

// From the window as it was, every saved span erased and then the table's spans drawn.
std::vector<Colour> PlainPreviewPixels(WindowHandle area, const std::vector<Colour>& before) {
    SetWindowPixels(area, before);
    SpanSurface s;
    if (!OpenSpanSurface(area, 1, &s)) return {};
    EraseSpanRows(s, 0, g_ImageHeight, g_ShapeSpansSaved);
    DrawSpanRows(s, 0, g_ImageHeight, g_ShapeSpans);
    CloseSpanSurface(&s);
    return TestSurfaceColours(area);
}

// A preview leaves out of its erase what its draw fills: rows kept, moved, widened, narrowed,
// split in two, beside the image and in a new colour must show as erasing everything would.
TEST_F(SpanPreviewTest, PreviewsMatchErasingEveryOldSpanAtEveryLevel) {
    auto row = [](int32_t step, int32_t y) -> RowSpanPair {
        int32_t w = g_ImageWidth;
        int32_t kind = (y * 7 + step * 3) % 9, a = (y * 13 + step * 5) % 70 - 4;
        switch (kind) {
        case 0:
            return {w + 1, -1, w + 1, -1};
        case 1:
            return {10, 30, w + 1, -1};
        case 2:
            return {a, a + 9, a + 20, a + 22};
        case 3:
            return {a, a + step % 4, w + 1, -1};
        case 4:
            return {w - 3, w + 6, w + 1, -1};
        case 5:
            return {-6, a % 5, 40, 41 + step};
        default:
            return {a + step % 3, a + 12 - step % 2, w + 1, -1};
        }
    };
    auto views = [](int32_t width) {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (int32_t level : {-1, 0, 1, 2, 3, 4, 5})
            for (int32_t grid : {0, 1})
                v.push_back({level, grid});
        return width == 200 ? v : decltype(v){{-1, 0}, {0, 0}};
    };
    // An image smaller than the window: the scaled views show each row on several.
    for (Size image : {Size{200, 150}, Size{60, 48}})
        for (auto [level, grid] : views(image.cx))
            for (Point origin : {Point{0, 0}, Point{9, 5}}) {
                SCOPED_TRACE(testing::Message() << "image " << image.cx << " level " << level
                                                << " grid " << grid << " origin " << origin.x);
                if (image.cx != g_ImageWidth) UseImageSize(image);
                ShowLevel(level, origin, grid);
                ResetShapeSpans();
                Preview();
                for (int32_t step = 0; step < 6; ++step) {
                    ResetShapeSpans();
                    // Step 4 keeps step 3's spans in a new colour; step 5 has none.
                    for (int32_t y = 0; y < (step == 5 ? 0 : 48); ++y)
                        g_ShapeSpans[y] = row(step == 4 ? 3 : step, y);
                    g_CurrentColour[1] = uint8_t(step == 4 ? 90 : ColourGreen(kSpanColour));
                    // Marks that are in no span nor the back buffer: an erase must wipe every
                    // one in its areas, as the plain one does.
                    std::vector<Colour> before = TestSurfaceColours(area);
                    for (size_t i = size_t(step); i < before.size(); i += 7)
                        before[i] = MakeColour(3, 4, uint8_t(i));
                    SetWindowPixels(area, before);
                    Preview();
                    std::vector<Colour> got = TestSurfaceColours(area);
                    ASSERT_EQ(got, PlainPreviewPixels(area, before)) << "step " << step;
                }
            }
}

// A span's window area as the whole-rectangle mapping gives it: cells at the zoom levels, the
// scaled image's samples at fit and in the percentage view.
Rect PlainSpanRowArea(const SpanView& v, int32_t left, int32_t right, int32_t y) {
    int32_t a = std::max(left, 0), b = std::min(right, g_ImageWidth - 1);
    if (b < a || y < 0 || y >= g_ImageHeight) return {};
    if (v.level > 0) {
        int32_t x = (a - v.vx) * v.cellWidth, top = (y - v.vy) * v.cellHeight;
        return {x, top, x + (b - a + 1) * v.cellWidth, top + v.cellHeight};
    }
    int32_t sa = std::max(a - v.vx, 0), sb = b - v.vx, sy = y - v.vy;
    if (sb < sa || sy < 0 || sy >= g_ImageHeight) return {};
    return ImageRectToWindowRect(v.extent, {sa, sy, std::min(sb, g_ImageWidth - 1) + 1, sy + 1},
                                 v.reverseColumns, v.reverseRows);
}

// The span passes map each row once for all of its spans: every span, in the image, across its
// edges or beside it, on rows in and out of it, must land as the whole-rectangle mapping lands it.
TEST_F(SpanPreviewTest, SpanAreasMatchTheWholeRectangleMapping) {
    for (Size image : {Size{200, 150}, Size{60, 48}})
        for (int32_t level : {-1, 0, 1, 2, 4})
            for (Point origin : {Point{0, 0}, Point{9, 5}}) {
                SCOPED_TRACE(testing::Message() << "image " << image.cx << " level " << level
                                                << " origin " << origin.x);
                if (image.cx != g_ImageWidth) UseImageSize(image);
                ShowLevel(level, origin);
                SpanView view = MakeSpanView(area);
                int32_t w = g_ImageWidth, h = g_ImageHeight;
                for (int32_t y : {-1, 0, 1, 6, 7, h / 2, h - 2, h - 1, h})
                    for (auto [a, b] : {std::pair{-5, -1},
                                        {-3, 4},
                                        {0, 0},
                                        {5, 5},
                                        {10, 30},
                                        {30, 10},
                                        {w - 3, w + 6},
                                        {w - 1, w - 1},
                                        {w, w + 3},
                                        {-2, w + 2}})
                        ASSERT_EQ(SpanRowArea(view, a, b, y), PlainSpanRowArea(view, a, b, y))
                            << "span " << a << ".." << b << " row " << y;
            }
}

// The erase leaves out a saved span only where the new span holds all of it that shows: spans
// running past the image's edges against new spans ending on, inside or past them.
TEST_F(SpanPreviewTest, PreviewsAtTheImageEdgesMatchErasingEveryOldSpan) {
    UseImageSize({60, 48}); // both edges in the window at every level tried
    int32_t w = g_ImageWidth, none = w + 1;
    struct EdgeCase {
        RowSpanPair saved, drawn;
    };
    const EdgeCase cases[] = {
        {{w - 4, w + 5, none, -1}, {w - 4, w - 1, none, -1}},
        {{w - 4, w + 5, none, -1}, {w - 4, w - 2, none, -1}},
        {{w - 4, w + 5, none, -1}, {w - 3, w + 9, none, -1}},
        {{-6, 3, none, -1}, {0, 3, none, -1}},
        {{-6, 3, none, -1}, {1, 3, none, -1}},
        {{-6, 3, none, -1}, {-9, 2, none, -1}},
        {{-6, 3, w - 4, w + 5}, {w - 5, w, -2, 3}},
    };
    for (int32_t level : {-1, 1, 2})
        for (const EdgeCase& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "level " << level << " saved " << c.saved.left1 << " drawn "
                         << c.drawn.left1 << ".." << c.drawn.right1);
            ShowLevel(level, {0, 0});
            ResetShapeSpans();
            for (int32_t y = 3; y < 9; ++y)
                g_ShapeSpans[y] = c.saved;
            Preview();
            ResetShapeSpans();
            for (int32_t y = 3; y < 9; ++y)
                g_ShapeSpans[y] = c.drawn;
            std::vector<Colour> before = TestSurfaceColours(area);
            Preview();
            std::vector<Colour> got = TestSurfaceColours(area);
            ASSERT_EQ(got, PlainPreviewPixels(area, before));
        }
}

} // namespace
