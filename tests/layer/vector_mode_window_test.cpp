// Vector Mode through the real main window: its button on normal card 2, the one-card set,
// the view at fit, the question before a changed image is cleared, and the way back.
#include "../support/layer_table.h"
#include "../support/main_window_suite.h"
#include "box_answer.h"
#include "shell_windows.h"

#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "layer/layer_table.h"
#include "layer/vector_command_set.h"
#include "layer/vector_mode.h"
#include "layer/vector_objects.h"
#include "layer/vector_render.h"
#include "shell/alloc.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/work_mode_switch.h"

#include "platform/draw.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/test_input.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Enters and leaves the mode by clicks injected into the command area, then checks the mode,
// command set, layer table and window pixels that result. The suite opens its shared surroundings
// once, while each test gets a fresh 200 x 150 image and its own main window. Injected input does
// nothing until messages are dispatched, so the click helpers dispatch before they return and a
// check can follow them directly.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct VectorModeWindowTest : ::testing::Test {
    WindowHandle main = nullptr;

    static void SetUpTestSuite() { OpenMainWindowSuite("VectorModeWindowTestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }

    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        SetUiMetrics(kScreenWidth, kScreenHeight);
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        s_boxesAnswered = 0;
        main = CreateMainWithPanes("VectorModeWindowTestMain");
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        // A test stopped by a failed ASSERT can still be in Vector Mode. The mode is left while
        // the window and the image still exist, so that the next test starts in normal mode.
        if (g_WorkMode == kWorkModeVector) SendMessage(g_hCommandArea, UM_ENTER_BITMAP_MODE, 0, 0);
        DestroyMainWithPanes(main);
        FreeTestImage();
        ResetLayerTable();
    }

    // The answer has to be queued before the dispatch, because the box opens while the click is
    // being handled. An answer of 0 means that no box is expected.
    void Click(Point p, int answer = 0) {
        InjectClick(g_hCommandArea, p);
        if (answer) AnswerNextBoxWith(answer); // queued behind the click
        DispatchPendingMessages(1000);
    }
    // Two separate clicks: the first is fully dispatched, so card 2 is in place when its entry is
    // hit.
    void ClickVectorMode(int answer = 0) {
        Click(Centre(g_CommandAreaLayout.tabs[1]));
        Click(Centre(NormalCard2[kVectorModeEntryPosition].rect), answer);
    }
    // Reads the window itself, so pending paints must be dispatched first. Only the top left 300 x
    // 200 pixels are searched, and the search stops at the first match.
    static int ViewShows(Colour colour) {
        DcHandle dc = GetWindowDc(g_hDrawArea);
        int found = 0;
        for (int32_t y = 0; y < 200 && !found; ++y)
            for (int32_t x = 0; x < 300 && !found; ++x)
                found = GetPixelColour(dc, x, y) == colour;
        ReleaseWindowDc(g_hDrawArea, dc);
        return found;
    }
    // Appends a solid red box and draws it into the object layer's raster only; the base raster is
    // not touched. The record goes to the object list and is not freed here.
    static void AddObjectAndRender() {
        auto* d = static_cast<BoxData*>(AllocOrWarn(sizeof(BoxData), 1));
        d->box = {20, 20, 60, 60};
        d->colour = MakeColour(255, 0, 0);
        d->solid = 1;
        d->penWidth = 1;
        AppendVectorObject(&g_LayerTable[kObjectLayerSlot], kObjectRect, d, d->box);
        RenderObjectsIntoLayer(20, 20, 60, 60, kObjectLayerSlot);
    }
};

