// Knit S2's tool marks on a real Drawing Area at level 5 (cells 24 x 16) and the stroke
// previews in stitch pictures: where they land, and that taking them back leaves no trace.
#include "knits2_fixture.h"
#include "knits2_window_fixture.h"

#include "colour/colour_state.h"
#include "colour/display_mode.h"
#include "drawarea/default_tool.h"
#include "drawarea/rubber_band.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"
#include "frame/drag_placement.h"
#include "frame/frame_band.h"
#include "knit/stitch_picture.h"
#include "knitedit/knit_shape_preview.h"
#include "knits2/knits2_marks.h"
#include "knits2/knits2_zoom_target.h"
#include "tools/text_tool.h"
#include "tools/tool_settings.h"

#include "platform/region.h"

#include <set>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr Point kOrigin = {100, 50};

class KnitS2MarksTest : public KnitS2WindowTest {
  protected:
    void SetUp() override {
        KnitS2WindowTest::SetUp();
        ShowLevel(5, kOrigin);
        ASSERT_EQ(g_VisibleRect.left, 100);
        ASSERT_EQ(g_VisibleRect.top, 50);
    }
    uint32_t At(const std::vector<uint32_t>& p, int32_t x, int32_t y) {
        return p[size_t(y) * width + x];
    }
};

TEST_F(KnitS2MarksTest, OutlineAndRubberBandLieOnCellEdgesAndEraseExactlyTheirEdges) {
    ASSERT_EQ(g_KnitS2CellWidths[9], 24);
    ASSERT_EQ(g_KnitS2CellHeights[9], 16);
    OutlineImageRect(area, 103, 52, 101, 51);
    EXPECT_EQ(Differences(), (Rect{24, 16, 96, 48}));
    EXPECT_EQ(DifferingPixels().size(), size_t(2 * 72 + 2 * 32 - 4)); // the four edges only
    EraseImageRectOutline(area, 101, 51, 103, 52);
    EXPECT_TRUE(DifferingPixels().empty());

    // The rubber band is cut to the image first: its left and top edges lie on column 0's cells.
    ShowLevel(5, {0, 0});
    DrawRubberBand(area, -4, -3, 2, 1);
    EXPECT_EQ(Differences(), (Rect{0, 0, 72, 32}));
    EraseRubberBand(area, -4, -3, 2, 1);
    EXPECT_TRUE(DifferingPixels().empty());
}

TEST_F(KnitS2MarksTest, CrossHairCrossesTheCellMiddleAndLeavesThePointersSpot) {
    std::vector<uint32_t> before = Pixels();
    // Anywhere over cell (105, 60) gives its middle (132, 168).
    DrawCrossHair(area, 5 * 24 + 3, 10 * 16 + 2, 0);
    std::vector<uint32_t> p = Pixels();
    EXPECT_EQ(At(p, 10, 168), kWhite);
    EXPECT_EQ(At(p, 132, 10), kWhite);
    EXPECT_EQ(At(p, 10, 169), 0u);
    EXPECT_EQ(At(p, 133, 10), 0u);
    for (int32_t y = 168; y <= 169; ++y)
        for (int32_t x = 132; x <= 133; ++x)
            EXPECT_EQ(At(p, x, y), At(before, x, y));
    g_CrossHairPos = {5 * 24 + 3, 10 * 16 + 2};
    EraseCrossHair(area);
    EXPECT_TRUE(DifferingPixels().empty());
    g_CrossHairPos = {-1, -1};
}

TEST_F(KnitS2MarksTest, TextCaretSpansAscentCellsAndLeansBySlantColumns) {
    LogFont saved = g_TextFont;
    g_TextFont.lfHeight = -16;
    g_TextFont.lfItalic = 1;
    int32_t ascent, slant;
    GetTextCaretMetrics(&ascent, &slant);
    TextMetrics tm;
    ASSERT_EQ(GetTextFontMetrics(g_TextFont, &tm), 1);
    EXPECT_EQ(slant, (tm.ascent - tm.internalLeading) * 32 / 100);
    ASSERT_GT(slant, 0);
    ASSERT_LT(ascent, 20);
    // The foot at image (110, 65): window column 240, the bottom of row 15 of cells; the line
    // ends short of its end point.
    DrawTextCaret(area, 110, 65);
    int32_t top = 16 * (15 - ascent + 1);
    Rect d = Differences();
    EXPECT_EQ(d.top, top);
    EXPECT_EQ(d.right, 24 * (10 + slant) + 1);
    EXPECT_EQ(d.bottom, 16 * 16); // the end point excluded
    EXPECT_GE(d.left, 240);
    EXPECT_LE(d.left, 242);
    EraseTextCaret(area, 110, 65);
    EXPECT_TRUE(DifferingPixels().empty());
    // Coordinates outside the image are kept inside it; -1 is no caret.
    DrawTextCaret(area, -1, 65);
    EXPECT_TRUE(DifferingPixels().empty());
    ShowLevel(5, {960, 958});
    DrawTextCaret(area, 5000, 5000);
    EraseTextCaret(area, 5000, 5000);
    EXPECT_TRUE(DifferingPixels().empty());
    g_TextFont = saved;
}

