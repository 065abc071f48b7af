#include "tools_window_fixture.h"

#include "platform/draw.h"
#include "platform/paint.h"

#include "drawarea/span_preview.h"
#include "tools/curve_geometry.h"
#include "tools/curve_strokes.h"

#include <map>

namespace {

// The Curve tool started from its card, on an image that differs from pixel to pixel, so that
// a stroke taken back shows at once if it restores one wrong byte.
class CurveTool : public ToolWindowTest {
  protected:
    std::vector<uint8_t> original;
    void SetUp() override {
        ToolWindowTest::SetUp();
        BuildCommandTable();
        InstallCommandSet(&NormalCommandSet, 2);
        original = ImageCopy();
        StartCurve();
    }
    void StartCurve() {
        NormalCard1[9].hwnd = g_hCommandArea;
        SendMessage(main, UM_COMMAND_START, 0, LPARAM(&NormalCard1[9]));
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        DrawCurveMPCmd();
        g_ContinuousCurveState = 0;
    }
    // Any pixel of the current colour in column x below row y.
    static bool PaintedInColumnBelow(int32_t x, int32_t y) {
        for (int32_t r = y + 1; r < g_ImageHeight; ++r)
            if (Painted(x, r)) return true;
        return false;
    }
    static void Curve(Point a, Point b, Point c) {
        Click(a);
        Click(b);
        Click(c);
    }
    // The view at zoom level `level`, the curve list emptied, one curve at pen width `width`
    // committed and Continuous Curve switched on for the next.
    void JoinNextCurveAt(int32_t level, int32_t width) {
        g_ZoomLevel = level;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
        SendMessage(main, UM_UNDO, 0, 0);
        g_ContinuousCurveState = 0;
        g_PenWidth = width;
        Curve({40, 150}, {140, 150}, {90, 100});
        ContinuousCurveCmd();
    }
};

TEST_F(CurveTool, DragMiddleAndDragEndPointArchesAndTheNextStart) {
    ASSERT_EQ(g_ToolProc, CurveProc);
    struct Case {
        void (*option)();
        Point nextStart;
        bool alongChord; // Drag End Point runs by the chord to (150, 100), then turns back up
    } cases[] = {{DrawCurveMPCmd, {150, 100}, false}, {DrawCurveEPCmd, {100, 60}, true}};
    for (const Case& c : cases) {
        c.option();
        SendMessage(main, UM_UNDO, 0, 0);
        ASSERT_EQ(ImageCopy(), original);
        Curve({50, 100}, {150, 100}, {100, 60});
        EXPECT_EQ(g_ToolState, 2);
        EXPECT_EQ(g_CurveStrokeCount, 1);
        EXPECT_TRUE(Same(g_CurveStartPoint, c.nextStart));
        for (Point p : {Point{50, 100}, Point{150, 100}, Point{100, 60}})
            EXPECT_TRUE(Painted(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(PaintedInColumnBelow(100, 90), c.alongChord);
    }
}

TEST_F(CurveTool, ReDefineLastPointStepsBackOneClickOrOneCurve) {
    Click({40, 40});
    CurveRedefineLastPointCmd(); // 2 without curves: back to 1
    EXPECT_EQ(g_ToolState, 1);

    Click({40, 40});
    Click({140, 40});
    CurveRedefineLastPointCmd(); // 3: the second point again
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_CurveStartPoint, {40, 40}));

    Click({140, 40});
    Click({90, 10});
    std::vector<uint8_t> one = ImageCopy();
    Click({240, 40});
    Click({190, 90});
    ASSERT_EQ(g_CurveStrokeCount, 2);
    // 2 with curves: the last one goes, and is defined again from its start.
    CurveRedefineLastPointCmd();
    EXPECT_EQ(g_CurveStrokeCount, 1);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_CurveStartPoint, {140, 40}));
    EXPECT_EQ(ImageCopy(), one);
    CurveRedefineLastPointCmd();
    EXPECT_EQ(g_CurveStrokeCount, 0);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_CurveStartPoint, {40, 40}));
    EXPECT_EQ(ImageCopy(), original);
    CurveRedefineLastPointCmd();
    EXPECT_EQ(g_ToolState, 1);
}

