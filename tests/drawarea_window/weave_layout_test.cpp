// Weaving mode places its eight side windows and the rulers around the Drawing Area.
#include "tool_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/view_layout.h"
#include "weave/weave_windows.h"

namespace {

// Hands LayoutDrawArea plain child windows in a 160 x 120 client area, the side windows through
// the globals and the rulers as arguments, so a test can read back where each one landed.
class WeaveLayout : public ToolWindowTest {
  public:
    // Even indices hold the horizontal windows and odd ones the vertical, in the order button,
    // dummy, drag, pour; the checks in the test rely on this order.
    WindowHandle side[8] = {};
    WindowHandle rulers[3] = {};

    void SetUp() override {
        ToolWindowTest::SetUp();
        for (WindowHandle& w : side)
            w = NewChild();
        for (WindowHandle& w : rulers)
            w = NewChild();
        g_hHorizontalWeaveButton = side[0];
        g_hVerticalWeaveButton = side[1];
        g_hHorizontalWeaveDummyRuler = side[2];
        g_hVerticalWeaveDummyRuler = side[3];
        g_hHorizontalWeaveDragRuler = side[4];
        g_hVerticalWeaveDragRuler = side[5];
        g_hHorizontalWeavePourRuler = side[6];
        g_hVerticalWeavePourRuler = side[7];
        // The three sizes differ so that swapped bands show; together they make the weaving
        // margin, 20 + 15 + 10 = 45.
        g_WeaveDummyRulerSize = 20;
        g_WeaveDragRulerSize = 15;
        g_WeavePourRulerSize = 10;
        g_DrawAreaClient = {0, 0, 160, 120};
        g_WorkMode = kWorkModeWeaving;
    }

    // The handles and modes are globals that outlive the fixture object, so they are reset before
    // the base class tears down and a later test does not meet this test's windows.
    void TearDown() override {
        g_WorkMode = kWorkModeNormal;
        g_RulersOn = 0;
        for (WindowHandle* w :
             {&g_hHorizontalWeaveButton, &g_hVerticalWeaveButton, &g_hHorizontalWeaveDummyRuler,
              &g_hVerticalWeaveDummyRuler, &g_hHorizontalWeaveDragRuler, &g_hVerticalWeaveDragRuler,
              &g_hHorizontalWeavePourRuler, &g_hVerticalWeavePourRuler})
            *w = nullptr;
        ToolWindowTest::TearDown();
    }

    WindowHandle NewChild() {
        WindowParams p;
        p.className = "ToolTestParent";
        // WS_VISIBLE is left out and the size is 1 x 1, so a side window that the layout did not
        // touch fails the checks.
        p.style = WS_CHILD;
        p.parent = parent;
        p.width = 1;
        p.height = 1;
        return CreateWindow(p);
    }

    // Maps just the top left corner to the parent's client coordinates; right and bottom of the
    // result carry width and height, the form the expected tables use.
    Rect Placed(WindowHandle w) {
        Rect r;
        GetWindowRect(w, &r);
        Point origin = {r.left, r.top};
        ScreenToClient(parent, &origin);
        return {origin.x, origin.y, r.right - r.left, r.bottom - r.top}; // x, y, width, height
    }
};

void ExpectPlaced(const Rect& placed, const Rect& expected, const char* name) {
    EXPECT_EQ(placed.left, expected.left) << name;
    EXPECT_EQ(placed.top, expected.top) << name;
    EXPECT_EQ(placed.right, expected.right) << name;
    EXPECT_EQ(placed.bottom, expected.bottom) << name;
}

// a = 15 (drag), b = 10 (pour), c = 20 (dummy); the pane is 160 x 120.
TEST_F(WeaveLayout, SideWindowsWithAndWithoutRulers) {
    struct Case {
        int32_t rulers;
        Rect area, hButton, vButton, hDummy, vDummy, hDrag, vDrag, hPour, vPour;
    };
    // Without rulers the area starts at 45 and keeps 160 - 45 = 115 by 120 - 45 = 75, with dummy
    // at 0, drag at 20 and pour at 35. Rulers add 20, so the area starts at 65 and the buttons
    // move from 45 - 20 = 25 to 65 - 20 = 45.
    const Case cases[] = {
        {0,
         {45, 45, 115, 75},
         {25, 0, 20, 20},
         {0, 25, 20, 20},
         {45, 0, 115, 20},
         {0, 45, 20, 75},
         {45, 20, 115, 15},
         {20, 45, 15, 75},
         {45, 35, 115, 10},
         {35, 45, 10, 75}},
        {1,
         {65, 65, 95, 55},
         {45, 0, 20, 20},
         {0, 45, 20, 20},
         {65, 0, 95, 20},
         {0, 65, 20, 55},
         {65, 20, 95, 15},
         {20, 65, 15, 55},
         {65, 35, 95, 10},
         {35, 65, 10, 55}},
    };
    for (const Case& c : cases) {
        g_RulersOn = c.rulers;
        LayoutDrawArea(area, rulers[0], rulers[1], rulers[2]);
        SCOPED_TRACE(c.rulers ? "rulers on" : "rulers off");
        ExpectPlaced(Placed(area), c.area, "Drawing Area");
        ExpectPlaced(Placed(side[0]), c.hButton, "horizontal button");
        ExpectPlaced(Placed(side[1]), c.vButton, "vertical button");
        ExpectPlaced(Placed(side[2]), c.hDummy, "horizontal dummy");
        ExpectPlaced(Placed(side[3]), c.vDummy, "vertical dummy");
        ExpectPlaced(Placed(side[4]), c.hDrag, "horizontal drag");
        ExpectPlaced(Placed(side[5]), c.vDrag, "vertical drag");
        ExpectPlaced(Placed(side[6]), c.hPour, "horizontal pour");
        ExpectPlaced(Placed(side[7]), c.vPour, "vertical pour");
        for (WindowHandle w : side)
            EXPECT_TRUE(IsWindowVisible(w));
    }
    // With rulers: the Drawing Area rulers sit inside the weaving margin.
    ExpectPlaced(Placed(rulers[0]), {65, 45, 95, 20}, "horizontal ruler");
    // Still reads the loop's last pass, the one with rulers on: this ruler fills x 45 to 65,
    // between the pour band and the area.
    ExpectPlaced(Placed(rulers[1]), {45, 65, 20, 55}, "vertical ruler");
    ExpectPlaced(Placed(rulers[2]), {45, 45, 20, 20}, "unit box");
}

} // namespace
