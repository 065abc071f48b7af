/*
 * Checks where the rulers put their marks and labels, and how their windows and unit box behave.
 * The mark functions compute a list from globals (zoom level, visible rectangle, image size,
 * resolution, unit), so most tests set those, ask for marks over a length in pixels and compare
 * positions and labels without a window. The last tests create real windows, inject a click or
 * answer the ruler question, and watch the unit change. The globals must be set before each call,
 * as the marks are computed from their current values.
 */
#include "../support/window_classes.h"
#include "drawarea/rulers.h"

#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/view_geometry.h"
#include "drawarea/view_layout.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/module.h"
#include "platform/window.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// The common start is stitches (unit 3) counted from the left edge, at one pixel per stitch, with
// the view at the image's origin. Unit 1 is centimetres and unit 2 is inches. Tests that change
// other globals restore them themselves where it matters.
struct RulerTest : ::testing::Test {
    void SetUp() override {
        g_WorkMode = kWorkModeNormal;
        g_ZoomLevel = 1;
        g_VisibleRect = {0, 0, 300, 200};
        g_ImageWidth = 1000;
        g_ImageHeight = 800;
        g_Resolution = 300;
        g_RulerUnit = 3;
        g_RulerHandKnit = 1;
    }
    void TearDown() override {
        g_ImageWidth = g_ImageHeight = 0;
        g_ZoomLevel = 0;
    }
};

// (position, label) of every labelled mark.
std::vector<std::pair<int, int>> Labels(const std::vector<RulerMark>& marks) {
    std::vector<std::pair<int, int>> out;
    for (const RulerMark& m : marks)
        if (m.label >= 0) out.push_back({m.position, m.label});
    return out;
}

// Zero means that no mark sits at that position, which lets a test check that a tick is absent.
int LengthAt(const std::vector<RulerMark>& marks, int position) {
    for (const RulerMark& m : marks)
        if (m.position == position) return m.length;
    return 0;
}

// The marks may run past the requested length: 100 pixels were asked for, and the label at 120 is
// still expected.
TEST_F(RulerTest, StitchRulerAtLevelOneLabelsEveryTwentiethStitch) {
    auto marks = HorizontalRulerMarks(100);
    std::vector<std::pair<int, int>> expected = {{0, 0},   {20, 20},   {40, 40},  {60, 60},
                                                 {80, 80}, {100, 100}, {120, 120}};
    EXPECT_EQ(Labels(marks), expected);
    EXPECT_EQ(LengthAt(marks, 10), 12); // major, unlabelled
    EXPECT_EQ(LengthAt(marks, 5), 8);   // five tick
    EXPECT_EQ(LengthAt(marks, 3), 0);   // s = 1: no minor ticks
}

// With hand knit off, stitches count outwards from the middle. For a width of 1000, column 0 is
// labelled 500 and column 500 is labelled 0. Scrolled by 100, position 0 shows column 100, hence
// 500 - 100 = 400.
TEST_F(RulerTest, MachineKnitCentresZeroAndScrollsWithTheView) {
    g_RulerHandKnit = 0;
    auto labels = Labels(HorizontalRulerMarks(1000));
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), std::make_pair(0, 500));
    EXPECT_NE(std::find(labels.begin(), labels.end(), std::make_pair(500, 0)), labels.end());
    g_VisibleRect.left = 100;
    labels = Labels(HorizontalRulerMarks(300));
    EXPECT_NE(std::find(labels.begin(), labels.end(), std::make_pair(0, 400)), labels.end());
}

// A stitch is 4 pixels wide at this level, so a label at each tenth stitch falls every 40 pixels,
// and the tick for stitch 5 is at 5 * 4 = 20.
TEST_F(RulerTest, StitchRulerAtLevelThreeLabelsEveryTenthStitch) {
    g_ZoomLevel = 3;
    auto marks = HorizontalRulerMarks(100);
    std::vector<std::pair<int, int>> expected = {{0, 0}, {40, 10}, {80, 20}, {120, 30}};
    EXPECT_EQ(Labels(marks), expected);
    EXPECT_EQ(LengthAt(marks, 4), 4); // s = 4: every stitch a minor tick
    EXPECT_EQ(LengthAt(marks, 20), 8);
}

// Position 0 is labelled with the full height, 800, and position 20 with 780. The last label is
// 20, not 0. With the view at row 790, that label belongs to row 780 and so lies at 780 - 790 =
// -10, above the visible edge.
TEST_F(RulerTest, RowRulerCountsDownFromTheImageHeight) {
    auto labels = Labels(VerticalRulerMarks(800));
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], std::make_pair(0, 800));
    EXPECT_EQ(labels[1], std::make_pair(20, 780));
    EXPECT_EQ(labels.back().second, 20);
    g_VisibleRect.top = 790;
    labels = Labels(VerticalRulerMarks(10));
    EXPECT_EQ(labels.back(), std::make_pair(-10, 20));
}

