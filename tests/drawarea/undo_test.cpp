/*
 * Exercises the undo store through its global state, on an image 48 pixels wide and 4 high. Row
 * spans record which columns of a row have been saved, and the undo levels are walked by UndoRedo,
 * where 0 goes back and 1 goes forward. A test takes a snapshot, saves columns before painting
 * them, and then compares whole rows before and after a step. Refused steps are recognised by the
 * beep count.
 */
#include "fixture.h"

#include "drawarea/draw_area.h"

#include "platform/msgbox.h"

#include <vector>

namespace {

class Undo : public SmallImage {
  protected:
    void SetUp() override {
        SmallImage::SetUp();
        // The base image is released before the 48 x 4 one with three undo levels is set up. The
        // limits in the tests follow from this width: the last column is 47, and an unused span
        // has left 49 and right -1.
        FreeImageBuffers();
        SetUpImage(48, 4, 3);
        PaintPointColours();
    }

    // One edit as the tools make it: save the row's columns, then change them.
    void Paint(int32_t left, int32_t right, int32_t y, Bgr c) {
        // Saving after the loop would store the new colour as the old one, and an undo would then
        // change nothing.
        SaveUndoRowSpan(&g_UndoRowSpans[y], left, right, y);
        for (int32_t x = left; x <= right; ++x)
            SetImagePixel(x, y, c);
    }