TEST_F(CurveTool, ContinuousCurveTakesTheLastCurveBackExactlyAndJoinsTheNext) {
    Curve({40, 150}, {140, 150}, {90, 100});
    std::vector<uint8_t> one = ImageCopy();
    ContinuousCurveCmd(); // on: the last curve leaves the image
    EXPECT_EQ(ImageCopy(), original);
    ContinuousCurveCmd(); // off: painted again without a join
    EXPECT_EQ(ImageCopy(), one);
    ContinuousCurveCmd();

    Click({240, 150});
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(ImageCopy(), original); // shown only as a preview while the joined one is dragged
    Mouse(WM_MOUSEMOVE, {190, 200});
    Click({190, 200});
    ASSERT_EQ(g_CurveStrokeCount, 2);
    EXPECT_EQ(g_CurveStrokes[1].joined, 1);
    EXPECT_TRUE(Painted(90, 100));
    EXPECT_TRUE(Painted(190, 200));
    std::vector<uint8_t> joined = ImageCopy();
    EXPECT_NE(joined, one);

    CurveRedefineLastPointCmd(); // the joined curve goes, the first loses its join
    EXPECT_EQ(ImageCopy(), one);
}

// While a joined curve is dragged the previous one's preview keeps its first segment between
// moves: its table must hold what walking both of its segments afresh gives, on the rows the
// view shows, 1:1 and at fit, move after move.
TEST_F(CurveTool, JoinedPreviewKeepsThePreviousCurveAsWalkedAfresh) {
    auto expected = [](const CurveStroke& s, Point next) {
        RowSpanPair empty = {g_ImageWidth + 1, -1, g_ImageWidth + 1, -1};
        std::vector<RowSpanPair> table(size_t(g_ImageHeight), empty);
        int32_t width = g_PenWidth;
        g_PenWidth = s.penWidth;
        g_CurveSpanMode = 1;
        Point m = StrokeMiddlePoint(s), e = StrokeEndPoint(s);
        RasteriseSplineSegmentInto(kNoPoint, 0, s.startX, s.startY, m.x, m.y, e.x, e.y,
                                   g_VisibleRect, nullptr, table.data());
        RasteriseSplineSegmentInto(s.startX, s.startY, m.x, m.y, e.x, e.y, next.x, next.y,
                                   g_VisibleRect, nullptr, table.data());
        g_PenWidth = width;
        SpanView view = MakeSpanView(g_hDrawArea);
        for (int32_t y = 0; y < g_ImageHeight; ++y) {
            Rect r = SpanRowArea(view, 0, g_ImageWidth - 1, y);
            if (r.bottom <= r.top) table[size_t(y)] = empty;
        }
        return table;
    };
    auto shown = [] {
        std::vector<int32_t> v;
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (int32_t x : {g_CurveStrokeSpans[y].left1, g_CurveStrokeSpans[y].right1,
                              g_CurveStrokeSpans[y].left2, g_CurveStrokeSpans[y].right2})
                v.push_back(x);
        return v;
    };
    auto flat = [](const std::vector<RowSpanPair>& t) {
        std::vector<int32_t> v;
        for (const RowSpanPair& r : t)
            for (int32_t x : {r.left1, r.right1, r.left2, r.right2})
                v.push_back(x);
        return v;
    };
    for (int32_t level : {1, 0}) {
        JoinNextCurveAt(level, 7);
        g_PenWidth = 4;
        Click({240, 150});
        for (Point p : {Point{190, 200}, Point{200, 230}, Point{190, 200}, Point{170, 60}}) {
            Mouse(WM_MOUSEMOVE, p);
            ASSERT_EQ(g_ToolState, 3);
            EXPECT_EQ(shown(), flat(expected(g_CurveStrokes[0], g_CurveThirdPoint)))
                << "level " << level << " at " << p.x << "," << p.y;
        }
        Mouse(WM_RBUTTONDOWN, {170, 60});
        ContinuousCurveCmd();
    }
}

TEST_F(CurveTool, EndingWhileTheLastCurveIsOffTheImagePaintsItBack) {
    Curve({40, 150}, {140, 150}, {90, 100});
    std::vector<uint8_t> one = ImageCopy();
    ContinuousCurveCmd();
    ASSERT_EQ(ImageCopy(), original);
    SendMessage(main, WM_COMMAND, 40015, 0); // Esc right after switching on
    EXPECT_EQ(ImageCopy(), one);

    StartCurve();
    Curve({40, 250}, {140, 250}, {90, 200});
    std::vector<uint8_t> two = ImageCopy();
    Click({240, 250}); // a joined curve being defined
    Mouse(WM_MOUSEMOVE, {200, 280});
    ASSERT_NE(ImageCopy(), two);
    SendMessage(main, WM_COMMAND, 40015, 0);
    EXPECT_EQ(ImageCopy(), two);
}

TEST_F(CurveTool, UndoEmptiesTheCurveListAndStartsAgain) {
    Curve({40, 150}, {140, 150}, {90, 100});
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_CurveStrokeCount, 0);
    EXPECT_EQ(ImageCopy(), original);
    Click({10, 10});
    CurveRedefineLastPointCmd(); // nothing to take back
    EXPECT_EQ(g_ToolState, 1);
}

