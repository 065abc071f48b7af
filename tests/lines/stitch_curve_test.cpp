#include "../tools/tools_window_fixture.h"

#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "lines/line_settings.h"
#include "lines/stitch_curve_passes.h"
#include "lines/stitch_curve_replay.h"
#include "lines/stitch_curve_tool.h"
#include "lines/stitch_curve_track.h"
#include "lines/stitch_curve_tracks.h"
#include "lines/stitch_panel.h"
#include "lines/stitch_tool.h"
#include "lines/stitch_tracks.h"
#include "tools/curve_geometry.h"
#include "tools/curve_strokes.h"
#include "tools/stitch_dash.h"
#include "tools/tool_protocol.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/test_grab.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

TEST(StitchCurveTracks, TheTwoTrackExampleMeetsItsChordsAtTheWorkedMiddles) {
    int32_t spacing = g_StitchSpacing;
    g_StitchSpacing = 5;
    CurveTrack t[5];
    ASSERT_EQ(BuildCurveTracks(2, {100, 200}, {300, 200}, {200, 100}, t), 1);
    EXPECT_TRUE(Same(t[0].start, {101, 201}) && Same(t[0].middle, {200, 102}) &&
                Same(t[0].end, {299, 201}));
    EXPECT_TRUE(Same(t[1].start, {99, 199}) && Same(t[1].middle, {200, 98}) &&
                Same(t[1].end, {301, 199}));
    // Three tracks: the centre track is the designer's own curve.
    ASSERT_EQ(BuildCurveTracks(3, {100, 200}, {300, 200}, {200, 100}, t), 1);
    EXPECT_TRUE(Same(t[1].start, {100, 200}) && Same(t[1].middle, {200, 100}) &&
                Same(t[1].end, {300, 200}));
    // A middle on an end point draws nothing.
    EXPECT_EQ(BuildCurveTracks(2, {100, 200}, {300, 200}, {100, 200}, t), 0);
    g_StitchSpacing = spacing;
}

TEST(StitchCurveTracks, LinesThatDoNotMeetTakeTheTracksOffsetOfTheMiddle) {
    int32_t spacing = g_StitchSpacing;
    g_StitchSpacing = 6;
    struct Case {
        Point s, e, m;
    } cases[] = {
        {{100, 100}, {300, 100}, {200, 100}}, // collinear, M between
        {{100, 100}, {200, 100}, {300, 100}}, // collinear, M beyond E
        {{100, 100}, {100, 300}, {100, 200}}, // both chords vertical
        {{100, 100}, {200, 300}, {100, 200}}, // one chord vertical
    };
    for (const Case& c : cases) {
        for (int32_t n = 2; n <= 5; ++n) {
            SCOPED_TRACE(testing::Message() << c.s.x << "," << c.s.y << " tracks " << n);
            CurveTrack t[5];
            ASSERT_EQ(BuildCurveTracks(n, c.s, c.e, c.m, t), 1);
            for (int32_t i = 0; i < n; ++i) {
                EXPECT_LT(std::abs(t[i].middle.x - c.m.x), 20);
                EXPECT_LT(std::abs(t[i].middle.y - c.m.y), 20);
            }
        }
    }
    // Nearly parallel lines meet far away, but not farther than the chords reach.
    CurveTrack t[5];
    ASSERT_EQ(BuildCurveTracks(4, {0, 0}, {2000, 0}, {1000, 1}, t), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(t[i].middle.x - 1000), 2000);
    // On a horizontal line each track's middle lies on its own line.
    BuildCurveTracks(3, {100, 100}, {300, 100}, {200, 100}, t);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t[i].middle.y, t[i].start.y);
    g_StitchSpacing = spacing;
}

// Dots at x = 0, 1, 2, ... of image row 0 with parameters u(i): which ones the walk stamps.
std::vector<int> StampedDots(const std::vector<double>& u) {
    std::vector<int> stamped;
    for (int i = 0; i < int(u.size()); ++i) {
        g_CurrentColour[0] = uint8_t(100 + i);
        StampStitchPenDot(nullptr, i, 0, {0, 0, g_ImageWidth - 1, 0}, nullptr, u[i]);
        if (g_ImageBits[ImagePixelIndex(i, 0) * kBytesPerPixel] == uint8_t(100 + i))
            stamped.push_back(i);
    }
    return stamped;
}

class StitchFollow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(AllocTestImage(100, 10, 1), 1);
        g_CurveSpanMode = 0;
        g_PenWidth = 1;
        ASSERT_EQ(AllocStitchRanges(8), 1);
    }
    void TearDown() override {
        EndStitchDashPiece();
        FreeStitchRanges();
        g_StitchDashOn = 0;
        g_CurveSpanMode = 1;
        FreeTestImage();
    }
    static void Follow(const std::vector<StitchRange>& dashes) {
        for (const StitchRange& d : dashes)
            g_StitchRanges[++g_StitchRangeLast] = d;
        g_StitchDashOn = 1, g_StitchDashMode = 3, g_StitchDashSegment = 1;
        g_StitchReplayIndex = 0, g_StitchReplayInGap = 1;
        BeginStitchDashPiece();
    }
};

TEST_F(StitchFollow, AFollowingTrackStampsNothingPastTheLastRecordedStitch) {
    Follow({{0, 0.2}, {0.5, 0.7}});
    std::vector<double> u;
    for (int i = 0; i < 20; ++i)
        u.push_back(i / 10.0);
    EXPECT_EQ(StampedDots(u), (std::vector<int>{0, 1, 2, 5, 6, 7}));
}

// At stitch length 1 every stitch is a single parameter that a following track steps over.
// Waiting for a dot inside it would stamp none of these: each now gets the dot that passed it.
TEST_F(StitchFollow, StitchesSteppedOverAtStitchOneStillGetADot) {
    Follow({{0.05, 0.05}, {0.35, 0.35}, {0.65, 0.65}, {0.95, 0.95}, {1.25, 1.25}});
    std::vector<double> u;
    for (int i = 0; i < 15; ++i)
        u.push_back(i / 10.0);
    EXPECT_EQ(StampedDots(u), (std::vector<int>{1, 4, 7, 10, 13}));
}

