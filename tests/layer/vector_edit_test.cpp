// Edit Object and the marking commands through the main window: pick, drag and drop, corner
// drags under a transform, Copy, recolouring, Delete Object with Cancel and OK, and the frame
// the marking commands set.
#include "box_answer.h"
#include "vector_tool_fixture.h"

#include "frame/frame_state.h"
#include "layer/vector_edit.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/test_input.h"

#include <cstdint>

namespace {

// Picks, drags, copies, recolours, marks and deletes objects by sending input to the windows, and
// checks the list, the edit globals and the pixels. In Edit Object the first click picks an object
// (g_ToolState 2), a second on it starts a drag (3), and a third drops it and returns to 2. A move
// is stored in the object's transform, while a corner drag rewrites the box in its data. The
// second fixture repeats drop, copy and delete in a scaled-down view and compares the window with
// a full redraw.
constexpr int kRestartMarkPosition = 7;
constexpr int kMoreMarksPosition = 8;
constexpr int kRectPosition = 12;
constexpr int kEditPosition = 41;
constexpr Colour kInk = MakeColour(200, 40, 10);
constexpr Colour kBlack = MakeColour(0, 0, 0);

class VectorEditTest : public VectorToolTest {
  protected:
    static VectorObject* DrawRect(Point a, Point b) {
        StartCard(kRectPosition);
        Click(a);
        Click(b);
        return Objects().tail;
    }
    // Puts a rectangle straight into the list, so a test can choose its transform, which drawing
    // with the tool doesn't allow. Nothing is drawn on the way.
    static VectorObject* AddRect(Rect box, ObjectTransform t) {
        auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
        d->box = box;
        d->colour = kInk;
        d->penWidth = 1;
        VectorObject* o = AppendVectorObject(&Objects(), kObjectRect, d, box);
        o->transform = t;
        return o;
    }
    static const BoxData* Box(VectorObject* o) { return static_cast<const BoxData*>(o->data); }
    // The answer is arranged before the press, since the command waits for its box. Exactly one
    // box is expected in each case, also when nothing is selected.
    static void DeleteAnswering(int answer) {
        s_boxAnswers = 0;
        AnswerNextBoxWith(answer);
        Press(VectorEditSubCommands, 1);
        DispatchPendingMessages(1000);
        EXPECT_EQ(s_boxAnswers, 1);
    }
};

TEST_F(VectorEditTest, ARectangleIsPickedDraggedAndDeleted) {
    VectorObject* rect = DrawRect({20, 20}, {60, 50});
    StartCard(kEditPosition);
    // (20, 35) is the middle of the left edge, as (20 + 50) / 2 = 35.
    Click({20, 35});
    EXPECT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_EditPickedObject, rect);
    Click({20, 35});
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(g_EditPart, 5);
    Mouse(WM_MOUSEMOVE, {50, 65});
    // The preview shows the moved rectangle; the object itself is as it was.
    EXPECT_EQ(LayerPixel(50, 65), kInk);
    EXPECT_EQ(LayerPixel(20, 35), kBlack);
    EXPECT_EQ(rect->transform.dx, 0.0f);
    Click({50, 65});
    EXPECT_EQ(g_ToolState, 2);
    // The drag went from (20, 35) to (50, 65), so the transform gains (30, 30) and the box in the
    // data keeps its coordinates.
    EXPECT_EQ(rect->transform.dx, 30.0f);
    EXPECT_EQ(rect->transform.dy, 30.0f);
    EXPECT_EQ(Box(rect)->box, (Rect{20, 20, 60, 50}));

    DeleteAnswering(IDCANCEL);
    EXPECT_EQ(Objects().objectCount, 1);
    DeleteAnswering(IDOK);
    EXPECT_EQ(Objects().objectCount, 0);
    EXPECT_EQ(LayerPixel(50, 65), kBlack);
    EXPECT_EQ(g_ToolState, 1);
    // Nothing selected now: "No objects selected!" and no change.
    DeleteAnswering(IDOK);
    EXPECT_EQ(Objects().objectCount, 0);
}

