// The Resize tool through the main window: its button, anchor, drag and click, the toggles, Drag
// Side(s), Undo, the read-out and the "Input Frame Dimensions" dialog.
#include "../drawarea/fixture.h"
#include "../support/frame_plane.h"
#include "../support/window_classes.h"
#include "../tools/tools_window_fixture.h"

#include "frame/frame_state.h"
#include "layer/layers_dialog.h"
#include "shell/function_status_area.h"
#include "tools/measure_units.h"
#include "transform/resize_dialog.h"
#include "transform/resize_geometry.h"
#include "transform/resize_readout.h"
#include "transform/resize_tool.h"

#include "platform/accel.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/test_input.h"
#include "shell/startup.h"

#include <cstring>
#include <functional>

namespace {

constexpr uint32_t kRunPosted = WM_USER + 902;
// This stays set after it has run, until RunInsideNextLoop replaces it or TearDown empties it. The
// functions stored here capture a test's locals by reference, so one left over must not be called
// after its test.
std::function<void()> g_Posted;

// Whichever loop dispatches the message runs the stored function, so inside a dialog's loop it
// runs with the dialog open. With g_Posted empty the message falls through to DefWindowProc.
LRESULT PostedRunnerProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunPosted && g_Posted) {
        g_Posted();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Runs f from inside the next modal loop.
void RunInsideNextLoop(std::function<void()> f) {
    static WindowHandle runner = nullptr;
    if (!IsWindow(runner)) runner = CreateMessageWindow("ResizeTestRunner", PostedRunnerProc);
    g_Posted = std::move(f);
    // Posted, not sent: a sent message would run f at once, before the caller has opened its
    // dialog. The function is stored first, so it is in place whenever the message is dispatched.
    PostMessage(runner, kRunPosted, 0, 0);
}

std::string UiText(int number) {
    char text[256];
    GetUiString(number, text, sizeof text);
    return text;
}

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Starts each test with a 10 x 10 frame, aspect ratio on and smoothing off. The toggles are
// globals that outlive a run of the tool, so both SetUp and TearDown put them back.
class ResizeToolTest : public ToolWindowTest {
  protected:
    // Right and bottom are exclusive, so this covers pixels 20 to 29. It repeats what SetRectFrame
    // last set, for comparison with g_FrameRect after an undo.
    Rect frame = {20, 20, 30, 30};
    void SetUp() override {
        ToolWindowTest::SetUp();
        SetRectFrame(frame);
        ResizeSubCommands[kResizeAspectRatio].state = 1;
        ResizeSubCommands[kResizeHorizontal].state = ResizeSubCommands[kResizeVertical].state = 0;
        g_ResizeParams.smooth = 0;
    }
    void TearDown() override {
        g_Posted = nullptr;
        ToolWindowTest::TearDown();
        g_MeasureUnit = 0;
        ResizeSubCommands[kResizeAspectRatio].state = 1;
        ResizeSubCommands[kResizeHorizontal].state = ResizeSubCommands[kResizeVertical].state = 0;
    }
    void SetRectFrame(Rect f) {
        frame = f;
        MarkFramePlane(f);
        SetFrameRect(f.left, f.top, f.right, f.bottom);
        MarkFrameBorder(f.left, f.top, f.right, f.bottom);
    }
    static void Press(WindowHandle window, Point p) {
        InjectClick(window, p);
        DispatchPendingMessages(1000);
    }
    // Finds the button by its name. With no match nothing is pressed, which StartWithAnchor
    // notices by checking g_ToolProc.
    static void PressResizeButton() {
        for (CommandRecord& r : NormalCard1)
            if (std::string(r.nameUp) == "Resize") Press(g_hCommandArea, Centre(r.rect));
    }
    static void PressSubCommand(int record) {
        Rect client;
        GetClientRect(g_hFunctionStatusArea, &client);
        // Record numbers run one ahead of button numbers: record 1 sits on button 0.
        Press(g_hFunctionStatusArea, Centre(GetSubCommandButtonRect(client, record - 1)));
    }
    static Bgr At(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
        const uint8_t* p = image.data() + ImagePixelIndex(x, y) * kBytesPerPixel;
        return {p[0], p[1], p[2]};
    }
    // Takes the tool from its button (state 1) to a fixed anchor (state 2). A failed ASSERT here
    // ends this helper, not the test that called it, so later failures in that test can stem from
    // this one.
    void StartWithAnchor(Point anchor) {
        PressResizeButton();
        ASSERT_EQ(g_ToolProc, ResizeProc);
        Click(anchor);
        ASSERT_EQ(g_ToolState, 2);
    }
    static void PressEsc() { SendMessage(g_hMainWindow, WM_COMMAND, 40015, 0); }
};

TEST_F(ResizeToolTest, ButtonAnchorAndClickWriteTheCopyAsOneUndoStep) {
    std::vector<uint8_t> before = ImageCopy();
    StartWithAnchor({50, 50});
    Click({50, 50}); // the first click was the anchor; this one has a target of 1 x 1 ...
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    // The target includes its last pixel and the frame's right and bottom lie one beyond it, so
    // the single pixel (50, 50) becomes {50, 50, 51, 51}.
    EXPECT_EQ(g_FrameRect, (Rect{50, 50, 51, 51}));
    SendMessage(g_hMainWindow, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);

    // ... and a drag to twice the size gives the doubled frame.
    SetRectFrame({20, 20, 30, 30});
    StartWithAnchor({50, 50});
    Mouse(WM_MOUSEMOVE, {60, 80});
    // 69 - 50 + 1 = 20 columns, twice the frame's 10. With aspect ratio on the height becomes 20
    // too, although the pointer is at row 80.
    Mouse(WM_MOUSEMOVE, {69, 80});
    Click({69, 80});
    EXPECT_EQ(g_FrameRect, (Rect{50, 50, 70, 70}));
    // Doubling repeats source pixels: the copy's last pixel comes from the frame's last, (29, 29),
    // and offset (2, 3) in the copy halves to (1, 1), which is (21, 21).
    EXPECT_EQ(At(ImageCopy(), 69, 69), At(before, 29, 29));
    EXPECT_EQ(At(ImageCopy(), 52, 53), At(before, 21, 21));
    SendMessage(g_hMainWindow, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
}

// Ctrl+Z while the tool runs, before Drag Side(s) and before this command wrote anything,
// takes the image and the frame back to the current undo level: the last edit goes.
TEST_F(ResizeToolTest, CtrlZBeforeDragSidesTakesTheImageBackFromTheUndoLevel) {
    std::vector<uint8_t> before = ImageCopy();
    StartWithAnchor({50, 50});
    Mouse(WM_MOUSEMOVE, {60, 80});
    Mouse(WM_MOUSEMOVE, {69, 80});
    Click({69, 80});
    ASSERT_NE(ImageCopy(), before);
    ASSERT_EQ(g_FrameRect, (Rect{50, 50, 70, 70}));
    // In state 1 the tool waits for its anchor, in state 2 the anchor is set. The first pass takes
    // the edit back; the second starts from that restored image and must leave image and frame as
    // they are.
    for (int state : {1, 2}) {
        SCOPED_TRACE(state);
        if (state == 1) PressResizeButton();
        if (state == 2) StartWithAnchor({100, 100});
        ASSERT_EQ(g_ToolState, state);
        SendMessage(g_hMainWindow, UM_UNDO, 0, 0);
        EXPECT_EQ(ImageCopy(), before);
        EXPECT_EQ(g_FrameRect, frame);
        PressEsc();
    }
}

TEST_F(ResizeToolTest, ClicksWithoutATargetOrOutsideTheImageAreIgnored) {
    std::vector<uint8_t> before = ImageCopy();
    PressResizeButton();
    Mouse(WM_LBUTTONDOWN, {450, 20}, MK_LBUTTON); // right of the 400-pixel image
    EXPECT_EQ(g_ToolState, 1);
    Mouse(WM_LBUTTONDOWN, {60, 60}, MK_LBUTTON);
    ASSERT_EQ(g_ToolState, 2);
    Mouse(WM_LBUTTONDOWN, {60, 60}, MK_LBUTTON); // no move yet: no target
    EXPECT_EQ(g_ToolState, 2);
    // Ctrl+Z with nothing written before changes nothing.
    EXPECT_EQ(SendMessage(g_hDrawArea, UM_UNDO, 0, 0), 0);
    EXPECT_EQ(ImageCopy(), before);
    PressEsc();
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(g_FrameRect, frame);
}

TEST_F(ResizeToolTest, TheSizeTogglesAreExclusiveAndKeptBetweenUses) {
    PressResizeButton();
    // Switching one on switches the others off. Pressing the one that is on, as done further down,
    // leaves all three off, and that is kept as well.
    PressSubCommand(kResizeVertical);
    EXPECT_EQ(ResizeSubCommands[kResizeAspectRatio].state, 0);
    EXPECT_EQ(ResizeSubCommands[kResizeVertical].state, 1);
    PressSubCommand(kResizeHorizontal);
    EXPECT_EQ(ResizeSubCommands[kResizeVertical].state, 0);
    EXPECT_EQ(ResizeSubCommands[kResizeHorizontal].state, 1);
    PressSubCommand(kResizeHorizontal);
    EXPECT_EQ(ResizeSubCommands[kResizeHorizontal].state, 0);
    EXPECT_EQ(ResizeSubCommands[kResizeAspectRatio].state, 0);
    PressEsc();
    PressResizeButton();
    EXPECT_EQ(ResizeSubCommands[kResizeHorizontal].state +
                  ResizeSubCommands[kResizeVertical].state +
                  ResizeSubCommands[kResizeAspectRatio].state,
              0);
    // Free now: the target is spanned by anchor and mouse.
    Click({50, 50});
    Mouse(WM_MOUSEMOVE, {80, 60});
    // Both corners belong to the target, so this is 31 x 11 pixels; nothing ties it to the frame's
    // square shape.
    EXPECT_EQ(g_ResizeParams.target, (Rect{50, 50, 80, 60}));
    // Re-Position Anchor Point goes back to the anchor click.
    PressSubCommand(kResizeBackStep);
    EXPECT_EQ(g_ToolState, 1);
    // Smoothen After Re-Size flips the flag its record mirrors, and it is kept.
    PressSubCommand(kResizeResample);
    EXPECT_EQ(g_ResizeParams.smooth, 1);
    EXPECT_EQ(ResizeSubCommands[kResizeResample].state, 1);
    PressEsc();
    PressResizeButton();
    EXPECT_EQ(ResizeSubCommands[kResizeResample].state, 1);
    g_ResizeParams.smooth = 0;
}

// The Layers dialog's Resize, started from its panel record as the dialog starts it.
TEST_F(ResizeToolTest, TheLayersPanelsResizeHasItsOwnTogglesAndWritesTheCopy) {
    FillLayersPanelTable();
    std::vector<uint8_t> before = ImageCopy();
    // The message carries the address of a table record, so the table has to be filled before
    // this.
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&LayersPanelTable[2]));
    DispatchPendingMessages(1000);
    ASSERT_EQ(g_ToolProc, ResizeBarProc);
    EXPECT_EQ(g_SubCommandCount, 4);
    EXPECT_EQ(ResizeBarSubCommands[kResizeBarAspectRatio].state, 1);
    PressSubCommand(kResizeBarHorizontal);
    EXPECT_EQ(ResizeBarSubCommands[kResizeBarAspectRatio].state, 0);
    EXPECT_EQ(ResizeBarSubCommands[kResizeBarHorizontal].state, 1);
    // The command cards' toggles are a set of their own: aspect ratio stays on there.
    EXPECT_EQ(ResizeSubCommands[kResizeAspectRatio].state, 1);
    EXPECT_EQ(ResizeSubCommands[kResizeHorizontal].state, 0);
    Click({50, 50});
    ASSERT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_PanelProc, ResizePanelProc);
    // Width only: the height stays the frame's.
    Mouse(WM_MOUSEMOVE, {80, 70});
    // The frame is 10 rows high, so the bottom is 50 + 10 - 1 = 59, whatever row the pointer is
    // on.
    EXPECT_EQ(g_ResizeParams.target, (Rect{50, 50, 80, 59}));
    Click({80, 70});
    EXPECT_EQ(g_FrameRect, (Rect{50, 50, 81, 60}));
    EXPECT_EQ(At(ImageCopy(), 80, 59), At(before, 29, 29));
    SendMessage(g_hMainWindow, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
    // This class's SetUp and TearDown reset the command cards' toggles but not these, so they are
    // put back here.
    ResizeBarSubCommands[kResizeBarAspectRatio].state = 1;
    ResizeBarSubCommands[kResizeBarHorizontal].state = 0;
}