TEST_F(KnitS2MarksTest, RestoringUnderAMovedRectangleCopiesBackTheUncoveredCells) {
    // Something drawn over image columns 101..103 of rows 51..52.
    DcHandle dc = GetWindowDc(area);
    BrushHandle black = BrushHandle(GetStockObject(BLACK_BRUSH));
    FillRect(dc, {24, 16, 96, 48}, black);
    ReleaseWindowDc(area, dc);
    RestoreScreenUnderRect(area, 101, 51, 103, 52, 102, 51, 104, 52);
    EXPECT_EQ(Differences(), (Rect{48, 16, 96, 48}));
    RestoreScreenUnderRect(area, 101, 51, 103, 52, 200, 200, 202, 201);
    EXPECT_TRUE(DifferingPixels().empty());
}

class KnitS2SpanTest : public KnitS2MarksTest {
  protected:
    void SetUp() override {
        KnitS2MarksTest::SetUp();
        ASSERT_NE(AllocShapeSpans(), nullptr);
    }
    void TearDown() override {
        FreeShapeSpans();
        KnitS2MarksTest::TearDown();
    }
    void Span(int32_t a, int32_t b, int32_t y) {
        ResetShapeSpans();
        g_ShapeSpans[y].left1 = a;
        g_ShapeSpans[y].right1 = b;
    }
};

TEST_F(KnitS2SpanTest, SpanDrawsTheDefaultStitchInItsBlockAndTakesBackExactlyThat) {
    const StitchPicture* picture = KnitPreviewPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture, KnitS2CellPicture(0, 0, 0, 9));
    Span(105, 107, 60);
    RubberBandPaintSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    // The block: x 120..191, the row above 144..159 and the span's own row 160..175.
    Rect d = Differences();
    EXPECT_GE(d.left, 120);
    EXPECT_LE(d.right, 192);
    EXPECT_GE(d.top, 144);
    EXPECT_LE(d.bottom, 176);
    // Every changed pixel is where the picture puts a pixel: see-through ones one cell up.
    std::set<int32_t> expected;
    for (int32_t k = 0; k < 16; ++k)
        for (int32_t j = 0; j < 24; ++j) {
            int up = picture->mask[k * 24 + j] != kMaskStitch;
            for (int32_t c = 0; c < 3; ++c)
                expected.insert((175 - k - 16 * up) * width + 120 + 24 * c + j);
        }
    for (int32_t i : DifferingPixels())
        EXPECT_TRUE(expected.count(i)) << i % width << "," << i / width;
    EXPECT_GT(DifferingPixels().size(), expected.size() / 2);
    RubberBandEraseSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    EXPECT_TRUE(DifferingPixels().empty());

    // A preview takes the saved spans back before it draws the new ones.
    ResetShapeSpans();
    g_ShapeSpans[60] = {105, 107, 1000, -1};
    PreviewShapeSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    std::copy(g_ShapeSpans, g_ShapeSpans + g_ImageHeight, g_ShapeSpansSaved);
    ResetShapeSpans();
    PreviewShapeSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    EXPECT_TRUE(DifferingPixels().empty());
}