class StitchCurve : public ToolWindowTest {
  protected:
    static constexpr Colour kShown = MakeColour(30, 200, 10);
    void SetUp() override {
        ToolWindowTest::SetUp();
        g_StitchStyle = 0;
        g_StitchTracks = 2, g_StitchLength = 6, g_SkipLength = 4, g_StitchSpacing = 5;
        g_PenWidth = 3;
        DotCurveDrawCurveMPCmd();
        std::memset(g_ImageBits, 128, ImagePixelCount() * kBytesPerPixel);
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        FreeShapeSpans();
        g_CurveStrokeSpans = nullptr;
        DotCurveDrawCurveMPCmd();
        g_StitchTracks = 1;
    }
    // Top Stitch, a start point when one is given, then Switch To Curve.
    void StartStitchCurve(const Point* start = nullptr) {
        SendMessage(main, WM_COMMAND, 50037, 0);
        DispatchPendingMessages(1000);
        ASSERT_EQ(g_ToolProc, DotlineProc);
        if (start) Click(*start);
        SwitchToDotCurveCmd();
        DispatchPendingMessages(1000);
        ASSERT_EQ(g_ToolProc, DotCurveProc);
    }
    static void Press(Point p) { Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON); }
    // The visible image of the window, or of the back buffer (shown 1:1 from the origin).
    static std::vector<Colour> Shown(int backBuffer) {
        DcHandle dc = GetWindowDc(g_hDrawArea), source = dc, back = nullptr;
        GdiHandle previous = nullptr;
        if (backBuffer) {
            back = CreateMemoryDc(dc);
            previous = SelectObject(back, g_hBackBuffer);
            source = back;
        }
        std::vector<Colour> pixels;
        for (int y = 0; y < g_VisibleRect.bottom; ++y)
            for (int x = 0; x < g_VisibleRect.right; ++x)
                pixels.push_back(GetPixelColour(source, x, y));
        if (back) {
            SelectObject(back, previous);
            DeleteDc(back);
        }
        ReleaseWindowDc(g_hDrawArea, dc);
        return pixels;
    }
    static std::vector<StitchRange> FirstTrackStitches(Point s, Point e, Point m) {
        EXPECT_EQ(AllocStitchRanges(1000), 1);
        RunDottedCurveTrack(g_hDrawArea, CurvePass::Repaint, s, e, m, kFirstTrack);
        std::vector<StitchRange> out(g_StitchRanges, g_StitchRanges + g_StitchRangeLast + 1);
        FreeStitchRanges();
        return out;
    }
};

TEST_F(StitchCurve, TheWalkCountsStitchAndSkipInSamplesAndTheMiddleTwice) {
    g_CurveStrokeSpans = AllocShapeSpans();
    Point s = {40, 250}, e = {360, 250}, m = {200, 60};
    g_StitchLength = 1, g_SkipLength = 0;
    std::vector<StitchRange> everyOther = FirstTrackStitches(s, e, m); // samples 1, 3, 5, ...
    g_StitchLength = 3, g_SkipLength = 2;
    std::vector<StitchRange> d = FirstTrackStitches(s, e, m);
    ASSERT_GT(d.size(), 20u);
    for (size_t k = 0; k + 1 < d.size(); ++k) {
        EXPECT_EQ(d[k].first, everyOther[3 * k].first);    // sample 6k + 1
        EXPECT_EQ(d[k].last, everyOther[3 * k + 1].first); // sample 6k + 3
    }
    // A stitch one sample longer than piece 1 ends on M again, as the first sample of piece 2.
    g_StitchDashOn = 1, g_StitchDashMode = 0, g_StitchDashSegment = 1, g_StitchDotCount = 0;
    g_CurveSpanMode = 0;
    RasteriseSplineSegment(kNoPoint, 0, s.x, s.y, m.x, m.y, e.x, e.y, {0, 0, 399, 299}, nullptr);
    g_StitchDashOn = 0, g_CurveSpanMode = 1;
    g_StitchLength = int32_t(g_StitchDotCount) + 1, g_SkipLength = 5;
    d = FirstTrackStitches(s, e, m);
    ASSERT_GE(d.size(), 2u);
    EXPECT_EQ(d[0].first, 0);
    EXPECT_EQ(d[0].last, 1);
    EXPECT_GT(d[1].first, 1);
}

TEST_F(StitchCurve, APreviewShowsWhatTheCommitPaintsAndItsEraseLeavesTheBackBuffer) {
    g_CurveStrokeSpans = AllocShapeSpans();
    std::vector<Colour> back = Shown(1);
    std::vector<uint8_t> before = ImageCopy();
    Point p1 = {20, 150}, p2 = {290, 180}, p3 = {150, 30};
    for (int32_t tracks = 1; tracks <= 5; ++tracks) {
        for (int32_t stitch : {1, 5}) {
            SCOPED_TRACE(testing::Message() << tracks << " tracks, stitch " << stitch);
            g_StitchTracks = tracks, g_StitchLength = stitch, g_SkipLength = 2;
            PreviewDottedCurve(g_hDrawArea, p1, p2, p3);
            std::vector<Colour> preview = Shown(0);
            EraseDottedCurvePreview(g_hDrawArea, p1, p2, p3);
            EXPECT_EQ(Shown(0), back);
            TakeUndoSnapshot(1);
            CommitDottedCurve(g_hDrawArea, p1, p2, p3);
            size_t painted = 0, differ = 0;
            for (size_t i = 0; i < preview.size(); ++i) {
                int32_t x = int32_t(i) % g_VisibleRect.right, y = int32_t(i) / g_VisibleRect.right;
                painted += Painted(x, y);
                differ += Painted(x, y) != (preview[i] == kShown);
            }
            EXPECT_GT(painted, 100u);
            EXPECT_EQ(differ, 0u);
            std::memcpy(g_ImageBits, before.data(), before.size());
            SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
        }
    }
}

