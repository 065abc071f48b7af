#include "../tools/tools_window_fixture.h"

#include "drawarea/image_buffers.h"
#include "drawarea/span_preview.h"
#include "lines/line_settings.h"
#include "lines/stitch_dotted.h"
#include "lines/stitch_flatlock.h"
#include "lines/stitch_overlock.h"
#include "lines/stitch_styles.h"
#include "lines/stitch_tool.h"
#include "lines/stitch_zigzag.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/view_toggles.h"
#include "tools/curve_geometry.h"
#include "tools/curve_strokes.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/paint.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// A change between a preview and its erase: what it sets, and the erase's line.
struct EraseChange {
    const char* name;
    void (*apply)();
    Point a, b;
};

class StitchStyleWindow : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        g_ZigZagSegmentWidth = 9, g_ZigZagSegmentHeight = 12;
        ASSERT_NE(AllocShapeSpans(), nullptr);
    }
    void TearDown() override {
        FreeShapeSpans();
        g_StitchStyle = 0;
        g_DrawCurveEPState = 0;
        g_ZigZagSegmentWidth = 5, g_ZigZagSegmentHeight = 5;
        ToolWindowTest::TearDown();
    }
    // The view at that zoom level round one image point, drawn.
    static void ShowAtLevel(int32_t level) {
        g_ZoomLevel = level;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(150, 170));
        DispatchPendingMessages(1000);
    }
    // A Dotted line's preview, and its erase over a marked window, against the dash-by-dash
    // passes; the window shows its back buffer again after.
    static void ExpectDottedPassesAsDashByDash(Point a, Point b);
    // For each change: `start` sets the style, the preview of a -> b at `level`, the change,
    // then the erase over a marked window against the pass that walks every dash or figure.
    static void ExpectErasesAfterChangesWalk(int32_t level, void (*start)(), Point a, Point b,
                                             const std::vector<EraseChange>& changes);
    // The client area as 32-bit pixels, top row first.
    static std::vector<uint8_t> WindowPixels() {
        Rect client;
        GetClientRect(g_hDrawArea, &client);
        uint8_t* bits = nullptr;
        BitmapHandle copy = CreateDibSection(client.right, -client.bottom, 32, &bits);
        DcHandle dc = GetWindowDc(g_hDrawArea);
        DcHandle memory = CreateMemoryDc(dc);
        GdiHandle previous = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        std::vector<uint8_t> pixels(bits, bits + size_t(client.right) * client.bottom * 4);
        SelectObject(memory, previous);
        DeleteDc(memory);
        ReleaseWindowDc(g_hDrawArea, dc);
        DeleteObject(copy);
        return pixels;
    }
    static std::vector<uint8_t> BackBufferPixels() {
        Rect client;
        GetClientRect(g_hDrawArea, &client);
        DcHandle dc = GetWindowDc(g_hDrawArea);
        DcHandle memory = CreateMemoryDc(dc);
        GdiHandle previous = SelectObject(memory, g_hBackBuffer);
        uint8_t* bits = nullptr;
        BitmapHandle copy = CreateDibSection(client.right, -client.bottom, 32, &bits);
        DcHandle target = CreateMemoryDc(dc);
        GdiHandle previousTarget = SelectObject(target, copy);
        BitBlt(target, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        std::vector<uint8_t> pixels(bits, bits + size_t(client.right) * client.bottom * 4);
        SelectObject(target, previousTarget);
        DeleteDc(target);
        SelectObject(memory, previous);
        DeleteDc(memory);
        ReleaseWindowDc(g_hDrawArea, dc);
        DeleteObject(copy);
        return pixels;
    }
    static bool IsCurrentColour(const std::vector<uint8_t>& pixels, size_t i) {
        return pixels[i] == 10 && pixels[i + 1] == 200 && pixels[i + 2] == 30;
    }
    void StartTopStitch() {
        SendMessage(main, WM_COMMAND, 50037, 0);
        DispatchPendingMessages(1000);
        ASSERT_EQ(g_ToolProc, DotlineProc);
    }
};

// A line that starts left of the image and whose band runs past its bottom edge.
constexpr Point kFrom = {-15, 290}, kTo = {385, 60};

