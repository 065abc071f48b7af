// The display-mode buttons of the Colour Box Area and the zoom target, between a real main
// window, Drawing Area, Command Area and Colour Box Area.
#include "../support/window_classes.h"
#include "card_fixture.h"
#include "shell_windows.h"

#include "colour/colour_box_area.h"
#include "colour/display_mode.h"
#include "colour/display_mode_buttons.h"
#include "colour/zoom_target.h"
#include "drawarea/draw_area.h"
#include "drawarea/rubber_band.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_string.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/paint.h"

#include <vector>

namespace {

constexpr int kEscapeCommand = 40015;

std::vector<uint32_t> s_toolMessages;

// Counts just the right-button press with both parameters zero, which tells the running tool that
// the view is being taken over. A real press has MK_RBUTTON in wParam and is not recorded.
LRESULT RecordingTool(WindowHandle, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RBUTTONDOWN && wParam == 0 && lParam == 0) s_toolMessages.push_back(message);
    return 0;
}

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

LPARAM At(Point p) {
    return MakeLParam(p.x, p.y);
}

TEST(DisplayModeButtons, HitTestsAtTwoScalesInBothLayouts) {
    for (int width : {1024, 1600}) {
        SCOPED_TRACE(width);
        SetUiMetrics(width, width * 3 / 4);
        for (int mode : {kWorkModeNormal, kWorkModeWeaving}) {
            g_WorkMode = mode;
            // Weaving mode has a shorter row of buttons, so the loop must not ask for rectangles
            // beyond the sixth.
            int count = mode == kWorkModeWeaving ? 6 : 15;
            for (int n = 0; n < count; ++n) {
                Rect r = DisplayButtonRect(n);
                EXPECT_EQ(HitTestDisplayButton({r.left, r.top}), n);
                // Right and bottom lie just outside a rectangle, so the last point that hits is
                // one less in both directions.
                EXPECT_EQ(HitTestDisplayButton({r.right - 1, r.bottom - 1}), n);
            }
            Rect last = DisplayButtonRect(count - 1);
            EXPECT_EQ(HitTestDisplayButton({last.right, last.top}), kNoDisplayButton);
            EXPECT_EQ(HitTestDisplayButton(Centre(DisplayButtonRect(kZoomUpButton))),
                      kZoomUpButton);
            EXPECT_EQ(HitTestDisplayButton(Centre(DisplayButtonRect(kZoomDownButton))),
                      kZoomDownButton);
        }
        g_WorkMode = kWorkModeNormal;
        // Normal buttons 0 and 1 lie 19 units apart and 15 wide: the gap belongs to neither.
        Rect zero = DisplayButtonRect(0);
        EXPECT_EQ(HitTestDisplayButton({zero.right, zero.top}), kNoDisplayButton);
        EXPECT_EQ(DisplayButtonRect(14).top, ScaleY(188));
    }
    // Metrics and work mode are globals shared with the other tests, so both are put back to their
    // usual values.
    SetUiMetrics(1024, 768);
}

struct ZoomTargetTest : CardFileTest {
    WindowHandle main = nullptr;
    WindowHandle box = nullptr;
    CommandRecord command = {};

    static void SetUpTestSuite() {
        // The language module is a global that another test may already have loaded, so it is
        // loaded only when absent.
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        EnsureWindowClass("ZoomTargetTestMain", MainWndProc);
    }

    void SetUp() override {
        CardFileTest::SetUp();
        SetUiMetrics(1024, 768);
        ASSERT_EQ(AllocTestImage(600, 400, 1), 1);
        main = CreateMainWithPanes("ZoomTargetTestMain");
        ASSERT_NE(main, nullptr);
        box = CreateColourBoxArea(main, 300, 300, 600, 504);
        ASSERT_NE(box, nullptr);
        // The expected sizes rest on this 300 x 200 pane over the 600 x 400 image.
        g_DrawAreaPaneRect = {0, 0, 300, 200};
        BitmapHandle dots = LoadBitmapResource(GetProgramModule(), "BITMAP_DOTBRUSH");
        g_hDotBrush = CreatePatternBrush(dots);
        // The brush is made by now and no longer needs the bitmap.
        DeleteObject(dots);
        SetCommandRecord(&command, 839, 0, "DrawLine", "DrawLine", kKindTool, 0, 0, 0,
                         ToolAction(RecordingTool));
        // With a known command and tool installed, the tests can check that both are back in place
        // once the target has gone.
        InstallToolRecord(&command);
        // Cleared last, so that nothing sent while the windows were being set up is counted.
        s_toolMessages.clear();
    }