// Far off the image the curve runs over 3000 samples: over 1000 stitches at stitch 1, skip 1.
TEST_F(StitchCurve, ALongFineCurveGrowsItsStitchTableAndEveryTrackReachesTheEnd) {
    g_CurveStrokeSpans = AllocShapeSpans();
    g_StitchLength = 1, g_SkipLength = 1, g_PenWidth = 1;
    EXPECT_GT(FirstTrackStitches({-1500, 150}, {1900, 150}, {200, 100}).size(), 1000u);
    // Two tracks 20 pixels apart on a nearly flat curve: the second follows to the end.
    g_StitchTracks = 2, g_StitchSpacing = 21;
    TakeUndoSnapshot(1);
    CommitDottedCurve(g_hDrawArea, {50, 150}, {350, 150}, {200, 140});
    int above = 0, below = 0;
    for (int32_t y = 100; y < 200; ++y)
        for (int32_t x = 300; x < 350; ++x)
            (y < 145 ? above : below) += Painted(x, y);
    EXPECT_GT(above, 5);
    EXPECT_GT(below, 5);
    g_StitchTracks = 5;
    PreviewDottedCurve(g_hDrawArea, {-1500, 150}, {1900, 150}, {200, 100});
    EraseDottedCurvePreview(g_hDrawArea, {-1500, 150}, {1900, 150}, {200, 100});
    EXPECT_EQ(Shown(0), Shown(1));
}

TEST_F(StitchCurve, StraightAndParallelCurvesDrawTheirFallbackOnEveryTrack) {
    g_CurveStrokeSpans = AllocShapeSpans();
    struct Case {
        Point p1, p2, p3;
    } cases[] = {
        {{50, 100}, {350, 100}, {200, 100}}, // M on the chord
        {{100, 50}, {100, 250}, {100, 150}}, // both chords vertical
        {{50, 100}, {350, 100}, {50, 100}},  // M on S
    };
    for (int32_t tracks : {1, 3}) {
        for (const Case& c : cases) {
            g_StitchTracks = tracks;
            TakeUndoSnapshot(1);
            CommitDottedCurve(g_hDrawArea, c.p1, c.p2, c.p3);
            PreviewDottedCurve(g_hDrawArea, c.p1, c.p2, c.p3);
            EraseDottedCurvePreview(g_hDrawArea, c.p1, c.p2, c.p3);
        }
    }
    // One track on a line: the straight dashes; three: each track its own line.
    int rows = 0;
    for (int32_t y = 80; y < 120; ++y)
        rows += Painted(200, y) || Painted(201, y) || Painted(202, y) || Painted(203, y);
    EXPECT_GE(rows, 9);
    EXPECT_EQ(Shown(0), Shown(1));
}

TEST_F(StitchCurve, CurvesChainFromTopStitchAndReDefineRestoresWhatTheLastCrossed) {
    Point start = {50, 150};
    StartStitchCurve(&start);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_PanelProc, StitchCurvePanelProc);
    EXPECT_TRUE(Same(g_DotCurvePoint1, start));
    std::vector<uint8_t> before = ImageCopy();
    Click({250, 150});
    EXPECT_EQ(g_ToolState, 3);
    Click({150, 60}); // the middle: the curve ends at the second click
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_DotCurvePoint1, {250, 150}));
    Click({350, 250});
    Click({330, 150});
    std::vector<uint8_t> afterTwo = ImageCopy();
    EXPECT_NE(afterTwo, before);
    g_CurrentColour[0] = 250, g_CurrentColour[1] = 5, g_CurrentColour[2] = 5;
    Click({60, 60});
    Click({200, 120});
    ASSERT_EQ(g_DotCurveRecordCount, 3);
    int crossed = 0;
    for (size_t i = 0; i < afterTwo.size(); i += 3)
        crossed += afterTwo[i] == 10 && g_ImageBits[i] == 250;
    EXPECT_GT(crossed, 0);

    DotCurveRedefineLastPointCmd();
    EXPECT_EQ(ImageCopy(), afterTwo);
    // Only the taken-back curve's box was redrawn: redrawing the whole view changes nothing.
    std::vector<Colour> shown = Shown(0);
    RefreshImageRect(g_hDrawArea, g_VisibleRect);
    EXPECT_EQ(Shown(0), shown);
    EXPECT_EQ(g_DotCurveRecordCount, 2);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_DotCurvePoint1, {350, 250}));

    SwitchToDotLineCmd();
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ToolProc, DotlineProc);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_TopStitchStart, {350, 250}));
    EXPECT_EQ(Shown(0), Shown(1));
}

