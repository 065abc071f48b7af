#include "../colour/colour_tool_fixture.h"

#include "drawarea/image_backup.h"
#include "fill/fit_curve.h"
#include "fill/fit_curve_tool.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A 64 x 48 image of one colour with a 6 x 4 frame at (2, 2) whose pixels name their own column
// and row, so every band pixel tells which frame pixel it shows.
struct FitCurve : ColourToolTest {
    static constexpr uint32_t kBackground = 0x0F0F0F;
    static constexpr Rect kFrame = {2, 2, 8, 6};

    void SetUp() override {
        ColourToolTest::SetUp();
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                Put(x, y, InFrame(x, y) ? FrameColour(x, y) : kBackground);
        g_FrameRect = kFrame;
        before = Image();
        FillFitPatternCurveRecord(&fitRecord);
    }
    static bool InFrame(int32_t x, int32_t y) {
        return x >= kFrame.left && x < kFrame.right && y >= kFrame.top && y < kFrame.bottom;
    }
    static uint32_t FrameColour(int32_t x, int32_t y) { return 0x800000u | x << 8 | y; }
    static void Put(int32_t x, int32_t y, uint32_t v) {
        SetPixel(x, y, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16));
    }
    // The frame column and row a band pixel shows; -1 where the image kept its colour.
    static int32_t ColumnAt(int32_t x, int32_t y) {
        uint32_t v = Bgr(x, y);
        return v == kBackground || InFrame(x, y) ? -1 : int32_t(v >> 8 & 0xFF);
    }
    static int32_t RowAt(int32_t x, int32_t y) {
        uint32_t v = Bgr(x, y);
        return v == kBackground || InFrame(x, y) ? -1 : int32_t(v & 0xFF);
    }
    int Fit(Point first, Point end, Point middle, int32_t fromEnd, int32_t resize) {
        BackupImageRect(kFrame.left, kFrame.top, kFrame.right, kFrame.bottom);
        return FitPatternToCurve(first, end, middle, 1, fromEnd, resize);
    }
    std::vector<uint8_t> before;
    CommandRecord fitRecord = {};
    // An arch from left to right whose middle point is its top.
    static constexpr Point kStart = {10, 34}, kMiddle = {32, 22}, kEnd = {54, 34};
};

TEST_F(FitCurve, ColumnsRepeatOrSpreadOnceAndRowsRunFromTheOuterEdgeToTheCurve) {
    g_FrameRect = kFrame; // columns 2 .. 7, rows 2 .. 5
    g_FitCurveLengthRounded = 15;
    const struct {
        double s;
        int32_t kind, column;
    } cases[] = {
        {0, kFitFromBeginning, 2},
        {0.49, kFitFromBeginning, 2},
        {0.5, kFitFromBeginning, 3},
        {5, kFitFromBeginning, 7},
        {6, kFitFromBeginning, 2},
        {13, kFitFromBeginning, 3},
        {0, kFitFromEnd, 7},
        {1, kFitFromEnd, 6},
        {6, kFitFromEnd, 7},
        {0, kFitFromBeginningResized, 2},
        {7, kFitFromBeginningResized, 4},
        {15, kFitFromBeginningResized, 7},
        {0, kFitFromEndResized, 7},
        {15, kFitFromEndResized, 2},
        {15.4, kFitFromBeginningResized, 7}, // a length past the total keeps the last column
    };
    for (auto c : cases)
        EXPECT_EQ(FitPatternColumn(c.s, c.kind), c.column) << c.s << " kind " << c.kind;
    g_FitCurveLengthRounded = 0; // no division by a zero length
    EXPECT_EQ(FitPatternColumn(3, kFitFromBeginningResized), 2);
    EXPECT_EQ(FitPatternRow(0), 2);
    EXPECT_EQ(FitPatternRow(0.5), 4);
    EXPECT_EQ(FitPatternRow(1), 5);
}

