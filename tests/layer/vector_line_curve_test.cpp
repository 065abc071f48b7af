// The Vector Mode Line and Curve tools through the main window: point sequences, constraints,
// take-back, the 200-point limit, curve chaining and the switches between the two.
#include "vector_tool_fixture.h"

#include "layer/vector_curve_tool.h"
#include "layer/vector_line_tool.h"
#include "shell/alloc.h"

#include <string>

namespace {

// Replays clicks, moves and sub-command presses against the Line and Curve tools, then compares
// the points stored in the object list with the expected ones. While an object is being built, its
// last point follows the mouse; a click fixes that point, and Esc drops what is not yet fixed.
// Sub-command choices outlast the object they were made for, so tests that change one put it back.
// The object list is shared by the cases of a loop and has to be emptied between them.
constexpr int kLinePosition = 10;
constexpr int kCurvePosition = 11;
constexpr Colour kInk = MakeColour(200, 40, 10);

// The point is read only for clicks, moves and the right button; the other steps leave it empty.
struct Step {
    char op; // c click, m move, e Esc, b BACKSTEP, v/h/n direction, r right button
    Point p;
};

// Returns a copy, so the result stays valid when the object is changed or removed. The object must
// be a line, as its type is not checked.
std::vector<Point> Points(VectorObject* o) {
    auto* d = static_cast<LineData*>(o->data);
    return {d->points, d->points + d->pointCount};
}

class VectorLineCurveTest : public VectorToolTest {
  protected:
    // The letters b, n, v and h stand for records 1 to 4 of the line sub-commands. A right click
    // is sent as a press and a release at the same point.
    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            switch (s.op) {
            case 'c':
                Click(s.p);
                break;
            case 'm':
                Mouse(WM_MOUSEMOVE, s.p);
                break;
            case 'e':
                Esc();
                break;
            case 'b':
                Press(VectorLineSubCommands, 1);
                break;
            case 'n':
                Press(VectorLineSubCommands, 2);
                break;
            case 'v':
                Press(VectorLineSubCommands, 3);
                break;
            case 'h':
                Press(VectorLineSubCommands, 4);
                break;
            case 'r':
                Mouse(WM_RBUTTONDOWN, s.p, MK_RBUTTON);
                Mouse(WM_RBUTTONUP, s.p);
                break;
            }
        }
    }
    // Reports a failure when the object is not a curve, before its data is read as one.
    static CurveData* Curve(VectorObject* o) {
        EXPECT_EQ(o->type, kObjectCurve);
        return static_cast<CurveData*>(o->data);
    }
};