// What a repaint leaves besides the image: the dots' bounds and the stitch state.
struct RepaintEnd {
    Rect bounds;
    int32_t dashMode, replayIndex, replayInGap, curvePointCount, dashOn, spanMode;
    double dotCount, gapCount;
    StitchTrackSegment segments[5];
    const StitchRange* ranges;
    bool operator==(const RepaintEnd& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

RepaintEnd CurrentRepaintEnd() {
    RepaintEnd e = {};
    e.bounds = g_CurveDotBounds;
    e.dashMode = g_StitchDashMode, e.replayIndex = g_StitchReplayIndex;
    e.replayInGap = g_StitchReplayInGap, e.curvePointCount = g_CurvePointCount;
    e.dashOn = g_StitchDashOn, e.spanMode = g_CurveSpanMode;
    e.dotCount = g_StitchDotCount, e.gapCount = g_StitchGapCount;
    std::memcpy(e.segments, g_StitchTrackSegments, sizeof e.segments);
    e.ranges = g_StitchRanges;
    return e;
}

// How the passes of a Re-Define find their runs.
enum class Runs { Walked, KeptBefore, KeptByThem };

// Re-Define Last Point until one curve is left, after each the image and after each pass what
// it left.
void RedefineDownToOne(const std::vector<DotCurveRecord>& history, Runs runs,
                       std::vector<std::vector<uint8_t>>* images, std::vector<RepaintEnd>* ends) {
    if (runs == Runs::KeptByThem) FreeDottedCurveReplays();
    // The same state to start from: single tracks leave the replay and wider counts' slots.
    std::fill(g_StitchTrackSegments, g_StitchTrackSegments + 5, StitchTrackSegment{});
    g_StitchReplayIndex = g_StitchReplayInGap = 0;
    for (size_t last = history.size() - 1; last > 0; --last) {
        if (runs == Runs::Walked) FreeDottedCurveReplays();
        Rect taken = RestoreDottedCurve(g_hDrawArea, history[last]);
        ends->push_back(CurrentRepaintEnd());
        ends->back().bounds = taken;
        for (size_t i = 0; i < last; ++i) {
            if (runs == Runs::Walked) FreeDottedCurveReplays();
            RepaintDottedCurve(g_hDrawArea, history[i]);
            ends->push_back(CurrentRepaintEnd());
        }
        images->push_back(ImageCopy());
    }
}

TEST_F(StitchCurve, KeptRepaintsLeaveWhatWalkingTheCurvesLeaves) {
    g_CurveStrokeSpans = AllocShapeSpans();
    // Crossing curves, curves over every edge of the 400 x 300 image, one to five tracks, both
    // drag modes, pen widths 1 to 9, a straight one and one of no tracks, which keep nothing.
    std::vector<DotCurveRecord> history = {
        {20, 150, 290, 180, 150, 30, 3, 0x0000FF, 1, 6, 4, 1, 5},
        {40, 40, 360, 260, 300, 60, 1, 0x00FF00, 1, 1, 1, 2, 4},
        {-50, 100, 200, 350, 80, -40, 5, 0xFF0000, 0, 3, 2, 3, 6},
        {380, -20, 450, 290, 300, 150, 2, 0x808080, 1, 2, 3, 5, 5},
        {60, 200, 340, 200, 200, 60, 9, 0x10E0A0, 0, 4, 1, 4, 7},
        {50, 100, 350, 100, 200, 100, 3, 0x202020, 1, 6, 4, 3, 5},
        {10, 290, 390, 10, 100, 100, 4, 0xA0A0FF, 1, 1, 0, 1, 5},
        {100, 120, 300, 130, 200, 250, 3, 0x00FFFF, 1, 6, 4, 0, 5},
        {0, 0, 399, 299, 0, 299, 7, 0xFF00FF, 0, 5, 5, 2, 9},
        {150, 60, 250, 60, 200, 280, 3, 0x123456, 1, 2, 2, 5, 3},
        // The second curve again with another spacing, pen width or colour.
        {40, 40, 360, 260, 300, 60, 1, 0x00FF00, 1, 1, 1, 2, 8},
        {40, 40, 360, 260, 300, 60, 3, 0x00FF00, 1, 1, 1, 2, 4},
        {40, 40, 360, 260, 300, 60, 1, 0x4040FF, 1, 1, 1, 2, 4},
    };
    TakeUndoSnapshot(1);
    for (const DotCurveRecord& r : history) {
        g_PenWidth = r.penWidth, g_StitchLength = r.stitchLength, g_SkipLength = r.skipLength;
        g_StitchTracks = r.tracks, g_StitchSpacing = r.spacing;
        r.middle ? DotCurveDrawCurveMPCmd() : DotCurveDrawCurveEPCmd();
        WithCurrentColourRef(uint32_t(r.colour), [&] {
            CommitDottedCurve(g_hDrawArea, {r.x1, r.y1}, {r.x2, r.y2}, {r.x3, r.y3});
        });
    }
    std::vector<uint8_t> committed = ImageCopy();
    std::vector<uint8_t> undo(g_UndoBits, g_UndoBits + committed.size());
    std::vector<std::vector<uint8_t>> images[3];
    std::vector<RepaintEnd> ends[3];
    for (Runs runs : {Runs::KeptBefore, Runs::Walked, Runs::KeptByThem}) {
        std::memcpy(g_ImageBits, committed.data(), committed.size());
        RedefineDownToOne(history, runs, &images[int(runs)], &ends[int(runs)]);
    }
    for (Runs runs : {Runs::KeptBefore, Runs::KeptByThem}) {
        SCOPED_TRACE(runs == Runs::KeptBefore ? "kept by the commits" : "kept by the passes");
        const std::vector<std::vector<uint8_t>>& walked = images[int(Runs::Walked)];
        ASSERT_EQ(images[int(runs)].size(), walked.size());
        for (size_t i = 0; i < walked.size(); ++i)
            EXPECT_TRUE(images[int(runs)][i] == walked[i])
                << "after taking back curve " << history.size() - 1 - i;
        ASSERT_EQ(ends[int(runs)].size(), ends[int(Runs::Walked)].size());
        for (size_t i = 0; i < ends[int(runs)].size(); ++i)
            EXPECT_TRUE(ends[int(runs)][i] == ends[int(Runs::Walked)][i]) << "pass " << i;
    }
    EXPECT_TRUE(std::equal(undo.begin(), undo.end(), g_UndoBits));
    // The first curve alone is what it painted on the image it was committed over.
    EXPECT_NE(images[0].back(), committed);
}

// The window's client pixels.
std::vector<Colour> WindowPixels() {
    return TestSurfaceColours(g_hDrawArea);
}

// A shown pass without the pass's surface: each dash opens its own and goes out on its own.
void RunDashByDash(CurvePass pass, Point p1, Point p2, Point p3) {
    ASSERT_EQ(AllocStitchRanges(1000), 1);
    if (g_StitchTracks == 1) {
        RunDottedCurveTrack(g_hDrawArea, pass, p1, p2, p3, kFirstTrack);
    } else {
        RunDottedCurveTracks(g_hDrawArea, pass, g_StitchTracks, p1, p2, p3);
    }
    FreeStitchRanges();
}

// Through the pass's surface the dashes go out together; the window ends as with each dash
// put out on its own, drawn and erased (curve B's erase over curve A), at fit, 1:1, 2:1 and in
// the grid cells.
TEST_F(StitchCurve, DashesPutOutTogetherLeaveTheWindowAsDashByDash) {
    g_CurveStrokeSpans = AllocShapeSpans();
    Point a1 = {-30, 150}, a2 = {290, 280}, a3 = {150, 20};
    Point b1 = {20, 40}, b2 = {420, 200}, b3 = {100, 250};
    // The grid cells' view, 25 by 17 pixels, around a pixel of curve A away from the edges.
    std::vector<uint8_t> before = ImageCopy();
    g_StitchTracks = 1, g_StitchLength = 1, g_SkipLength = 2, g_PenWidth = 3;
    TakeUndoSnapshot(1);
    CommitDottedCurve(g_hDrawArea, a1, a2, a3);
    Point onA = {};
    for (int32_t y = 100; y < 200 && !onA.x; ++y)
        for (int32_t x = 100; x < 300 && !onA.x; ++x)
            if (Painted(x, y)) onA = {x, y};
    ASSERT_NE(onA.x, 0);
    std::memcpy(g_ImageBits, before.data(), before.size());
    for (int32_t level : {0, 1, 2, 4}) {
        g_ZoomLevel = level;
        Point origin = level == 4 ? Point{onA.x - 12, onA.y - 8} : Point{120, 140};
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(origin.x, origin.y));
        DispatchPendingMessages(1000);
        std::vector<Colour> back = WindowPixels();
        for (int32_t tracks : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", " << tracks << " tracks");
            g_StitchTracks = tracks, g_StitchLength = 1, g_SkipLength = 2, g_PenWidth = 3;
            RunDashByDash(CurvePass::Preview, a1, a2, a3);
            std::vector<Colour> drawn = WindowPixels();
            EXPECT_NE(drawn, back);
            RunDashByDash(CurvePass::Erase, b1, b2, b3);
            std::vector<Colour> erased = WindowPixels();
            RunDashByDash(CurvePass::Erase, a1, a2, a3);
            ASSERT_EQ(WindowPixels(), back);
            PreviewDottedCurve(g_hDrawArea, a1, a2, a3);
            EXPECT_TRUE(WindowPixels() == drawn);
            EraseDottedCurvePreview(g_hDrawArea, b1, b2, b3);
            EXPECT_TRUE(WindowPixels() == erased);
            EraseDottedCurvePreview(g_hDrawArea, a1, a2, a3);
            EXPECT_TRUE(WindowPixels() == back);
        }
    }
    g_ZoomLevel = 0;
}