TEST_F(VectorEditTest, ACornerDragUnderATransformLandsUnderTheCursor) {
    // Under the shift (30, 20) the box shows at (40, 30)-(90, 80), so the clicks at (90, 80) hit
    // its bottom right corner.
    VectorObject* rect = AddRect({10, 10, 60, 60}, {1, 0, 0, 1, 30, 20});
    StartCard(kEditPosition);
    Click({90, 80});
    Click({90, 80});
    ASSERT_EQ(g_ToolState, 3);
    EXPECT_EQ(g_EditPart, 2);
    Mouse(WM_MOUSEMOVE, {120, 100});
    Click({120, 100});
    // The cursor position is taken back through the transform before it is stored: (120 - 30, 100
    // - 20) = (90, 80).
    EXPECT_EQ(Box(rect)->box, (Rect{10, 10, 90, 80}));
    EXPECT_EQ(LayerPixel(120, 90), kInk);
}

TEST_F(VectorEditTest, CopyLeavesADuplicateThatTheNextDragMoves) {
    VectorObject* rect = DrawRect({20, 20}, {60, 50});
    StartCard(kEditPosition);
    Click({20, 35});
    Press(VectorEditSubCommands, 2);
    ASSERT_EQ(Objects().objectCount, 2);
    VectorObject* copy = Objects().tail;
    // The copy lies exactly on the original and becomes the picked object, so the click at the
    // shared edge drags the copy and leaves the original in place.
    EXPECT_EQ(g_EditPickedObject, copy);
    Click({20, 35});
    Mouse(WM_MOUSEMOVE, {120, 35});
    Click({120, 35});
    EXPECT_EQ(copy->transform.dx, 100.0f);
    EXPECT_EQ(rect->transform.dx, 0.0f);
    EXPECT_EQ(LayerPixel(20, 35), kInk);
    EXPECT_EQ(LayerPixel(120, 35), kInk);
}

TEST_F(VectorEditTest, ThePickedObjectTakesTheColourAndThePenWidth) {
    VectorObject* rect = DrawRect({20, 20}, {60, 50});
    StartCard(kEditPosition);
    Click({20, 35});
    uint32_t blue = MakeColour(0, 0, 255);
    // The message carries a pointer to a local variable, which is still alive because SendMessage
    // returns after the handler has run.
    SendMessage(g_hMainWindow, UM_COLOUR_PICKED, 0, LPARAM(&blue));
    EXPECT_EQ(Box(rect)->colour, blue);
    EXPECT_EQ(LayerPixel(20, 35), blue);
    // The width travels through the global, so it is set before the message goes out.
    g_PenWidth = 7;
    SendMessage(g_hMainWindow, UM_PEN_WIDTH_CHANGED, 1, 0);
    EXPECT_EQ(Box(rect)->penWidth, 7);
}

TEST_F(VectorEditTest, MarkingSetsTheFrameToTheMarkedObjects) {
    VectorObject* a = DrawRect({20, 20}, {60, 50});
    VectorObject* b = DrawRect({100, 80}, {140, 120});
    StartCard(kMoreMarksPosition);
    Click({20, 35});
    Click({100, 100});
    EXPECT_EQ(a->marked + b->marked, 2);
    // The frame is the union of both marked boxes: the left and top come from a, the right edge
    // from b.
    EXPECT_EQ(g_FrameRect.left, 20);
    EXPECT_EQ(g_FrameRect.top, 20);
    EXPECT_NEAR(g_FrameRect.right, 141, 1);
    // Restart marks one object alone and ends itself; Esc before a click keeps the old marks.
    StartCard(kRestartMarkPosition);
    Esc();
    EXPECT_EQ(a->marked + b->marked, 2);
    StartCard(kRestartMarkPosition);
    Click({100, 100});
    EXPECT_EQ(a->marked, 0);
    EXPECT_EQ(b->marked, 1);
    EXPECT_EQ(g_FrameRect.left, 100);
    EXPECT_EQ(g_ActiveLayer, kBaseLayerSlot);
}