// One centimetre is 300 / 2.54 = 118.11 pixels and two are 236.22; the fraction is dropped.
TEST_F(RulerTest, CentimetresAtThreeHundredDotsLabelEveryCentimetre) {
    g_RulerUnit = 1;
    auto labels = Labels(HorizontalRulerMarks(250));
    std::vector<std::pair<int, int>> expected = {{0, 0}, {118, 1}, {236, 2}};
    EXPECT_EQ(labels, expected);
}

// The largest preset (20" x 25" at 300 dpi) in the fit and percentage views: a unit is a small
// fraction of a pixel, so the label interval comes from the step (5 or 10 units).
TEST_F(RulerTest, FitAndPercentageViewsOfALargeImageLabelByTheStep) {
    using Labelled = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        int32_t level, unit, length;
        bool vertical;
        Labelled labels;
    } cases[] = {
        {"fit, cm across 160",
         0,
         1,
         160,
         false,
         {{0, 0}, {31, 10}, {62, 20}, {94, 30}, {125, 40}, {157, 50}}},
        {"fit, cm down 120",
         0,
         1,
         120,
         true,
         {{0, 0}, {18, 10}, {37, 20}, {56, 30}, {75, 40}, {94, 50}, {113, 60}}},
        {"fit, inches across 160", 0, 2, 160, false, {{0, 0}, {40, 5}, {80, 10}, {120, 15}}},
        {"10 %, cm across", -1, 1, 300, false, {{0, 0}, {73, 5}, {146, 10}, {219, 15}, {292, 20}}},
    };
    // The fixture does not reset these three, so they are kept here and put back at the end.
    const Size fit = {g_FitViewWidth, g_FitViewHeight};
    const int32_t percent = g_ViewPercent;
    g_ImageWidth = 6000;
    g_ImageHeight = 7500;
    // The whole image is in view, so the fit scale across is 160 / 6000. Ten centimetres are
    // 1181.1 image pixels, which gives 31.5, cut to 31; five inches are 1500, which gives 40. Down
    // the side 120 / 7500 turns the same ten centimetres into 18.9, cut to 18.
    g_VisibleRect = {0, 0, 6000, 7500};
    g_FitViewWidth = 160;
    g_FitViewHeight = 200;
    g_ViewPercent = 10;
    for (const Case& c : cases) {
        g_ZoomLevel = c.level;
        g_RulerUnit = c.unit;
        auto marks = c.vertical ? VerticalRulerMarks(c.length) : HorizontalRulerMarks(c.length);
        EXPECT_EQ(Labels(marks), c.labels) << c.name;
    }
    FreeZoomTables();
    g_FitViewWidth = fit.cx;
    g_FitViewHeight = fit.cy;
    g_ViewPercent = percent;
}

// Inches need a density to become pixels, so zero and negative values give an empty list. With a
// valid density restored, zoom level 7 gives no marks either.
TEST_F(RulerTest, NoDensityAndOtherLevelsDrawNothing) {
    g_RulerUnit = 2;
    g_Resolution = 0;
    EXPECT_TRUE(HorizontalRulerMarks(300).empty());
    g_Resolution = -5;
    EXPECT_TRUE(VerticalRulerMarks(300).empty());
    g_Resolution = 300;
    g_ZoomLevel = 7;
    EXPECT_TRUE(HorizontalRulerMarks(300).empty());
}

