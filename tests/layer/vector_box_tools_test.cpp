// The Vector Mode Rectangle and Circle tools through the main window: the square variants in
// every quadrant, solid flags, and BACKSTEP and Esc removing only the object in progress.
#include "vector_tool_fixture.h"

#include "layer/vector_box_tools.h"

namespace {

// Drives the two box tools with simulated clicks, mouse moves and sub-command presses and then
// reads the object list, the layer pixels and the tool state. A card is started first, one click
// sets the first corner, mouse moves preview the shape, and a second click finishes the object,
// which becomes the list's tail. Both tools run through the same steps by way of BoxToolCase.
constexpr int kRectPosition = 12;
constexpr int kCirclePosition = 13;

struct BoxToolCase {
    int position;
    CommandRecord* table;
    int32_t type;
};

class VectorBoxToolsTest : public VectorToolTest {
  protected:
    static const BoxData* Box(VectorObject* o) { return static_cast<const BoxData*>(o->data); }
};

// The longer side sets the square, which grows towards the cursor. From (50, 50) to (20, 60) the
// distances are 30 and 10, so the box is 30 wide and high: {20, 50, 50, 80}.
TEST_F(VectorBoxToolsTest, SquareVariantsSquareTheBoxInEveryQuadrant) {
    struct Quadrant {
        Point cursor;
        Rect box;
    };
    const Quadrant quadrants[] = {{{80, 60}, {50, 50, 80, 80}},
                                  {{20, 60}, {20, 50, 50, 80}},
                                  {{80, 40}, {50, 20, 80, 50}},
                                  {{20, 40}, {20, 20, 50, 50}}};
    for (const BoxToolCase& tool :
         {BoxToolCase{kRectPosition, VectorRectSubCommands, kObjectRect},
          BoxToolCase{kCirclePosition, VectorCircleSubCommands, kObjectEllipse}}) {
        StartCard(tool.position);
        for (int variant : {4, 5}) {
            for (const Quadrant& q : quadrants) {
                Press(tool.table, variant);
                Click({50, 50});
                Click(q.cursor);
                VectorObject* o = Objects().tail;
                ASSERT_EQ(o->type, tool.type);
                EXPECT_EQ(Box(o)->box, q.box);
                EXPECT_EQ(Box(o)->solid, variant == 5);
            }
        }
        Esc();
    }
    // 2 tools x 2 variants x 4 quadrants; Esc with no object begun removes none of them.
    EXPECT_EQ(Objects().objectCount, 16);
}

TEST_F(VectorBoxToolsTest, BackstepAndEscRemoveOnlyTheObjectInProgress) {
    for (const BoxToolCase& tool :
         {BoxToolCase{kRectPosition, VectorRectSubCommands, kObjectRect},
          BoxToolCase{kCirclePosition, VectorCircleSubCommands, kObjectEllipse}}) {
        StartCard(tool.position);
        Click({10, 10});
        Click({30, 40});
        const Rect bounds = Objects().objectBounds;
        VectorObject* kept = Objects().tail;
        Click({100, 100});
        Mouse(WM_MOUSEMOVE, {150, 140});
        // (100, 120) is halfway down the left edge of the box from (100, 100) to (150, 140), a
        // point that the rectangle and the ellipse share.
        EXPECT_EQ(LayerPixel(100, 120), MakeColour(200, 40, 10));
        Press(tool.table, 1);
        EXPECT_EQ(Objects().tail, kept);
        // The bounds grew with the preview and must shrink back with it.
        EXPECT_EQ(Objects().objectBounds, bounds);
        EXPECT_EQ(LayerPixel(100, 120), MakeColour(0, 0, 0));
        EXPECT_EQ(g_ToolState, 1);
        // The next click defines the first corner again; Esc drops that object too.
        Click({120, 100});
        Mouse(WM_MOUSEMOVE, {140, 110});
        Esc();
        EXPECT_EQ(Objects().tail, kept);
        EXPECT_EQ(Objects().objectBounds, bounds);
        EXPECT_EQ(Box(kept)->box, (Rect{10, 10, 30, 40}));
        EXPECT_EQ(g_ActiveLayer, kBaseLayerSlot);
    }
    EXPECT_EQ(Objects().objectCount, 2);
}

TEST_F(VectorBoxToolsTest, TwoClicksAtOnePointLeaveAZeroSizeBox) {
    StartCard(kRectPosition);
    Click({60, 70});
    Click({60, 70});
    ASSERT_EQ(Objects().objectCount, 1);
    EXPECT_EQ(Box(Objects().tail)->box, (Rect{60, 70, 60, 70}));
}

} // namespace