void MarkWindow() {
    MarkDrawAreaWindow(MakeColour(255, 0, 255));
}

// What an erase leaves on a marked window and in the stitch state.
struct ErasedWindow {
    std::vector<Colour> pixels;
    RepaintEnd end;
    bool operator==(const ErasedWindow& o) const { return pixels == o.pixels && end == o.end; }
};

ErasedWindow EraseOnMarkedWindow(Point p1, Point p2, Point p3, int walk) {
    MarkWindow();
    ClearCurveDotBounds();
    if (!walk) {
        EraseDottedCurvePreview(g_hDrawArea, p1, p2, p3);
    } else {
        if (g_DotCurveDragEnd == 1) std::swap(p2, p3);
        RunDashByDash(CurvePass::Erase, p1, p2, p3);
    }
    return {WindowPixels(), CurrentRepaintEnd()};
}

// FNV-1a of the pixels.
uint64_t Digest(const std::vector<Colour>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (Colour c : pixels)
        h = (h ^ uint64_t(c)) * 1099511628211ull;
    return h;
}

void ShowView(int32_t level, Point origin) {
    g_ZoomLevel = level;
    SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(origin.x, origin.y));
    DispatchPendingMessages(1000);
}

struct ShownCase {
    int32_t level;
    Point origin;
    int32_t tracks, pen, stitch, skip, dragEnd;
    Point p1, p2, p3;
    uint64_t preview; // the digest of the preview on a marked window, as walking every row draws it
};

void SetUpShownCase(const ShownCase& c) {
    ShowView(c.level, c.origin);
    g_StitchTracks = c.tracks, g_PenWidth = c.pen, g_StitchLength = c.stitch;
    g_SkipLength = c.skip;
    c.dragEnd ? DotCurveDrawCurveEPCmd() : DotCurveDrawCurveMPCmd();
}

// The erase of the curve just previewed copies the preview's kept areas: the window and the
// stitch state end as with the erase walking the tracks again, at fit (the 400 x 300 image in a
// smaller window, so that some rows show nowhere), 1:1, level 3 and in the grid cells (which
// walk), over the image's and the window's edges.
TEST_F(StitchCurve, AnEraseOfTheShownCurveLeavesWhatItsWalkLeaves) {
    g_CurveStrokeSpans = AllocShapeSpans();
    g_GridState = 1;
    const ShownCase cases[] = {
        {0, {0, 0}, 5, 3, 1, 1, 0, {-30, 150}, {430, 280}, {150, 20}, 15264530024895637485ull},
        {0, {0, 0}, 1, 1, 2, 3, 1, {20, 40}, {390, 260}, {100, 250}, 3427576378163557870ull},
        {1, {120, 140}, 3, 4, 1, 1, 0, {20, 40}, {420, 200}, {100, 250}, 3853541654340882753ull},
        {1, {0, 0}, 2, 3, 6, 4, 1, {-50, 100}, {200, 350}, {80, -40}, 2336456360943208923ull},
        {3, {160, 50}, 4, 3, 1, 2, 0, {60, 200}, {340, 200}, {200, 60}, 11192508625511692723ull},
        {3, {0, 0}, 5, 1, 3, 1, 1, {0, 0}, {399, 299}, {0, 299}, 6548952709325307955ull},
        {4, {180, 45}, 2, 3, 1, 1, 0, {60, 200}, {340, 200}, {200, 60}, 239340608467554931ull},
        // A straight curve draws dotted lines, which the erase walks again.
        {1, {0, 0}, 3, 3, 1, 1, 0, {50, 100}, {350, 100}, {200, 100}, 53954355767095186ull},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.tracks
                                        << " tracks, pen " << c.pen << ", drag end " << c.dragEnd);
        SetUpShownCase(c);
        ErasedWindow walked = EraseOnMarkedWindow(c.p1, c.p2, c.p3, 1);
        MarkWindow();
        PreviewDottedCurve(g_hDrawArea, c.p1, c.p2, c.p3);
        EXPECT_EQ(Digest(WindowPixels()), c.preview);
        ErasedWindow kept = EraseOnMarkedWindow(c.p1, c.p2, c.p3, 0);
        EXPECT_TRUE(kept == walked);
        EXPECT_NE(kept.pixels, (MarkWindow(), WindowPixels()));
    }
    g_GridState = 0;
    g_ZoomLevel = 0;
}