    void TearDown() override {
        DestroyWindow(box);
        DestroyMainWithPanes(main);
        FreeTestImage();
        DeleteObject(g_hDotBrush);
        g_hDotBrush = nullptr;
        // The global may still point to the command member, which dies with this fixture.
        g_CurrentCommand = nullptr;
        CardFileTest::TearDown();
    }

    void ClickButton(int button) {
        SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(DisplayButtonRect(button))));
        SendMessage(box, WM_LBUTTONUP, 0, At(Centre(DisplayButtonRect(button))));
    }
    void Escape() { SendMessage(main, WM_COMMAND, kEscapeCommand, 0); }

    // Whether the target's outline differs from the back buffer anywhere.
    bool OutlineShown(const Rect& image) {
        Rect r =
            ImageRectOutlineBounds(g_hDrawArea, image.left, image.top, image.right, image.bottom);
        DcHandle dc = GetWindowDc(g_hDrawArea);
        DcHandle back = CreateMemoryDc(dc);
        GdiHandle old = SelectObject(back, g_hBackBuffer);
        bool differs = false;
        // Only the top edge is compared. The back buffer holds the view without the outline, so a
        // single differing pixel proves that an outline is on the screen.
        for (int x = r.left; x < r.right && !differs; ++x)
            differs = GetPixelColour(dc, x, r.top) != GetPixelColour(back, x, r.top);
        // The back buffer is taken out of the memory DC before that DC is deleted, since it still
        // belongs to the Drawing Area.
        SelectObject(back, old);
        DeleteDc(back);
        ReleaseWindowDc(g_hDrawArea, dc);
        return differs;
    }
};

TEST_F(ZoomTargetTest, TargetFollowsThePointerAndItsClickZoomsThere) {
    ClickButton(12); // four times, from the fit view: through the target
    ASSERT_TRUE(ZoomTargetShown());
    EXPECT_EQ(g_ZoomLevel, 0);
    EXPECT_EQ(s_toolMessages.size(), 1u); // the running tool was told, without a position
    SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, At({150, 100}));
    Rect drawn = g_ZoomTargetDrawn;
    // At level 3 one image pixel covers four screen pixels, so the 300 x 200 pane shows 75 x 50 of
    // them. The rectangle includes its right and bottom edges, hence the + 1.
    EXPECT_EQ(drawn.right - drawn.left + 1, 75);
    EXPECT_EQ(drawn.bottom - drawn.top + 1, 50);
    EXPECT_TRUE(OutlineShown(drawn));
    // Buttons that would zoom in do nothing while the target is shown.
    ClickButton(13);
    ClickButton(kZoomUpButton);
    EXPECT_EQ(g_ZoomTargetLevel, 3);
    EXPECT_EQ(g_ZoomLevel, 0);

    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, At({150, 100}));
    EXPECT_EQ(g_ZoomLevel, 3);
    // The target is kept in image coordinates, so its corner becomes the corner of the new view
    // directly.
    EXPECT_EQ(g_VisibleRect.left, drawn.left);
    EXPECT_EQ(g_VisibleRect.top, drawn.top);
    EXPECT_FALSE(ZoomTargetShown());
    EXPECT_EQ(g_ToolProc, RecordingTool);
    EXPECT_EQ(g_CurrentCommand, &command);
    EXPECT_TRUE(IsModeButtonPressed(12));

    ClickButton(0); // mode 0 zooms out at once
    EXPECT_EQ(g_ZoomLevel, 0);
    ClickButton(12);
    SendMessage(g_hDrawArea, WM_LBUTTONDOWN, MK_LBUTTON, At({0, 0})); // a click without a move
    EXPECT_EQ(g_ZoomLevel, 3);
    // The target cannot reach beyond the image, so a click in the corner gives a view that starts
    // at 0, 0.
    EXPECT_EQ(g_VisibleRect.left, 0);
    EXPECT_EQ(g_VisibleRect.top, 0);
}

