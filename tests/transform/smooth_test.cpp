// Smooth: the running-sum average against the plain window, the Part's cases, and the panel.
#include "smooth_panel_fixture.h"

#include "colour/group_colours.h"
#include "drawarea/undo.h"
#include "shell/command_records.h"
#include "shell/command_start.h"
#include "transform/smooth_frame.h"
#include "transform/smooth_tool.h"

#include <random>
#include <vector>

namespace {

// The plain window of one pixel, in doubles as the design sums.
void NaiveSmooth(const std::vector<uint8_t>& source, std::vector<uint8_t>& target, int32_t width,
                 Rect r, int32_t level) {
    // Target must begin as a copy of source: pixels outside r are not written here, and reading
    // source alone keeps averages already stored out of later windows.
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            double sum[3] = {0, 0, 0};
            int n = 0;
            for (int32_t j = y - level; j <= y + level; ++j)
                for (int32_t i = x - level; i <= x + level; ++i) {
                    // The window is cut to r and not to the image, so a level 1 corner averages 4
                    // pixels and an inner pixel 9.
                    if (i < r.left || i >= r.right || j < r.top || j >= r.bottom) continue;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += source[(size_t(j) * width + i) * 3 + c];
                    ++n;
                }
            // The pixel itself lies in r, so n is at least 1. The cast drops the fraction: 255 / 9
            // = 28.3 gives 28.
            for (int c = 0; c < 3; ++c)
                target[(size_t(y) * width + x) * 3 + c] = uint8_t(int(sum[c] / n));
        }
}

TEST(SmoothRect, EqualsThePlainWindowOnRandomFramesAtTheEdges) {
    const int32_t w = 37, h = 23;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(5);
    std::vector<uint8_t> source(size_t(w) * h * 3);
    for (uint8_t& b : source)
        b = uint8_t(random());
    // The one-column, one-row and one-pixel frames cut the window on opposite sides at once; the
    // others touch the image's edges or lie free inside it.
    const Rect frames[] = {{0, 0, w, h},  {0, 0, 5, 4},    {30, 17, w, h}, {3, 0, 4, h},
                           {0, 9, w, 10}, {12, 5, 20, 21}, {0, 0, 1, 1}};
    for (int32_t level = kMinSmoothLevel; level <= kMaxSmoothLevel; ++level)
        for (const Rect& f : frames) {
            SCOPED_TRACE(testing::Message() << "level " << level << " frame " << f.left << ","
                                            << f.top << "," << f.right << "," << f.bottom);
            // Both results start from the source, so comparing whole buffers also shows a write
            // outside the frame.
            std::vector<uint8_t> fast = source, naive = source;
            // The bounds go in as left, right, top, bottom, not in the order of Rect's fields; a
            // swap would compile unnoticed.
            SmoothRect(source.data(), fast.data(), w, f.left, f.right, f.top, f.bottom, level);
            NaiveSmooth(source, naive, w, f, level);
            EXPECT_EQ(fast, naive);
        }
}

// Wide rows of bright values give row totals far past 16 bits and windows that divide exactly:
// white stays white and near-white matches the plain window.
TEST(SmoothRect, WideBrightFramesMatchThePlainWindow) {
    // A full white row sums to 300 x 255 = 76500 in one channel, above the 65535 that 16 bits
    // hold.
    const int32_t w = 300, h = 12;
    std::mt19937 random(9);
    std::vector<uint8_t> white(size_t(w) * h * 3, 255), bright(white.size());
    for (uint8_t& b : bright)
        b = uint8_t(192 + random() % 64);
    // The second frame leaves margins on all four sides, with left and top unequal so that mixing
    // them up would show.
    const Rect frames[] = {{0, 0, w, h}, {1, 2, w - 1, h - 1}};
    for (const std::vector<uint8_t>* source : {&white, &bright})
        for (int32_t level = kMinSmoothLevel; level <= kMaxSmoothLevel; ++level)
            for (const Rect& f : frames) {
                SCOPED_TRACE(testing::Message() << (source == &white ? "white" : "bright")
                                                << " level " << level << " left " << f.left);
                std::vector<uint8_t> fast = *source, naive = *source;
                SmoothRect(source->data(), fast.data(), w, f.left, f.right, f.top, f.bottom, level);
                NaiveSmooth(*source, naive, w, f, level);
                EXPECT_EQ(fast, naive);
            }
}

