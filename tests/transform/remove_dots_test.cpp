// Remove Scattered Dots: the patch pass, the run passes, every walk ending, and the panel.
#include "smooth_panel_fixture.h"

#include "drawarea/undo.h"
#include "platform/test_input.h"
#include "shell/command_area.h"
#include "transform/remove_dots_passes.h"
#include "transform/remove_dots_tool.h"

#include <vector>

namespace {

constexpr Bgr kA = {1, 1, 1}, kB = {2, 2, 2}, kC = {3, 3, 3};
constexpr Bgr kRed = {0, 0, 255}, kGreen = {0, 255, 0}, kBlue = {255, 0, 0};

struct RemoveDots : SpinPanelTest {
    void SetUp() override {
        SpinPanelTest::SetUp();
        Fill(frame, kA);
    }
    void TearDown() override {
        SpinPanelTest::TearDown();
        g_DotsThreshold = 3;
    }
    static void Fill(Rect r, Bgr c) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                SetImagePixel(x, y, c);
    }
    // One pass as Go runs it, with its own undo step; no work mark may stay behind.
    static void Patches(int32_t threshold, int ignoreDiagonals = 1) {
        TakeUndoSnapshot(1);
        ASSERT_EQ(RemoveScatteredDots(threshold, ignoreDiagonals), 1);
        ExpectNoMarks();
    }
    static void ExpectNoMarks() {
        for (size_t i = 0; i < size_t(g_ImageWidth) * g_ImageHeight; ++i) {
            ASSERT_EQ(g_FramePlane[i] & 0xE0, 0) << i;
            ASSERT_EQ(g_UndoFramePlane[i] & 0x80, 0) << i;
        }
    }
};

TEST_F(RemoveDots, SpecksTakeTheColoursRoundThem) {
    // Threshold 1 removes nothing.
    SetImagePixel(20, 20, kB);
    std::vector<uint8_t> before = ImageCopy();
    Patches(1);
    EXPECT_EQ(ImageCopy(), before);
    // A lone speck takes its left neighbour: red, between red and blue, green above and below.
    Fill({15, 19, 20, 22}, kRed);
    Fill({21, 19, 26, 22}, kBlue);
    Fill({20, 18, 21, 20}, kGreen);
    Fill({20, 21, 21, 23}, kGreen);
    SetImagePixel(20, 20, kB);
    Patches(2);
    EXPECT_EQ(ImagePixel(20, 20), kRed);
    // A ring of 8 round a one-pixel hole: the hole goes with 2, the ring stays.
    Fill(frame, kA);
    Fill({30, 20, 33, 23}, kB);
    SetImagePixel(31, 21, kC);
    Patches(2);
    EXPECT_EQ(ImagePixel(31, 21), kB);
    EXPECT_EQ(ImagePixel(30, 20), kB);
    // A patch of 2 is filled from its rim.
    Fill({40, 30, 42, 31}, kC);
    Patches(3);
    EXPECT_EQ(ImagePixel(40, 30), kA);
    EXPECT_EQ(ImagePixel(41, 30), kA);
}

TEST_F(RemoveDots, DiagonalNeighboursJoinOnlyWhenNotIgnored) {
    SetImagePixel(20, 20, kB);
    SetImagePixel(21, 21, kB);
    Patches(2, 0);
    EXPECT_EQ(ImagePixel(20, 20), kB);
    EXPECT_EQ(ImagePixel(21, 21), kB);
    Patches(2, 1);
    EXPECT_EQ(ImagePixel(20, 20), kA);
    EXPECT_EQ(ImagePixel(21, 21), kA);
}

TEST_F(RemoveDots, APatchIsMeasuredInsideTheFrameOnly) {
    // Five pixels of B, two of them inside the frame's left column.
    for (int32_t y = 20; y < 22; ++y)
        SetImagePixel(frame.left, y, kB);
    for (int32_t y = 19; y < 22; ++y)
        SetImagePixel(frame.left - 1, y, kB);
    Patches(3);
    EXPECT_EQ(ImagePixel(frame.left, 20), kA);
    EXPECT_EQ(ImagePixel(frame.left - 1, 20), kB);
}

