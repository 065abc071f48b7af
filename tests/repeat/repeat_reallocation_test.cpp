// A new Drawing Area size from System Settings allocates the image anew: a tile registered on
// the old image, and the Repeated View showing it, must not outlive it.
#include "repeat_fixture.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "knit/knit_mode.h"
#include "knit/knit_settings.h"
#include "repeat/repeat_neighbours.h"
#include "shell/system_settings_window.h"
#include "shell/work_mode_switch.h"

#include "platform/controls.h"
#include "platform/msgbox.h"

namespace {

// Registers a tile that fits only the old image, opens the Repeated View on it, shrinks the image
// through System Settings and checks that tile, neighbour table and view are gone. The commands
// that need a tile must then report that nothing is registered and leave the frame alone. One test
// does this on the normal image, the other in a knit mode, where the tile of the normal image has
// to survive. Message boxes are answered by a step that queues itself again while the command
// runs.
constexpr int kRepeatViewKey = 40102;
const char* const kNothingRegistered =
    "Please \"Register\" a \"Repeat Position\" before using this command.";
// Far down and right in the old image, outside the new one.
constexpr Rect kFarTile = {1500, 1200, 1900, 1450};

class RepeatReallocationTest : public RepeatManagementTest {
  protected:
    std::vector<std::string> boxes;

    void SetUp() override {
        RepeatManagementTest::SetUp();
        g_UserName = "DefaultUser";
        MakeUserFolder(g_UserName.c_str());
        // The base set-up's image is replaced by one of 2000 x 1500, large enough for kFarTile,
        // whose right and bottom edges are 1900 and 1450.
        FreeImageBuffers();
        ASSERT_EQ(AllocTestImage(2000, 1500, 1), 1);
    }
    void TearDown() override {
        // The normal mode comes back before the knit image is freed and the base fixture tears
        // down, so neither runs with the knit image still in use.
        if (g_WorkMode != kWorkModeNormal) SwitchWorkMode(nullptr, kWorkModeNormal);
        FreeKnitMode1Image();
        RepeatManagementTest::TearDown();
    }

    // Answers every message box that opens while `run` runs, keeping their texts.
    void AnsweringBoxes(int answer, const std::function<void()>& run) {
        int attempts = 0;
        // The step may run before a box is up; it then reads nothing and tries again in a later
        // loop, so several boxes in a row are answered too.
        std::function<void()> reader = [&] {
            char text[512] = {};
            if (ReadMessageBoxText(text, sizeof text)) {
                boxes.push_back(text);
                AnswerMessageBox(answer);
            }
            // The limit ends the chain after 200 runs; without it each run would post another
            // message for ever.
            if (++attempts < 200) RunInsideNextLoop(reader);
        };
        RunInsideNextLoop(reader);
        run();
        DispatchPendingMessages(1000);
        // The queued step refers to locals of this function, so it must be dropped before they go
        // out of scope. A message still waiting then finds no step.
        s_InsideLoop = nullptr;
    }

    // System Settings to 1000 x 1000, answering "No" to keeping the image.
    void ShrinkThroughSystemSettings() {
        WindowHandle settings = CreateSystemSettingsWindow(nullptr);
        ASSERT_NE(settings, nullptr);
        SetControlInt(FindChildById(settings, kSettingsWidthField), 1000, true);
        SetControlInt(FindChildById(settings, kSettingsHeightField), 1000, true);
        boxes.clear();
        AnsweringBoxes(IDNO, [&] { SendMessage(settings, WM_COMMAND, kSettingsOk, 0); });
        // The window may already have closed itself on OK, so it is destroyed only if it still
        // exists.
        if (IsWindow(settings)) DestroyWindow(settings);
        ASSERT_EQ(g_ImageWidth, 1000);
        ASSERT_EQ(g_ImageHeight, 1000);
    }

    void RegisterAndOpenTheView() {
        Register(kFarTile);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(g_RepeatPosition, kFarTile);
        Press(kMgmtView);
        ASSERT_NE(g_hRepeatArea, nullptr);
        ASSERT_EQ(g_RepeatViewTile, kFarTile);
    }

    // Every way to the stale tile now says that nothing is registered and touches nothing.
    void ExpectTheTileIsGone() {
        EXPECT_EQ(g_RepeatPosition.left, -1);
        EXPECT_EQ(g_RepeatPositionDisplayOn, 0);
        EXPECT_TRUE(IsEmptyRect(g_RepeatNeighbourTable[0]));
        EXPECT_EQ(FindWindowByClass("RepeatArea", nullptr), nullptr);
        EXPECT_EQ(g_hRepeatArea, nullptr);

        boxes.clear();
        AnsweringBoxes(IDOK, [] { SendMessage(g_hMainWindow, WM_COMMAND, kRepeatViewKey, 0); });
        EXPECT_EQ(boxes, std::vector<std::string>{kNothingRegistered});
        EXPECT_EQ(g_hRepeatArea, nullptr);

        // A frame different from the old tile is set, so that Frame Repeat Position acting on
        // stale data would change g_FrameRect.
        Frame({10, 10, 50, 40});
        StartManagement();
        for (int k : {kMgmtView, kMgmtShiftOrigin, kMgmtFramePosition}) {
            boxes.clear();
            AnsweringBoxes(IDOK, [k] { Press(k); });
            EXPECT_EQ(boxes, std::vector<std::string>{kNothingRegistered}) << k;
        }
        EXPECT_EQ(g_ToolProc, RepeatManagementProc) << "Shift Origin did not start";
        EXPECT_EQ(g_FrameRect, (Rect{10, 10, 50, 40})) << "the frame stays";
        EXPECT_EQ(g_hRepeatArea, nullptr);
    }
};

TEST_F(RepeatReallocationTest, ASmallerImageDropsTheTileAndClosesTheRepeatedView) {
    RegisterAndOpenTheView();
    ShrinkThroughSystemSettings();
    ExpectTheTileIsGone();

    // A tile of the new image registers and shows as before.
    Register({100, 100, 300, 250});
    Press(kMgmtView);
    ASSERT_NE(g_hRepeatArea, nullptr);
    EXPECT_EQ(g_RepeatViewTile, (Rect{100, 100, 300, 250}));
    // Forces a pending paint to happen now, so that drawing the new tile is part of the test.
    UpdateWindow(g_hRepeatArea);
}

TEST_F(RepeatReallocationTest, ANewKnitSizeDropsTheKnitTileAndKeepsTheNormalOne) {
    Register({20, 30, 60, 50});
    // The running command is ended before the work mode is switched.
    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    g_KnitS1Width = 2000;
    g_KnitS1Height = 1500;
    SwitchWorkMode(nullptr, kWorkModeKnitS1);
    ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
    // Each work mode has its own registration, so the tile of the normal image must not show up
    // here.
    ASSERT_EQ(g_RepeatPosition.left, -1) << "the knit image has no tile yet";
    RegisterAndOpenTheView();

    ShrinkThroughSystemSettings();
    ExpectTheTileIsGone();

    SendMessage(g_hDrawArea, UM_COMMAND_END, 0, 0);
    SwitchWorkMode(nullptr, kWorkModeNormal);
    EXPECT_EQ(g_RepeatPosition, (Rect{20, 30, 60, 50})) << "the normal image was not touched";
    // Leaving the mode and coming back would bring up a stored copy of the tile, if one had been
    // kept at the reallocation.
    SwitchWorkMode(nullptr, kWorkModeKnitS1);
    EXPECT_EQ(g_RepeatPosition.left, -1) << "the dropped knit tile is not parked either";
}

} // namespace
