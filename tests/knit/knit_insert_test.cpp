// Insert Stitch Rows/Columns: where the guide line allows an insertion, what moves, what is
// lost and what Undo brings back.
#include "knit_window_fixture.h"
#include "stitch_fixture.h"

#include "drawarea/draw_area.h"
#include "knit/knit_insert.h"
#include "knit/knit_insert_undo.h"
#include "knitedit/knit_spans.h"
#include "knitedit/knit_undo.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Checks insertions on a small knit image whose cells carry their own origin in colour and value
// word, so a test can tell where a cell came from after it moved. The fixture fills the image,
// sets the frame and puts the global insertion count back afterwards. The later tests do the same
// insertion twice, once through the knit code and once through a plain cell-by-cell reference that
// saves whole rows, then compare planes and undo data. The reference takes its snapshot before it
// moves a cell, because the saved rows must hold the old content.
struct InsertStitch : StitchImage {
    void SetUp() override {
        StitchImage::SetUp();
        Fill();
        savedCount = g_InsertStitchCount;
    }
    void Fill() {
        for (int32_t x = 0; x < 20; ++x)
            for (int32_t y = 0; y < 16; ++y) {
                // Adding 1 to both parts keeps filled pixels from being black, the colour that
                // marks a new cell. Cell (5, 3) becomes 0x060004, from which column 5 and row 3
                // are read back.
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
    // Right and bottom are exclusive: {2, 1, 12, 6} covers columns 2 to 11 and rows 1 to 5.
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

// With count 2 at 3 the guide is image column 5: columns 5 and 6 become new, old columns 5 to 9
// move to 7 to 11, and old columns 10 and 11 are lost. A count larger than the room is cut down:
// at 7 only columns 9 to 11 remain, so 5 gives the same result as 3.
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

// New rows start one row above the guide, whereas new columns start at the guide itself. Guide 7
// in a frame of rows 2 to 7 therefore has room for two of the five rows asked for. On the frame's
// top row the first new row would lie outside the frame.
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
    // Guide 3 lies inside this frame; the refusal comes from the frame touching the image's edge.
    // The top edge counts for rows, the left edge for columns.
    Frame(2, 0, 12, 8);
    EXPECT_EQ(CanInsertStitchRows(3), 0) << "a frame at the image's top";
    Frame(0, 2, 12, 8);
    EXPECT_EQ(CanInsertStitchColumns(3), 0) << "a frame at the image's left";
}

TEST_F(InsertStitch, AGuideInsideALibraryStitchIsRefused) {
    Frame(2, 2, 12, 8);
    Stitch(5, 4) = Stitch(6, 4) = 9; // one stitch two cells wide
    // Columns 5 and 6 both hold 9 in row 4, so guide 6 would split the stitch, while guides 7 and
    // 5 have a 9 on one side only. Neighbouring jersey cells, both 0, do not block a guide.
    EXPECT_EQ(CanInsertStitchColumns(6), 0);
    EXPECT_EQ(CanInsertStitchColumns(7), 1);
    EXPECT_EQ(CanInsertStitchColumns(5), 1);
    Stitch(7, 4) = Stitch(8, 4) = 9; // a second copy beside it
    EXPECT_EQ(CanInsertStitchColumns(7), 0) << "indices alone are compared";
    Stitch(9, 3) = Stitch(9, 4) = 12; // two rows high
    // Guide 5 inserts at row 4, so rows 3 and 4 are compared and both hold 12. Guide 6 compares
    // rows 4 and 5, which differ.
    EXPECT_EQ(CanInsertStitchRows(5), 0);
    EXPECT_EQ(CanInsertStitchRows(6), 1);
}

TEST_F(InsertStitch, UndoBringsBackEveryPlane) {
    Frame(2, 2, 12, 8);
    // Fill leaves only stitch 0, which new cells get too. Without this one stitch, which moves
    // from column 4 to column 8, the insertion would not change the stitch plane and its undo
    // would go unnoticed.
    Stitch(4, 4) = 1;
    PlaneCopy before = Planes();
    g_InsertStitchCount = 4;
    InsertStitchColumns(4);
    EXPECT_NE(Planes(), before);
    KnitSwapUndo();
    EXPECT_EQ(Planes(), before);
}

// The level with its undo copies and spans, as Undo, revert or a later save would find it; a
// frame-only level's image rows are read by none of them.
struct LevelCopy {
    PlaneCopy image, undo;
    std::vector<int32_t> spans;
    bool operator==(const LevelCopy&) const = default;
};

LevelCopy Level() {
    // Comes first because the insertion may still hold its undo as a shift record, and the copies
    // below compare saved rows. As this can alter the level, the test calls Level only after its
    // last step.
    ExpandShiftRecord();
    size_t n = size_t(g_ImageWidth) * size_t(g_ImageHeight);
    LevelCopy c = {Planes(), {}, {}};
    if (!g_UndoSavedImage) return c;
    c.undo = {{g_UndoBits, g_UndoBits + n * 3},
              {g_KnitStitchPlaneUndo, g_KnitStitchPlaneUndo + n},
              {g_KnitValuePlaneUndo, g_KnitValuePlaneUndo + n * 2}};
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        const RowSpanPair& e = g_UndoRowSpans[y];
        c.spans.insert(c.spans.end(), {e.left1, e.right1, e.left2, e.right2});
    }
    return c;
}

void MoveCell(int32_t to, int32_t from, int32_t y) {
    std::memcpy(g_ImageBits + ImagePixelIndex(to, y) * 3,
                g_ImageBits + ImagePixelIndex(from, y) * 3, 3);
    g_KnitStitchPlane[KnitPlaneIndex(to, y)] = g_KnitStitchPlane[KnitPlaneIndex(from, y)];
    std::memcpy(g_KnitValuePlane + 2 * KnitPlaneIndex(to, y),
                g_KnitValuePlane + 2 * KnitPlaneIndex(from, y), 2);
}

void NewCell(int32_t x, int32_t y, uint8_t stitch) {
    std::memset(g_ImageBits + ImagePixelIndex(x, y) * 3, 0, 3);
    g_KnitStitchPlane[KnitPlaneIndex(x, y)] = stitch;
    std::memset(g_KnitValuePlane + 2 * KnitPlaneIndex(x, y), 0, 2);
}

// The insertion with the full record: every row saved from the guide to the frame's edge.
void InsertSavingWholeRows(int32_t x) {
    const Rect& f = g_FrameRect;
    // The count is limited by the frame's width and by the room right of the guide: count 99 at
    // column 19 with right = 20 gives min(99, 17, 1) = 1.
    int32_t fresh = std::min({g_InsertStitchCount, f.right - f.left, f.right - x});
    TakeUndoSnapshot(1);
    for (int32_t y = f.top; y < f.bottom; ++y) {
        KnitSaveUndoRowSpan(&g_UndoRowSpans[y], x, f.right - 1, y);
        // Runs from right to left because a cell reads from fresh columns to its left, which must
        // still hold the old content. With x = 5, fresh = 2 and right = 12, column 11 takes 9,
        // column 7 takes 5, and columns 6 and 5 become new.
        for (int32_t i = f.right - 1; i >= x; --i)
            i - x >= fresh ? MoveCell(i, i - fresh, y) : NewCell(i, y, KnitDefaultStitch());
    }
}

enum class Step { Undo, Revert, Edit, FrameSnapshot, Rewrite };

// A pencil-like change in the same level, with no snapshot of its own.
void EditRow() {
    // Saves into the level the insertion opened, so one undo has to cover both changes. The span
    // reaches columns outside the frame, and for the frame that starts at row 4 this is a row the
    // insertion did not touch.
    KnitSaveUndoRowSpan(&g_UndoRowSpans[3], 0, 15, 3);
    for (int32_t x = 0; x <= 15; x += 3)
        NewCell(x, 3, 1);
}

void Apply(Step s) {
    switch (s) {
    case Step::Undo:
        return KnitSwapUndo();
    case Step::Revert:
        return KnitRevertToUndo();
    case Step::Edit:
        return EditRow();
    case Step::FrameSnapshot:
        return TakeUndoSnapshot(2);
    case Step::Rewrite:
        EXPECT_EQ(KnitSaveEveryRowForRewrite(1), 0) << "the level holds rows";
        return;
    }
}

TEST_F(InsertStitch, TheShiftRecordActsAsTheFullRecord) {
    struct Insertion {
        Rect frame;
        int32_t count, at;
    } insertions[] = {{{2, 1, 12, 6}, 3, 7},
                      {{2, 1, 12, 6}, 20, 2},
                      {{2, 1, 12, 6}, 2, 5},
                      {{1, 0, 20, 16}, 5, 9},
                      {{3, 4, 20, 16}, 99, 19}};
    const std::vector<std::vector<Step>> sequences = {
        {Step::Undo},
        {Step::Undo, Step::Undo, Step::Undo},
        {Step::Revert},
        {Step::Undo, Step::Revert},
        {Step::Edit, Step::Undo, Step::Undo},
        {Step::Undo, Step::Edit, Step::Revert},
        {Step::FrameSnapshot, Step::Edit, Step::Undo},
        {Step::Rewrite, Step::Undo},
    };
    for (const Insertion& c : insertions)
        for (size_t k = 0; k < sequences.size(); ++k) {
            const std::vector<Step>& steps = sequences[k];
            std::vector<PlaneCopy> seen[2];
            LevelCopy last[2];
            for (int full = 0; full < 2; ++full) {
                Fill();
                Stitch(4, 4) = 1;
                size_t n = size_t(g_ImageWidth) * size_t(g_ImageHeight);
                // Level compares the whole undo planes, including bytes no row was saved into, so
                // both runs must start from the same content there. The filler also stops rows
                // left by the previous run from passing as saved ones.
                std::memset(g_UndoBits, 0xEE, n * 3);
                std::memset(g_KnitStitchPlaneUndo, 0xEE, n);
                std::memset(g_KnitValuePlaneUndo, 0xEE, n * 2);
                Frame(c.frame.left, c.frame.top, c.frame.right, c.frame.bottom);
                g_InsertStitchCount = c.count;
                // Index 0 of seen and last belongs to the insertion under test, index 1 to the
                // reference.
                full ? InsertSavingWholeRows(c.at) : InsertStitchColumns(c.at);
                seen[full].push_back(Planes());
                for (Step s : steps) {
                    Apply(s);
                    seen[full].push_back(Planes());
                }
                last[full] = Level();
            }
            std::string where = std::to_string(c.count) + " at " + std::to_string(c.at) +
                                ", sequence " + std::to_string(k);
            EXPECT_EQ(seen[0], seen[1]) << where;
            EXPECT_EQ(last[0], last[1]) << where;
        }
}

// Knit S1 entered through the command area, its image filled cell by cell.
struct InsertStitchTrip : KnitWindow {
    void Fill() {
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x) {
                uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * 3;
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7;
                g_KnitStitchPlane[KnitPlaneIndex(x, y)] = uint8_t(x % 3);
                g_KnitValuePlane[2 * KnitPlaneIndex(x, y)] = uint8_t(y);
            }
    }
    // An edit on the normal side with an undo level of its own.
    static void EditNormalImage() {
        TakeUndoSnapshot(1);
        SaveUndoRowSpan(&g_UndoRowSpans[5], 0, 30, 5);
        std::memset(g_ImageBits + ImagePixelIndex(0, 5) * 3, 0x55, 31 * 3);
    }
};

// The edit on the normal side takes its own snapshot and saves row 5, which lies within the
// frame's rows 3 to 19, through the same g_UndoRowSpans. The knit undo must still give the
// reference's planes after that.
TEST_F(InsertStitchTrip, UndoAfterATripToTheNormalSideActsAsTheFullRecord) {
    PlaneCopy seen[2];
    for (int full = 0; full < 2; ++full) {
        SwitchWorkMode(g_hCommandArea, kWorkModeKnitS1);
        ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
        Fill();
        g_FrameRect = {4, 3, 30, 20};
        MarkFrameBorder(4, 3, 30, 20);
        int32_t savedCount = g_InsertStitchCount;
        g_InsertStitchCount = 6;
        full ? InsertSavingWholeRows(10) : InsertStitchColumns(10);
        // Put back at once, since a failed ASSERT below leaves the test early.
        g_InsertStitchCount = savedCount;
        SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
        ASSERT_EQ(g_WorkMode, kWorkModeNormal);
        EditNormalImage();
        SwitchWorkMode(g_hCommandArea, kWorkModeKnitS1);
        KnitSwapUndo();
        seen[full] = Planes();
        SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
    }
    EXPECT_EQ(seen[0], seen[1]);
}

} // namespace