TEST_F(StitchStyleWindow, EveryStyleErasesItsPreviewAndCommitsWhatItShowed) {
    for (int32_t style = 1; style < kStitchStyleCount; ++style) {
        for (int32_t width : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "style " << style << ", pen width " << width);
            g_StitchStyle = style, g_PenWidth = width;
            std::vector<uint8_t> image = ImageCopy(), back = BackBufferPixels();
            ASSERT_EQ(WindowPixels(), back);
            PreviewStitchLine(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            std::vector<uint8_t> shown = WindowPixels();
            EXPECT_NE(shown, back);
            EXPECT_EQ(ImageCopy(), image) << "the preview leaves the image alone";
            EraseStitchLinePreview(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            EXPECT_EQ(WindowPixels(), back);

            TakeUndoSnapshot(1);
            CommitStitchLine(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            std::vector<uint8_t> committed = WindowPixels();
            size_t uncovered = 0;
            for (size_t i = 0; i < shown.size(); i += 4)
                uncovered += shown[i] != back[i] && !IsCurrentColour(committed, i);
            EXPECT_EQ(uncovered, 0u);
            EXPECT_EQ(committed, BackBufferPixels()) << "the commit redrew what it painted";
            SendMessage(main, UM_UNDO, 0, 0);
            DispatchPendingMessages(1000);
            EXPECT_EQ(ImageCopy(), image);
        }
    }
}

TEST_F(StitchStyleWindow, AtFitAndMagnifiedEveryStyleErasesItsPreview) {
    for (int32_t level : {0, 3}) {
        g_ZoomLevel = level;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(120, 150)); // on the line
        DispatchPendingMessages(1000);
        for (int32_t style = 1; style < kStitchStyleCount; ++style) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", style " << style);
            g_StitchStyle = style, g_PenWidth = 3;
            std::vector<uint8_t> back = BackBufferPixels();
            PreviewStitchLine(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            EXPECT_NE(WindowPixels(), back);
            EraseStitchLinePreview(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            EXPECT_EQ(WindowPixels(), back);
        }
    }
}

struct ImageRun {
    int32_t y, left, right;
};

// Per image row, the longest runs of pixels that differ from before.
std::vector<ImageRun> ChangedRuns(const std::vector<uint8_t>& before) {
    std::vector<ImageRun> runs;
    for (int32_t y = 0; y < g_ImageHeight; ++y) {
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            size_t at = ImagePixelIndex(x, y) * kBytesPerPixel;
            if (std::equal(before.begin() + long(at), before.begin() + long(at + kBytesPerPixel),
                           g_ImageBits + at))
                continue;
            if (!runs.empty() && runs.back().y == y && runs.back().right == x - 1) {
                runs.back().right = x;
            } else {
                runs.push_back({y, x, x});
            }
        }
    }
    return runs;
}

size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// Each run put on the window by itself, as a plain span preview does.
void DrawRunsOneByOne(const std::vector<ImageRun>& runs) {
    SpanSurface s;
    ASSERT_TRUE(OpenSpanSurface(g_hDrawArea, 0, &s));
    for (const ImageRun& r : runs)
        DrawSpanRowAtZoom(s.dc, s.brush, r.left, r.right, r.y, s.view);
    CloseSpanSurface(&s);
}

// A pass puts its pieces out together, merged per window row and without the pieces the window
// cannot show: it must leave the pixels that the commit's runs put out one by one leave, at fit
// and magnified with the line running off the window on both sides.
TEST_F(StitchStyleWindow, APreviewShowsWhatItsRunsShowOneByOne) {
    struct Case {
        int32_t style, tracks, stitch, skip, width;
    };
    const Case cases[] = {{0, 5, 1, 1, 3}, {0, 3, 6, 4, 1}, {0, 1, 2, 2, 5},
                          {1, 1, 6, 4, 3}, {7, 1, 6, 4, 3}, {9, 1, 6, 4, 1}};
    // Past the image's left and right edges, and magnified past the window's.
    const Point from = {-15, 160}, to = {415, 200};
    for (int32_t level : {0, 1, 3, 4}) {
        ShowAtLevel(level);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", style " << c.style
                                            << ", tracks " << c.tracks << ", pen " << c.width);
            g_StitchStyle = c.style, g_StitchTracks = c.tracks, g_PenWidth = c.width;
            g_StitchLength = c.stitch, g_SkipLength = c.skip;
            std::vector<uint8_t> back = BackBufferPixels(), image = ImageCopy();
            PreviewStitchLine(g_hDrawArea, from.x, from.y, to.x, to.y, g_ShapeSpans);
            std::vector<uint8_t> shown = WindowPixels();
            EraseStitchLinePreview(g_hDrawArea, from.x, from.y, to.x, to.y, g_ShapeSpans);
            EXPECT_EQ(Differing(WindowPixels(), back), 0u) << "erase";
            ShowAtLevel(g_ZoomLevel);

            TakeUndoSnapshot(1);
            CommitStitchLine(g_hDrawArea, from.x, from.y, to.x, to.y, g_ShapeSpans);
            std::vector<ImageRun> runs = ChangedRuns(image);
            SendMessage(main, UM_UNDO, 0, 0);
            DispatchPendingMessages(1000);
            ASSERT_EQ(ImageCopy(), image);
            ASSERT_EQ(WindowPixels(), back);
            DrawRunsOneByOne(runs);
            EXPECT_EQ(Differing(WindowPixels(), shown), 0u);
            ShowAtLevel(g_ZoomLevel);
        }
    }
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4;
}