TEST_F(FitCurve, FromTheBeginningTheFrameStartsAtTheFirstPointAndRepeatsAlongTheArch) {
    ASSERT_EQ(Fit(kStart, kEnd, kMiddle, 0, 0), 1);
    EXPECT_EQ(ColumnAt(kStart.x, kStart.y), kFrame.left);
    EXPECT_EQ(RowAt(kStart.x, kStart.y), kFrame.bottom - 1);
    // The band lies left of the walk, above the arch: at the top its cross line is upright,
    // the frame's top row along the outer edge and its bottom row on the curve.
    EXPECT_EQ(RowAt(kMiddle.x, kMiddle.y - 4), kFrame.top);
    EXPECT_EQ(RowAt(kMiddle.x, kMiddle.y), kFrame.bottom - 1);
    EXPECT_EQ(ColumnAt(kMiddle.x, kMiddle.y + 2), -1);
    EXPECT_EQ(ColumnAt(kMiddle.x, kMiddle.y - 6), -1);
    // The first column comes back every frame width of arc length: far apart along the arch.
    int32_t firstLeft = g_ImageWidth, firstRight = -1;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            if (ColumnAt(x, y) == kFrame.left) {
                firstLeft = std::min(firstLeft, x);
                firstRight = std::max(firstRight, x);
            }
    EXPECT_GT(firstRight - firstLeft, 30);
    // The frame itself is read, never changed.
    for (int32_t y = kFrame.top; y < kFrame.bottom; ++y)
        for (int32_t x = kFrame.left; x < kFrame.right; ++x)
            ASSERT_EQ(Bgr(x, y), FrameColour(x, y));
}

TEST_F(FitCurve, TheBandHasNoHolesOnTheOutsideOfTheBend) {
    ASSERT_EQ(Fit(kStart, kEnd, kMiddle, 0, 0), 1);
    // Over the top of the arch every image column crosses the band in one unbroken run.
    for (int32_t x = 20; x <= 44; ++x) {
        int32_t first = -1, last = -1, painted = 0;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            if (ColumnAt(x, y) != -1) {
                if (first == -1) first = y;
                last = y;
                ++painted;
            }
        ASSERT_GT(painted, 0) << x;
        EXPECT_EQ(painted, last - first + 1) << "a hole in column " << x;
    }
}

TEST_F(FitCurve, WithResizeTheFrameWidthIsSpreadOnceOverTheRoundedLength) {
    ASSERT_EQ(Fit(kStart, kEnd, kMiddle, 0, 1), 1);
    EXPECT_EQ(g_FitCurveLengthRounded, int32_t(std::floor(g_FitCurveLength + 0.5)));
    EXPECT_GT(g_FitCurveLengthRounded, kEnd.x - kStart.x);
    EXPECT_EQ(ColumnAt(kStart.x, kStart.y), kFrame.left);
    EXPECT_EQ(ColumnAt(kEnd.x, kEnd.y), kFrame.right - 1);
    // Each column shows once: one stretch of the arch, about a sixth of it wide.
    std::set<int32_t> seen;
    for (int32_t column = kFrame.left; column < kFrame.right; ++column) {
        int32_t left = g_ImageWidth, right = -1;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x = 0; x < g_ImageWidth; ++x)
                if (ColumnAt(x, y) == column) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    seen.insert(column);
                }
        EXPECT_LT(right - left, 16) << column;
    }
    EXPECT_EQ(seen.size(), size_t(kFrame.right - kFrame.left));
}

TEST_F(FitCurve, FromTheEndMirrorsTheWalkFromTheLastPoint) {
    ASSERT_EQ(Fit(kStart, kEnd, kMiddle, 1, 0), 1);
    EXPECT_EQ(ColumnAt(kEnd.x, kEnd.y), kFrame.right - 1);
    EXPECT_EQ(RowAt(kEnd.x, kEnd.y), kFrame.bottom - 1);
    // Walking back from the end, left of the walk is below the arch.
    EXPECT_EQ(RowAt(kMiddle.x, kMiddle.y + 4), kFrame.top);
    EXPECT_EQ(ColumnAt(kMiddle.x, kMiddle.y - 2), -1);
    RestoreImageFromUndo();
    ASSERT_EQ(Fit(kStart, kEnd, kMiddle, 1, 1), 1);
    EXPECT_EQ(ColumnAt(kEnd.x, kEnd.y), kFrame.right - 1);
    EXPECT_EQ(ColumnAt(kStart.x, kStart.y), kFrame.left);
}

