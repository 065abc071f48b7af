// The rows a span table's writers report: every filler's range covers each row it filled, and
// a reset over the range leaves the set as a copy and emptying of every row would.
#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/shape_spans.h"
#include "tools/curve_geometry.h"
#include "tools/curve_strokes.h"
#include "tools/ellipse_spans.h"
#include "tools/pen_segment.h"
#include "tools/pen_state.h"
#include "tools/rect_tool.h"
#include "tools/thick_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Filler = std::function<void(RowSpanPair*)>;

// One way of filling a span table. The pen width is a global the rasterisers read, so the test
// sets it from here before calling fill.
struct FillerCase {
    const char* name;
    int32_t penWidth;
    Filler fill;
};

// Shapes inside the image and across its edges, on a 200 x 150 image.
const Rect kClip = {0, 0, 199, 149};
std::vector<FillerCase> Fillers() {
    // The values are captured by copy because the returned fillers run after this call has ended.
    auto segment = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return [=](RowSpanPair* t) {
            Rect r;
            RasterisePenSegment(&r, t, x1, y1, x2, y2, 0, 0, 199, 149);
        };
    };
    // The rectangle a rasteriser returns is dropped; these tests look at the rows reported for the
    // table instead.
    auto shape = [](auto f, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        return [=](RowSpanPair* t) { f(t, x0, y0, x1, y1, 0, 0, 199, 149); };
    };
    // Rows such as -10, 155 and 170 lie off the 150-row image, so clipping takes part in several
    // cases.
    return {
        {"pen segment, width 1", 1, segment(10, 20, 150, 60)},
        {"pen segment, width 9, steep", 9, segment(40, -10, 60, 140)},
        {"pen segment beside the image", 5, segment(-30, 145, 230, 155)},
        {"tapered segment", 1,
         [](RowSpanPair* t) {
             Rect r;
             RasteriseTaperedSegment(&r, t, 20, 30, 120, 90, 0, 0, 199, 149, 3, 15);
         }},
        {"span point and edge", 1,
         [](RowSpanPair* t) {
             AddSpanPoint(t, 0, 30.4, 77.6, kClip);
             AddSpanEdge(t, 1, 90, 12.5, 110, 40.2, kClip);
         }},
        {"disc points", 1, [](RowSpanPair* t) { AddDiscSymmetricPoints(50, 50, t, 7, 11, kClip); }},
        {"thick line", 7,
         [](RowSpanPair* t) {
             Rect r;
             RasteriseLinePlain(&r, t, 15, 100, 170, 20, kClip, 1, 0);
         }},
        {"ellipse outline", 5, shape(RasteriseEllipseOutline, 100, 70, 160, 140)},
        {"solid ellipse", 1, shape(RasteriseSolidEllipse, 20, 10, 60, 30)},
        {"rectangle outline", 4, shape(RasteriseRectangleOutline, 30, 40, 180, 170)},
        {"solid rectangle", 1, shape(RasteriseSolidRectangle, -10, -5, 40, 12)},
        {"three-point curve", 6,
         [](RowSpanPair* t) {
             // The curve rasteriser gets no table argument: it writes to the one this global
             // points at, so it must be set first.
             g_CurveStrokeSpans = t;
             RasteriseThreePointCurve(nullptr, 10, 130, 190, 120, 100, -20);
         }},
        {"merged runs", 1,
         [](RowSpanPair* t) {
             // Two runs in separate rows. A range has one top and one bottom, so it also takes in
             // the empty rows between them.
             MergeSpanIntoRow(t, 5, 9, 17);
             MergeSpanIntoRow(t, 30, 40, 93);
         }},
    };
}