// A span wider than the window, drawn through a clip that cuts cells on both sides: every cell
// carries the picture in the current colour, pixel for pixel, and nothing else changes.
TEST_F(KnitS2SpanTest, LongClippedSpanRepeatsThePictureInEveryCell) {
    const StitchPicture* p = KnitPreviewPicture();
    ASSERT_NE(p, nullptr);
    g_CurrentColour[0] = 40, g_CurrentColour[1] = 150, g_CurrentColour[2] = 230;
    const int32_t clipLeft = 30, clipRight = width - 10;
    auto row = [&](int draw) {
        SpanSurface s;
        ASSERT_EQ(OpenSpanSurface(area, 1, &s), 1);
        IntersectClipRect(s.dc, clipLeft, 0, clipRight, height);
        IntersectClipRect(s.memory, clipLeft, 0, clipRight, height);
        int32_t last = 100 + width / 24 + 2;
        if (draw)
            KnitDrawSpanRowAtZoom(s.dc, s.brush, 100, last, 60, s.view, p);
        else
            KnitBlitSpanRow(s.dc, s.memory, 100, last, 60, s.view, p);
        CloseSpanSurface(&s);
    };
    row(1);
    std::vector<uint32_t> now = Pixels(), back = Pixels(true);
    int32_t wrong = 0, drawn = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            size_t i = size_t(y) * width + x;
            uint32_t want = back[i];
            int own = y >= 160, k = own ? 175 - y : 159 - y, at = k * 24 + x % 24;
            int inside = y >= 144 && y < 176 && x >= clipLeft && x < clipRight;
            if (inside && (p->mask[at] == kMaskStitch) == own) {
                const uint8_t* px = p->pixels + at * 3;
                want = uint32_t(g_ShadeTable[230][px[2]]) << 16 |
                       uint32_t(g_ShadeTable[150][px[1]]) << 8 | g_ShadeTable[40][px[0]];
                ++drawn;
            }
            wrong += now[i] != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(drawn, 16 * (clipRight - clipLeft) / 2);
    row(0);
    EXPECT_TRUE(DifferingPixels().empty());
}

TEST_F(KnitS2SpanTest, ReverseJerseyStaysInItsOwnRowAndSpansOutsideTheImageDrawNothing) {
    g_KnitGauge.reverseJersey = 1;
    Span(105, 107, 60);
    RubberBandPaintSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    Rect d = Differences();
    EXPECT_GE(d.top, 160);
    EXPECT_LE(d.bottom, 176);
    RubberBandEraseSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    EXPECT_TRUE(DifferingPixels().empty());
    g_KnitGauge.reverseJersey = 0;

    Span(-9, -1, 60);
    RubberBandPaintSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    Span(2000, 2003, 61);
    RubberBandPaintSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    EXPECT_TRUE(DifferingPixels().empty());
}

TEST_F(KnitS2SpanTest, FitViewSpanIsALineAlongItsMappedRow) {
    ShowLevel(0, {0, 0});
    Span(100, 400, 0);
    RubberBandPaintSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    Rect d = Differences();
    EXPECT_EQ(d.bottom - d.top, 1);
    EXPECT_GT(d.right - d.left, 10);
    RubberBandEraseSpans(area, 0, 0, g_ImageWidth, g_ImageHeight, g_ShapeSpans);
    EXPECT_TRUE(DifferingPixels().empty());
}

using KnitS2ZoomTargetTest = KnitS2Image;

TEST_F(KnitS2ZoomTargetTest, TargetCoversTheStepsCellsOfTheBoxAndStaysInsideTheImage) {
    UseImage(1000, 1000);
    g_DrawAreaClient = {0, 0, 984, 700};
    g_ZoomTargetLevel = 5;
    EXPECT_EQ(KnitS2GetZoomTargetRect(nullptr, 10, 10), (Rect{0, 0, 40, 43}));
    EXPECT_EQ(KnitS2GetZoomTargetRect(nullptr, 995, 995), (Rect{959, 956, 999, 999}));
    g_ZoomTargetLevel = -1;
    g_ZoomTargetPercent = 50; // cells 6 x 4
    EXPECT_EQ(KnitS2GetZoomTargetRect(nullptr, 500, 500), (Rect{418, 413, 581, 587}));
    g_ZoomTargetLevel = 0;
    EXPECT_EQ(KnitS2GetZoomTargetRect(nullptr, 500, 500), (Rect{0, 0, 999, 999}));
    // A view larger than the image starts at 0 and ends at the image's edge.
    UseImage(20, 12);
    g_ZoomTargetLevel = 5;
    EXPECT_EQ(KnitS2GetZoomTargetRect(nullptr, 15, 3), (Rect{0, 0, 19, 11}));
}

} // namespace
