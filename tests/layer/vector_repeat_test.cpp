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

} // namespace