struct SmoothFrameTest : SpinPanelTest {
    void Fill(Rect r, Bgr c) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                SetImagePixel(x, y, c);
    }
    // The level reaches SmoothFrame through the global. A failed ASSERT leaves this helper alone;
    // the calling test goes on.
    void SmoothAt(int32_t level) {
        g_SmoothLevel = level;
        TakeUndoSnapshot(1);
        ASSERT_EQ(SmoothFrame(), 1);
    }
    // The level is a global that outlives the test, and the panel tests expect the field to open
    // at 1.
    void TearDown() override {
        SpinPanelTest::TearDown();
        g_SmoothLevel = 1;
    }
};

TEST_F(SmoothFrameTest, TheCasesOfTheDesign) {
    // One colour stays at every level.
    Fill(frame, {9, 99, 199});
    for (int32_t level = 1; level <= 4; ++level) {
        // Each round smooths the last result, which works because a uniform average gives the
        // colour back whatever the number of pixels in the window.
        SmoothAt(level);
        EXPECT_EQ(ImagePixel(frame.left, frame.top), (Bgr{9, 99, 199}));
        EXPECT_EQ(ImagePixel(30, 25), (Bgr{9, 99, 199}));
    }
    // A white pixel in black: it and its eight neighbours become 255 / 9.
    Fill(frame, {0, 0, 0});
    SetImagePixel(30, 25, {255, 255, 255});
    SmoothAt(1);
    for (int32_t y = 24; y <= 26; ++y)
        for (int32_t x = 29; x <= 31; ++x)
            EXPECT_EQ(ImagePixel(x, y), (Bgr{28, 28, 28})) << x << "," << y;
    // Two columns from the white pixel, the level 1 window covers columns 27 to 29 and misses it.
    EXPECT_EQ(ImagePixel(28, 25), (Bgr{0, 0, 0}));
    // At a corner only the 2 x 2 block inside counts, and nothing outside the frame changes.
    Fill(frame, {0, 0, 0});
    // The corner averages 4 pixels: 200 / 4 = 50. Its diagonal neighbour has the full window of 9:
    // 200 / 9 = 22.2, cut to 22.
    SetImagePixel(frame.left, frame.top, {200, 100, 40});
    Bgr outside = ImagePixel(frame.left - 1, frame.top);
    SmoothAt(1);
    EXPECT_EQ(ImagePixel(frame.left, frame.top), (Bgr{50, 25, 10}));
    EXPECT_EQ(ImagePixel(frame.left + 1, frame.top + 1), (Bgr{22, 11, 4}));
    EXPECT_EQ(ImagePixel(frame.left - 1, frame.top), outside);
}

TEST_F(SmoothFrameTest, AOnePixelWideFrameAveragesAlongItsLength) {
    // The frame is column 20, rows 10 to 19, holding 100 to 190. The columns beside it hold 250,
    // so a window reaching out sideways would raise the averages.
    SetFrameRect(20, 10, 21, 20);
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 19; x <= 21; ++x)
            SetImagePixel(x, y, {uint8_t(x == 20 ? y * 10 : 250), 0, 0});
    SmoothAt(1);
    EXPECT_EQ(ImagePixel(20, 10).b, 105); // rows 10 and 11
    EXPECT_EQ(ImagePixel(20, 15).b, 150); // rows 14 to 16
    EXPECT_EQ(ImagePixel(20, 19).b, 185); // rows 18 and 19
}

struct SmoothPanel : SmoothFrameTest {
    // The pending messages are run before a test looks for the panel's controls.
    void StartSmooth() {
        Start(SmoothProc);
        DispatchPendingMessages(1000);
    }
};

TEST_F(SmoothPanel, WithoutAFrameTheCommandWarnsAndEnds) {
    StartWithoutFrame(SmoothProc);
    EXPECT_EQ(Child(101), nullptr);
}