TEST_F(ZoomTargetTest, EscapeRemovesOnlyTheTargetAndASecondOneEndsTheCommand) {
    ClickButton(12);
    SendMessage(g_hDrawArea, WM_MOUSEMOVE, 0, At({150, 100}));
    // Copied while the target is shown, so that the same place can be examined after Escape has
    // removed it.
    Rect drawn = g_ZoomTargetDrawn;
    ASSERT_TRUE(OutlineShown(drawn));
    Escape();
    EXPECT_FALSE(ZoomTargetShown());
    EXPECT_FALSE(OutlineShown(drawn));
    EXPECT_EQ(g_ZoomLevel, 0);
    EXPECT_EQ(g_ToolProc, RecordingTool);
    EXPECT_EQ(g_CurrentCommand, &command);
    EXPECT_EQ(command.state, 1);
    Escape();
    EXPECT_NE(g_CurrentCommand, &command);
    EXPECT_EQ(command.state, 0);
}

TEST_F(ZoomTargetTest, ButtonsThatZoomOutActAtOnce) {
    // Level -1 means a view by percentage, 0 the fit view, and 1 and above the magnified views.
    // Zooming up from the fit view gives 10 %, and from 90 % it gives level 1; zooming down takes
    // the same steps back. newPercent matters only where newLevel is -1.
    struct Case {
        int32_t level, percent;
        int button;
        int32_t newLevel, newPercent;
        bool target;
    } cases[] = {
        {3, 0, 11, 2, 0, false},
        {-1, 30, 2, -1, 20, false},
        {-1, 30, 4, -1, 30, true}, // 40 % through the target
        {1, 0, kZoomDownButton, -1, 90, false},
        {-1, 10, kZoomDownButton, 0, 10, false},
        {-1, 90, kZoomUpButton, 1, 90, false},
        {0, 0, kZoomUpButton, -1, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " button " << c.button);
        g_ZoomLevel = c.level;
        g_ViewPercent = c.percent;
        // Redraws the view at the level just set; the record is cleared afterwards so that it
        // holds only what the click causes.
        SendMessage(main, UM_REDRAW_VIEW, 1, At({300, 200}));
        s_toolMessages.clear();
        ClickButton(c.button);
        EXPECT_EQ(ZoomTargetShown(), c.target);
        EXPECT_EQ(g_ZoomLevel, c.newLevel);
        if (c.newLevel == -1) {
            EXPECT_EQ(g_ViewPercent, c.newPercent);
        }
        // The tool is told once when a target appears and also when the zoom-up button zooms at
        // once; the zooms outward send it nothing.
        EXPECT_EQ(s_toolMessages.size(), c.button == kZoomUpButton || c.target ? 1u : 0u);
        if (c.target) {
            EXPECT_EQ(g_ZoomTargetPercent, 40);
            // Removes the target so that the next case starts without one.
            Escape();
        }
    }
}

TEST(DisplayModeButtons, HintsAndHelpOfTheModeButtons) {
    // This test does not use the ZoomTargetTest fixture, so it must load the texts itself when run
    // alone.
    if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
    std::string left, right;
    DisplayButtonHints(4, &left, &right);
    EXPECT_EQ(left, "Click on this button to go to Display Mode 4");
    EXPECT_EQ(right, ""); // the percentage buttons send no right-button hint
    DisplayButtonHints(12, &left, &right);
    EXPECT_EQ(right, "Help");
    // rfind with start position 0 can match only at the beginning, so this checks how the help
    // text starts and leaves the rest open.
    EXPECT_EQ(DisplayButtonHelp(7).rfind("Zoom: you are in Display Mode 7.", 0), 0u);
    g_WorkMode = kWorkModeKnitS1;
    // In the knit modes the same button numbers carry other texts: 13 names the mode now in use,
    // and 14 offers the other one.
    DisplayButtonHints(13, &left, &right);
    EXPECT_EQ(left, "Knit S1 Mode");
    EXPECT_EQ(DisplayButtonHelp(14), "Go To Knit S2 Mode");
    g_WorkMode = kWorkModeWeaving;
    DisplayButtonHints(3, &left, &right);
    EXPECT_EQ(left, "Go To Zoom Mode 3");
    g_WorkMode = kWorkModeNormal;
}

} // namespace