TEST_F(ResizeToolTest, SideHitsAndAnchorsFollowTheFrameEvenWhenNarrow) {
    struct HitCase {
        Rect frame;
        Point p;
        int32_t code;
    };
    // Codes 0 to 3 are left, right, top and bottom, 4 to 7 the corners top-left, top-right,
    // bottom-left and bottom-right, and 9 is no hit. A side is caught 9 pixels away (x = 91 for
    // left = 100) and missed at 10 (x = 90). It also counts beyond the frame's ends: (91, 5) is
    // far above the frame and still hits the left side.
    const HitCase cases[] = {
        {{100, 100, 200, 150}, {100, 100}, 4},
        {{100, 100, 200, 150}, {109, 159}, 6},
        {{100, 100, 200, 150}, {91, 5}, 0},
        {{100, 100, 200, 150}, {205, 95}, 5},
        {{100, 100, 200, 150}, {200, 150}, 7},
        {{100, 100, 200, 150}, {300, 200}, 9},
        {{100, 100, 200, 150}, {150, 290}, 9},
        {{100, 100, 200, 150}, {0, 141}, 3},
        {{100, 100, 200, 150}, {390, 109}, 2},
        {{100, 100, 200, 150}, {90, 120}, 9},
        // Narrower than 20: left wins over right, top over bottom.
        {{100, 100, 105, 103}, {104, 150}, 0},
        {{100, 100, 105, 103}, {104, 102}, 4},
        {{100, 100, 105, 103}, {300, 102}, 2},
    };
    for (const HitCase& c : cases) {
        g_FrameRect = c.frame;
        EXPECT_EQ(HitTestFrameSide(c.p.x, c.p.y), c.code) << c.p.x << "," << c.p.y;
    }
    g_FrameRect = {100, 100, 200, 150};
    struct AnchorCase {
        int32_t code;
        Point anchor, returned;
    };
    // The anchor is a frame pixel on the side opposite the dragged one, so right and bottom appear
    // as 199 and 149, not 200 and 150. For a single side one coordinate of the returned point is
    // the pointer's and the other the frame's last pixel: dragging left gives (7, 149), which
    // keeps the full height. A corner returns the pointer (7, 8) unchanged.
    const AnchorCase anchors[] = {
        {0, {199, 100}, {7, 149}}, {1, {100, 100}, {7, 149}}, {2, {100, 149}, {199, 8}},
        {3, {100, 100}, {199, 8}}, {4, {199, 149}, {7, 8}},   {5, {100, 149}, {7, 8}},
        {6, {199, 100}, {7, 8}},   {7, {100, 100}, {7, 8}},
    };
    for (const AnchorCase& a : anchors) {
        Point r = AnchorOppositeSide(g_hDrawArea, a.code, 7, 8);
        EXPECT_EQ(g_ResizeParams.anchorX, a.anchor.x) << a.code;
        EXPECT_EQ(g_ResizeParams.anchorY, a.anchor.y) << a.code;
        EXPECT_TRUE(Same(r, a.returned)) << a.code;
    }
    // A value none of the cases above produces, to show that code 9 leaves the anchor alone and
    // returns the pointer as given.
    g_ResizeParams.anchorX = 1;
    EXPECT_TRUE(Same(AnchorOppositeSide(g_hDrawArea, 9, 7, 8), {7, 8}));
    EXPECT_EQ(g_ResizeParams.anchorX, 1);
}

