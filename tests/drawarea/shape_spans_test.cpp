/*
 * Checks the tables that hold up to two column runs per image row: filling them with the current
 * colour, restoring them from the undo snapshot, and resetting them. Each test writes rows
 * straight into g_ShapeSpans, calls the span functions, then looks at image pixels or at the
 * tables. A reset hands the current rows to g_ShapeSpansSaved and leaves g_ShapeSpans empty, with
 * right ends of -1.
 */
#include "fixture.h"

#include "colour/colour_state.h"
#include "drawarea/shape_spans.h"
#include "drawarea/span_preview.h"

namespace {

class ShapeSpans : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        PaintPointColours();
        ASSERT_NE(AllocShapeSpans(), nullptr);
    }
    // The spans go before the base class tears the image down, the reverse of SetUp.
    void TearDown() override {
        FreeShapeSpans();
        SmallImage::TearDown();
    }
};

TEST_F(ShapeSpans, FillThenRestoreGivesTheOriginalImage) {
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel);
    g_ShapeSpans[1] = {2, 4, 6, 7};
    // Both ends of a run are inclusive and are cut to the 8-pixel row: -5..1 fills columns 0 and
    // 1, and 5..20 in the next row fills 5 to 7. The pair 9, -1 is an empty second run.
    g_ShapeSpans[3] = {-5, 1, 9, -1};
    g_ShapeSpans[4] = {5, 20, 9, -1};
    g_CurrentColour[0] = 1, g_CurrentColour[1] = 2, g_CurrentColour[2] = 3;
    // The snapshot must precede the fill, since the restore takes the old pixels from it.
    TakeUndoSnapshot(1);
    FillShapeSpansWithCurrentColour(nullptr, 0, 0, 8, 6, g_ShapeSpans, g_UndoRowSpans);
    Bgr fill = {1, 2, 3};
    EXPECT_EQ(ImagePixel(2, 1), fill);
    EXPECT_EQ(ImagePixel(7, 1), fill);
    EXPECT_EQ(ImagePixel(5, 1), PointColour(5, 1));
    EXPECT_EQ(ImagePixel(0, 3), fill);
    EXPECT_EQ(ImagePixel(7, 4), fill);
    EXPECT_EQ(ImagePixel(4, 4), PointColour(4, 4));
    RestoreShapeSpansFromUndo(nullptr, 0, 0, 8, 6, g_ShapeSpans);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_ImageBits));
}

TEST_F(ShapeSpans, SpansOutsideTheImageFillNothing) {
    std::vector<uint8_t> before(g_ImageBits, g_ImageBits + ImagePixelCount() * kBytesPerPixel);
    // The runs stop one column short of the image on the left and start one past it on the right;
    // the rectangle passed also overhangs every edge.
    g_ShapeSpans[2] = {-4, -1, 8, 12};
    FillShapeSpansWithCurrentColour(nullptr, -3, -3, 20, 20, g_ShapeSpans, nullptr);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), g_ImageBits));
}

TEST_F(ShapeSpans, ResetTwiceLeavesSavedCopyEmpty) {
    g_ShapeSpans[2] = {1, 3, 5, 6};
    g_ShapeRowFlags[2] = 1;
    ResetShapeSpans();
    EXPECT_EQ(g_ShapeSpansSaved[2].right1, 3);
    EXPECT_EQ(g_ShapeSpans[2].right1, -1);
    EXPECT_EQ(g_ShapeRowFlags[2], 0);
    // The second reset saves an already empty table, so row 2 must vanish from the saved copy too.
    ResetShapeSpans();
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        EXPECT_EQ(g_ShapeSpansSaved[y].right1, -1);
        EXPECT_EQ(g_ShapeSpansSaved[y].right2, -1);
    }
}

} // namespace

// A table said to be empty resets as one whose rows were looked through, and a range reported
// earlier keeps its rows for the reset and the readers.
TEST_F(ShapeSpans, TableSaidEmptyResetsAsALookedThroughOne) {
    struct Case {
        int32_t reportedRow; // -1: none reported
        int sayEmpty;
    };
    const RowSpanPair span = {1, 3, 5, 6};
    for (Case c : {Case{-1, 0}, Case{-1, 1}, Case{2, 0}, Case{2, 1}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.reportedRow << ", said " << c.sayEmpty);
        // This row is written without NoteSpanRows, so the reset has to find it by itself.
        g_ShapeSpans[4] = span; // looked through by the first reset
        ResetShapeSpans();
        if (c.reportedRow >= 0) {
            g_ShapeSpans[c.reportedRow] = span;
            g_ShapeRowFlags[c.reportedRow] = 1;
            NoteSpanRows(g_ShapeSpans, c.reportedRow, c.reportedRow + 1);
        }
        // With row 2 reported first, this call must not drop it: both its runs are still visited
        // below.
        if (c.sayEmpty) NoteSpanTableEmpty(g_ShapeSpans);
        SpanRowRange filled = FilledSpanRows(g_ShapeSpans);
        int32_t seen = 0;
        ForEachSpan(0, g_ImageHeight, g_ShapeSpans, [&](int32_t, int32_t, int32_t) { ++seen; });
        EXPECT_EQ(seen, c.reportedRow >= 0 ? 2 : 0);
        if (c.reportedRow >= 0) {
            // The range is half-open and may be wider than the reported row, so only containment
            // is checked.
            EXPECT_LE(filled.top, c.reportedRow);
            EXPECT_GT(filled.bottom, c.reportedRow);
        }
        ResetShapeSpans();
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            SCOPED_TRACE(y);
            bool kept = y == c.reportedRow;
            // Row 4, saved by the first reset, must be gone by now.
            EXPECT_EQ(g_ShapeSpansSaved[y].right1, kept ? 3 : -1);
            EXPECT_EQ(g_ShapeSpans[y].right1, -1);
            EXPECT_EQ(g_ShapeRowFlags[y], 0);
        }
        SpanRowRange saved = FilledSpanRows(g_ShapeSpansSaved);
        EXPECT_EQ(saved.bottom > saved.top, c.reportedRow >= 0);
    }
}
