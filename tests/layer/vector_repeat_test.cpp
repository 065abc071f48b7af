// Repeat in Vector Mode through the main window: the preview and the committed view show the
// base with the objects over it.
#include "vector_tool_fixture.h"

#include "frame/frame_state.h"
#include "layer/vector_command_set.h"
#include "layer/vector_objects.h"
#include "repeat/repeat_tool.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/test_grab.h"

#include <cstring>

namespace {

constexpr int kRectPosition = 12;
constexpr Colour kInk = MakeColour(200, 40, 10);

class VectorRepeatTest : public VectorToolTest {
  protected:
    // The pixel the window shows at image point p.
    static Colour ShownAt(Point p) {
        DcHandle dc = GetWindowDc(g_hDrawArea);
        Colour c = GetPixelColour(dc, p.x - s_viewOrigin.x, p.y - s_viewOrigin.y);
        ReleaseWindowDc(g_hDrawArea, dc);
        return c;
    }
    static std::vector<Colour> Shown() { return TestSurfaceColours(g_hDrawArea); }
};

TEST_F(VectorRepeatTest, PreviewAndCommitShowTheObjectsOverTheBase) {
    // An outline rectangle inside a 40 x 40 frame.
    StartCard(kRectPosition);
    Click({25, 25});
    Click({45, 45});
    Esc();
    ASSERT_EQ(Objects().objectCount, 1);
    SetFrameRect(20, 20, 60, 60);
    MarkFrameBorder(20, 20, 60, 60);
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, 0);
    DispatchPendingMessages(1000);
    ASSERT_EQ(ShownAt({25, 35}), kInk);

    int repeat = 0;
    while (repeat < kCardRecords && std::strcmp(VectorModeTable[repeat].nameUp, "Repeat") != 0)
        ++repeat;
    ASSERT_LT(repeat, kCardRecords);
    StartCard(repeat);
    ASSERT_EQ(g_ToolProc, RepeatProc);
    Mouse(WM_MOUSEMOVE, {139, 99});
    DispatchPendingMessages(1000);
    EXPECT_EQ(ShownAt({25, 35}), kInk) << "the source tile's object in the preview";
    EXPECT_EQ(ShownAt({65, 35}), kInk) << "its repeat to the right";
    EXPECT_EQ(ShownAt({105, 75}), kInk) << "and below";

    Mouse(WM_LBUTTONDOWN, {139, 99}, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, {139, 99});
    DispatchPendingMessages(1000);
    EXPECT_GT(Objects().objectCount, 1) << "the objects were repeated";
    EXPECT_EQ(ShownAt({25, 35}), kInk);
    EXPECT_EQ(ShownAt({65, 35}), kInk);
    std::vector<Colour> shown = Shown();
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, 0);
    DispatchPendingMessages(1000);
    EXPECT_TRUE(shown == Shown()) << "the view is what a whole redraw shows";
}

// A 1200 x 900 image seen at fit, where one image pixel is less than one window pixel.
class VectorRepeatFitTest : public VectorRepeatTest {
  protected:
    static void SetUpTestSuite() {
        s_imageSize = {1200, 900};
        VectorRepeatTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() {
        VectorRepeatTest::TearDownTestSuite();
        s_imageSize = {200, 150};
    }
    // The first window point that shows image point p.
    static Point WindowPointOf(Point p) {
        Point w = {0, 0};
        while (WindowToImagePoint(g_hDrawArea, w.x, 0).x < p.x)
            ++w.x;
        while (WindowToImagePoint(g_hDrawArea, 0, w.y).y < p.y)
            ++w.y;
        return w;
    }
    static void MouseAt(uint32_t message, Point p, WPARAM keys = 0) {
        Point w = WindowPointOf(p);
        SendMessage(g_hDrawArea, message, keys, MakeLParam(w.x, w.y));
    }
    static void ClickAt(Point p) {
        MouseAt(WM_MOUSEMOVE, p);
        MouseAt(WM_LBUTTONDOWN, p, MK_LBUTTON);
        MouseAt(WM_LBUTTONUP, p);
    }
    // The window pixels inside the repeat area while the mouse shows it, and once clicked.
    static void ExpectPreviewIsTheCommit(int halfDrop) {
        g_ZoomLevel = 0;
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
        ASSERT_EQ(EffectiveZoomLevel(), 0);
        ASSERT_GT(WindowToImagePoint(g_hDrawArea, 100, 0).x, 150) << "the fit view scales down";

        // A 1-pixel outline rectangle inside a 120 x 120 frame.
        StartCard(kRectPosition);
        ClickAt({230, 230});
        ClickAt({290, 290});
        Esc();
        ASSERT_EQ(Objects().objectCount, 1);
        SetFrameRect(200, 200, 320, 320);
        MarkFrameBorder(200, 200, 320, 320);
        SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);

        int repeat = 0;
        while (repeat < kCardRecords && std::strcmp(VectorModeTable[repeat].nameUp, "Repeat") != 0)
            ++repeat;
        ASSERT_LT(repeat, kCardRecords);
        StartCard(repeat);
        if (halfDrop) Press(RepeatSubCommands, kReptHalfDrop);
        ASSERT_EQ(g_ToolProc, halfDrop ? DropRepeatProc : RepeatProc);
        // Four whole tiles and part of a fifth across, three and part of a fourth down.
        const Point end = {700, 650};
        MouseAt(WM_MOUSEMOVE, end);
        DispatchPendingMessages(1000);
        // Inside the area, clear of its border where the rubber band and the frame marks lie.
        Point from = WindowPointOf({200, 200}), to = WindowPointOf({701, 651});
        Rect inside = {from.x + 2, from.y + 2, to.x - 2, to.y - 2};
        std::vector<Colour> preview = TestSurfaceColours(g_hDrawArea, inside);

        MouseAt(WM_LBUTTONDOWN, end, MK_LBUTTON);
        MouseAt(WM_LBUTTONUP, end);
        DispatchPendingMessages(1000);
        EXPECT_EQ(Objects().objectCount, 12) << "a clone in each whole tile";
        std::vector<Colour> committed = TestSurfaceColours(g_hDrawArea, inside);
        ASSERT_EQ(preview.size(), committed.size());
        int differing = 0, inked = 0;
        for (size_t i = 0; i < committed.size(); ++i) {
            differing += preview[i] != committed[i];
            inked += committed[i] == kInk;
        }
        EXPECT_GT(inked, 0) << "the committed view shows the objects";
        EXPECT_EQ(differing, 0) << "of the window pixels inside the repeat area";
    }
};

TEST_F(VectorRepeatFitTest, PreviewShowsWhatTheCommitShows) {
    ExpectPreviewIsTheCommit(0);
}

TEST_F(VectorRepeatFitTest, HalfDropPreviewShowsWhatTheCommitShows) {
    ExpectPreviewIsTheCommit(1);
    g_RepeatDropShiftMode = 0;
    RepeatSubCommands[kReptHalfDrop].state = 0;
}

} // namespace