// Any input of the preview changed since: the erase walks the curve it is given.
TEST_F(StitchCurve, AnEraseOfAnotherCurveOrViewWalksIt) {
    g_CurveStrokeSpans = AllocShapeSpans();
    const ShownCase shown = {1, {20, 10}, 3, 3, 1, 1, 0, {20, 40}, {380, 200}, {100, 250}, 0};
    struct Change {
        const char* what;
        void (*apply)(ShownCase*);
    } changes[] = {
        {"start", [](ShownCase* c) { c->p1.x += 3; }},
        {"second point", [](ShownCase* c) { c->p2.y += 3; }},
        {"third point", [](ShownCase* c) { c->p3.x -= 2; }},
        {"drag mode", [](ShownCase* c) { c->dragEnd = 1; }},
        {"tracks", [](ShownCase* c) { c->tracks = 2; }},
        {"stitch", [](ShownCase* c) { c->stitch = 2; }},
        {"skip", [](ShownCase* c) { c->skip = 3; }},
        {"pen", [](ShownCase* c) { c->pen = 4; }},
        {"zoom level", [](ShownCase* c) { c->level = 2; }},
        {"scroll", [](ShownCase* c) { c->origin.x += 7; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        SetUpShownCase(shown);
        g_StitchSpacing = 5;
        PreviewDottedCurve(g_hDrawArea, shown.p1, shown.p2, shown.p3);
        ShownCase c = shown;
        change.apply(&c);
        SetUpShownCase(c);
        ErasedWindow erased = EraseOnMarkedWindow(c.p1, c.p2, c.p3, 0);
        EXPECT_TRUE(erased == EraseOnMarkedWindow(c.p1, c.p2, c.p3, 1));
    }
    SCOPED_TRACE("spacing");
    SetUpShownCase(shown);
    PreviewDottedCurve(g_hDrawArea, shown.p1, shown.p2, shown.p3);
    g_StitchSpacing = 8;
    ErasedWindow erased = EraseOnMarkedWindow(shown.p1, shown.p2, shown.p3, 0);
    EXPECT_TRUE(erased == EraseOnMarkedWindow(shown.p1, shown.p2, shown.p3, 1));
    g_ZoomLevel = 0;
}

TEST_F(StitchCurve, DragEndPointCurvesAreTakenBackWithTheirOwnModeAndUndoClearsTheHistory) {
    StartStitchCurve();
    EXPECT_EQ(g_ToolState, 1);
    std::vector<uint8_t> before = ImageCopy();
    // Drag Middle Point with clicks A, C, B draws what Drag End Point draws with A, B, C.
    Click({60, 200});
    Click({340, 200});
    Click({200, 60});
    std::vector<uint8_t> middleMode = ImageCopy();
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_DotCurveRecordCount, 0);
    EXPECT_EQ(g_DotCurveNeedSnapshot, 1);

    DotCurveDrawCurveEPCmd();
    Click({60, 200});
    Click({200, 60});
    Click({340, 200});
    EXPECT_EQ(ImageCopy(), middleMode);
    EXPECT_TRUE(Same(g_DotCurvePoint1, {340, 200}));
    Click({300, 280});
    Click({200, 250});
    ASSERT_EQ(g_DotCurveRecordCount, 2);
    EXPECT_EQ(g_DotCurveRecords[1].middle, 0);
    DotCurveDrawCurveMPCmd();
    DotCurveRedefineLastPointCmd();
    EXPECT_EQ(ImageCopy(), middleMode);
    DotCurveRedefineLastPointCmd();
    EXPECT_EQ(ImageCopy(), before);
    DotCurveRedefineLastPointCmd();
    EXPECT_EQ(g_ToolState, 1);
}

TEST_F(StitchCurve, TheThousandAndFirstCurveIsKeptAndTakenBack) {
    g_StitchTracks = 1, g_PenWidth = 1;
    StartStitchCurve();
    Press({100, 100});
    std::vector<uint8_t> before;
    for (int i = 0; i < 1001; ++i) {
        if (i == 1000) before = ImageCopy();
        Press({100 + (i % 2) * 60, 100});
        Press({130, 100 + (i % 7) * 10 - 30});
    }
    ASSERT_EQ(g_DotCurveRecordCount, 1001);
    DotCurveRedefineLastPointCmd();
    EXPECT_EQ(g_DotCurveRecordCount, 1000);
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(StitchCurve, PanelStepsAndPenWidthChangesRedrawThePreviewWithoutLeftovers) {
    StartStitchCurve();
    Click({60, 200});
    Click({340, 200});
    g_PenWidth = 7;
    Mouse(WM_MOUSEMOVE, {200, 60});
    std::vector<Colour> twoTracks = Shown(0);
    Rect client;
    GetClientRect(g_hFunctionStatusArea, &client);
    // The up arrow of the tracks row.
    Point up = {client.left + ScaleX(205), client.top + ScaleY(10)};
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(up.x, up.y));
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(g_StitchTracks, 3);
    EXPECT_NE(Shown(0), twoTracks);
    g_PenWidth = 2;
    SendMessage(g_hDrawArea, UM_PEN_WIDTH_CHANGED, 7, 0);
    SendMessage(main, WM_COMMAND, 40015, 0); // Esc
    DispatchPendingMessages(1000);
    EXPECT_EQ(Shown(0), Shown(1));
}

TEST_F(StitchCurve, StepsSnapToAlignmentLinesAndAPanningMoveChangesNothing) {
    g_AlignColumnFlags[120] = g_AlignRowFlags[80] = 1;
    StartStitchCurve();
    Mouse(WM_MOUSEMOVE, {117, 84});
    SendMessage(g_hDrawArea, UM_TOOL_STEP, 0, 0);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_DotCurvePoint1, {120, 80}));
    Mouse(WM_MOUSEMOVE, {300, 150}, MK_RBUTTON);
    EXPECT_TRUE(Same(g_DotCurvePoint2, {120, 80}));
    EXPECT_EQ(Shown(0), Shown(1));
    // Switch to Line from a placed point: Top Stitch goes on from it.
    SwitchToDotLineCmd();
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_ToolProc, DotlineProc);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_TopStitchStart, {120, 80}));
    g_AlignColumnFlags[120] = g_AlignRowFlags[80] = 0;
}