// Sets up an image of 200 x 150 with both table sets, one for shapes and one for curves, and gives
// small helpers to copy a table and judge its rows.
class SpanRows : public ::testing::Test {
  protected:
    void SetUp() override {
        // The size is set before the tables are allocated, since they are used with one entry per
        // image row.
        ASSERT_EQ(SetDrawingAreaSize(200, 150), 1);
        ASSERT_NE(AllocShapeSpans(), nullptr);
        ASSERT_NE(AllocCurveSpans(), nullptr);
        g_CurveSpanMode = 1;
        visible = g_VisibleRect;
        // The edges are inclusive, the same last column and row as in kClip.
        g_VisibleRect = {0, 0, 199, 149};
    }
    Rect visible;
    void TearDown() override {
        g_VisibleRect = visible;
        FreeShapeSpans();
        FreeCurveSpans();
        // A curve case leaves this pointing into a table that has just been freed.
        g_CurveStrokeSpans = nullptr;
        g_PenWidth = 1;
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
    }
    // A copy by value, so it keeps the rows as they were when a reset empties the table.
    static std::vector<RowSpanPair> Rows(const RowSpanPair* t) { return {t, t + g_ImageHeight}; }
    // An empty row has each left beyond its right: on this image 201 and -1. A loop from left to
    // right then paints nothing, and the first real column replaces both by minimum and maximum.
    static int IsEmpty(const RowSpanPair& s) {
        return s.left1 == g_ImageWidth + 1 && s.right1 == -1 && s.left2 == g_ImageWidth + 1 &&
               s.right2 == -1;
    }
    // The filled rows lie in the reported range, which is no longer every row.
    static void ExpectCovered(const RowSpanPair* t) {
        SpanRowRange r = FilledSpanRows(t);
        // The full height is the answer for a table nobody reported on, so getting it here would
        // mean the filler's report was lost.
        EXPECT_FALSE(r.top == 0 && r.bottom == g_ImageHeight);
        // The count keeps a filler that wrote nothing from passing, as the loop would then check
        // no row.
        int filled = 0;
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            if (IsEmpty(t[y])) continue;
            ++filled;
            EXPECT_TRUE(y >= r.top && y < r.bottom) << "row " << y;
        }
        EXPECT_GT(filled, 0);
    }
};

TEST_F(SpanRows, EveryFillerReportsTheRowsItFilledAndTheResetEmptiesThemAll) {
    for (RowSpanPair* table : {g_ShapeSpans, g_CurveSpans}) {
        auto reset = table == g_ShapeSpans ? ResetShapeSpans : ResetCurveSpans;
        RowSpanPair* saved = table == g_ShapeSpans ? g_ShapeSpansSaved : g_CurveSpansSaved;
        for (const FillerCase& c : Fillers()) {
            SCOPED_TRACE(c.name);
            g_PenWidth = c.penWidth;
            // Clears what the case before left, so that the range found belongs to this filler
            // alone.
            reset();
            c.fill(table);
            ExpectCovered(table);
            std::vector<RowSpanPair> before = Rows(table);
            reset();
            // A reset first copies the table to the saved one and then empties it, so the saved
            // rows must equal the picture taken just before.
            EXPECT_EQ(Rows(saved), before);
            for (int32_t y = 0; y < g_ImageHeight; ++y)
                ASSERT_TRUE(IsEmpty(table[y])) << "row " << y;
        }
    }
}

// A table written by hand, reporting nothing, counts as filled on every row, and its reset
// still takes every row it wrote.
TEST_F(SpanRows, RowsWrittenWithoutReportFallBackToEveryRow) {
    ResetShapeSpans();
    // Direct writes bypass the writers that report rows. Row 3 uses both runs, row 140 only its
    // first, the second being empty.
    g_ShapeSpans[3] = {1, 4, 9, 9};
    g_ShapeSpans[140] = {7, 8, g_ImageWidth + 1, -1};
    g_ShapeRowFlags[140] = 1;
    SpanRowRange r = FilledSpanRows(g_ShapeSpans);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, g_ImageHeight);
    std::vector<RowSpanPair> before = Rows(g_ShapeSpans);
    ResetShapeSpans();
    EXPECT_EQ(Rows(g_ShapeSpansSaved), before);
    EXPECT_TRUE(IsEmpty(g_ShapeSpans[3]) && IsEmpty(g_ShapeSpans[140]));
    // The reset clears the row flags along with the spans.
    EXPECT_EQ(g_ShapeRowFlags[140], 0);
    // The saved copy's old rows go when the next reset saves an empty table.
    ResetShapeSpans();
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        ASSERT_TRUE(IsEmpty(g_ShapeSpansSaved[y])) << "row " << y;
}

TEST_F(SpanRows, TablesOutsideTheSetsCountAsFilledOnEveryRow) {
    std::vector<RowSpanPair> own(size_t(g_ImageHeight),
                                 {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1});
    // Only one row is filled, but this table belongs to neither set, so no range is kept for it
    // and the answer is 0 to 150.
    MergeSpanIntoRow(own.data(), 2, 5, 10);
    SpanRowRange r = FilledSpanRows(own.data());
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, g_ImageHeight);
}

} // namespace