TEST_F(ResizeToolTest, DragSidesResamplesEachDragFromTheContentAsItWasWhenPressed) {
    std::vector<uint8_t> before = ImageCopy();
    PressResizeButton();
    PressSubCommand(kResizeDragSides);
    ASSERT_EQ(g_ToolState, 3);
    // The single Undo at the end has to reach the state before Drag Side(s), so a second press
    // must not add another undo level.
    int32_t snapshot = g_UndoCurrent;
    PressSubCommand(kResizeDragSides); // the second time does nothing
    EXPECT_EQ(g_UndoCurrent, snapshot);
    EXPECT_EQ(g_ToolState, 3);
    // The bottom-right corner dragged out to twice the size.
    Mouse(WM_MOUSEMOVE, {30, 30});
    // The move finds the side and the press after it starts the drag. A second press, not a
    // release, ends it.
    EXPECT_EQ(g_ResizeHitCode, 7);
    Mouse(WM_LBUTTONDOWN, {30, 30}, MK_LBUTTON);
    ASSERT_EQ(g_ToolState, 4);
    Mouse(WM_MOUSEMOVE, {39, 39});
    Mouse(WM_LBUTTONDOWN, {39, 39}, MK_LBUTTON);
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(g_FrameRect, (Rect{20, 20, 40, 40}));
    EXPECT_EQ(At(ImageCopy(), 38, 38), At(before, 29, 29));
    // Shrunk again from the same corner: the content comes from the state at Drag Side(s), the
    // first copy is gone and the old content shows beside the new one.
    Mouse(WM_MOUSEMOVE, {40, 40});
    Mouse(WM_LBUTTONDOWN, {40, 40}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {24, 24});
    Mouse(WM_LBUTTONDOWN, {24, 24}, MK_LBUTTON);
    EXPECT_EQ(g_FrameRect, (Rect{20, 20, 25, 25}));
    std::vector<uint8_t> after = ImageCopy();
    // Offset 4 in the halved copy reads source offset 8, which is (28, 28). Pixel (27, 27) lies
    // outside the new copy but inside the original frame, and (38, 38) was covered by the first
    // copy; both must show the original pixels again.
    EXPECT_EQ(At(after, 24, 24), At(before, 28, 28));
    EXPECT_EQ(At(after, 27, 27), At(before, 27, 27));
    EXPECT_EQ(At(after, 38, 38), At(before, 38, 38));
    // Esc keeps the last drag; one Undo takes the image back to before Drag Side(s).
    PressEsc();
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(ImageCopy(), after);
    SendMessage(g_hMainWindow, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(ResizeToolTest, CtrlZInDragSidesTakesTheImageAndFrameBack) {
    std::vector<uint8_t> before = ImageCopy();
    PressResizeButton();
    PressSubCommand(kResizeDragSides);
    // This is the right edge's column but 70 rows below the frame, so the side is hit and not a
    // corner.
    Mouse(WM_MOUSEMOVE, {30, 100});
    EXPECT_EQ(g_ResizeHitCode, 1);
    Mouse(WM_LBUTTONDOWN, {30, 100}, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, {49, 0});
    Mouse(WM_LBUTTONDOWN, {49, 0}, MK_LBUTTON);
    EXPECT_EQ(g_FrameRect, (Rect{20, 20, 50, 50})); // aspect on: the height follows the width
    EXPECT_EQ(SendMessage(g_hDrawArea, UM_UNDO, 0, 0), 0);
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(g_FrameRect, frame);
}

TEST_F(ResizeToolTest, TheReadoutShowsPercentAndSizesInEveryUnit) {
    SetRectFrame({20, 20, 120, 70}); // 100 x 50
    ResizeSubCommands[kResizeAspectRatio].state = 0;
    int32_t resolution = g_Resolution;
    g_Resolution = 300;
    StartWithAnchor({150, 100});
    Mouse(WM_MOUSEMOVE, {299, 149}); // 150 x 50
    struct UnitCase {
        int32_t unit;
        const char *sourceWidth, *targetWidth;
    };
    // At 300 pixels per inch, 100 and 150 pixels are 0.33 and 0.50 inches, or 0.85 and 1.27 cm.
    // Millimetres are cut, not rounded: 8.47 shows as 8 and 12.7 as 12. Unit 3 is plain pixels.
    const UnitCase cases[] = {
        {0, "0.33", "0.50"}, {1, "0.85", "1.27"}, {2, "8", "12"}, {3, "100", "150"}};
    for (const UnitCase& c : cases) {
        g_MeasureUnit = c.unit;
        SendMessage(g_hMainWindow, UM_PANEL_UPDATE, 0, 0);
        DispatchPendingMessages(1000);
        EXPECT_STREQ(ResizeReadoutText(0), "150 %") << c.unit;
        EXPECT_STREQ(ResizeReadoutText(1), "100 %") << c.unit;
        EXPECT_STREQ(ResizeReadoutText(2), c.sourceWidth) << c.unit;
        EXPECT_STREQ(ResizeReadoutText(4), c.targetWidth) << c.unit;
    }
    // Change Measurement Unit steps round the four units.
    PressSubCommand(kResizeChangeUnit);
    EXPECT_EQ(g_MeasureUnit, 0);
    EXPECT_EQ(ResizeSubCommands[kResizeChangeUnit].state, 0);
    g_Resolution = resolution;
}

TEST_F(ResizeToolTest, TypeInFrameDimensionsNeedsTheAnchor) {
    PressResizeButton();
    // This has to come before the command, which does not return until its message box is
    // answered.
    AnswerNextBox();
    int shown = s_boxesAnswered;
    ResizeFrameDimensionCmd();
    EXPECT_EQ(s_boxesAnswered, shown + 1);
    PressSubCommand(kResizeDragSides);
    AnswerNextBox();
    ResizeFrameDimensionCmd();
    EXPECT_EQ(s_boxesAnswered, shown + 2);
    EXPECT_EQ(ResizeSubCommands[kResizeFrameDimension].state, 0);
}

struct OptionCase {
    int radio, ok;
    const char* first;
    const char* second; // option 6 only
    Rect expected;      // the new frame
};

TEST_F(ResizeToolTest, EachOptionOfTheDialogWritesItsSize) {
    g_Resolution = 100;
    // Unit 3 is pixels, so the typed sizes 30, 5.4, 7 and 12 need no conversion; 5.4 ends up as 5.
    // The percentages act on the 10-pixel frame: 150 gives 15 x 15, while 50 for the width alone
    // gives 5 x 10 and 240 for the height alone 10 x 24.
    g_MeasureUnit = 3;
    // Frame 10 x 10, anchor (50, 60).
    const OptionCase cases[] = {
        {1040, 1024, "150", nullptr, {50, 60, 65, 75}},
        {1041, 1025, "30", nullptr, {50, 60, 80, 90}},
        {1042, 1027, "5.4", nullptr, {50, 60, 55, 65}},
        {1043, 1029, "50", nullptr, {50, 60, 55, 70}},
        {1044, 1030, "240", nullptr, {50, 60, 60, 84}},
        {1045, 1031, "7", "12", {50, 60, 57, 72}},
    };
    for (const OptionCase& c : cases) {
        // The pass before moved the frame to its own result, so the 10 x 10 source is set afresh.
        SetRectFrame({20, 20, 30, 30});
        StartWithAnchor({50, 60});
        bool enabled = false, otherDisabled = false;
        // The captured references stay valid because the function runs inside
        // ResizeFrameDimensionCmd below, while this pass's locals still exist.
        RunInsideNextLoop([&] {
            WindowHandle d = FindWindowByClass(kDialogClassName, nullptr);
            ASSERT_NE(d, nullptr);
            SendMessage(d, WM_COMMAND, WPARAM(c.radio), 0);
            enabled = IsWindowEnabled(GetDialogItem(d, c.ok));
            otherDisabled = !IsWindowEnabled(GetDialogItem(d, c.ok == 1024 ? 1025 : 1024));
            // The edit fields follow the order of the radio buttons: 1040 goes with 1152 and 1045
            // with 1157, and 1158 is the second field of that last option.
            int firstEdit = 1152 + (c.radio - 1040);
            SetDialogItemText(d, firstEdit, c.first);
            if (c.second) SetDialogItemText(d, 1158, c.second);
            SendMessage(d, WM_COMMAND, WPARAM(c.ok), 0);
        });
        ResizeFrameDimensionCmd();
        EXPECT_TRUE(enabled) << c.radio;
        EXPECT_TRUE(otherDisabled) << c.radio;
        EXPECT_EQ(g_CurrentCommand, &DefaultRecord) << c.radio;
        EXPECT_EQ(g_FrameRect, c.expected) << c.radio;
    }
}

TEST_F(ResizeToolTest, TheDialogRefusesBadSizesWithABeepAndStaysOpen) {
    g_Resolution = 100;
    g_MeasureUnit = 0;
    StartWithAnchor({50, 60});
    std::vector<uint8_t> before = ImageCopy();
    int beeps = BeepCount();
    bool open = false;
    char unitLabel[32] = {}, typed[32] = {}, width[32] = {};
    RunInsideNextLoop([&] {
        WindowHandle d = FindWindowByClass(kDialogClassName, nullptr);
        ASSERT_NE(d, nullptr);
        // Each call must cost one beep and leave the dialog open for the next try.
        auto ok = [&](const char* text) {
            SetDialogItemText(d, 1152, text);
            SendMessage(d, WM_COMMAND, 1024, 0);
        };
        ok("abc");  // no number: 0
        ok("-5");   // negative
        ok("2");    // 10 x 2 % = 0.2: no pixel
        ok("inf");  // not a number here
        ok("3600"); // 360 pixels from column 50: past the right edge
        SendMessage(d, WM_COMMAND, 1041, 0);
        SetDialogItemText(d, 1153, "0.25");
        SendMessage(d, WM_COMMAND, 1026, 0); // Change MU: labels change, the typed text not
        // The texts are read before IDCANCEL, which closes the dialog they belong to.
        GetDialogItemText(d, 1089, unitLabel, sizeof unitLabel);
        GetDialogItemText(d, 1088, width, sizeof width);
        GetDialogItemText(d, 1153, typed, sizeof typed);
        open = IsWindowVisible(d);
        SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    ResizeFrameDimensionCmd();
    EXPECT_EQ(BeepCount(), beeps + 5);
    EXPECT_TRUE(open);
    EXPECT_EQ(std::string(unitLabel), UiText(94)); // cm
    // The frame's width is converted, 10 / 100 * 2.54 = 0.254, but the typed 0.25 is not; as a
    // length in cm it would have become 0.635.
    EXPECT_STREQ(width, "0.25");                   // 10 pixels at 100 dpi
    EXPECT_STREQ(typed, "0.25");
    EXPECT_EQ(g_ToolState, 2); // closing leaves the tool as it was
    EXPECT_EQ(ImageCopy(), before);
    // Leading blanks are skipped and reading stops at the first character that cannot continue a
    // plain decimal. So 0x10 gives 0, where strtod would read 16.
    EXPECT_EQ(ReadLeadingNumber("  12.5cm"), 12.5);
    EXPECT_EQ(ReadLeadingNumber("0x10"), 0.0);
    EXPECT_EQ(ReadLeadingNumber(".5"), 0.5);
}

// As a designer does it: the Resize button, an anchor, F6, 150 typed into the field, a click
// on OK; then the program answers the next click on a command button.
TEST_F(ResizeToolTest, TheDimensionsDialogEndedByAClickOnOkGivesTheProgramBack) {
    g_Resolution = 100;
    g_MeasureUnit = 3;
    g_hAccel = LoadAcceleratorTable(GetProgramModule(), 104);
    Rect resizeButton{};
    for (CommandRecord& r : NormalCard1)
        if (std::string(r.nameUp) == "Resize") resizeButton = r.rect;
    char typed[32] = {};
    bool okClicked = false;
    TestLater([&] { TestClick(g_hCommandArea, Centre(resizeButton)); });
    // The second function is the condition for the step, here that the button press has started
    // the tool.
    TestLater(
        [] {
            TestClick(g_hDrawArea, Point{50, 60});
        },
        [] { return g_ToolProc == ResizeProc; });
    // VK_F1 + 5 is F6, as the function keys' codes are consecutive. The key has to wait for state
    // 2, since without an anchor the dialog is refused.
    TestLater([] { TestKey(VK_F1 + 5); }, [] { return g_ToolState == 2; });
    TestLater(
        [] {
            TestClick(GetDialogItem(TestTopDialog(), 1152));
            TestType("150");
        },
        [] { return TestTopDialog() != nullptr; });
    // Reads the field before the click on OK, because the dialog closes after it.
    TestLater([&] {
        WindowHandle d = TestTopDialog();
        GetDialogItemText(d, 1152, typed, sizeof typed);
        okClicked = TestClick(GetDialogItem(d, 1024));
    });
    // Both parts are needed: before the dialog opens there is no top dialog either.
    bool ended = TestRunLoopUntil([&] { return okClicked && TestTopDialog() == nullptr; },
                                  DispatchLoopMessage);
    EXPECT_TRUE(TestInputFinished());
    ASSERT_TRUE(ended) << "the dialog's loop missed its end";
    EXPECT_STREQ(typed, "150");
    EXPECT_EQ(g_FrameRect, (Rect{50, 60, 65, 75}));

    // A modal dialog keeps its owner from taking input, so the tool starting again shows that the
    // main window accepts clicks once more.
    TestLater([&] { TestClick(g_hCommandArea, Centre(resizeButton)); });
    EXPECT_TRUE(TestRunLoopUntil([] { return g_ToolProc == ResizeProc; }, DispatchLoopMessage));
    EXPECT_TRUE(TestInputFinished());
    g_hAccel = nullptr;
}

} // namespace
