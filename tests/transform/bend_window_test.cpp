// Bend through the main window: its button, its kinds, its guards and its writes.
#include "../drawarea/fixture.h"
#include "../support/frame_plane.h"
#include "../support/window_pixels.h"
#include "../tools/tools_window_fixture.h"
#include "box_reader.h"

#include "transform/bend_geometry.h"
#include "transform/bend_render.h"
#include "transform/bend_tool.h"

#include "frame/frame_state.h"
#include "shell/function_status_area.h"

#include "platform/draw.h"
#include "platform/input.h"
#include "platform/paint.h"
#include "platform/test_input.h"

#include <cstring>
#include <string>

namespace {

std::string UiText(int number) {
    char text[1024];
    GetUiString(number, text, sizeof text);
    return text;
}

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Drives Bend through injected clicks and reads the results from three places: the image bits, the
// drawing window and the back buffer. SetUp gives each test the same marked frame, so an expected
// pixel can be named by the frame column and row it came from.
class BendWindowTest : public ToolWindowTest {
  protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // Right and bottom lie one past the last pixel: the frame covers columns 20 .. 120 and
        // rows 20 .. 70, so it is 101 wide and 51 high. The expected coordinates in the tests
        // below are worked out from these numbers.
        UseFrame({20, 20, 121, 71});
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        FreeBendBuffers();
    }
    // Marks the pixels first and then makes the same rectangle the current frame, so both always
    // agree.
    static void UseFrame(Rect f) {
        MarkFramePlane(f);
        SetFrameRect(f.left, f.top, f.right, f.bottom);
    }
    static void Press(WindowHandle window, Point p) {
        InjectClick(window, p);
        DispatchPendingMessages(1000);
    }
    // Finds the button by its label, not by position. If no record is called BEND nothing is
    // pressed, and the caller's check of g_ToolProc fails.
    static void PressBendButton() {
        for (CommandRecord& r : NormalCard1) {
            if (std::string(r.nameUp) == "BEND") Press(g_hCommandArea, Centre(r.rect));
        }
    }
    // readBox: the press opens a message box, read and answered from inside its loop; esc: Esc
    // is pressed while the command works.
    static void PressSubCommand(int record, bool readBox = false, bool esc = false) {
        Rect client;
        GetClientRect(g_hFunctionStatusArea, &client);
        Point p = Centre(GetSubCommandButtonRect(client, record - 1));
        InjectClick(g_hFunctionStatusArea, p);
        if (readBox) ReadNextBox();
        if (esc) PostMessage(g_hDrawArea, WM_KEYDOWN, VK_ESCAPE, 0);
        DispatchPendingMessages(1000);
    }
    static Bgr At(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
        const uint8_t* p = image.data() + ImagePixelIndex(x, y) * kBytesPerPixel;
        return {p[0], p[1], p[2]};
    }
    // The :: is needed because this member hides the free function of the same name.
    static Colour WindowPixel(Point p) { return ::WindowPixel(g_hDrawArea, p.x, p.y); }
    // Reads the picture without any preview, for comparison with WindowPixel. The previous object
    // is selected back before the memory context is deleted, so the shared back buffer is not left
    // selected in it.
    static Colour BackPixel(Point p) {
        DcHandle dc = GetWindowDc(g_hDrawArea);
        DcHandle back = CreateMemoryDc(dc);
        GdiHandle previous = SelectObject(back, g_hBackBuffer);
        Colour c = GetPixelColour(back, p.x, p.y);
        SelectObject(back, previous);
        DeleteDc(back);
        ReleaseWindowDc(g_hDrawArea, dc);
        return c;
    }
    static Colour ImageColour(int32_t x, int32_t y) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, y) * kBytesPerPixel;
        // The image stores blue, green, red, and MakeColour takes red first, so the bytes are
        // passed in reverse.
        return MakeColour(p[2], p[1], p[0]);
    }
    // The copy placed at 100 .. 200 x 100 .. 150 and bending.
    static void PlaceCopy() {
        Click({150, 125});
        ASSERT_EQ(g_ToolState, 2);
        ASSERT_EQ(g_BendPlacedRect, (Rect{100, 100, 200, 150}));
    }
};

