// The Rotate command through the main window: its button, its three clicks, its panels, its
// sub-commands and its keys.
#include "../drawarea/fixture.h"
#include "../layout/layout_check.h"
#include "../tools/tools_window_fixture.h"

#include "frame/frame_state.h"
#include "shell/command_area.h"
#include "shell/function_status_area.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "transform/rotate_geometry.h"
#include "transform/rotate_tool.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/test_input.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Halving rounds down, which still leaves the point inside the rectangle of a button, so a click
// there hits it.
Point Middle(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The angle is worked out from the stored sine and cosine, not from the degree fields beside them,
// so it can be checked against those. atan2 answers from -180 to 180; its negative half is lifted
// by 360, so a turn of -30 reads as 330.
double Degrees() {
    const RotationParams& p = g_RotationParams;
    double a = std::atan2(p.sin, p.cos) * kRotateDegreesPerRadian;
    return a < 0 ? a + 360 : a;
}

// Each test drives the real windows with clicks, moves and panel input, then reads the tool's
// globals, the image and the panel's fields. The helpers run the pending messages before they
// return, so a test can check the outcome on its next line.
class RotateToolTest : public ToolWindowTest {
  protected:
    // An odd 11 x 9 frame, so the copy shows it unshifted.
    const Rect frame = {20, 20, 31, 29};
    // The frame plane is cleared before the new frame is marked, so that no bits of another frame
    // stay in it. Sine 0 and cosine 1 stand for no rotation: the last angle outlives a command,
    // and the tests that ask for it need a known start.
    void SetUp() override {
        ToolWindowTest::SetUp();
        std::memset(g_FramePlane, 0, ImagePixelCount());
        SetFrameRect(frame.left, frame.top, frame.right, frame.bottom);
        MarkFrameBorder(frame.left, frame.top, frame.right, frame.bottom);
        g_RotationParams.lastSin = 0;
        g_RotationParams.lastCos = 1;
    }
    // With answerBox set, the answer has to be in the queue before the messages run, because a
    // message box would hold up the dispatch until something answers it.
    static void Press(WindowHandle window, Point p, bool answerBox = false) {
        InjectClick(window, p);
        if (answerBox) AnswerNextBox(); // queued behind the click
        DispatchPendingMessages(1000);
    }
    // The button is found by its name in the command card, so the tests do not depend on its
    // position. If no record has that name nothing is pressed, and the first check of the tool's
    // state fails.
    static void PressRotateButton(bool answerBox = false) {
        for (CommandRecord& r : NormalCard1)
            if (std::string(r.nameUp) == "RotateCmd")
                Press(g_hCommandArea, Middle(r.rect), answerBox);
    }
    // Records are counted from 1 here and buttons from 0, so record 1 is looked up as button 0.
    // The rectangle is computed from the area's present client size, which lets the same call work
    // in each layout.
    static void PressSubCommand(int record) {
        Rect client;
        GetClientRect(g_hFunctionStatusArea, &client);
        Press(g_hFunctionStatusArea, Middle(GetSubCommandButtonRect(client, record - 1)));
    }
    // The field is looked up again on each call, so no handle is kept from a panel that has since
    // been replaced.
    static std::string Field(int id) {
        char text[32] = {};
        GetWindowText(FindChildById(g_hFunctionStatusArea, id), text, sizeof text);
        return text;
    }
    // The IDOK message carries no field id, so the focus is first put on the field, as it would be
    // for somebody typing there. Setting the text directly skips the keystrokes; the test with
    // injected keys covers those.
    static void TypeAngle(int id, const char* text) {
        WindowHandle field = FindChildById(g_hFunctionStatusArea, id);
        SetFocus(field);
        SetWindowText(field, text);
        SendMessage(g_hFunctionStatusArea, WM_COMMAND, MakeWParam(IDOK, 0), 0);
        DispatchPendingMessages(1000);
    }
    // No button flag goes with the move, so this cannot stand for a drag.
    static void Move(Point p) {
        Mouse(WM_MOUSEMOVE, p);
        DispatchPendingMessages(1000);
    }
    // The press and the release both go in before the pending messages run, so whatever either of
    // them posts is done when the caller checks.
    static void LeftClick(Point p) {
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, p);
        DispatchPendingMessages(1000);
    }
};

