// Delete Band(s) through the real main window: one band a click, a group from two clicks in
// either order, the emptied list and Undo.
#include "weave_design.h"
#include "weave_window_fixture.h"

#include "shell/function_status_area.h"
#include "weave/weave_band_copy.h"
#include "weave/weave_band_delete.h"
#include "weave/weave_card.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include <vector>

namespace {

// Red sits in the low byte and blue in the third, so 0x0000FF is red and 0xFF0000 is blue.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

// Columns: red 0-9, blue 10-14, green 15-18, white 19-24.
struct BandDeleteTest : WeaveWindowTest {
    // The design is rendered and pending messages are pumped before the card click, so each test
    // starts with the delete command running over a drawn 25-yarn cloth.
    void SetUp() override {
        WeaveWindowTest::SetUp();
        EnterWeaving();
        SetTestDesign({{kRed, 10}, {kBlue, 5}, {kGreen, 4}, {kWhite, 6}}, {{kWhite, 8}}, {2}, 1);
        RenderWeaveClothAndRefresh();
        Pump();
        Click(Centre(WeavingCard[2].rect));
    }
    // The modes are globals that outlive a test. A group mode left on, say by a failed assertion,
    // is ended here before the command and the window go.
    void TearDown() override {
        if (g_WeaveGroupDelete) WveCpyDelBlockCmd();
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        WeaveWindowTest::TearDown();
    }
    // The same button turns the group mode on and off, so a caller that needs it on has to check
    // g_WeaveGroupDelete first.
    static void PressGroupDelete() {
        Rect client;
        GetClientRect(g_hFunctionStatusArea, &client);
        ClickIn(g_hFunctionStatusArea, Centre(GetSubCommandButtonRect(client, 0)));
    }
    static std::vector<uint32_t> WarpColours() {
        std::vector<uint32_t> colours;
        for (int32_t i = 0; i < g_WeaveDocument.warpCount; ++i)
            colours.push_back(g_WeaveDocument.warpBands[i].colour);
        return colours;
    }
};

TEST_F(BandDeleteTest, EachClickDeletesTheBandUnderItAndTheCommandStays) {
    ASSERT_EQ(g_WeaveDeleteMode, 1);
    EXPECT_FALSE(IsWindowVisible(g_hWeaveStatus));
    // Column 12 lies in blue (10-14). Losing its 5 yarns takes the cloth from 25 to 20.
    ClickIn(g_hHorizontalWeavePourRuler, {12, 3});
    EXPECT_EQ(WarpColours(), (std::vector<uint32_t>{kRed, kGreen, kWhite}));
    EXPECT_EQ(g_WeaveDocument.clothWidth, 20);
    // A click beyond the last band deletes nothing but fixes the warp side, so the weft
    // rulers are ignored until the next deletion.
    ClickIn(g_hHorizontalWeaveDragRuler, {30, 5});
    EXPECT_EQ(WarpColours().size(), 3u);
    // Row 3 lies inside the 8-yarn weft band, so only the fixed warp side keeps this click from
    // deleting it.
    ClickIn(g_hVerticalWeaveDragRuler, {5, 3});
    EXPECT_EQ(g_WeaveDocument.weftCount, 1);
    // Blue comes back although an empty click followed its deletion, so that click must not have
    // replaced the undo state.
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&UndoRecord));
    Pump();
    EXPECT_EQ(WarpColours(), (std::vector<uint32_t>{kRed, kBlue, kGreen, kWhite}));
    EXPECT_EQ(g_WeaveDeleteMode, 1);
    Click(Centre(WeavingCard[3].rect)); // another command ends it
    EXPECT_EQ(g_WeaveDeleteMode, 0);
    EXPECT_TRUE(IsWindowVisible(g_hWeaveStatus));
}

TEST_F(BandDeleteTest, AGroupDeletesTheSameRangeInEitherClickOrder) {
    struct Case {
        int32_t first, second;
    };
    // Column 12 is in blue, band 1, and 16 in green, band 2. Either order must leave red and
    // white.
    for (Case c : {Case{12, 16}, Case{16, 12}}) {
        SetTestDesign({{kRed, 10}, {kBlue, 5}, {kGreen, 4}, {kWhite, 6}}, {{kWhite, 8}}, {2}, 1);
        // The mode survives the first pass, and a second press would turn it off.
        if (!g_WeaveGroupDelete) PressGroupDelete();
        ASSERT_EQ(g_WeaveGroupDelete, 1);
        EXPECT_EQ(g_DeleteYarnSubCommands[1].state, 1);
        MoveIn(g_hHorizontalWeaveDragRuler, {c.first, 5});
        EXPECT_EQ(g_WeaveRangeStart, c.first < 15 ? 1 : 2);
        ClickIn(g_hHorizontalWeaveDragRuler, {c.first, 5});
        EXPECT_EQ(WarpColours().size(), 4u) << "the first click only marks";
        MoveIn(g_hHorizontalWeaveDragRuler, {c.second, 5});
        // For 16 then 12 the range runs backwards, start 2 and end 1, until the second click
        // deletes it.
        EXPECT_EQ(g_WeaveRangeEnd, c.second < 15 ? 1 : 2);
        ClickIn(g_hHorizontalWeaveDragRuler, {c.second, 5});
        EXPECT_EQ(WarpColours(), (std::vector<uint32_t>{kRed, kWhite})) << c.first;
        EXPECT_EQ(g_WeaveRangeStart, -1);
        EXPECT_EQ(g_WeaveCopyState, 0);
    }
    // Turning it off forgets a half-chosen range.
    ClickIn(g_hHorizontalWeaveDragRuler, {3, 5});
    EXPECT_EQ(g_WeaveCopyState, 1);
    PressGroupDelete();
    EXPECT_EQ(g_WeaveGroupDelete, 0);
    EXPECT_EQ(g_WeaveCopyState, 0);
    EXPECT_EQ(g_WeaveRangeStart, -1);
}

TEST_F(BandDeleteTest, DeletingTheOnlyBandLeavesTheDrawingAreaBlack) {
    SetTestDesign({{kRed, 10}}, {{kWhite, 8}}, {2}, 1);
    RenderWeaveClothAndRefresh();
    Pump();
    // Checked first so that the null below shows the deletion dropped the overlay.
    ASSERT_NE(g_OverlayBits, nullptr);
    ClickIn(g_hHorizontalWeaveDragRuler, {4, 5});
    EXPECT_EQ(g_WeaveDocument.warpCount, 0);
    EXPECT_EQ(g_OverlayBits, nullptr);
    ClickIn(g_hHorizontalWeaveDragRuler, {4, 5}); // nothing left to delete
    EXPECT_EQ(g_WeaveDocument.warpCount, 0);
}

} // namespace