// The pixels of a three-point curve's spans in columns left .. right, traced with the walk
// told that only those columns show (shown 1) or not told (0).
std::set<std::pair<int32_t, int32_t>> CurvePixels(Point first, Point second, Point third,
                                                  int32_t left, int32_t right, int shown) {
    ResetShapeSpans();
    g_CurveStrokeSpans = g_ShapeSpans;
    if (shown) g_CurveShownLeft = left, g_CurveShownRight = right;
    TraceThreePointCurve(g_hDrawArea, first, second, third,
                         {0, 0, g_ImageWidth - 1, g_ImageHeight - 1}, 0);
    g_CurveShownLeft = INT32_MIN, g_CurveShownRight = INT32_MAX;
    g_CurveStrokeSpans = nullptr;
    std::set<std::pair<int32_t, int32_t>> pixels;
    ForEachSpan(0, g_ImageHeight, g_ShapeSpans, [&](int32_t a, int32_t b, int32_t y) {
        for (int32_t x = std::max(a, left); x <= std::min(b, right); ++x)
            pixels.insert({y, x});
    });
    ResetShapeSpans();
    return pixels;
}

// A walk piece beside the shown columns is skipped: with the shown columns' edge moved across
// each curve, what lands in them stays as the whole walk leaves it, for narrow and wide pens,
// short figure curves and long arcs whose bulge passes their points.
TEST_F(StitchStyleWindow, CurvePiecesBesideTheShownColumnsLeaveTheShownRunsAlone) {
    struct Curve {
        Point first, second, third;
    };
    const Curve curves[] = {{{100, 100}, {104, 95}, {101, 98}},
                            {{100, 100}, {106, 104}, {103, 97}},
                            {{60, 150}, {200, 150}, {130, 90}},
                            {{80, 40}, {90, 200}, {30, 120}},
                            {{150, 60}, {152, 62}, {151, 40}}};
    for (const Curve& c : curves) {
        for (int32_t width : {1, 3, 7}) {
            g_PenWidth = width;
            std::set<std::pair<int32_t, int32_t>> all =
                CurvePixels(c.first, c.second, c.third, INT32_MIN, INT32_MAX, 0);
            ASSERT_FALSE(all.empty());
            int32_t least = all.begin()->second, greatest = least;
            for (const auto& p : all)
                least = std::min(least, p.second), greatest = std::max(greatest, p.second);
            for (int32_t edge = least - 2; edge <= greatest + 2; ++edge) {
                SCOPED_TRACE(testing::Message() << "curve from " << c.first.x << ", " << c.first.y
                                                << ", pen " << width << ", edge " << edge);
                EXPECT_EQ(CurvePixels(c.first, c.second, c.third, edge, INT32_MAX, 1),
                          CurvePixels(c.first, c.second, c.third, edge, INT32_MAX, 0));
                EXPECT_EQ(CurvePixels(c.first, c.second, c.third, INT32_MIN, edge, 1),
                          CurvePixels(c.first, c.second, c.third, INT32_MIN, edge, 0));
            }
        }
    }
}

TEST_F(StitchStyleWindow, DragEndPointSwapsTheLastTwoPointsOfEveryLoopCurve) {
    g_StitchStyle = 2, g_PenWidth = 1;
    std::vector<uint8_t> image = ImageCopy();
    TakeUndoSnapshot(1);
    g_DrawCurveEPState = 1;
    CommitStitchLine(g_hDrawArea, 40, 100, 200, 100, g_ShapeSpans);
    std::vector<uint8_t> swapped = ImageCopy();
    SendMessage(main, UM_UNDO, 0, 0);
    ASSERT_EQ(ImageCopy(), image);

    g_DrawCurveEPState = 0;
    TakeUndoSnapshot(1);
    std::vector<StitchPiece> pieces;
    RecordStitchFigure(InterlockFigure, {40, 100}, {200, 100}, &pieces);
    ASSERT_FALSE(pieces.empty());
    for (const StitchPiece& p : pieces)
        PaintThreePointCurve(g_hDrawArea, p.p[0].x, p.p[0].y, p.p[2].x, p.p[2].y, p.p[1].x,
                             p.p[1].y);
    EXPECT_EQ(ImageCopy(), swapped);
    SendMessage(main, UM_UNDO, 0, 0);
    CommitStitchLine(g_hDrawArea, 40, 100, 200, 100, g_ShapeSpans);
    EXPECT_NE(ImageCopy(), swapped) << "the loops change shape";
}

