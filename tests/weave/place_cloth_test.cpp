// Placing the cloth through the real main window: the Repeat Factor dialog and its refusals,
// the cloth floating at real size, the drop, Whole Drawing Area with its undo, and the way
// back to Weaving mode when the command ends otherwise.
#include "drawarea/draw_area.h"
#include "weave/weave_place.h"

#include "weave_design.h"
#include "weave_window_fixture.h"

#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "file/floating_image.h"
#include "file/floating_place.h"
#include "frame/frame_state.h"
#include "shell/function_status_area.h"
#include "weave/weave_card.h"
#include "weave/weave_windows.h"

#include "platform/bitmap.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr int kPlacePosition = 5;

// Each test starts in Weaving mode with a design of 15 by 8 yarns at 80 per inch. At 300 dpi a
// yarn takes 3.75 pixels, the factor behind the sizes expected below.
struct PlaceClothTest : WeaveWindowTest {
    std::vector<uint8_t> image;

    void SetUp() override {
        WeaveWindowTest::SetUp();
        EnterWeaving();
        SetTestDesign({{kRed, 10}, {kBlue, 5}}, {{kWhite, 8}}, {1, 2, 2, 1}, 2);
        g_WeaveDocument.warpDensity = g_WeaveDocument.weftDensity = 80;
        g_Resolution = 300;
        // A uniform grey and a copy of it let ImageUnchanged show whether a cancel or an undo
        // leaves any pixel different.
        std::memset(g_ImageBits, 0x40, ImagePixelCount() * 3);
        image.assign(g_ImageBits, g_ImageBits + ImagePixelCount() * 3);
        g_FrameRect = {-1, 0, 0, 0};
    }
    void TearDown() override {
        FreeFloatingImage(0);
        g_Resolution = 300;
        WeaveWindowTest::TearDown();
    }
    bool ImageUnchanged() const {
        return std::memcmp(g_ImageBits, image.data(), image.size()) == 0;
    }
    // Starts the command and answers the Repeat Factor dialog with the two factors.
    void StartPlacing(const char* across, const char* down) {
        // Two steps are armed in turn: the click's callback prepares the dialog handler, which
        // fills in both factors and presses OK once the dialog opens. The pointers are captured by
        // value, so the strings must live until then; the tests pass literals.
        Click(Centre(WeavingCard[kPlacePosition].rect), [=] {
            ActOnNextDialog([=](WindowHandle dialog) {
                SetDialogItemText(dialog, 10055, across);
                SetDialogItemText(dialog, 10056, down);
                SendMessage(dialog, WM_COMMAND, IDOK, 0);
            });
        });
    }
    // Pump runs after each message so that anything posted by its handler is done before the test
    // looks at the result.
    static void InDrawArea(uint32_t message, Point p, WPARAM keys = 0) {
        SendMessage(g_hDrawArea, message, keys, MakeLParam(p.x, p.y));
        Pump();
    }
    static bool WeaveWindowsShown() {
        return IsWindowVisible(g_hHorizontalWeaveDragRuler) &&
               IsWindowVisible(g_hVerticalWeavePourRuler) && IsWindowVisible(g_hWeaveStatus);
    }
};

TEST_F(PlaceClothTest, TheClothSizeIsRealSizeAndRefusedBeyondTheBitmapLimits) {
    SetTestDesign({{kRed, 240}}, {{kWhite, 160}}, {1}, 1);
    int32_t w = 0, h = 0;
    // Two repeats of 240 yarns at 80 per inch are 6 inches, 1800 pixels at 300 dpi; one repeat of
    // 160 is 2 inches, 600 pixels.
    ASSERT_EQ(WeaveRepeatClothSize(2, 1, &w, &h), 1);
    EXPECT_EQ(w, 1800);
    EXPECT_EQ(h, 600);
    // One side past 32,767 pixels, then both within it but over 2^28 pixels together.
    EXPECT_EQ(WeaveRepeatClothSize(37, 1, &w, &h), 0);
    // 36 * 900 and 54 * 600 are both 32,400, which a side may have, but their product is about
    // 1.05 * 10^9 against a limit of 268,435,456. In the case above, 37 * 900 = 33,300 fails on
    // the side alone.
    EXPECT_EQ(WeaveRepeatClothSize(36, 54, &w, &h), 0);
    EXPECT_EQ(WeaveRepeatClothSize(INT32_MAX, INT32_MAX, &w, &h), 0);
    // A refusal leaves the outputs untouched: this is still the width from the first call.
    EXPECT_EQ(w, 1800);
}