TEST_F(BendWindowTest, TheButtonPlacesACopyAndAClickWritesTheArcAsOneUndoStep) {
    PressBendButton();
    ASSERT_EQ(g_ToolProc, BendProc);
    ASSERT_EQ(g_ToolState, 1);
    EXPECT_EQ(BendSubCommands[kLinearBendRecord].state, 1);
    EXPECT_EQ(BendSubCommands[kCircularBendRecord].state, 0);
    std::vector<uint8_t> before = ImageCopy();
    PlaceCopy();
    // On the bottom row no arc fits: the click changes nothing.
    Click({150, 150});
    ASSERT_EQ(g_ToolState, 2);
    EXPECT_EQ(ImageCopy(), before);
    Mouse(WM_MOUSEMOVE, {150, 140});
    // The cursor is 10 above the bottom row at 150, so the middle of the arc rises by 10 and the
    // top of the touched area goes from 100 to 90.
    EXPECT_EQ(g_BendLastRect, (Rect{100, 90, 200, 150}));
    Click({150, 130});
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    // The click is 20 above the bottom row, so the middle of that row, column 70, lands on y 130.
    EXPECT_EQ(At(ImageCopy(), 150, 130), At(before, 70, 70));
    // Columns keep their x: 125 is 25 right of the copy's edge, as 45 is of the frame's. With half
    // width 50 and rise 20 the radius is (2500 + 400) / 40 = 72.5 and the arc's centre is at y
    // 202.5, so at 25 from the middle y is 202.5 - 68.05, about 134.
    EXPECT_EQ(At(ImageCopy(), 125, 134), At(before, 45, 70));
    // The ends of the arc do not rise, so the corner stays on row 150.
    EXPECT_EQ(At(ImageCopy(), 100, 150), At(before, 20, 70));
    // The frame and the strip under the arc are not cleared.
    EXPECT_EQ(At(ImageCopy(), 150, 140), At(before, 150, 140));
    EXPECT_EQ(At(ImageCopy(), 50, 50), At(before, 50, 50));
    SendMessage(main, UM_UNDO, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(ImageCopy(), before);
}

// The right button reaches the tool straight, without the Drawing Area panning the view.
TEST_F(BendWindowTest, TheRightButtonHidesThePreviewAndTheEndErasesIt) {
    PressBendButton();
    PlaceCopy();
    const Colour bottomMiddle = ImageColour(70, 70);
    // The colour must differ from what already lies there, or seeing it later would not prove that
    // the preview was drawn.
    ASSERT_NE(BackPixel({150, 130}), bottomMiddle);
    Mouse(WM_MOUSEMOVE, {150, 130});
    EXPECT_EQ(WindowPixel({150, 130}), bottomMiddle);
    // Moves with the right button alone change nothing.
    Mouse(WM_MOUSEMOVE, {150, 140}, MK_RBUTTON);
    EXPECT_EQ(WindowPixel({150, 130}), bottomMiddle);
    BendProc(g_hDrawArea, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(150, 140));
    // With the preview hidden, the window shows just what the back buffer holds.
    EXPECT_EQ(WindowPixel({150, 130}), BackPixel({150, 130}));
    BendProc(g_hDrawArea, WM_RBUTTONUP, 0, MakeLParam(150, 140));
    // Releasing the button draws the preview again, now for the release point, with a rise of 10
    // instead of 20.
    EXPECT_EQ(WindowPixel({150, 140}), bottomMiddle);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    EXPECT_EQ(WindowPixel({150, 140}), BackPixel({150, 140}));
}

TEST_F(BendWindowTest, EscWhileWritingLeavesTheImageAsItWasAndEnds) {
    PressBendButton();
    PlaceCopy();
    std::vector<uint8_t> before = ImageCopy();
    // The key is queued before the click, so it is already waiting when the write starts.
    PostMessage(g_hDrawArea, WM_KEYDOWN, VK_ESCAPE, 0);
    Click({150, 120});
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    Message m;
    // Removes key presses still in the queue, so that none reaches a later test.
    while (PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, true)) {
    }
}