TEST_F(StitchStyleWindow, ZigzagAndFlatlockChainsTakeOneUndo) {
    for (int32_t style : {1, 9}) {
        SCOPED_TRACE(style);
        g_StitchStyle = style;
        std::vector<uint8_t> image = ImageCopy();
        StartTopStitch();
        Click({30, 40});
        Click({200, 40});
        Mouse(WM_MOUSEMOVE, {250, 200});
        std::vector<uint8_t> shown = WindowPixels();
        EXPECT_NE(shown, BackBufferPixels()) << "the next segment follows the cursor";
        Point heightUp = {ScaleX(205), ScaleY(42)};
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON,
                    MakeLParam(heightUp.x, heightUp.y));
        SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, 0);
        EXPECT_EQ(g_ZigZagSegmentHeight, 13);
        EXPECT_NE(WindowPixels(), shown) << "the figure follows the panel";
        Click({200, 200});
        Click({60, 260});
        EXPECT_TRUE(Painted(30, 40));
        EXPECT_TRUE(Painted(200, 200));
        EXPECT_NE(ImageCopy(), image);
        SendMessage(main, WM_COMMAND, 40015, 0); // Esc
        DispatchPendingMessages(1000);
        EXPECT_EQ(WindowPixels(), BackBufferPixels());
        SendMessage(main, UM_UNDO, 0, 0);
        DispatchPendingMessages(1000);
        EXPECT_EQ(ImageCopy(), image);
        g_ZigZagSegmentHeight = 12;
    }
}

} // namespace