// Follows the tool state from 1 (choosing a place) through 2 (fixing the angle) to 3 (placing),
// then back to the default command. The image is copied before the first move, so the comparison
// after the undo would also show anything a preview had left in it.
TEST_F(RotateToolTest, ThreeClicksFromTheButtonRotateTheCopyAndOneUndoTakesItBack) {
    PressRotateButton();
    ASSERT_EQ(g_ToolProc, RotateCmdProc);
    ASSERT_EQ(g_ToolState, 1);
    std::vector<uint8_t> before = ImageCopy();
    Move({100, 100});
    EXPECT_STREQ(ShownHintLine(1), "Select A Place To Rotate At");
    EXPECT_EQ(g_RotationParams.previewRect, (Rect{95, 96, 105, 104}));
    LeftClick({100, 100});
    ASSERT_EQ(g_ToolState, 2);
    EXPECT_EQ(g_PanelProc, RotateAnglePanelProc);
    // The angle runs clockwise from straight up, about the centre fixed at (100, 100). A pointer
    // 50 to the right is therefore at 90, and field 101 shows the other way round, 360 - 90 = 270.
    Move({150, 100});
    EXPECT_STREQ(ShownHintLine(1), "Fix The Rotation Angle");
    EXPECT_EQ(Field(101), "270.00");
    EXPECT_EQ(Field(102), "90.00");
    LeftClick({150, 100});
    ASSERT_EQ(g_ToolState, 3);
    Move({200, 150});
    EXPECT_STREQ(ShownHintLine(1), "Place The Rotated Image");
    LeftClick({200, 150});
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    // Turned a quarter clockwise: 9 wide and 11 high, centred on the click.
    EXPECT_EQ(g_FrameRect, (Rect{196, 145, 205, 156}));
    // The frame's top-left pixel lands at the top-right.
    const uint8_t* p = before.data() + ImagePixelIndex(20, 20) * kBytesPerPixel;
    // The frame's centre is (25, 24), so its corner (20, 20) lies at (-5, -4) from it. A quarter
    // turn clockwise takes (x, y) to (-y, x), here (4, -5), and from the click at (200, 150) that
    // is (204, 145).
    const uint8_t* q = g_ImageBits + ImagePixelIndex(204, 145) * kBytesPerPixel;
    EXPECT_EQ(std::memcmp(p, q, 3), 0);
    // The placement has stored its angle as the last one: the sine of 90 degrees is 1.
    EXPECT_NEAR(g_RotationParams.lastSin, 1, 1e-12);
    SendMessage(main, UM_UNDO, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(ImageCopy(), before);
    EXPECT_EQ(g_FrameRect, frame);
}

// Whether a field's whole text fits inside it in the field's font.
bool TextFitsField(WindowHandle field) {
    char text[32] = {};
    GetWindowText(field, text, sizeof text);
    Rect client;
    GetClientRect(field, &client);
    DcHandle dc = GetWindowDc(g_hFunctionStatusArea);
    // A text is measured in the font selected into the device context, so the interface font has
    // to be selected first. The earlier font goes back in before the context is released.
    GdiHandle previous = SelectObject(dc, g_hUiFont);
    Size extent = {0, 0};
    EXPECT_TRUE(GetTextExtent(dc, text, int(std::strlen(text)), &extent));
    SelectObject(dc, previous);
    ReleaseWindowDc(g_hFunctionStatusArea, dc);
    // A client rectangle starts at 0, so its right edge is the field's width. Empty text counts as
    // not fitting, so a field that shows nothing cannot pass.
    return extent.cx > 0 && extent.cx + 4 <= client.right;
}

// After a visible turn both fields show their whole angle, clockwise in 102 and the rest of
// the circle in 101, on the screen sizes of both layouts.
TEST_F(RotateToolTest, TheAngleFieldsShowTheWholeAngle) {
    for (Point screen : {Point{1024, 768}, Point{1280, 1024}}) {
        SCOPED_TRACE(screen.x);
        // A fatal check inside a helper ends only the helper. The wrapper ends the test as well,
        // so it does not go on with a window that failed to open.
        ASSERT_NO_FATAL_FAILURE(ReopenMainForScreen(screen));
        PressRotateButton();
        Move({100, 100});
        LeftClick({100, 100});
        ASSERT_EQ(g_ToolState, 2);
        Move({145, 79}); // about 65 degrees clockwise from straight up
        double clockwise = std::stod(Field(102)), rest = std::stod(Field(101));
        EXPECT_NEAR(clockwise, Degrees(), 0.01);
        EXPECT_GT(clockwise, 60);
        EXPECT_LT(clockwise, 70);
        // Each field shows two decimals and may be off by up to 0.005 from rounding, so the sum of
        // the two may miss 360 by 0.01.
        EXPECT_NEAR(clockwise + rest, 360, 0.011);
        for (int id : {101, 102})
            EXPECT_TRUE(TextFitsField(FindChildById(g_hFunctionStatusArea, id))) << id;
        Move({100, 150}); // 180 degrees: the widest values
        for (int id : {101, 102})
            EXPECT_TRUE(TextFitsField(FindChildById(g_hFunctionStatusArea, id))) << id;
        // The command is ended while its window still exists, so that the next screen size starts
        // with the tool at rest.
        SendMessage(main, UM_COMMAND_END, 0, 0);
        DispatchPendingMessages(1000);
    }
    DeleteMainUiFont();
}

// An angle of three digits shows whole in both fields ("300.xx" was "0.xx" at 25 units).
TEST_F(RotateToolTest, TheAngleFieldsShowThreeDigitAnglesWhole) {
    for (auto [width, height] : {std::pair{1024, 768}, {1280, 1024}}) {
        SetUiMetrics(width, height);
        CreateMainUiFont();
        PressRotateButton();
        Move({100, 100});
        LeftClick({100, 100});
        Move({143, 74}); // about 59 degrees clockwise, 301 anticlockwise
        // Three digits, the point and two decimals make six characters, so a shorter text means
        // that the angle lost a digit.
        EXPECT_EQ(Field(101).size(), 6u) << Field(101);
        for (int id : {101, 102}) {
            std::string why;
            EXPECT_TRUE(layout::EditShowsWhole(FindChildById(g_hFunctionStatusArea, id), &why))
                << why << " at " << width;
        }
        Rect a, c;
        GetWindowRect(FindChildById(g_hFunctionStatusArea, 101), &a);
        GetWindowRect(FindChildById(g_hFunctionStatusArea, 102), &c);
        // Both rectangles are in screen coordinates and can be compared directly. Field 101 stands
        // to the left of 102; they may touch but not overlap.
        EXPECT_LE(a.right, c.left) << width;
        SendMessage(main, UM_COMMAND_END, 0, 0);
        DeleteMainUiFont();
    }
    // The metrics are global and would otherwise stay at the larger screen's values for the tests
    // that follow.
    SetUiMetrics(1024, 768);
}

TEST_F(RotateToolTest, WithoutAFrameItSaysSoAndEnds) {
    // A left edge of -1 stands for having no frame. The count of answered boxes is shared between
    // tests, so it is set to 0 before the press.
    g_FrameRect = {-1, 0, 0, 0};
    s_boxesAnswered = 0;
    PressRotateButton(true);
    EXPECT_EQ(s_boxesAnswered, 1);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
}

TEST_F(RotateToolTest, LastAndMirroredLastAngleBeforeAndAfterARotation) {
    // Runs the command four times. The first two runs place nothing, so the last angle stays 0;
    // the third places at 30 degrees and the fourth at the mirrored angle, each leaving its angle
    // for later use.
    PressRotateButton();
    // Before the pointer came in: the copy centred in the view, and no rotation yet.
    PressSubCommand(kRotateLastAngleRecord);
    ASSERT_EQ(g_ToolState, 3);
    // The copy is 11 wide and 9 high with inclusive edges, so 145 to 155 and 96 to 104 put its
    // centre at (150, 100).
    EXPECT_EQ(g_RotationParams.sourceRect, (Rect{145, 96, 155, 104}));
    EXPECT_NEAR(Degrees(), 0, 1e-9);
    SendMessage(main, UM_COMMAND_END, 0, 0);

    PressRotateButton();
    PressSubCommand(kRotateMirrorRecord);
    EXPECT_NEAR(Degrees(), 0, 1e-9);
    // Place it at 30 degrees, typed.
    SendMessage(main, UM_TOOL_BACKSTEP, 0, 0);
    Move({100, 100});
    LeftClick({100, 100});
    TypeAngle(102, "30");
    LeftClick({200, 150});
    ASSERT_EQ(g_CurrentCommand, &DefaultRecord);

    PressRotateButton();
    Move({100, 100});
    PressSubCommand(kRotateLastAngleRecord);
    EXPECT_NEAR(Degrees(), 30, 1e-9);
    PressSubCommand(kRotateMirrorRecord); // in state 3 it stays placing
    EXPECT_EQ(g_ToolState, 3);
    // The mirror of 30 is -30, which Degrees gives as 330. The check after the placement calls
    // atan2 itself and so expects -30 for the same angle.
    EXPECT_NEAR(Degrees(), 330, 1e-9);
    LeftClick({200, 150});
    EXPECT_NEAR(std::atan2(g_RotationParams.lastSin, g_RotationParams.lastCos) *
                    kRotateDegreesPerRadian,
                -30, 1e-9);
}

TEST_F(RotateToolTest, TypedAnglesAreTakenAsTypedAndStepModeIsOffAtEveryStart) {
    PressRotateButton();
    PressSubCommand(kRotateStepRecord);
    EXPECT_EQ(RotateCmdSubCommands[kRotateStepRecord].state, 1);
    Move({100, 100});
    LeftClick({100, 100});
    Move({103, 90}); // about 17 degrees: snapped
    // The pointer is 3 to the right of the centre and 10 above it, at 16.7 degrees, which step
    // mode takes to 15.
    EXPECT_NEAR(g_RotationParams.angleDegrees, 15, 1e-9);
    TypeAngle(101, "90"); // anticlockwise: 270 clockwise, not snapped
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_NEAR(Degrees(), 270, 1e-6);
    EXPECT_NEAR(g_RotationParams.panelAngle, 270, 1e-9);
    // A typed angle goes into panelAngle and into the sine and cosine. angleDegrees keeps what the
    // pointer last gave, so the two fields may differ from here on.
    EXPECT_NEAR(g_RotationParams.angleDegrees, 15, 1e-9);
    EXPECT_EQ(GetFocus(), g_hDrawArea);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    PressRotateButton();
    // The on or off state is kept in the global sub-command table and outlives the command, so it
    // takes a fresh start to clear it.
    EXPECT_EQ(RotateCmdSubCommands[kRotateStepRecord].state, 0);
}

TEST_F(RotateToolTest, AnAngleTypedWithTheKeysIsTakenWithEnter) {
    PressRotateButton();
    Move({100, 100});
    LeftClick({100, 100});
    WindowHandle field = FindChildById(g_hFunctionStatusArea, 102);
    ASSERT_NE(field, nullptr);
    Press(field, {3, 3});
    ASSERT_EQ(GetFocus(), field);
    // Selecting the whole text makes the first digit replace the angle already shown; otherwise
    // the digits would be added to it.
    SendMessage(field, EM_SETSEL, 0, -1);
    for (int key : {int('4'), int('5'), VK_RETURN}) {
        InjectKey(key, true, 0);
        InjectKey(key, false, 0);
    }
    // Through the program's own loop, which gives the panel's keys to the dialog keyboard.
    Message m;
    // PeekMessage does not wait, so the inner loop ends as soon as the queue is empty. The further
    // rounds pick up messages that arrive after that.
    for (int round = 0; round < 20; ++round)
        while (PeekMessage(&m, nullptr, 0, 0, true))
            DispatchLoopMessage(&m);
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_NEAR(Degrees(), 45, 1e-9);
    EXPECT_EQ(GetFocus(), g_hDrawArea);
}

TEST_F(RotateToolTest, KeyDCyclesTheDragPointWhilePlacingAndBackStepKeepsIt) {
    PressRotateButton();
    // The drag point matters only while placing, so the message has no effect in states 1 and 2.
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    EXPECT_EQ(g_RotationParams.dragPoint, 0);
    Move({100, 100});
    LeftClick({100, 100});
    SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
    EXPECT_EQ(g_RotationParams.dragPoint, 0);
    LeftClick({100, 50}); // straight up: no rotation
    // Five drag points follow one another and 4 goes back to 0. The sixth step leaves point 1
    // chosen for the checks below.
    for (int32_t expected : {1, 2, 3, 4, 0, 1}) {
        SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
        EXPECT_EQ(g_RotationParams.dragPoint, expected);
    }
    Move({200, 150});
    // Drag point 1: the frame's bottom-left pixel at the pointer.
    EXPECT_EQ(g_RotationParams.previewRect, (Rect{200, 142, 210, 150}));
    // Back step goes from state 3 straight to 1, not to 2, and the button does not stay pressed.
    PressSubCommand(kRotateBackStepRecord);
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(g_RotationParams.dragPoint, 1);
    EXPECT_EQ(RotateCmdSubCommands[kRotateBackStepRecord].state, 0);
}

TEST_F(RotateToolTest, EscBeforeClick3PutsTheImageAndTheOldFramesMarksBack) {
    PressRotateButton();
    Move({100, 100});
    LeftClick({100, 100});
    // The angle is fixed at 90 degrees on purpose: had the stopped placement stored it, lastSin
    // would be 1 and not 0.
    LeftClick({150, 100});
    Move({200, 150});
    std::vector<uint8_t> image = ImageCopy();
    std::vector<uint8_t> plane(g_FramePlane, g_FramePlane + ImagePixelCount());
    // Esc is posted first, so it is already waiting when the third click comes. The checks stand
    // before the last dispatch, which only clears what is left in the queue.
    PostMessage(g_hDrawArea, WM_KEYDOWN, VK_ESCAPE, 0);
    Mouse(WM_LBUTTONDOWN, {200, 150}, MK_LBUTTON);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(ImageCopy(), image);
    EXPECT_EQ(std::vector<uint8_t>(g_FramePlane, g_FramePlane + ImagePixelCount()), plane);
    EXPECT_EQ(g_FrameRect, frame);
    EXPECT_NEAR(g_RotationParams.lastSin, 0, 1e-12);
    DispatchPendingMessages(1000);
}

TEST_F(RotateToolTest, APlacementOffTheFramesRegionBeepsAndGoesOnPlacing) {
    // The frame's region is empty, so no pixel is carried.
    for (int32_t y = frame.top; y < frame.bottom; ++y)
        for (int32_t x = frame.left; x < frame.right; ++x)
            g_FramePlane[ImagePixelIndex(x, y)] &= uint8_t(~kFrameInside);
    PressRotateButton();
    Move({100, 100});
    LeftClick({100, 100});
    LeftClick({100, 50});
    std::vector<uint8_t> image = ImageCopy();
    // BeepCount is a running total, so the test compares it with its value just before the click.
    int beeps = BeepCount();
    LeftClick({200, 150});
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_ToolState, 3);
    EXPECT_EQ(g_CurrentCommand->action, TableAction(RotateCmdSubCommands));
    EXPECT_EQ(ImageCopy(), image);
    EXPECT_EQ(g_FrameRect, frame);
}