template <typename T> bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    return a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// A metering run over dots 4 rows apart, dot i on row 4 i: after each dot, which rows still
// hold a stamped run (a dash put out empties its rows), whether the dot was stamped, and at the
// end the recorded stitches and the meter's state.
struct MeterRun {
    std::vector<std::vector<uint8_t>> held;
    std::vector<int> stamped;
    std::vector<StitchRange> stitches;
    RepaintEnd end;
};

MeterRun MeterDotsOnRows(const std::vector<double>& u, const std::vector<StitchRange>& follow,
                         int32_t mode, int32_t segment, int together) {
    ResetShapeSpans();
    // Room for 4 stitches: a metering grows the table.
    EXPECT_EQ(AllocStitchRanges(std::max(4, int32_t(follow.size()))), 1);
    for (const StitchRange& r : follow)
        g_StitchRanges[++g_StitchRangeLast] = r;
    g_StitchDashOn = 1, g_StitchDashMode = mode, g_StitchDashSegment = segment;
    g_StitchDotCount = g_StitchGapCount = 0;
    g_StitchReplayIndex = 0, g_StitchReplayInGap = 1;
    BeginStitchDashPiece();
    std::vector<CurveWalkDot> dots;
    for (double v : u)
        dots.push_back({{10, 0}, v});
    std::vector<uint8_t> events(u.size());
    if (together) MeterStitchDots(dots.data(), dots.size(), events.data());
    MeterRun run;
    for (size_t i = 0; i < u.size(); ++i) {
        int stamp = 0;
        if (together) {
            if (events[i] & kFlushBeforeStamp) FlushStitchDash();
            stamp = events[i] & kStampDot;
        } else {
            stamp = MeterStitchDot(u[i]);
        }
        int32_t row = int32_t(4 * i);
        if (stamp) {
            NoteStitchDotRow(row);
            MergeSpanIntoRow(g_CurveStrokeSpans, 10, 12, row);
        }
        std::vector<uint8_t> held;
        for (size_t k = 0; k <= i; ++k)
            held.push_back(g_CurveStrokeSpans[4 * k].left1 <= g_CurveStrokeSpans[4 * k].right1);
        run.held.push_back(held);
        run.stamped.push_back(stamp);
    }
    FlushStitchDash();
    EndStitchDashPiece();
    run.stitches.assign(g_StitchRanges, g_StitchRanges + g_StitchRangeLast + 1);
    FreeStitchRanges();
    g_StitchDashOn = 0, g_StitchDashSegment = 1;
    run.end = CurrentRepaintEnd();
    return run;
}

// Dots metered together tell each dot to stamp and put out its dash exactly where metering dot
// by dot stamps and puts it out, recording the same stitches: a first track, a following one
// stepping finer and coarser than the stitches, on either segment, and a measuring pass.
TEST_F(StitchCurve, DotsMeteredTogetherStampAndPutOutDashesAsDotByDot) {
    g_CurveStrokeSpans = AllocShapeSpans();
    g_PenWidth = 1;
    std::vector<double> fine, coarse;
    for (int i = 0; i < 70; ++i)
        fine.push_back(i / 80.0);
    for (int i = 0; i < 30; ++i)
        coarse.push_back(i / 26.0);
    const std::vector<StitchRange> recorded = {{0.05, 0.05}, {0.1, 0.2},  {0.26, 0.26},
                                               {0.3, 0.31},  {0.5, 0.75}, {0.77, 0.78},
                                               {1.1, 1.12},  {1.5, 1.5}};
    struct Case {
        int32_t mode, segment, stitch, skip;
        const std::vector<double>* u;
        std::vector<StitchRange> follow;
    } cases[] = {
        {1, 1, 1, 1, &fine, {}},         {1, 2, 3, 2, &fine, {}},
        {2, 1, 6, 4, &coarse, {}},       {3, 1, 1, 1, &fine, recorded},
        {3, 1, 1, 1, &coarse, recorded}, {4, 2, 1, 1, &fine, recorded},
        {3, 2, 1, 1, &coarse, {}},       {0, 1, 2, 2, &fine, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", segment " << c.segment
                                        << ", stitch " << c.stitch << ", skip " << c.skip);
        g_StitchLength = c.stitch, g_SkipLength = c.skip;
        MeterRun one = MeterDotsOnRows(*c.u, c.follow, c.mode, c.segment, 0);
        MeterRun together = MeterDotsOnRows(*c.u, c.follow, c.mode, c.segment, 1);
        EXPECT_EQ(together.stamped, one.stamped);
        EXPECT_EQ(together.held, one.held);
        EXPECT_TRUE(SameBytes(together.stitches, one.stitches));
        EXPECT_TRUE(together.end == one.end);
    }
}

// One track as the rasteriser walks it piece by piece, stamping as it steps: what a track walked
// ahead of its stamps must leave.
void WalkTrackPieceByPiece(CurvePass pass, Point s, Point e, Point m, int32_t role) {
    if (!DottedCurveTrackWalks(s, e, m))
        return RunDottedCurveTrack(g_hDrawArea, pass, s, e, m, role);
    int onScreen = pass == CurvePass::Preview || pass == CurvePass::Erase;
    int erasing = pass == CurvePass::Erase;
    Rect clip = onScreen ? g_VisibleRect : Rect{0, 0, g_ImageWidth - 1, g_ImageHeight - 1};
    RowSpanPair* undo =
        pass == CurvePass::Restore || pass == CurvePass::Repaint ? nullptr : g_UndoRowSpans;
    if (onScreen) ResetShapeSpans();
    g_CurveSpanMode = onScreen;
    g_CurveRestoreMode = pass == CurvePass::Restore;
    g_StitchDashOn = 1;
    g_StitchDotCount = g_StitchGapCount = 0;
    g_StitchDashMode = role == kFollowingTrack ? (erasing ? 4 : 3) : (erasing ? 2 : 1);
    if (role == kFollowingTrack) g_StitchReplayIndex = 0, g_StitchReplayInGap = 1;
    const int32_t* shownRows = g_CurveNextShownRow;
    if (onScreen) g_CurveNextShownRow = NextShownPreviewRows(g_hDrawArea);
    g_StitchDashSegment = 1;
    RasteriseSplineSegment(kNoPoint, 0, s.x, s.y, m.x, m.y, e.x, e.y, clip, undo);
    g_StitchDashSegment = 2;
    RasteriseSplineSegment(s.x, s.y, m.x, m.y, e.x, e.y, kNoPoint, 0, clip, undo);
    FlushStitchDash();
    g_StitchDashOn = 0, g_StitchDashSegment = 1, g_CurveSpanMode = 1, g_CurveRestoreMode = 0;
    g_CurveNextShownRow = shownRows;
}