TEST_F(RemoveDots, EveryWalkEndsWhenNothingUnmarkedIsLeft) {
    // A one-colour frame below the threshold stays as it is.
    SetFrameRect(20, 20, 23, 22);
    std::vector<uint8_t> before = ImageCopy();
    Patches(7);
    EXPECT_EQ(ImageCopy(), before);
    // A checkerboard of lone pixels: every Go ends with no mark left, whatever it paints.
    SetFrameRect(frame.left, frame.top, frame.right, frame.bottom);
    for (int32_t y = frame.top; y < frame.bottom; ++y)
        for (int32_t x = frame.left; x < frame.right; ++x)
            SetImagePixel(x, y, (x + y) % 2 ? kB : kC);
    before = ImageCopy();
    Patches(2);
    Patches(99, 0);
    // Undo gives back the checkerboard exactly.
    UndoRedo(0);
    UndoRedo(0);
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(RemoveDots, WalksRoundAOneRowFrameEnd) {
    // Each walk round such a row comes back to its start without meeting an unmarked pixel: a
    // row of one colour below the threshold stays as it is, one pixel included.
    SetImagePixel(20, 20, kB);
    for (Rect r :
         {Rect{20, 20, 21, 21}, Rect{21, 20, 30, 21}, Rect{frame.left, 25, frame.right, 26}}) {
        SetFrameRect(r.left, r.top, r.right, r.bottom);
        std::vector<uint8_t> before = ImageCopy();
        Patches(99);
        EXPECT_EQ(ImageCopy(), before) << r.left << " " << r.right;
    }
    // In two colours the first pixel keeps its colour and the others take it on from there.
    SetFrameRect(20, 20, 30, 21);
    Patches(99);
    for (int32_t x = 20; x < 30; ++x)
        EXPECT_EQ(ImagePixel(x, 20), kB) << x;
}

TEST_F(RemoveDots, ShortRunsGoAlongRowsAndColumns) {
    const Bgr row[8] = {kB, kB, kA, kA, kA, kC, kC, kA};
    const Bgr cleaned[8] = {kA, kA, kA, kA, kA, kA, kA, kA};
    auto setLine = [](Point p, Point step, const Bgr* c, int n) {
        for (int i = 0; i < n; ++i)
            SetImagePixel(p.x + i * step.x, p.y + i * step.y, c[i]);
    };
    // A A A B B C C C: the two Bs become A and C; a 2-run at the start takes the colour after
    // it; a 2-run at the end stays.
    const Bgr middle[8] = {kA, kA, kA, kB, kB, kC, kC, kC};
    setLine({20, 20}, {1, 0}, middle, 8);
    setLine({20, 21}, {1, 0}, row, 8);
    SetImagePixel(28, 21, kA);
    SetImagePixel(frame.right - 2, 22, kB);
    SetImagePixel(frame.right - 1, 22, kB);
    TakeUndoSnapshot(1);
    ASSERT_EQ(CleanDotsHorizontally(3), 1);
    EXPECT_EQ(ImagePixel(23, 20), kA);
    EXPECT_EQ(ImagePixel(24, 20), kC);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ImagePixel(20 + i, 21), i < 5 ? cleaned[i] : kA) << i;
    EXPECT_EQ(ImagePixel(frame.right - 1, 22), kB);
    // The vertical twin, walking up a column from the frame's bottom row.
    Fill(frame, kA);
    const Bgr upward[8] = {kA, kA, kA, kB, kB, kC, kC, kC};
    setLine({30, frame.bottom - 1}, {0, -1}, upward, 8);
    TakeUndoSnapshot(1);
    ASSERT_EQ(CleanDotsVertically(3), 1);
    EXPECT_EQ(ImagePixel(30, frame.bottom - 4), kA);
    EXPECT_EQ(ImagePixel(30, frame.bottom - 5), kC);
    UndoRedo(0);
    EXPECT_EQ(ImagePixel(30, frame.bottom - 4), kB);
}