TEST_F(BendWindowTest, TooSmallOrMissingFramesAreRefused) {
    struct GuardCase {
        Rect frame;
        int text; // 0: accepted
    };
    const GuardCase cases[] = {
        {{40, 40, 41, 41}, 2},
        {{-1, 0, 0, 0}, 1},
        {{40, 40, 50, 41}, 0}, // one pixel high but wider
    };
    for (const GuardCase& c : cases) {
        for (int circular = 0; circular < 2; ++circular) {
            if (c.frame.left == -1) {
                // The missing frame is stored directly, since it has no pixels that UseFrame could
                // mark.
                g_FrameRect = c.frame;
            } else {
                UseFrame(c.frame);
            }
            if (c.text) {
                // The reader is armed before Start because the refusal opens its box while the
                // tool starts. The state is set to 0 so that the check below shows the refused
                // tool did not move it on.
                ReadNextBox();
                g_ToolState = 0;
                Start(circular ? CircularBendProc : BendProc);
                DispatchPendingMessages(1000);
                EXPECT_EQ(s_boxText, UiText(c.text));
                EXPECT_EQ(g_ToolState, 0);
                continue;
            }
            PressBendButton();
            // The button always starts the linear kind, so the circular one is reached through its
            // sub-command.
            if (circular) PressSubCommand(kCircularBendRecord);
            EXPECT_EQ(g_ToolProc, circular ? CircularBendProc : BendProc);
            EXPECT_EQ(g_ToolState, 1);
            SendMessage(main, UM_COMMAND_END, 0, 0);
        }
    }
}

TEST_F(BendWindowTest, CircularBendTakesACentreARadiusAndFullCircleWritesTheRing) {
    PressBendButton();
    // Full circle is refused with a different text in each situation: 9 while the linear kind
    // runs, 10 in the circular kind before a centre and radius are given.
    PressSubCommand(kFullCircleRecord, true);
    EXPECT_EQ(s_boxText, UiText(9));
    PressSubCommand(kCircularBendRecord);
    ASSERT_EQ(g_ToolProc, CircularBendProc);
    EXPECT_EQ(BendSubCommands[kLinearBendRecord].state, 0);
    EXPECT_EQ(BendSubCommands[kCircularBendRecord].state, 1);
    PressSubCommand(kFullCircleRecord, true);
    EXPECT_EQ(s_boxText, UiText(10));
    EXPECT_EQ(BendSubCommands[kFullCircleRecord].state, 0);
    std::vector<uint8_t> before = ImageCopy();
    Click({200, 150});
    ASSERT_EQ(g_ToolState, 2);
    Mouse(WM_MOUSEMOVE, {260, 110});
    // The radius is measured straight up from the centre: x is held at 200 and only the cursor's y
    // counts.
    EXPECT_TRUE(Same(g_BendRadiusEnd, {200, 110}));
    Click({230, 160}); // below the centre: ignored
    ASSERT_EQ(g_ToolState, 2);
    Click({230, 100});
    ASSERT_EQ(g_ToolState, 3);
    // The inner radius is 150 - 100 = 50. The outer one adds the 50 steps between the frame's
    // first and last rows, giving 100, and the box below is the centre plus and minus 100.
    EXPECT_EQ(g_BendInnerRadius, 50);
    EXPECT_EQ(g_BendOuterRadius, 100);
    Mouse(WM_MOUSEMOVE, {260, 150});
    EXPECT_EQ(g_CircularBendLastBox, (Rect{100, 50, 300, 250}));
    EXPECT_EQ(ImageCopy(), before);
    PressSubCommand(kFullCircleRecord);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(BendSubCommands[kFullCircleRecord].state, 0);
    // The middle column on top, the last column right of the seam, the first left of it.
    EXPECT_EQ(At(ImageCopy(), 200, 100), At(before, 70, 70));
    // The seam runs down from the centre between x 199 and 200. Row 201 is 51 below the centre,
    // one beyond the inner radius, so it shows frame row 69 rather than 70.
    EXPECT_EQ(At(ImageCopy(), 200, 201), At(before, 120, 69));
    EXPECT_EQ(At(ImageCopy(), 199, 201), At(before, 20, 69));
    EXPECT_EQ(At(ImageCopy(), 200, 150), At(before, 200, 150)); // the centre stays
    SendMessage(main, UM_UNDO, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(ImageCopy(), before);
    // Every new Bend starts linear.
    PressBendButton();
    EXPECT_EQ(g_ToolProc, BendProc);
}

TEST_F(BendWindowTest, EscDuringFullCircleLeavesTheImageAsItWas) {
    PressBendButton();
    PressSubCommand(kCircularBendRecord);
    Click({200, 150});
    Click({200, 100});
    ASSERT_EQ(g_ToolState, 3);
    std::vector<uint8_t> before = ImageCopy();
    // Esc is posted after the click, so it is waiting in the queue when the ring is being written.
    // The command must still end, with no part of the ring left behind.
    PressSubCommand(kFullCircleRecord, false, true);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(ImageCopy(), before);
}

} // namespace
