// Insert Stitch Rows/Columns: where the guide line allows an insertion, what moves, what is
// lost and what Undo brings back.
#include "knit_window_fixture.h"
#include "stitch_fixture.h"

#include "knit/knit_insert.h"
#include "knit/knit_undo.h"

namespace {

struct InsertStitch : StitchImage {
    void SetUp() override {
        StitchImage::SetUp();
        Fill();
        savedCount = g_InsertStitchCount;
    }
    void Fill() {
        for (int32_t x = 0; x < 20; ++x)
            for (int32_t y = 0; y < 16; ++y) {
                SetPixel(x, y, 0x010000u * uint32_t(x + 1) + uint32_t(y + 1));
                Value(x, y)[0] = uint8_t(x);
                Value(x, y)[1] = uint8_t(y);
                Stitch(x, y) = 0;
            }
    }
    void TearDown() override {
        g_InsertStitchCount = savedCount;
        StitchImage::TearDown();
    }
    void Frame(int32_t l, int32_t t, int32_t r, int32_t b) {
        g_FrameRect = {l, t, r, b};
        MarkFrameBorder(l, t, r, b);
    }
    uint32_t Pixel(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    // The column (row) a pixel came from, by its colour; -1 for a new black cell.
    int32_t SourceColumn(int32_t x, int32_t y) {
        return Pixel(x, y) == 0 ? -1 : int32_t(Pixel(x, y) >> 16) - 1;
    }
    int32_t SourceRow(int32_t x, int32_t y) {
        return Pixel(x, y) == 0 ? -1 : int32_t(Pixel(x, y) & 0xFF) - 1;
    }
    int32_t savedCount = 1;
};

TEST_F(InsertStitch, ColumnsPushTheRestRightAndLoseWhatPassesTheEdge) {
    struct Case {
        int32_t count, at; // at: column inside the frame
        int32_t expected[10];
    } cases[] = {
        {3, 7, {2, 3, 4, 5, 6, 7, 8, -1, -1, -1}},
        {20, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {5, 7, {2, 3, 4, 5, 6, 7, 8, -1, -1, -1}},
        {2, 3, {2, 3, 4, -1, -1, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        Fill();
        Frame(2, 1, 12, 6);
        g_InsertStitchCount = c.count;
        ASSERT_EQ(CanInsertStitchColumns(2 + c.at), 1);
        InsertStitchColumns(2 + c.at);
        for (int32_t i = 0; i < 10; ++i) {
            EXPECT_EQ(SourceColumn(2 + i, 3), c.expected[i]) << c.count << " at " << c.at;
            if (c.expected[i] == -1) {
                EXPECT_EQ(Stitch(2 + i, 3), 0);
                EXPECT_EQ(Value(2 + i, 3)[0] | Value(2 + i, 3)[1], 0);
            } else {
                EXPECT_EQ(Value(2 + i, 3)[0], c.expected[i]) << "the value word moves along";
            }
        }
        EXPECT_EQ(SourceColumn(12, 3), 12) << "right of the frame";
        EXPECT_EQ(SourceColumn(5, 0), 5) << "above the frame";
    }
}

TEST_F(InsertStitch, RowsStartAboveTheGuideAndStayInsideTheFrame) {
    Frame(2, 2, 12, 8);
    g_InsertStitchCount = 5;
    EXPECT_EQ(CanInsertStitchRows(2), 0) << "the frame's top row";
    ASSERT_EQ(CanInsertStitchRows(7), 1);
    InsertStitchRows(7); // the frame's last row: rows 6 and 7 become new
    const int32_t expected[] = {2, 3, 4, 5, -1, -1};
    for (int32_t r = 0; r < 6; ++r)
        EXPECT_EQ(SourceRow(4, 2 + r), expected[r]) << r;
    EXPECT_EQ(SourceRow(4, 8), 8) << "below the frame";
    Frame(2, 0, 12, 8);
    EXPECT_EQ(CanInsertStitchRows(3), 0) << "a frame at the image's top";
    Frame(0, 2, 12, 8);
    EXPECT_EQ(CanInsertStitchColumns(3), 0) << "a frame at the image's left";
}

TEST_F(InsertStitch, AGuideInsideALibraryStitchIsRefused) {
    Frame(2, 2, 12, 8);
    Stitch(5, 4) = Stitch(6, 4) = 9; // one stitch two cells wide
    EXPECT_EQ(CanInsertStitchColumns(6), 0);
    EXPECT_EQ(CanInsertStitchColumns(7), 1);
    EXPECT_EQ(CanInsertStitchColumns(5), 1);
    Stitch(7, 4) = Stitch(8, 4) = 9; // a second copy beside it
    EXPECT_EQ(CanInsertStitchColumns(7), 0) << "indices alone are compared";
    Stitch(9, 3) = Stitch(9, 4) = 12; // two rows high
    EXPECT_EQ(CanInsertStitchRows(5), 0);
    EXPECT_EQ(CanInsertStitchRows(6), 1);
}

TEST_F(InsertStitch, UndoBringsBackEveryPlane) {
    Frame(2, 2, 12, 8);
    Stitch(4, 4) = 1;
    PlaneCopy before = Planes();
    g_InsertStitchCount = 4;
    InsertStitchColumns(4);
    EXPECT_NE(Planes(), before);
    KnitSwapUndo();
    EXPECT_EQ(Planes(), before);
}

} // namespace