TEST_F(RotateToolTest, TheRightButtonHidesThePreviewAndItComesBackWhereItIsReleased) {
    PressRotateButton();
    Move({100, 100});
    std::vector<uint8_t> before = ImageCopy();
    // These are single Mouse calls because Move carries no button flag, and the tool has to see
    // the right button held during the move.
    Mouse(WM_RBUTTONDOWN, {100, 100}, MK_RBUTTON);
    Mouse(WM_MOUSEMOVE, {130, 100}, MK_RBUTTON); // panning: the preview stays hidden
    EXPECT_EQ(g_RotationParams.previewRect, (Rect{95, 96, 105, 104}));
    Mouse(WM_RBUTTONUP, {130, 100});
    // The preview follows the point of release: 30 further right than before, so 95 to 105 becomes
    // 125 to 135.
    EXPECT_EQ(g_RotationParams.previewRect, (Rect{125, 96, 135, 104}));
    EXPECT_EQ(g_ToolState, 1);
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(RotateToolTest, AClickBeforeAnyMovePlacesTheCopyAtTheClick) {
    PressRotateButton();
    LeftClick({100, 100});
    EXPECT_EQ(g_ToolState, 2);
    // With no earlier move to set a position, the click itself has to centre the copy: 100 - 5 to
    // 100 + 5 across and 100 - 4 to 100 + 4 down.
    EXPECT_EQ(g_RotationParams.sourceRect, (Rect{95, 96, 105, 104}));
    EXPECT_EQ(g_RotationParams.definingCentre.x, 100);
    EXPECT_EQ(g_RotationParams.definingCentre.y, 100);
}

} // namespace