struct RemoveDotsPanel : RemoveDots {
    // Through its button on the first card.
    static void StartRemoveDots() {
        for (CommandRecord& r : NormalCard1) {
            if (std::string(r.nameUp) != "RemoveDots") continue;
            Point p = {(r.rect.left + r.rect.right) / 2, (r.rect.top + r.rect.bottom) / 2};
            InjectClick(g_hCommandArea, p);
        }
        DispatchPendingMessages(1000);
        ASSERT_EQ(g_ToolProc, RemoveDotsProc);
    }
};

TEST_F(RemoveDotsPanel, WithoutAFrameTheCommandWarnsAndEnds) {
    StartWithoutFrame(RemoveDotsProc);
    EXPECT_EQ(Child(101), nullptr);
}

TEST_F(RemoveDotsPanel, OptionsStartAsOnOffOffAndTheCleansExcludeEachOther) {
    RemoveDotsSubCommands[kIgnoreDiagonalsRecord].state = 0;
    RemoveDotsSubCommands[kVerticalCleanRecord].state = 1;
    StartRemoveDots();
    EXPECT_EQ(RemoveDotsSubCommands[kIgnoreDiagonalsRecord].state, 1);
    EXPECT_EQ(RemoveDotsSubCommands[kVerticalCleanRecord].state, 0);
    HorizontalCleanCmd();
    VerticalCleanCmd();
    EXPECT_EQ(RemoveDotsSubCommands[kHorizontalCleanRecord].state, 0);
    EXPECT_EQ(RemoveDotsSubCommands[kVerticalCleanRecord].state, 1);
    HorizontalCleanCmd();
    EXPECT_EQ(RemoveDotsSubCommands[kVerticalCleanRecord].state, 0);
    HorizontalCleanCmd();
    EXPECT_EQ(RemoveDotsSubCommands[kHorizontalCleanRecord].state, 0);
}

TEST_F(RemoveDotsPanel, TheFieldTakesOneToNinetyNineAndHeldArrowsStopAtTheLimits) {
    StartRemoveDots();
    EXPECT_EQ(Text(101), "3");
    for (const char* bad : {"0", "x", ""}) {
        SetWindowText(Child(101), bad);
        Command(101, EN_KILLFOCUS);
        EXPECT_EQ(g_DotsThreshold, 3) << bad;
        EXPECT_EQ(Text(101), "3") << bad;
    }
    // A press takes the typed number first.
    SetWindowText(Child(101), "98");
    Point up = Arrow(165, 28), down = Arrow(165, 39);
    PressArrow(up);
    EXPECT_EQ(g_DotsThreshold, 99);
    int beeps = BeepCount();
    Tick(up, 100);
    EXPECT_EQ(g_DotsThreshold, 99);
    EXPECT_EQ(BeepCount(), beeps + 1);
    ReleaseArrow(up);
    SetWindowText(Child(101), "2");
    PressArrow(down);
    Tick(down, 100);
    EXPECT_EQ(g_DotsThreshold, 1);
    EXPECT_EQ(Text(101), "1");
    EXPECT_EQ(BeepCount(), beeps + 2);
    ReleaseArrow(down);
}

TEST_F(RemoveDotsPanel, GoCleansOnceAsOneUndoStepAndEnds) {
    struct Case {
        int record; // 0: the patch pass
        Point speck;
    };
    for (Case c : {Case{0, {20, 20}}, Case{kHorizontalCleanRecord, {25, 25}},
                   Case{kVerticalCleanRecord, {30, 30}}}) {
        SCOPED_TRACE(c.record);
        SetImagePixel(c.speck.x, c.speck.y, kB);
        std::vector<uint8_t> before = ImageCopy();
        StartRemoveDots();
        if (c.record == kHorizontalCleanRecord) HorizontalCleanCmd();
        if (c.record == kVerticalCleanRecord) VerticalCleanCmd();
        Command(102);
        EXPECT_EQ(ImagePixel(c.speck.x, c.speck.y), kA);
        EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
        UndoRedo(0);
        EXPECT_EQ(ImageCopy(), before);
        Fill(frame, kA);
    }
}

} // namespace