TEST_F(PlaceClothTest, BadFactorsAreRefusedAndTheDialogStays) {
    int answered = s_boxesAnswered;
    int stayed = 0;
    Click(Centre(WeavingCard[kPlacePosition].rect), [&] {
        ActOnNextDialog([&](WindowHandle dialog) {
            // The last two are numbers but too large. 2000 repeats of 15 yarns at 3.75 pixels
            // would be 112,500 pixels wide, past the limit for a side.
            for (const char* bad : {"0", "-2", "abc", "99999999999", "2000"}) {
                SetDialogItemText(dialog, 10055, bad);
                AnswerNextBox();
                SendMessage(dialog, WM_COMMAND, IDOK, 0);
                // Counts the dialog as kept only if its window still exists after the refusal box
                // was answered.
                stayed += IsWindow(dialog);
            }
            SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    });
    EXPECT_EQ(stayed, 5);
    EXPECT_EQ(s_boxesAnswered, answered + 5);
    // Cancelled: Weaving mode as it was.
    EXPECT_EQ(g_WorkMode, kWorkModeWeaving);
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    EXPECT_TRUE(WeaveWindowsShown());
}

TEST_F(PlaceClothTest, TwoRepeatsFloatAtRealSizeAndAClickDropsThemAsTheFrame) {
    StartPlacing("2", "1");
    ASSERT_EQ(g_ToolProc, PlaceWeaveRepeatProc);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_FloatBitmap.width, 113); // 2 x 15 yarns at 80 per inch, 300 dots per inch
    EXPECT_EQ(g_FloatBitmap.height, 30);
    EXPECT_FALSE(IsWindowVisible(g_hHorizontalWeaveDragRuler));
    EXPECT_FALSE(IsWindowVisible(g_hWeaveStatus));
    EXPECT_EQ(g_SubCommands, g_PlaceWeaveSubCommands + 1);
    // The message steps through five drag points and wraps from 4 to 0, which leaves point 0
    // active for the move below.
    for (int32_t point : {1, 2, 3, 4, 0}) {
        SendMessage(g_hDrawArea, UM_TOOL_NEXT_POINT, 0, 0);
        EXPECT_EQ(g_FloatDragPoint, point);
    }
    Point at = {150, 100};
    InDrawArea(WM_MOUSEMOVE, at);
    Point image = WindowToImagePoint(g_hDrawArea, at.x, at.y);
    Rect shown = g_FloatPlaceRect;
    // Point 0 holds the cloth by its middle, half of 112 to the left of the cursor.
    EXPECT_EQ(shown.left, image.x - 56);
    // The placed rectangle includes its last column, so 113 pixels give a difference of 112. The
    // frame is exclusive, hence the + 1 on right and bottom after the drop.
    EXPECT_EQ(shown.right - shown.left, 112);
    InDrawArea(WM_LBUTTONDOWN, at, MK_LBUTTON);
    EXPECT_EQ(g_FrameRect, (Rect{shown.left, shown.top, shown.right + 1, shown.bottom + 1}));
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    // The rulers were only hidden while the cloth floated; the drop leaves Weaving mode and they
    // are gone.
    EXPECT_EQ(g_hHorizontalWeaveDragRuler, nullptr);
    EXPECT_EQ(ShownCommandCard()->records, NormalCard1);
    // The cloth's top-left yarn: structure cell 1, the weft's white.
    EXPECT_EQ(PixelAtBgr(g_ImageBits + ImagePixelIndex(shown.left, shown.top) * 3), kWhite);
    UndoRedo(0);
    EXPECT_TRUE(ImageUnchanged());
}

TEST_F(PlaceClothTest, AClickBeforeAnyMovePutsTheClothWhereAMoveWouldShowIt) {
    StartPlacing("1", "1");
    Point at = {200, 120};
    InDrawArea(WM_LBUTTONDOWN, at, MK_LBUTTON);
    Point image = WindowToImagePoint(g_hDrawArea, at.x, at.y);
    // One repeat is 15 * 3.75 = 56.25 by 30 pixels, rounded to 56 by 30. The source rectangle is
    // set again because the drop has already ended the float, and PlaceFloatingRectAtDragPoint
    // needs the size.
    g_FloatSourceRect = {0, 0, 56, 30};
    Rect expected = PlaceFloatingRectAtDragPoint(image.x, image.y, 0);
    EXPECT_EQ(g_FrameRect,
              (Rect{expected.left, expected.top, expected.right + 1, expected.bottom + 1}));
    EXPECT_GE(g_FrameRect.left, 0);
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
}

TEST_F(PlaceClothTest, EndingTheCommandWhileTheClothFloatsReturnsToWeavingUnchanged) {
    StartPlacing("1", "1");
    InDrawArea(WM_MOUSEMOVE, {150, 100});
    // Ends the command without a drop, so the float has to go and Weaving mode has to return with
    // its windows, its design and a cloth.
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    Pump();
    EXPECT_EQ(g_WorkMode, kWorkModeWeaving);
    EXPECT_EQ(g_OverlayMode, 4);
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    EXPECT_TRUE(WeaveWindowsShown());
    EXPECT_TRUE(ImageUnchanged());
    EXPECT_EQ(g_WeaveDocument.warpCount, 2);
    EXPECT_NE(g_WeaveDocument.clothPixels, nullptr);
}

TEST_F(PlaceClothTest, WholeDrawingAreaFillsAndFramesTheImageAndOneUndoTakesItBack) {
    // An earlier frame, so that the undo has something to restore besides the pixels.
    g_FrameRect = {10, 10, 20, 20};
    StartPlacing("1", "1");
    Rect client;
    GetClientRect(g_hFunctionStatusArea, &client);
    // While the cloth floats, button 0 of the function status area is Whole Drawing Area.
    ClickIn(g_hFunctionStatusArea, Centre(GetSubCommandButtonRect(client, 0)));
    EXPECT_EQ(g_FrameRect, (Rect{0, 0, g_ImageWidth, g_ImageHeight}));
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_FloatBitmap.bits, nullptr);
    EXPECT_EQ(ShownCommandCard()->records, NormalCard1);
    // The same design, densities and resolution as in SetUp, written as a rule. The repeats start
    // at the image's corner, so image coordinates can be passed to the rule directly.
    ClothRule rule = {{{kRed, 10}, {kBlue, 5}}, {{kWhite, 8}}, {1, 2, 2, 1}, 2, 80, 80, 300, 1};
    int mismatches = 0;
    // Steps of 7 rows and 5 columns take a sample of the image rather than testing each pixel.
    for (int32_t y = 0; y < g_ImageHeight; y += 7)
        for (int32_t x = 0; x < g_ImageWidth; x += 5)
            mismatches += PixelAtBgr(g_ImageBits + ImagePixelIndex(x, y) * 3) !=
                          ExpectedClothPixel(rule, x, y);
    EXPECT_EQ(mismatches, 0);
    UndoRedo(0);
    EXPECT_TRUE(ImageUnchanged());
    EXPECT_EQ(g_FrameRect, (Rect{10, 10, 20, 20}));
}

TEST_F(PlaceClothTest, EmptyListsSayWhyAndEndTheCommand) {
    // Only the count is cleared. The command must then answer with one box instead of the Repeat
    // Factor dialog and stay in Weaving mode.
    g_WeaveDocument.weftCount = 0;
    int answered = s_boxesAnswered;
    Click(Centre(WeavingCard[kPlacePosition].rect), [] { AnswerNextBox(); });
    EXPECT_EQ(s_boxesAnswered, answered + 1);
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
    EXPECT_EQ(g_WorkMode, kWorkModeWeaving);
}

} // namespace