// What a pass leaves: the window, the image, its undo spans, the first track's stitches and
// the stitch state.
struct PassResult {
    std::vector<Colour> window;
    std::vector<uint8_t> image;
    std::vector<RowSpanPair> undoSpans;
    std::vector<StitchRange> stitches;
    RepaintEnd end;
};

// A pass through the pass's surface on the marked window over the image `from` and its
// snapshot (a restore from it over a flat grey), walked ahead or piece by piece.
PassResult RunTracksPass(CurvePass pass, Point p1, Point p2, Point p3,
                         const std::vector<uint8_t>& from, int pieceByPiece) {
    std::memcpy(g_ImageBits, from.data(), from.size());
    TakeUndoSnapshot(1);
    if (pass == CurvePass::Restore) {
        std::memcpy(g_UndoBits, from.data(), from.size());
        std::memset(g_ImageBits, 40, from.size());
    }
    MarkWindow();
    ClearCurveDotBounds();
    EXPECT_EQ(AllocStitchRanges(1000), 1);
    if (pass == CurvePass::Preview || pass == CurvePass::Erase)
        OpenStitchDashSurface(g_hDrawArea, pass == CurvePass::Erase);
    int32_t n = g_StitchTracks;
    CurveTrack t[5] = {{p1, p2, p3}};
    if (n > 1) {
        EXPECT_EQ(BuildCurveTracks(n, p1, p2, p3, t), 1);
    }
    if (!pieceByPiece && n == 1) RunDottedCurveTrack(g_hDrawArea, pass, p1, p2, p3, kFirstTrack);
    if (!pieceByPiece && n > 1) RunDottedCurveTracks(g_hDrawArea, pass, n, p1, p2, p3);
    for (int32_t i = 0; pieceByPiece && i < n; ++i)
        WalkTrackPieceByPiece(pass, t[i].start, t[i].end, t[i].middle,
                              i == 0 ? kFirstTrack : kFollowingTrack);
    CloseStitchDashSurface();
    PassResult r = {
        WindowPixels(),
        ImageCopy(),
        std::vector<RowSpanPair>(g_UndoRowSpans, g_UndoRowSpans + g_ImageHeight),
        std::vector<StitchRange>(g_StitchRanges, g_StitchRanges + g_StitchRangeLast + 1),
        {}};
    FreeStitchRanges();
    r.end = CurrentRepaintEnd();
    return r;
}

// Every pass of tracks walked ahead of their stamps leaves what walking and stamping each piece
// in turn leaves: at fit, 1:1 and level 3, over the image's and the window's edges, one to five
// tracks, pens 1, 3 and 4, both drag modes' point orders, a straight curve, and ends at an x of
// -1, which the rasteriser reads as a missing neighbour.
TEST_F(StitchCurve, TracksWalkedAheadLeaveWhatWalkingEachPieceInTurnLeaves) {
    g_CurveStrokeSpans = AllocShapeSpans();
    const ShownCase cases[] = {
        {0, {0, 0}, 5, 3, 1, 1, 0, {-30, 150}, {430, 280}, {150, 20}, 0},
        {0, {0, 0}, 1, 1, 2, 3, 0, {20, 40}, {390, 260}, {100, 250}, 0},
        {0, {0, 0}, 1, 1, 2, 3, 0, {20, 40}, {100, 250}, {390, 260}, 0},
        {1, {120, 140}, 3, 4, 1, 1, 0, {20, 40}, {420, 200}, {100, 250}, 0},
        {1, {0, 0}, 2, 3, 6, 4, 0, {-50, 100}, {200, 350}, {80, -40}, 0},
        {1, {0, 0}, 4, 4, 1, 1, 0, {-50, 100}, {80, -40}, {200, 350}, 0},
        {3, {160, 50}, 4, 3, 1, 2, 0, {60, 200}, {340, 200}, {200, 60}, 0},
        {3, {0, 0}, 5, 1, 3, 1, 0, {0, 0}, {399, 299}, {0, 299}, 0},
        {1, {0, 0}, 3, 3, 1, 1, 0, {50, 100}, {350, 100}, {200, 100}, 0},
        {1, {0, 0}, 1, 3, 1, 1, 0, {-1, 100}, {300, 200}, {150, 20}, 0},
        {1, {0, 0}, 1, 3, 1, 1, 0, {20, 40}, {-1, 250}, {100, 10}, 0},
    };
    std::vector<uint8_t> before = ImageCopy();
    for (const ShownCase& c : cases) {
        SetUpShownCase(c);
        for (CurvePass pass : {CurvePass::Preview, CurvePass::Erase, CurvePass::Commit,
                               CurvePass::Restore, CurvePass::Repaint}) {
            SCOPED_TRACE(testing::Message()
                         << "level " << c.level << ", " << c.tracks << " tracks, pen " << c.pen
                         << ", start " << c.p1.x << ", pass " << int(pass));
            PassResult plain = RunTracksPass(pass, c.p1, c.p2, c.p3, before, 1);
            PassResult ahead = RunTracksPass(pass, c.p1, c.p2, c.p3, before, 0);
            EXPECT_TRUE(ahead.window == plain.window);
            EXPECT_TRUE(ahead.image == plain.image);
            EXPECT_TRUE(SameBytes(ahead.undoSpans, plain.undoSpans));
            EXPECT_TRUE(SameBytes(ahead.stitches, plain.stitches));
            EXPECT_TRUE(ahead.end == plain.end);
        }
    }
    std::memcpy(g_ImageBits, before.data(), before.size());
    g_ZoomLevel = 0;
}

} // namespace