    std::vector<Bgr> Row(int32_t y) {
        std::vector<Bgr> row;
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            row.push_back(ImagePixel(x, y));
        return row;
    }
};

TEST_F(Undo, SaveUndoRowSpanMergeTable) {
    // Each step saves a range and then paints it; Undo must bring back the original row, so a
    // column copied twice (after its paint) or never copied shows.
    const struct {
        // Both ends are inclusive. An entry holds two spans, so a new range can widen one over
        // columns nobody asked for: 0 to 5 joined to 10 to 20 gives 0 to 20, which takes in 6 to 9
        // as well.
        int32_t a, b;
        RowSpanPair after;
    } steps[] = {
        {10, 20, {10, 20, 49, -1}}, // first range
        {12, 18, {10, 20, 49, -1}}, // inside span 1
        {30, 40, {10, 20, 30, 40}}, // right of span 1
        {0, 5, {0, 20, 30, 40}},    // left of both: span 1 reaches left
        {42, 44, {0, 20, 30, 44}},  // in span 2's tail
        {25, 27, {0, 20, 25, 44}},  // in the gap: span 2 reaches left
        {15, 35, {0, 44, 49, -1}},  // bridges the gap
        {-9, 60, {0, 47, 49, -1}},  // clamped to the row
    };
    TakeUndoSnapshot(1);
    std::vector<Bgr> original = Row(2);
    RowSpanPair* e = &g_UndoRowSpans[2];
    for (const auto& s : steps) {
        // Paint writes pixels at the columns it is given, so the range is limited to 0 to 47 here.
        // The last step, -9 to 60, arrives as 0 to 47.
        Paint(std::max(s.a, 0), std::min(s.b, 47), 2, {1, 2, 3});
        EXPECT_TRUE(*e == s.after) << "[" << s.a << ", " << s.b << "] gave " << e->left1 << ","
                                   << e->right1 << " " << e->left2 << "," << e->right2;
    }
    UndoRedo(0);
    EXPECT_EQ(Row(2), original);
}

TEST_F(Undo, SpanLeftOfSpan1MovesItToSpan2) {
    TakeUndoSnapshot(1);
    RowSpanPair* e = &g_UndoRowSpans[1];
    Paint(30, 40, 1, {9, 9, 9});
    // Only span 1 is in use when the range to its left arrives. The spans stay in column order, so
    // 30 to 40 moves to the second place and 5 to 8 takes the first.
    Paint(5, 8, 1, {9, 9, 9});
    EXPECT_TRUE(*e == RowSpanPair({5, 8, 30, 40}));
}

TEST_F(Undo, RangesOutsideTheImageSaveNothing) {
    TakeUndoSnapshot(1);
    RowSpanPair* e = &g_UndoRowSpans[0];
    // Three ranges without a usable column: one ends at -1, one starts at 48, just past the last
    // column, and one has its ends reversed. The entry must keep its empty values.
    SaveUndoRowSpan(e, -10, -1, 0);
    SaveUndoRowSpan(e, 48, 60, 0);
    SaveUndoRowSpan(e, 20, 10, 0);
    const RowSpanPair empty = {49, -1, 49, -1};
    EXPECT_TRUE(*e == empty);
}

TEST_F(Undo, RingOfThreeLevelsKeepsTheLastThreeSteps) {
    // states[k] is the row after change k, and states[0] the untouched row. Four changes go into
    // three levels, so the level for change 1 is overwritten and states[0] can no longer be
    // reached.
    std::vector<std::vector<Bgr>> states = {Row(0)};
    for (int k = 1; k <= 4; ++k) {
        TakeUndoSnapshot(1);
        Paint(k * 5, k * 5 + 3, 0, {uint8_t(k), 0, 0});
        states.push_back(Row(0));
    }
    EXPECT_EQ(g_UndoCurrent, 2);
    int beeps = BeepCount();
    for (int k = 3; k >= 1; --k) {
        UndoRedo(0);
        EXPECT_EQ(Row(0), states[size_t(k)]) << "after undoing change " << k + 1;
    }
    // With the three kept steps undone the index stands before the oldest level, at -1.
    EXPECT_EQ(g_UndoCurrent, -1);
    EXPECT_EQ(BeepCount(), beeps) << "steps that are taken do not beep";
    UndoRedo(0); // refused: change 1 is permanent
    EXPECT_EQ(Row(0), states[1]);
    EXPECT_EQ(BeepCount(), beeps + 1) << "a refused Undo beeps once";
    UndoRedo(1);
    EXPECT_EQ(Row(0), states[2]);
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(Undo, SnapshotAfterUndoDropsTheRedoSteps) {
    for (int k = 1; k <= 3; ++k) {
        TakeUndoSnapshot(1);
        Paint(k, k, 1, {7, 7, 7});
    }
    UndoRedo(0);
    UndoRedo(0);
    // Two of the three changes are undone, so this snapshot replaces the redo steps of changes 2
    // and 3. Two levels remain, which is why two undos succeed below and a third step back is
    // refused.
    TakeUndoSnapshot(1);
    std::vector<Bgr> now = Row(1);
    int beeps = BeepCount();
    EXPECT_EQ(StepUndoLevel(1), 0);
    EXPECT_EQ(BeepCount(), beeps + 1) << "a refused step beeps";
    UndoRedo(1);
    EXPECT_EQ(Row(1), now);
    EXPECT_EQ(g_UndoCurrent, g_UndoNewest);
    EXPECT_EQ(BeepCount(), beeps + 3) << "a refused Redo beeps twice";
    for (int k = 0; k < 2; ++k)
        UndoRedo(0);
    EXPECT_EQ(StepUndoLevel(0), 0);
    EXPECT_EQ(BeepCount(), beeps + 4) << "stepping back past the oldest level beeps";
}

// With a single level the saved and current pixels change places, so a second UndoRedo(0) brings
// the edit back instead of being refused.
TEST_F(Undo, OneLevelUndoIsAToggle) {
    FreeImageBuffers();
    SetUpImage(48, 4, 1);
    std::vector<Bgr> before = Row(3);
    TakeUndoSnapshot(1);
    Paint(0, 47, 3, {5, 6, 7});
    std::vector<Bgr> edited = Row(3);
    UndoRedo(0);
    EXPECT_EQ(Row(3), before);
    int beeps = BeepCount();
    UndoRedo(0);
    EXPECT_EQ(Row(3), edited);
    EXPECT_EQ(g_ImageChanged, 1);
    EXPECT_EQ(BeepCount(), beeps) << "the one-level exchange has no refusal";
}

TEST_F(Undo, FramePlaneStepExchangesTheFrameRect) {
    for (int32_t levels : {3, 1}) {
        FreeImageBuffers();
        SetUpImage(48, 4, levels);
        SetFrameRect(1, 1, 3, 3);
        // Kind 2 snapshots the frame plane and its rectangle, where kind 1 is used for image
        // edits. The rectangle is changed after the snapshot, so undo must return left and right
        // to 1 and 3, and redo to 4 and 10.
        TakeUndoSnapshot(2);
        SaveFrameMaskRowSpan(&g_UndoFrameRowSpans[1], 4, 9, 1);
        g_FramePlane[ImagePixelIndex(4, 1)] = 0x13;
        SetFrameRect(4, 1, 10, 2);
        UndoRedo(0);
        EXPECT_EQ(g_FrameRect.left, 1) << levels << " levels";
        EXPECT_EQ(g_FrameRect.right, 3);
        EXPECT_EQ(g_FramePlane[ImagePixelIndex(4, 1)], 0);
        UndoRedo(1);
        EXPECT_EQ(g_FrameRect.left, 4) << levels << " levels";
        EXPECT_EQ(g_FrameRect.right, 10);
        EXPECT_EQ(g_FramePlane[ImagePixelIndex(4, 1)], 0x13);
    }
}

TEST_F(Undo, RestoreImageFromUndoTakesBackTheCurrentStep) {
    TakeUndoSnapshot(1);
    Paint(0, 3, 0, {1, 1, 1});
    std::vector<Bgr> kept = Row(0);
    TakeUndoSnapshot(1);
    // Columns 2 and 3 are painted by both steps. They must return to the first step's colour, not
    // to the original image.
    Paint(2, 9, 0, {2, 2, 2});
    RestoreImageFromUndo();
    EXPECT_EQ(Row(0), kept);
}

TEST_F(Undo, ChangingTheCountFreesEverySlotAndClamps) {
    SetUndoCountSetting(10);
    SetUndoCount(10);
    EXPECT_EQ(g_UndoLevels, 10);
    EXPECT_NE(g_UndoLevelTable[9].imageCopy, nullptr);
    SetUndoCountSetting(3);
    SetUndoCount(3);
    for (int i = 3; i < kMaxUndoLevels; ++i)
        EXPECT_EQ(g_UndoLevelTable[i].imageCopy, nullptr) << i;
    SetUndoCountSetting(0);
    EXPECT_EQ(g_UndoCountSetting, 1);
    SetUndoCountSetting(500);
    EXPECT_EQ(g_UndoCountSetting, kMaxUndoLevels);
    SetUndoCountSetting(3);
    // Weaving works with one level while the setting stays at 3, so going back to Normal gives
    // three levels again.
    g_WorkMode = kWorkModeWeaving;
    ApplyUndoCount();
    EXPECT_EQ(g_UndoLevels, 1);
    g_WorkMode = kWorkModeNormal;
    ApplyUndoCount();
    EXPECT_EQ(g_UndoLevels, 3);
}

} // namespace