// Edit Object in the fit view of a drawing three times the window's size, where a handle's
// seven device pixels cover more image pixels than the object's box is widened by.
class VectorEditFitTest : public VectorEditTest {
  protected:
    static void SetUpTestSuite() {
        VectorEditTest::SetUpTestSuite();
        s_imageSize = {900, 600};
    }
    static void TearDownTestSuite() {
        // The image size is static and outlives this suite, so the usual size is put back for
        // whatever runs next.
        s_imageSize = {200, 150};
        VectorEditTest::TearDownTestSuite();
    }
    void SetUp() override {
        VectorEditTest::SetUp();
        g_ZoomLevel = 0;
        Redraw();
    }
    static void Redraw() {
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
    }
    // The window point that shows the image point nearest to p.
    static Point At(Point p) {
        // Inverts WindowToImagePoint by trying every window pixel and keeping the nearest. At a
        // third of the size one window pixel covers about three image pixels, so an image point
        // may have no exact match. On a tie the first pixel in row order wins.
        Rect client;
        GetClientRect(g_hDrawArea, &client);
        Point best = {0, 0};
        int64_t bestDistance = INT64_MAX;
        for (int32_t y = 0; y < client.bottom; ++y)
            for (int32_t x = 0; x < client.right; ++x) {
                Point q = WindowToImagePoint(g_hDrawArea, x, y);
                int64_t d = int64_t(q.x - p.x) * (q.x - p.x) + int64_t(q.y - p.y) * (q.y - p.y);
                if (d < bestDistance) bestDistance = d, best = {x, y};
            }
        return best;
    }
    static void ClickAt(Point image) {
        Point w = At(image);
        // The pointer is moved before the click, so the button goes down where the window last saw
        // the mouse.
        InjectMouse(g_hDrawArea, InjectedMouse::Move, 0, w, 0);
        InjectClick(g_hDrawArea, w);
        DispatchPendingMessages(1000);
    }
    static void MoveTo(Point image) {
        InjectMouse(g_hDrawArea, InjectedMouse::Move, 0, At(image), 0);
        DispatchPendingMessages(1000);
    }
    static std::vector<Colour> Shown() { return TestSurfaceColours(g_hDrawArea); }
    // What the window shows is what a whole redraw shows: no handle left where the object was.
    static void ExpectAsAWholeRedraw(const char* step) {
        // The surface has to be read before Redraw, which would wipe out the leftovers that the
        // comparison is looking for.
        std::vector<Colour> shown = Shown();
        Redraw();
        EXPECT_TRUE(shown == Shown()) << step;
    }
};

TEST_F(VectorEditFitTest, DropCopyAndDeleteLeaveNoHandleBehind) {
    AddRect({300, 200, 450, 320}, {1, 0, 0, 1, 0, 0});
    StartCard(kEditPosition);
    Redraw();
    // Middle of the left edge: (200 + 320) / 2 = 260.
    Point edge = {300, 260};
    ClickAt(edge);
    ASSERT_EQ(g_ToolState, 2);
    ClickAt(edge);
    ASSERT_EQ(g_ToolState, 3);
    MoveTo({420, 380});
    ClickAt({420, 380});
    ASSERT_EQ(g_ToolState, 2);
    ExpectAsAWholeRedraw("drop");

    // After the move by (120, 120), the original's left edge has its middle here, and so does the
    // copy made next.
    Point moved = {420, 380};
    Press(VectorEditSubCommands, 2);
    ASSERT_EQ(Objects().objectCount, 2);
    ClickAt(moved);
    ASSERT_EQ(g_ToolState, 3);
    MoveTo({150, 120});
    ClickAt({150, 120});
    ExpectAsAWholeRedraw("copy and drag");

    // The dragged copy is still the picked object, so it is the one deleted and the original
    // stays.
    DeleteAnswering(IDOK);
    EXPECT_EQ(Objects().objectCount, 1);
    ExpectAsAWholeRedraw("delete");
}

} // namespace