TEST_F(VectorLineCurveTest, LineSequencesLeaveTheClickedPoints) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::vector<Point>> lines;
    };
    // In the vertical case each point takes the x of the one before, so (50, 20) becomes (10, 20)
    // and (70, 60) becomes (10, 60). A lone click followed by Esc leaves no object. BACKSTEP does
    // nothing to a line of two points. Four clicks and the moving point make five; BACKSTEP leaves
    // four, and the last of these follows the mouse to (90, 90) in place of (60, 40).
    const Case cases[] = {
        {"click click Esc", {{'c', {10, 10}}, {'c', {50, 20}}, {'e', {}}}, {{{10, 10}, {50, 20}}}},
        {"click Esc", {{'c', {10, 10}}, {'m', {60, 10}}, {'e', {}}}, {}},
        {"vertical",
         {{'v', {}}, {'c', {10, 10}}, {'c', {50, 20}}, {'c', {70, 60}}, {'e', {}}, {'n', {}}},
         {{{10, 10}, {10, 20}, {10, 60}}}},
        {"horizontal re-applied by the right button",
         {{'c', {10, 10}}, {'m', {50, 30}}, {'h', {}}, {'r', {50, 30}}},
         {{{10, 10}, {50, 10}}}},
        {"BACKSTEP on two points",
         {{'c', {10, 10}}, {'m', {30, 30}}, {'b', {}}},
         {{{10, 10}, {30, 30}}}},
        {"BACKSTEP on five points",
         {{'c', {10, 10}},
          {'c', {20, 40}},
          {'c', {40, 10}},
          {'c', {60, 40}},
          {'m', {80, 10}},
          {'b', {}},
          {'m', {90, 90}}},
         {{{10, 10}, {20, 40}, {40, 10}, {90, 90}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCard(kLinePosition);
        Run(c.steps);
        std::vector<VectorObject*> list = List();
        // This must stop the test on a mismatch, because the loop below indexes the expected lines
        // by the same position.
        ASSERT_EQ(list.size(), c.lines.size());
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(Points(list[i]), c.lines[i]);
        // The BACKSTEP cases leave their line open, so it is ended here. Pressing record 2 then
        // lifts any direction constraint, which would otherwise bend the next case's points.
        Esc();
        Press(VectorLineSubCommands, 2);
        // The head is not an object itself, so the list is empty once the tail is back at the
        // head.
        while (Objects().tail != Objects().head)
            RemoveLastObject(kObjectLayerSlot);
    }
}

TEST_F(VectorLineCurveTest, TheLayerRasterShowsOnlyTheKeptSegments) {
    StartCard(kLinePosition);
    Click({10, 10});
    Click({60, 10});
    Mouse(WM_MOUSEMOVE, {60, 80});
    // The segment that follows the mouse is painted into the layer too, so Esc has to take it out
    // again without harming the fixed one.
    EXPECT_EQ(LayerPixel(60, 50), kInk);
    Esc();
    EXPECT_EQ(LayerPixel(35, 10), kInk);
    EXPECT_EQ(LayerPixel(60, 50), MakeColour(0, 0, 0));
    // Drawing goes to the objects' raster, yet the base must still be the active layer afterwards.
    EXPECT_EQ(g_ActiveLayer, kBaseLayerSlot);
}

TEST_F(VectorLineCurveTest, TheTwoHundredAndFirstPointIsRefused) {
    StartCard(kLinePosition);
    // The first click stores two points, the fixed one and the moving one, and each further click
    // adds one, so 199 clicks reach 200. The alternating y keeps neighbouring points apart.
    for (int i = 0; i < 199; ++i)
        Click({i % 190 + 5, i % 2 ? 20 : 120});
    ASSERT_EQ(Points(List()[0]).size(), 200u);
    s_boxesAnswered = 0;
    // The answer has to be arranged before the click, since the refusal opens its message box
    // while the click is being handled.
    AnswerNextBox();
    Click({100, 100});
    DispatchPendingMessages(1000);
    EXPECT_EQ(s_boxesAnswered, 1);
    // A refused click leaves the line open: its last point still follows the mouse.
    Mouse(WM_MOUSEMOVE, {150, 140});
    std::vector<Point> points = Points(List()[0]);
    ASSERT_EQ(points.size(), 200u);
    EXPECT_EQ(points.back(), (Point{150, 140}));
}

TEST_F(VectorLineCurveTest, CurvesChainByTheDragSubCommand) {
    struct Case {
        int dragRecord;
        Point end;
    };
    // Record 2 makes the second click the curve's end, so the next curve starts at (40, 40).
    // Record 3 makes it the third click, at (70, 10).
    for (const Case& c : {Case{2, {40, 40}}, Case{3, {70, 10}}}) {
        Press(VectorCurveSubCommands, c.dragRecord);
        StartCard(kCurvePosition);
        Click({10, 10});
        Click({40, 40});
        Click({70, 10});
        std::vector<VectorObject*> list = List();
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(Curve(list[0])->stage, 3);
        EXPECT_EQ(Curve(list[1])->p0, c.end);
        EXPECT_EQ(Curve(list[1])->stage, 1);
        // Esc removes only the follow-on curve, which has nothing but its start; the complete one
        // stays.
        Esc();
        ASSERT_EQ(List().size(), 1u);
        EXPECT_EQ(GetCurveEndPoint(&Objects()), c.end);
        RemoveLastObject(kObjectLayerSlot);
    }
    // The tests below count on this setting: they expect a chain to go on from the second click.
    Press(VectorCurveSubCommands, 2);
}

TEST_F(VectorLineCurveTest, BackstepDropsOnlyTheCurveUnderConstruction) {
    // An unrelated rectangle first: BACKSTEP never reaches it.
    auto* box = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
    box->box = {100, 100, 120, 120};
    AppendVectorObject(&Objects(), kObjectRect, box, box->box);
    StartCard(kCurvePosition);
    Click({10, 10});
    Press(VectorCurveSubCommands, 1);
    EXPECT_EQ(List().size(), 1u);
    // With no complete curve to continue from, the tool goes back to waiting for a start point.
    EXPECT_EQ(g_ToolState, 1);
    // In a chain the tool continues from the last complete curve's end.
    Click({10, 10});
    Click({40, 40});
    Click({70, 10});
    Mouse(WM_MOUSEMOVE, {90, 90});
    Press(VectorCurveSubCommands, 1);
    std::vector<VectorObject*> list = List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(Curve(list[1])->stage, 3);
    EXPECT_EQ(Curve(list[2])->p0, (Point{40, 40}));
    // The start of the next curve is already fixed at (40, 40), the end of the complete curve, so
    // the tool waits for its second point.
    EXPECT_EQ(g_ToolState, 2);
}

TEST_F(VectorLineCurveTest, TheSwitchesContinueFromTheLastFixedPoint) {
    StartCard(kLinePosition);
    Click({10, 10});
    Click({40, 40});
    Click({70, 10});
    // The switch drops the moving point, so the line keeps its three clicked points and the curve
    // starts at the last of them.
    Press(VectorLineSubCommands, 5);
    EXPECT_EQ(g_ToolProc, VectorCurveProc);
    std::vector<VectorObject*> list = List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Points(list[0]), (std::vector<Point>{{10, 10}, {40, 40}, {70, 10}}));
    EXPECT_EQ(Curve(list[1])->p0, (Point{70, 10}));
    Click({100, 60});
    Click({130, 10});
    // The third click completed the curve and began another at (100, 60). The switch replaces that
    // unfinished one with a line from the same point, which makes three objects and not four.
    Press(VectorCurveSubCommands, 4);
    EXPECT_EQ(g_ToolProc, VectorDrawLineProc);
    list = List();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(Points(list[2])[0], (Point{100, 60}));
}

} // namespace