TEST_F(CurveTool, LineAndCurveHandOverTheLastPointByButtonAndKey) {
    Curve({40, 150}, {140, 150}, {90, 100});
    SendMessage(main, WM_COMMAND, 40109, 0); // N
    EXPECT_EQ(g_ToolProc, DrawLineProc);
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_TRUE(Same(g_LineStart, {140, 150}));
    EXPECT_EQ(g_LineOrCurveActive, 1);

    Click({200, 150});
    SwitchToCurveCmd();
    EXPECT_EQ(g_ToolProc, CurveProc);
    EXPECT_TRUE(Same(g_CurveStartPoint, {200, 150}));
    EXPECT_EQ(g_ToolState, 2);
    SendMessage(main, WM_COMMAND, 40110, 0); // C while the Curve runs: nothing
    EXPECT_EQ(g_ToolProc, CurveProc);

    SwitchToLineCmd();
    EXPECT_EQ(g_ToolProc, DrawLineProc);
    EXPECT_TRUE(Same(g_LineStart, {200, 150}));
    SendMessage(main, WM_COMMAND, 40110, 0); // C
    ASSERT_EQ(g_ToolProc, CurveProc);
    CurveRedefineLastPointCmd();
    EXPECT_EQ(g_ToolState, 1);
    SwitchToLineCmd(); // no point yet: the Line starts afresh
    EXPECT_EQ(g_ToolProc, DrawLineProc);
    EXPECT_EQ(g_ToolState, 1);
}

// The previous curve's preview lies under the next one's where they meet: the next one's erase
// must not take back what the previous one has just drawn there.
TEST_F(CurveTool, JoinedPreviewShowsBothCurvesWholeInTheirOwnColours) {
    const Colour first = MakeColour(30, 200, 10), second = MakeColour(200, 40, 90);
    auto expectShown = [](const RowSpanPair* spans, Colour colour,
                          std::map<std::pair<int32_t, int32_t>, Colour>* shown) {
        SpanView view = MakeSpanView(g_hDrawArea);
        for (int32_t y = 0; y < g_ImageHeight; ++y)
            for (auto [a, b] : {std::pair{spans[y].left1, spans[y].right1},
                                std::pair{spans[y].left2, spans[y].right2}}) {
                Rect r = a <= b ? SpanRowArea(view, a, b, y) : Rect{};
                for (int32_t x = r.left; x < r.right; ++x)
                    (*shown)[{x, r.top}] = colour;
            }
    };
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    for (int32_t level : {1, 0}) {
        JoinNextCurveAt(level, 9);
        g_CurrentColour[0] = 90, g_CurrentColour[1] = 40, g_CurrentColour[2] = 200;
        Click({240, 150});
        for (int i = 0; i < 12; ++i) {
            Mouse(WM_MOUSEMOVE, {150 + (i * 37) % 130, 60 + (i * 53) % 130});
            std::map<std::pair<int32_t, int32_t>, Colour> shown;
            expectShown(g_CurveStrokeSpans, first, &shown);
            expectShown(g_CurvePreviewSpans, second, &shown);
            DcHandle dc = GetWindowDc(g_hDrawArea);
            int wrong = 0;
            for (auto [p, colour] : shown)
                wrong += p.first < client.right && p.second < client.bottom &&
                         GetPixelColour(dc, p.first, p.second) != colour;
            ReleaseWindowDc(g_hDrawArea, dc);
            EXPECT_EQ(wrong, 0) << "level " << level << ", move " << i;
        }
        Mouse(WM_RBUTTONDOWN, {150, 60});
        ContinuousCurveCmd();
        g_CurrentColour[0] = 10, g_CurrentColour[1] = 200, g_CurrentColour[2] = 30;
    }
}

TEST_F(CurveTool, HoveredColoursShowInThePreviewsOnly) {
    auto shown = [](Point p) {
        DcHandle dc = GetWindowDc(g_hDrawArea);
        Colour c = GetPixelColour(dc, p.x, p.y);
        ReleaseWindowDc(g_hDrawArea, dc);
        return c;
    };
    uint32_t red = 0x0000FF, blue = 0xFF0000;
    Click({40, 100});
    Mouse(WM_MOUSEMOVE, {140, 100});
    EXPECT_EQ(shown({90, 100}), MakeColour(30, 200, 10));
    SendMessage(g_hDrawArea, UM_COLOUR_HOVER, 0, LPARAM(&red));
    EXPECT_EQ(shown({90, 100}), MakeColour(255, 0, 0));
    Click({140, 100});
    Mouse(WM_MOUSEMOVE, {90, 60});
    SendMessage(g_hDrawArea, UM_COLOUR_HOVER, 0, LPARAM(&blue));
    EXPECT_EQ(shown({90, 60}), MakeColour(0, 0, 255));
    EXPECT_EQ(g_CurrentColour[0], 10);
    EXPECT_EQ(ImageCopy(), original);
}

} // namespace