TEST_F(VectorModeWindowTest, CardTwoEntersTheOneCardSetAndBitmapModeReturns) {
    // With no unsaved change the entry asks nothing, so no answer is queued.
    g_ImageChanged = 0;
    ClickVectorMode();
    ASSERT_EQ(g_WorkMode, kWorkModeVector);
    EXPECT_EQ(g_CommandSet, &VectorModeCommandSet);
    EXPECT_EQ(g_CardCount, 1);
    EXPECT_EQ(VectorModeTable[0].action, NormalCard1[0].action); // the shared frame command
    EXPECT_EQ(VectorModeTable[48].kind, kKindWorkMode);
    // Each named record needs its picture in the language module: "Repeat" is looked up as
    // "RepeatM1A". Records with an empty name are skipped.
    for (const CommandRecord& r : VectorModeTable) {
        if (!r.nameUp[0]) continue;
        std::string name = std::string(r.nameUp) + "M1A";
        EXPECT_NE(FindResourceByName(g_hLanguageModule, kResourcePicture, name.c_str()), nullptr)
            << name;
    }
    // Objects render over the base at fit; a black base pixel is a colour to the pick.
    AddObjectAndRender();
    // Level 0 is the fit view; it must be set before the redraw that uses it.
    g_ZoomLevel = 0;
    SendMessage(g_hMainWindow, UM_REDRAW_VIEW, 1, 0);
    DispatchPendingMessages(1000);
    EXPECT_TRUE(ViewShows(MakeColour(255, 0, 0)));
    // The point lies inside the red box, yet the pick still reads the base's black.
    EXPECT_EQ(GetImagePixelColour(30, 30), MakeColour(0, 0, 0));
    Click(Centre(VectorModeTable[48].rect));
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_CommandSet, &NormalCommandSet);
    // The image holds the base without the objects, and so does the view.
    EXPECT_EQ(GetImagePixelColour(30, 30), MakeColour(0, 0, 0));
    EXPECT_FALSE(ViewShows(MakeColour(255, 0, 0)));
    ClickVectorMode();
    ASSERT_EQ(g_WorkMode, kWorkModeVector);
    // The object outlived the stay in normal mode, and entering again drew it into the raster.
    EXPECT_EQ(g_LayerTable[kObjectLayerSlot].objectCount, 1);
    const uint8_t* objects = g_LayerTable[kObjectLayerSlot].bits;
    // Three bytes per pixel in the order blue, green, red, so p[2] is the red part.
    const uint8_t* p = objects + ImagePixelIndex(30, 30) * 3;
    EXPECT_EQ(p[2], 255);
}

// The question says what entering does and what each answer does. Yes goes back to save the
// work: mode and image stay; No lets the entry clear the image.
TEST_F(VectorModeWindowTest, AChangedImageIsClearedOnlyWhenTheDesignerSaysNo) {
    // One answer with the mode and the first image byte it must lead to: 17 is the byte set before
    // the click, 0 a cleared image.
    struct Case {
        int answer;
        int32_t mode;
        uint8_t firstByte;
    };
    // Yes stays in normal mode, and the end of the loop leaves Vector Mode, so each pass starts
    // from the normal cards.
    for (const Case& c : {Case{IDYES, kWorkModeNormal, 17}, Case{IDNO, kWorkModeVector, 0}}) {
        // Counted anew in each pass, so that 1 means exactly one question.
        s_boxAnswers = 0;
        g_ImageBits[0] = 17;
        g_ImageChanged = 1;
        ClickVectorMode(c.answer);
        EXPECT_EQ(s_boxAnswers, 1);
        EXPECT_NE(s_lastBoxText.find("empty base picture"), std::string::npos) << s_lastBoxText;
        EXPECT_NE(s_lastBoxText.find("No to discard the changes and enter Vector Mode"),
                  std::string::npos);
        EXPECT_EQ(s_lastBoxText.find("quit"), std::string::npos);
        EXPECT_EQ(g_WorkMode, c.mode);
        EXPECT_EQ(g_ImageBits[0], c.firstByte);
        if (g_WorkMode == kWorkModeVector) SendMessage(g_hCommandArea, UM_ENTER_BITMAP_MODE, 0, 0);
    }
}

} // namespace