TEST_F(SmoothPanel, EachGoIsOneUndoStepAtTheConfirmedLevel) {
    std::vector<uint8_t> before = ImageCopy();
    StartSmooth();
    ASSERT_NE(Child(101), nullptr);
    EXPECT_EQ(Text(101), "1");
    // A 5 is refused by Enter; a 3 typed without Enter is not used by Go.
    SetWindowText(Child(101), "5");
    // IDOK stands for Enter in the field: the refused 5 leaves the level alone and the field goes
    // back to showing it.
    Command(IDOK);
    EXPECT_EQ(g_SmoothLevel, 1);
    EXPECT_EQ(Text(101), "1");
    SetWindowText(Child(101), "3");
    // 102 is Go. The field still reads 3, but the confirmed level is 1.
    Command(102);
    std::vector<uint8_t> levelOne = ImageCopy();
    std::vector<uint8_t> expected = before;
    const int32_t w = g_ImageWidth;
    // The copied image holds its bottom row first while the frame counts from the top, so the
    // bounds are mirrored and change places: in an image 100 high, rows 12 to 40 become 60 to 88.
    Rect rows = {frame.left, g_ImageHeight - frame.bottom, frame.right, g_ImageHeight - frame.top};
    NaiveSmooth(before, expected, w, rows, 1);
    EXPECT_EQ(levelOne, expected);
    // Confirmed, the level takes; the next Go averages the last result.
    Command(IDOK);
    EXPECT_EQ(g_SmoothLevel, 3);
    Command(102);
    expected = levelOne;
    NaiveSmooth(levelOne, expected, w, rows, 3);
    EXPECT_EQ(ImageCopy(), expected);
    // Two Go presses need two undos, which come back in reverse order: first the level 1 result,
    // then the untouched image.
    UndoRedo(0);
    EXPECT_EQ(ImageCopy(), levelOne);
    UndoRedo(0);
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(SmoothPanel, HeldArrowsStepWithinOneToFourAndBeepAtTheLimits) {
    g_SmoothLevel = 3;
    StartSmooth();
    Point up = Arrow(155, 28), down = Arrow(155, 39);
    // The press steps at once, 3 to 4, before a timer tick arrives.
    PressArrow(up);
    EXPECT_EQ(g_SmoothLevel, 4);
    EXPECT_EQ(Text(101), "4");
    int beeps = BeepCount();
    Tick(up, 103);
    EXPECT_EQ(g_SmoothLevel, 4);
    EXPECT_EQ(BeepCount(), beeps + 1);
    ReleaseArrow(up);
    // The press takes 4 to 3 and two ticks take it to 1; the third tick finds the limit and beeps.
    PressArrow(down);
    Tick(down, 103);
    Tick(down, 103);
    EXPECT_EQ(g_SmoothLevel, 1);
    Tick(down, 103);
    EXPECT_EQ(g_SmoothLevel, 1);
    EXPECT_EQ(BeepCount(), beeps + 2);
    // Off the arrow a tick does nothing.
    g_SmoothLevel = 2;
    // The down arrow is still held here, so it is the pointer's place alone that stops the step.
    Tick({0, 0}, 103);
    EXPECT_EQ(g_SmoothLevel, 2);
    ReleaseArrow(down);
    // Esc in the field shows the level again.
    SetWindowText(Child(101), "x");
    Command(IDCANCEL);
    EXPECT_EQ(Text(101), "2");
    EXPECT_EQ(GetFocus(), g_hDrawArea);
}

} // namespace

namespace {

TEST_F(SmoothPanel, GroupColorsSmoothShowsThePanelAndItsGoSmooths) {
    std::vector<uint8_t> before = ImageCopy();
    Start(ClrGPProc);
    DispatchPendingMessages(1000);
    // The panel is reached from within the group colours tool, and its Go has the same id 102 as
    // in Smooth itself.
    GroupSmoothCmd();
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ToolState, 2);
    ASSERT_NE(Child(101), nullptr);
    Command(102);
    EXPECT_NE(ImageCopy(), before);
    // A single undo restores the image, so this Go also counts as one step.
    UndoRedo(0);
    EXPECT_EQ(ImageCopy(), before);
}

} // namespace