// Empties the queue without waiting for more, so what an injected click has posted is handled
// before the checks.
void PumpMessages() {
    Message m;
    while (PeekMessage(&m, nullptr, 0, 0, true)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// The scale comes from the paper size alone: 2 inches are 50.8 mm, so 508 pixels give 10 to the
// millimetre, and 32 sixteenths over 320 pixels give 10 to the sixteenth. Tick lengths fall with
// the fraction: for inches, 12 at the half, 8 at the eighth and 4 at the sixteenth. A height of
// zero gives no marks.
TEST_F(RulerTest, PrintAreaRulersSpanThePhysicalSizeWhateverTheStep) {
    g_PrintAreaWidthInches = 2;
    g_PrintAreaRulerUnit = 1;
    auto cm = PrintAreaRulerMarks(false, 508); // 10 pixels to the millimetre
    std::vector<std::pair<int, int>> expected = {{0, 0},   {100, 1}, {200, 2},
                                                 {300, 3}, {400, 4}, {500, 5}};
    EXPECT_EQ(Labels(cm), expected);
    EXPECT_EQ(LengthAt(cm, 50), 10);
    EXPECT_EQ(LengthAt(cm, 10), 5);
    g_PrintAreaRulerUnit = 2;
    auto in = PrintAreaRulerMarks(false, 320); // 10 pixels to the sixteenth
    expected = {{0, 0}, {160, 1}};
    EXPECT_EQ(Labels(in), expected);
    EXPECT_EQ(LengthAt(in, 80), 12);
    EXPECT_EQ(LengthAt(in, 20), 8);
    EXPECT_EQ(LengthAt(in, 10), 4);
    g_PrintAreaHeightInches = 0;
    EXPECT_TRUE(PrintAreaRulerMarks(true, 300).empty());
    g_PrintAreaRulerUnit = 1;
}

// The count of refresh messages is kept in the window's own user data, so each window of this
// class counts for itself.
LRESULT CountingParentProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == UM_RULERS_REFRESH) {
        SetWindowUserData(window, GetWindowUserData(window) + 1);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(RulerTest, RulersFrameTheDrawingAreaAndTheUnitBoxStepsTheUnit) {
    EnsureWindowClass("RulerTestParent", CountingParentProc);
    WindowHandle parent = CreateWindow({"RulerTestParent", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 0,
                                        400, 300, nullptr, 0, nullptr});
    WindowHandle area = CreateWindow(
        {"RulerTestParent", "", WS_CHILD | WS_VISIBLE, 0, 30, 40, 200, 100, parent, 0, nullptr});
    CreateRulers(area);
    Rect r;
    GetWindowRect(g_hHorizontalRuler, &r);
    // GetWindowRect answers in screen coordinates, while the area was placed at (30, 40) in the
    // parent, so the corner is converted before comparing. The ruler must end where the area
    // begins, one thickness above y = 40.
    Point p = {r.left, r.top};
    ScreenToClient(parent, &p);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40 - g_RulerThickness);
    EXPECT_EQ(r.right - r.left, 200);
    GetWindowRect(g_hVerticalRuler, &r);
    EXPECT_EQ(r.bottom - r.top, 100);
    EXPECT_EQ(r.right - r.left, g_RulerThickness);

    // In normal mode the unit alternates between inches and centimetres: the click takes 2 to 1
    // and the direct call takes 1 back to 2. Only the parent's count is checked, although the area
    // has the same class.
    g_RulerUnit = 2;
    ASSERT_TRUE(InjectMouse(g_hRulerUnit, InjectedMouse::Down, MK_LBUTTON, {5, 5}, MK_LBUTTON));
    ASSERT_TRUE(InjectMouse(g_hRulerUnit, InjectedMouse::Up, MK_LBUTTON, {5, 5}, 0));
    PumpMessages();
    EXPECT_EQ(g_RulerUnit, 1);
    EXPECT_EQ(GetWindowUserData(parent), 1);
    StepRulerUnit();
    EXPECT_EQ(g_RulerUnit, 2);

    // The knit unit runs through stitches; the question is not asked once declined.
    g_WorkMode = kWorkModeKnitS1;
    g_RulerAskHandKnit = 0;
    g_KnitRulerUnit = 2;
    StepRulerUnit();
    EXPECT_EQ(g_KnitRulerUnit, 3);
    StepRulerUnit();
    EXPECT_EQ(g_KnitRulerUnit, 1);

    // Goes before the parent window is destroyed, and has to leave the global handle null.
    DestroyRulers();
    EXPECT_EQ(g_hRulerUnit, nullptr);
    DestroyWindow(parent);
}

constexpr uint32_t kAnswerQuestion = WM_USER + 610;
int s_questions = 0;

// Ticks "Don't ask me this question again?" and answers "No" (hand knit).
LRESULT QuestionAnswerProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    if (m != kAnswerQuestion) return DefWindowProc(w, m, wp, lp);
    WindowHandle dialog = FindWindowByClass(kDialogClassName, "Ruler Settings");
    if (!dialog) return 0;
    ++s_questions;
    SendDialogItemMessage(dialog, 1040, BM_SETCHECK, BST_CHECKED, 0);
    SendDialogItemMessage(dialog, IDCANCEL, BM_CLICK, 0, 0);
    return 0;
}

TEST_F(RulerTest, StitchesInTheKnitModeAskTheQuestionUntilToldNotTo) {
    // A writable array, since mkdtemp puts the real name in place of the X characters.
    char folder[] = "/tmp/rulers_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    SetProgramDir(folder);
    g_UserName = "Designer";
    g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    ASSERT_NE(g_hLanguageModule, nullptr);
    WindowHandle helper = CreateMessageWindow("RulerQuestionAnswer", QuestionAnswerProc);
    g_WorkMode = kWorkModeKnitS1;
    g_RulerAskHandKnit = 1;
    g_RulerHandKnit = 0;
    g_KnitRulerUnit = 2;
    s_questions = 0;
    // Posted before the step because StepRulerUnit does not return until the question is answered;
    // the message waits in the queue and is delivered while the dialog is up.
    PostMessage(helper, kAnswerQuestion, 0, 0);
    StepRulerUnit();
    EXPECT_EQ(s_questions, 1);
    EXPECT_EQ(g_KnitRulerUnit, 3);
    EXPECT_EQ(g_RulerHandKnit, 1);
    EXPECT_EQ(g_RulerAskHandKnit, 0);
    // Three steps go once round, 3 to 1 to 2 to 3, and so reach stitches again, where the question
    // would have come up.
    for (int i = 0; i < 3; ++i)
        StepRulerUnit(); // back to stitches without a question
    EXPECT_EQ(g_KnitRulerUnit, 3);
    EXPECT_EQ(s_questions, 1);
    DestroyWindow(helper);
    FreeLanguageModule();
    std::filesystem::remove_all(folder);
}

} // namespace