// On a slant, pens 4 and 6 drew dashes whose pixels the round-ended erase alone missed.
TEST_F(StitchStyleWindow, ADottedPreviewErasesWhollyAtEveryPenAndRhythm) {
    struct Rhythm {
        int32_t tracks, stitch, skip;
    };
    for (Rhythm r : {Rhythm{1, 1, 2}, Rhythm{1, 2, 2}, Rhythm{3, 6, 4}, Rhythm{5, 1, 1}}) {
        for (int32_t width = 1; width <= 8; ++width) {
            SCOPED_TRACE(testing::Message() << "tracks " << r.tracks << ", " << r.stitch << "/"
                                            << r.skip << ", pen width " << width);
            g_StitchStyle = 0, g_PenWidth = width;
            g_StitchTracks = r.tracks, g_StitchLength = r.stitch, g_SkipLength = r.skip;
            std::vector<uint8_t> back = BackBufferPixels();
            PreviewStitchLine(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            EXPECT_NE(WindowPixels(), back);
            EraseStitchLinePreview(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            EXPECT_EQ(WindowPixels(), back);
        }
    }
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4, g_PenWidth = 1;
}

namespace {

// What a commit leaves: the image, the current level's record and its whole undo copy.
struct CommitState {
    std::vector<uint8_t> image, undo;
    std::vector<RowSpanPair> record;
};

CommitState TakeCommitState() {
    size_t bytes = ImagePixelCount() * kBytesPerPixel;
    return {ImageCopy(),
            {g_UndoBits, g_UndoBits + bytes},
            {g_UndoRowSpans, g_UndoRowSpans + g_ImageHeight}};
}

void PutCommitState(const CommitState& s) {
    std::memcpy(g_ImageBits, s.image.data(), s.image.size());
    std::memcpy(g_UndoBits, s.undo.data(), s.undo.size());
    std::copy(s.record.begin(), s.record.end(), g_UndoRowSpans);
}

void MarkWindow() {
    MarkDrawAreaWindow(MakeColour(1, 2, 3));
}

void ShowBackBuffer() {
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    DcHandle dc = GetWindowDc(g_hDrawArea);
    DcHandle memory = CreateMemoryDc(dc);
    GdiHandle previous = SelectObject(memory, g_hBackBuffer);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDc(memory);
    ReleaseWindowDc(g_hDrawArea, dc);
}

void StitchStyleWindow::ExpectDottedPassesAsDashByDash(Point a, Point b) {
    PreviewDottedLine(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
    std::vector<uint8_t> gathered = WindowPixels();
    EraseDottedLinePreview(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
    RunDottedLineDashByDash(g_hDrawArea, StitchPassKind::Preview, a.x, a.y, b.x, b.y, g_ShapeSpans);
    EXPECT_EQ(Differing(WindowPixels(), gathered), 0u) << "preview";
    MarkWindow();
    RunDottedLineDashByDash(g_hDrawArea, StitchPassKind::Erase, a.x, a.y, b.x, b.y, g_ShapeSpans);
    std::vector<uint8_t> erased = WindowPixels();
    MarkWindow();
    EraseDottedLinePreview(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
    EXPECT_EQ(Differing(WindowPixels(), erased), 0u) << "erase";
    ShowBackBuffer();
}

bool operator==(const CommitState& a, const CommitState& b) {
    return a.image == b.image && a.undo == b.undo && a.record == b.record;
}

// A dotted commit from a to b on an undo level that already holds the segment from `earlier`
// to `earlierTo`, against the dash-by-dash commit from the same state; what the commit leaves.
CommitState ExpectDottedCommitAsDashByDash(Point earlier, Point earlierTo, Point a, Point b) {
    TakeUndoSnapshot(1);
    CommitDottedLine(g_hDrawArea, earlier.x, earlier.y, earlierTo.x, earlierTo.y, g_ShapeSpans);
    CommitState before = TakeCommitState();
    CommitDottedLine(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
    CommitState fast = TakeCommitState();
    PutCommitState(before);
    RunDottedLineDashByDash(g_hDrawArea, StitchPassKind::Commit, a.x, a.y, b.x, b.y, g_ShapeSpans);
    EXPECT_TRUE(TakeCommitState() == fast) << "commit";
    return fast;
}

} // namespace

// The passes skip dashes that cannot show, put bars out without the table and commits gather
// their rows: the window (an erase over a marked window, to show all it copies back), image,
// undo record and undo copy must come out as with every dash put out on its own, with lines
// crossing the image's and (magnified) the window's edges, and a commit on top of an earlier
// segment of the same undo level.
TEST_F(StitchStyleWindow, GatheredDottedPassesMatchDashByDash) {
    struct Line {
        Point from, to;
    };
    const Line lines[] = {
        {{-15, 160}, {415, 200}}, {{30, -20}, {350, 320}}, {{100, 290}, {130, 5}}};
    struct Rhythm {
        int32_t stitch, skip;
    };
    g_StitchStyle = 0;
    for (int32_t level : {0, 1, 3}) {
        ShowAtLevel(level);
        for (const Line& l : lines) {
            for (int32_t tracks = 1; tracks <= 5; ++tracks) {
                for (int32_t width : {1, 3, 4, 7}) {
                    for (Rhythm r : {Rhythm{1, 1}, Rhythm{6, 4}, Rhythm{2, 1}}) {
                        SCOPED_TRACE(testing::Message()
                                     << "level " << level << ", line to " << l.to.x << ", tracks "
                                     << tracks << ", pen " << width << ", " << r.stitch << "/"
                                     << r.skip);
                        g_StitchTracks = tracks, g_PenWidth = width;
                        g_StitchLength = r.stitch, g_SkipLength = r.skip;
                        Point a = l.from, b = l.to;
                        ExpectDottedPassesAsDashByDash(a, b);
                        if (level != 1) continue; // the commit does not depend on the view

                        CommitState before = TakeCommitState();
                        ExpectDottedCommitAsDashByDash({10, 100}, {390, 180}, a, b);
                        // The window still shows its back buffer, which is all a preview needs.
                        PutCommitState(before);
                    }
                }
            }
        }
    }
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4, g_PenWidth = 1;
}

// A commit of dots widens, copies and paints a stretch of dashes at a time: lines long enough
// for several stretches, running out of the image on every side and in either direction, on top
// of a crossing segment of the same undo level, must leave image, record and undo copy as the
// dash-by-dash commit does, and Undo must bring the image back.
TEST_F(StitchStyleWindow, LongDotCommitsMatchDashByDash) {
    struct Line {
        Point from, to;
    };
    const Line lines[] = {{{-300, -40}, {700, 340}},
                          {{720, 250}, {-330, 40}},
                          {{60, 700}, {200, -400}},
                          {{-200, 200}, {600, 60}},
                          {{20, 30}, {380, 270}}};
    g_StitchStyle = 0;
    g_StitchLength = 1;
    for (const Line& l : lines) {
        for (int32_t tracks = 1; tracks <= 5; ++tracks) {
            for (int32_t width : {2, 3, 4, 7}) {
                for (int32_t skip : {1, 3}) {
                    SCOPED_TRACE(testing::Message() << "line to " << l.to.x << ", tracks " << tracks
                                                    << ", pen " << width << ", skip " << skip);
                    g_StitchTracks = tracks, g_PenWidth = width, g_SkipLength = skip;
                    Point a = l.from, b = l.to;
                    CommitState before = TakeCommitState();
                    PutCommitState(ExpectDottedCommitAsDashByDash({390, 10}, {5, 290}, a, b));
                    SendMessage(main, UM_UNDO, 0, 0);
                    DispatchPendingMessages(1000);
                    EXPECT_EQ(ImageCopy(), before.image) << "undo";
                    PutCommitState(before);
                }
            }
        }
    }
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4, g_PenWidth = 1;
}

// Dots of pens so wide that their shapes have more rows than a word has bits (on a shallow line)
// or rows wider than a word (on an upright one) are marked dash by dash: preview and erase over a
// marked window must match the dash-by-dash passes.
TEST_F(StitchStyleWindow, WideDotPassesMatchDashByDash) {
    struct Line {
        Point from, to;
    };
    const Line lines[] = {{{-15, 160}, {415, 230}}, {{140, 300}, {140, -10}}};
    g_StitchStyle = 0;
    g_StitchLength = 1;
    for (int32_t level : {0, 1}) {
        ShowAtLevel(level);
        for (const Line& l : lines) {
            for (int32_t tracks : {1, 3}) {
                for (int32_t width : {66, 99}) {
                    SCOPED_TRACE(testing::Message() << "level " << level << ", line to " << l.to.x
                                                    << ", tracks " << tracks << ", pen " << width);
                    g_StitchTracks = tracks, g_PenWidth = width, g_SkipLength = tracks;
                    ExpectDottedPassesAsDashByDash(l.from, l.to);
                }
            }
        }
    }
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4, g_PenWidth = 1;
}

// A track that stays on a row for more columns than a word holds breaks its run of dashes there
// into several: level and nearly level lines, drawn either way, at fit and 1:1, must match the
// dash-by-dash passes.
TEST_F(StitchStyleWindow, DotPassesAlongRowsLongerThanAWordMatchDashByDash) {
    const Point lines[][2] = {
        {{-9, 60}, {420, 60}}, {{-9, 100}, {420, 103}}, {{420, 140}, {-9, 137}}};
    g_StitchStyle = 0;
    g_StitchLength = 1, g_SkipLength = 1;
    for (int32_t level : {0, 1}) {
        ShowAtLevel(level);
        for (const auto& l : lines) {
            for (int32_t tracks : {1, 3, 5}) {
                for (int32_t width : {3, 4, 7}) {
                    SCOPED_TRACE(testing::Message()
                                 << "level " << level << ", line from " << l[0].x << "," << l[0].y
                                 << ", tracks " << tracks << ", pen " << width);
                    g_StitchTracks = tracks, g_PenWidth = width;
                    ExpectDottedPassesAsDashByDash(l[0], l[1]);
                }
            }
        }
    }
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4, g_PenWidth = 1;
}

// A redraw leaves the window's copy into the back buffer owed until something draws over it: a
// dot preview right after it must let that copy take the window's pixels first, so that its
// erase puts back the redrawn view, at fit and 1:1.
TEST_F(StitchStyleWindow, ADotPreviewRightAfterARedrawErasesToTheRedrawnView) {
    struct Case {
        int32_t tracks, width;
    };
    g_StitchStyle = 0;
    g_StitchLength = 1, g_SkipLength = 1;
    for (int32_t level : {0, 1}) {
        for (Case c : {Case{5, 3}, Case{2, 4}, Case{1, 7}}) {
            SCOPED_TRACE(testing::Message()
                         << "level " << level << ", tracks " << c.tracks << ", pen " << c.width);
            g_StitchTracks = c.tracks, g_PenWidth = c.width;
            ShowAtLevel(level);
            PreviewDottedLine(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            EraseDottedLinePreview(g_hDrawArea, kFrom.x, kFrom.y, kTo.x, kTo.y, g_ShapeSpans);
            std::vector<uint8_t> erased = WindowPixels();
            ShowAtLevel(level);
            EXPECT_EQ(Differing(erased, WindowPixels()), 0u);
        }
    }
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4, g_PenWidth = 1;
}

// A commit of dots redraws the union of its bars' rectangles: over a marked window, what the
// redraw shows must be what the dash-by-dash commit's redraw shows, at fit and 1:1, for lines
// crossing the image's edges.
TEST_F(StitchStyleWindow, DotCommitsRedrawAsDashByDash) {
    struct Line {
        Point from, to;
    };
    const Line lines[] = {{{-15, 160}, {415, 200}}, {{100, 290}, {130, 5}}, {{-9, 60}, {420, 60}}};
    g_StitchStyle = 0;
    g_StitchLength = 1;
    for (int32_t level : {0, 1}) {
        ShowAtLevel(level);
        for (const Line& l : lines) {
            for (int32_t tracks : {1, 3, 5}) {
                for (int32_t width : {3, 4, 7}) {
                    for (int32_t skip : {1, 3}) {
                        SCOPED_TRACE(testing::Message()
                                     << "level " << level << ", line to " << l.to.x << ", tracks "
                                     << tracks << ", pen " << width << ", skip " << skip);
                        g_StitchTracks = tracks, g_PenWidth = width, g_SkipLength = skip;
                        Point a = l.from, b = l.to;
                        CommitState before = TakeCommitState();
                        TakeUndoSnapshot(1);
                        MarkWindow();
                        CommitDottedLine(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
                        std::vector<uint8_t> fast = WindowPixels();
                        PutCommitState(before);
                        TakeUndoSnapshot(1);
                        MarkWindow();
                        RunDottedLineDashByDash(g_hDrawArea, StitchPassKind::Commit, a.x, a.y, b.x,
                                                b.y, g_ShapeSpans);
                        EXPECT_EQ(Differing(WindowPixels(), fast), 0u);
                        PutCommitState(before);
                        ShowBackBuffer();
                    }
                }
            }
        }
    }
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4, g_PenWidth = 1;
}

namespace {

// Each figure style's walk and what its commit redraws (the Dotted style has no figure).
struct StyleFigure {
    StitchFigure walk;
    StitchRedraw redraw;
};
const StyleFigure kStyleFigures[kStitchStyleCount] = {
    {nullptr, StitchRedraw::Visible},          {ZigzagFigure, StitchRedraw::Pieces},
    {InterlockFigure, StitchRedraw::Visible},  {Overlock3AFigure, StitchRedraw::Pieces},
    {Overlock3BFigure, StitchRedraw::Visible}, {Overlock4AFigure, StitchRedraw::Pieces},
    {Overlock4BFigure, StitchRedraw::Visible}, {Overlock5AFigure, StitchRedraw::Visible},
    {Overlock5BFigure, StitchRedraw::Visible}, {FlatlockFigure, StitchRedraw::Visible},
    {WhipFigure, StitchRedraw::Pieces},        {PicotEdgeFigure, StitchRedraw::Visible}};

// A figure style's preview or erase walking its figure, as every pass did before previews kept
// their runs.
void WalkingPass(StitchPassKind pass, int32_t style, Point a, Point b) {
    StitchOutput out = BeginStitchPass(g_hDrawArea, pass, g_ShapeSpans);
    EndStitchPass(&out, kStyleFigures[style].walk(&out, a, b), StitchRedraw::Visible);
}

// A figure style's commit with every piece saved and painted on its own, as it comes.
void PieceByPieceCommit(int32_t style, Point a, Point b) {
    std::vector<StitchPiece> pieces;
    StitchOutput record = {StitchPassKind::Record, nullptr, nullptr, {},
                           {-1, 0, 0, 0},          {},      &pieces, 0};
    int32_t n = kStyleFigures[style].walk(&record, a, b);
    StitchOutput out = BeginStitchPass(g_hDrawArea, StitchPassKind::Commit, g_ShapeSpans);
    for (const StitchPiece& p : pieces) {
        if (p.kind == StitchPiece::Stroke) PutStitchStroke(&out, p.p[0], p.p[1]);
        if (p.kind == StitchPiece::Curve) PutStitchCurve(&out, p.p[0], p.p[1], p.p[2]);
        if (p.kind == StitchPiece::Circle) PutStitchCircle(&out, p.p[0], p.radius);
    }
    EndStitchPass(&out, n, kStyleFigures[style].redraw);
}

void RedrawViewAt(int32_t level, Point centre) {
    g_ZoomLevel = level;
    SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(centre.x, centre.y));
    DispatchPendingMessages(1000);
}

} // namespace

// An erase right after its preview, and a preview of the same line again, put out the preview's
// runs without walking: over a marked window they must leave what the walking passes leave, at
// fit and magnified, for lines across the image's and the window's edges.
TEST_F(StitchStyleWindow, PassesAfterAPreviewOfTheSameLineLeaveWhatTheWalkingPassesLeave) {
    const Point lines[][2] = {{kFrom, kTo}, {{-15, 160}, {415, 200}}};
    for (int32_t level : {0, 1, 3}) {
        RedrawViewAt(level, {150, 170});
        for (const auto& line : lines) {
            for (int32_t style = 1; style < kStitchStyleCount; ++style) {
                for (int32_t width : {1, 3, 4}) {
                    SCOPED_TRACE(testing::Message()
                                 << "level " << level << ", line to " << line[1].x << ", style "
                                 << style << ", pen " << width);
                    g_StitchStyle = style, g_PenWidth = width;
                    Point a = line[0], b = line[1];
                    PreviewStitchLine(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
                    MarkWindow();
                    PreviewStitchLine(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
                    std::vector<uint8_t> shownAgain = WindowPixels();
                    MarkWindow();
                    WalkingPass(StitchPassKind::Preview, style, a, b);
                    EXPECT_EQ(Differing(WindowPixels(), shownAgain), 0u) << "preview";
                    MarkWindow();
                    EraseStitchLinePreview(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
                    std::vector<uint8_t> kept = WindowPixels();
                    MarkWindow();
                    WalkingPass(StitchPassKind::Erase, style, a, b);
                    EXPECT_EQ(Differing(WindowPixels(), kept), 0u) << "erase";
                    ShowBackBuffer();
                }
            }
        }
    }
}

void StitchStyleWindow::ExpectErasesAfterChangesWalk(int32_t level, void (*start)(), Point a,
                                                     Point b,
                                                     const std::vector<EraseChange>& changes) {
    for (const EraseChange& c : changes) {
        SCOPED_TRACE(c.name);
        RedrawViewAt(level, {150, 170});
        start();
        PreviewStitchLine(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
        c.apply();
        MarkWindow();
        EraseStitchLinePreview(g_hDrawArea, c.a.x, c.a.y, c.b.x, c.b.y, g_ShapeSpans);
        std::vector<uint8_t> erased = WindowPixels();
        MarkWindow();
        if (g_StitchStyle == 0) {
            RunDottedLineDashByDash(g_hDrawArea, StitchPassKind::Erase, c.a.x, c.a.y, c.b.x, c.b.y,
                                    g_ShapeSpans);
        } else {
            WalkingPass(StitchPassKind::Erase, g_StitchStyle, c.a, c.b);
        }
        EXPECT_EQ(Differing(WindowPixels(), erased), 0u);
        ShowBackBuffer();
    }
}

namespace {

void RedrawAtOtherLevel() {
    RedrawViewAt(0, {150, 170});
}

constexpr Point kChangedFrom = {-15, 160}, kChangedTo = {415, 200};

} // namespace

// Whatever shapes the runs, changed between a preview and its erase, makes the erase walk.
TEST_F(StitchStyleWindow, AnEraseWhoseLineOrViewChangedSinceThePreviewWalks) {
    const Point a = kChangedFrom, b = kChangedTo;
    ExpectErasesAfterChangesWalk(3,
                                 [] {
                                     g_StitchStyle = 7, g_PenWidth = 3, g_DrawCurveEPState = 0;
                                     g_ZigZagSegmentWidth = 9, g_ZigZagSegmentHeight = 12;
                                 },
                                 a, b,
                                 {{"first end", [] {}, {-14, 161}, b},
                                  {"second end", [] {}, a, {415, 201}},
                                  {"style", [] { g_StitchStyle = 8; }, a, b},
                                  {"segment width", [] { g_ZigZagSegmentWidth = 7; }, a, b},
                                  {"segment height", [] { g_ZigZagSegmentHeight = 10; }, a, b},
                                  {"pen width", [] { g_PenWidth = 4; }, a, b},
                                  {"drag end point", [] { g_DrawCurveEPState = 1; }, a, b},
                                  {"zoom level", RedrawAtOtherLevel, a, b},
                                  {"scroll position",
                                   [] {
                                       RedrawViewAt(3, {110, 170});
                                   },
                                   a, b}});
}

// A Dotted erase takes the bar shapes its preview made only for the preview's own tracks: an
// erase whose line, rhythm, tracks or view differ from the last preview's must leave what its
// dash-by-dash erase leaves.
TEST_F(StitchStyleWindow, ADottedEraseOfAnotherLineThanThePreviewWalksItsOwnDashes) {
    const Point a = kChangedFrom, b = kChangedTo;
    ExpectErasesAfterChangesWalk(1,
                                 [] {
                                     g_StitchStyle = 0, g_PenWidth = 3;
                                     g_StitchTracks = 5, g_StitchLength = 1, g_SkipLength = 1;
                                 },
                                 a, b,
                                 {{"first end", [] {}, {-14, 161}, b},
                                  {"second end", [] {}, a, {415, 201}},
                                  {"skip length", [] { g_SkipLength = 2; }, a, b},
                                  {"tracks", [] { g_StitchTracks = 3; }, a, b},
                                  {"zoom level", RedrawAtOtherLevel, a, b},
                                  {"scroll position",
                                   [] {
                                       RedrawViewAt(1, {110, 170});
                                   },
                                   a, b}});
    g_StitchTracks = 1, g_StitchLength = 6, g_SkipLength = 4, g_PenWidth = 1;
}

// A figure commit gathers the rows of all its pieces, curves included, and saves and paints them
// at its end: over 600 random lines of every figure style, pens, segment sizes and curve end
// options, crossing the image's edges or shorter than a segment, on top of an earlier line of
// the same undo level, image, record, undo copy and what the redraw shows of a marked window
// must be as when each piece is saved and painted as it comes.
TEST_F(StitchStyleWindow, GatheredFigureCommitsMatchPieceByPiece) {
    std::mt19937 random(86);
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    auto anyPoint = [&] { return Point{pick(-60, 460), pick(-60, 360)}; };
    const int32_t pens[] = {1, 2, 3, 4, 5, 7, 9, 14};
    for (int i = 0; i < 600; ++i) {
        int32_t style = pick(1, kStitchStyleCount - 1);
        g_StitchStyle = style, g_PenWidth = pens[pick(0, 7)];
        g_ZigZagSegmentWidth = pick(2, 16), g_ZigZagSegmentHeight = pick(2, 16);
        g_DrawCurveEPState = pick(0, 1), g_SmoothLinesOn = pick(0, 3) == 0;
        Point a = anyPoint(), b = anyPoint();
        if (i % 10 == 0) b = {a.x + pick(-3, 3), a.y + pick(-3, 3)};
        SCOPED_TRACE(testing::Message()
                     << "case " << i << ", style " << style << ", pen " << g_PenWidth
                     << ", segment " << g_ZigZagSegmentWidth << " x " << g_ZigZagSegmentHeight
                     << ", line " << a.x << "," << a.y << " to " << b.x << "," << b.y);
        CommitState start = TakeCommitState();
        TakeUndoSnapshot(1);
        Point earlier = anyPoint(), earlierTo = anyPoint();
        CommitStitchLine(g_hDrawArea, earlier.x, earlier.y, earlierTo.x, earlierTo.y, g_ShapeSpans);
        CommitState before = TakeCommitState();
        MarkWindow();
        CommitStitchLine(g_hDrawArea, a.x, a.y, b.x, b.y, g_ShapeSpans);
        CommitState gathered = TakeCommitState();
        std::vector<uint8_t> shown = WindowPixels();
        PutCommitState(before);
        MarkWindow();
        PieceByPieceCommit(style, a, b);
        EXPECT_TRUE(TakeCommitState() == gathered);
        EXPECT_EQ(Differing(WindowPixels(), shown), 0u) << "redraw";
        PutCommitState(start);
    }
    g_SmoothLinesOn = 0;
    ShowBackBuffer();
}