TEST_F(FitCurve, StraightPointsChangeNothingAndABandLeavingTheImageIsClipped) {
    const struct {
        Point first, end, middle;
    } straight[] = {
        {{10, 30}, {50, 30}, {30, 30}}, // on one line
        {{10, 30}, {50, 40}, {10, 30}}, // the middle on the first point
        {{10, 30}, {10, 30}, {40, 12}}, // the end on the first point
    };
    for (auto s : straight) {
        EXPECT_EQ(Fit(s.first, s.end, s.middle, 0, 0), 0);
        EXPECT_EQ(Image(), before);
    }
    // Along the top edge the band leaves the image upwards; what lies inside is painted.
    ASSERT_EQ(Fit({4, 2}, {60, 3}, {32, 1}, 0, 0), 1);
    EXPECT_NE(ColumnAt(32, 0), -1);
}

TEST_F(FitCurve, WithoutAFrameTheCommandSaysSoAndEnds) {
    g_FrameRect = {-1, -1, -1, -1};
    EXPECT_EQ(AnsweringBox([&] { StartTool(FitPatternCurveProc); }), UiText(1));
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    EXPECT_EQ(Image(), before);
}

TEST_F(FitCurve, ThroughTheWindowThreeClicksFitOnceAsOneUndoStepAndEnd) {
    StartTool(FitPatternCurveProc);
    ASSERT_EQ(g_ToolState, 1);
    EXPECT_EQ(FitPatternCurveSubCommands[kFitFromBeginningRecord].state, 1);
    Click(kStart);
    EXPECT_EQ(g_ToolState, 2);
    Move({40, 40});
    Click(kEnd);
    EXPECT_EQ(g_ToolState, 3);
    Move({30, 10});
    Hover(0x00FF00);
    // Back one point and forward again; the previews never touch the image.
    SendMessage(main, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(Image(), before);
    Click(kEnd);
    Move(kMiddle);
    Click(kMiddle);
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    std::vector<uint8_t> fitted = Image();
    EXPECT_NE(fitted, before);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(Image(), before);
    // The same fit straight through the routine gives the same band.
    ASSERT_EQ(Fit(kStart, kEnd, kMiddle, 0, 0), 1);
    EXPECT_EQ(Image(), fitted);
}

TEST_F(FitCurve, TheStripsOptionsExcludeEachOtherAndBackStepReturnsToTheFirstPoint) {
    CommandRecord* t = FitPatternCurveSubCommands;
    FitFromEndCmd();
    EXPECT_EQ(t[kFitFromBeginningRecord].state, 0);
    EXPECT_EQ(t[kFitFromEndRecord].state, 1);
    FitPatternCurveDrawCurveEPCmd();
    EXPECT_EQ(t[kFitMiddlePointRecord].state, 0);
    EXPECT_EQ(t[kFitEndPointRecord].state, 1);
    FitWithResizeCmd();
    EXPECT_EQ(t[kFitWithResizeRecord].state, 1);
    // A start sets the fit options back; Drag End Point stays, so the third click is the end.
    StartTool(FitPatternCurveProc);
    EXPECT_EQ(t[kFitFromBeginningRecord].state, 1);
    EXPECT_EQ(t[kFitWithResizeRecord].state, 0);
    Click(kStart);
    Click(kMiddle);
    SendMessage(main, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 2);
    SendMessage(main, UM_TOOL_BACKSTEP, 0, 0);
    EXPECT_EQ(g_ToolState, 1);
    Click(kStart);
    Click(kMiddle);
    Click(kEnd);
    std::vector<uint8_t> fitted = Image();
    SendMessage(main, UM_UNDO, 0, 0);
    FitPatternCurveDrawCurveMPCmd();
    ASSERT_EQ(Fit(kStart, kEnd, kMiddle, 0, 0), 1);
    EXPECT_EQ(Image(), fitted);
}

} // namespace
