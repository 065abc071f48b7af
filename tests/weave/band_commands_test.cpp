// The Weaving card's band and density commands and the Delete key, through the real main
// window and the language module's dialogs.
#include "weave_design.h"
#include "weave_window_fixture.h"

#include "weave/weave_band_commands.h"
#include "weave/weave_card.h"
#include "weave/weave_density_dialogs.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"

#include "platform/controls.h"
#include "platform/dialog.h"

#include <string>

namespace {

// Red is in the lowest byte and blue in the third, the byte order of a Windows COLORREF.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr int kAcceleratorTable = 104;

std::string ItemText(WindowHandle dialog, int id) {
    char text[128] = {};
    GetDialogItemText(dialog, id, text, sizeof text);
    return text;
}

// The warp has bands of 8 and 3 yarns and the weft one of 7, at 80 yarns to the inch; the expected
// values below are worked out from these.
struct BandCommandTest : WeaveWindowTest {
    void SetUp() override {
        WeaveWindowTest::SetUp();
        EnterWeaving();
        SetTestDesign({{kRed, 8}, {kBlue, 3}}, {{kWhite, 7}}, {1, 2, 2, 1}, 2);
        RenderWeaveClothAndRefresh();
        Pump();
    }
    // The dialogs leave their unit and yarn choice in globals, so both are put back for the next
    // test: values per inch, yarns kept.
    void TearDown() override {
        g_DensityPerCm = 0;
        g_DensityKeepYarns = 1;
        WeaveWindowTest::TearDown();
    }
    // A dialog or box comes up while the click is being handled, so whatever answers it has to be
    // handed over in `queued` beforehand.
    void ClickCard(int position, const std::function<void()>& queued = {}) {
        Click(Centre(WeavingCard[position].rect), queued);
        EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord) << "ends itself";
    }
    // Ending the dialog hides it without destroying it, so the caller has to call DestroyWindow.
    static WindowHandle OpenDialog(int templateId, DialogProc proc) {
        WindowHandle dialog =
            CreateModelessDialog(g_hLanguageModule, templateId, g_hMainWindow, proc, 0);
        // Shown, so that its end (which hides it) can be seen.
        if (dialog) ShowWindow(dialog, SW_SHOW);
        return dialog;
    }
    // SendMessage returns after the dialog has handled the command, so the result can be checked
    // at once.
    static void Press(WindowHandle dialog, int id) {
        SendMessage(dialog, WM_COMMAND, WPARAM(id), 0);
    }
};

TEST_F(BandCommandTest, TheUnitStepsCmInchYarns) {
    // The fourth click shows the wrap: 3 is followed by 1, not by 0.
    for (int32_t expected : {1, 2, 3, 1}) {
        ClickCard(3);
        EXPECT_EQ(g_WeaveDocument.unit, expected);
    }
}

TEST_F(BandCommandTest, TheDensityDialogShowsPerCmAndStoresPerInch) {
    g_DensityPerCm = 1;
    WindowHandle dialog = OpenDialog(100, ChangeYarnDensityDlgProc);
    ASSERT_NE(dialog, nullptr);
    // The design keeps 80 per inch, shown as 80 / 2.54 = 31.4961.
    EXPECT_EQ(ItemText(dialog, 10055), "31.4961");
    EXPECT_EQ(ItemText(dialog, 1091), "yarns per cm");
    EXPECT_EQ(SendDialogItemMessage(dialog, 1041, BM_GETCHECK, 0, 0), BST_CHECKED);
    SetDialogItemText(dialog, 10055, "40");
    Press(dialog, IDOK);
    // 40 per cm is stored as 40 x 2.54 = 101.6 per inch, compared with a tolerance because the
    // product is a rounded double.
    EXPECT_NEAR(g_WeaveDocument.warpDensity, 101.6, 1e-9);
    EXPECT_EQ(g_WeaveDocument.warpBands[0].yarns, 8); // the yarns kept
    EXPECT_FALSE(IsWindowVisible(dialog));
    DestroyWindow(dialog);
    // The unit switch turns the shown values without touching the design.
    dialog = OpenDialog(100, ChangeYarnDensityDlgProc);
    // 1093 switches the unit, and the value is shown again from the stored density with four
    // decimals.
    Press(dialog, 1093);
    EXPECT_EQ(g_DensityPerCm, 0);
    EXPECT_EQ(ItemText(dialog, 10055), "101.6000");
    EXPECT_EQ(ItemText(dialog, 1092), "yarns per inches");
    Press(dialog, IDCANCEL);
    DestroyWindow(dialog);
    EXPECT_NEAR(g_WeaveDocument.warpDensity, 101.6, 1e-9);
}

TEST_F(BandCommandTest, MaintainOverallSizeCutsTheRescaledYarns) {
    WindowHandle dialog = OpenDialog(100, ChangeYarnDensityDlgProc);
    // The unit is per inch here, so the density rises by 100 / 80 = 1.25 and the first band goes
    // from 8 to 10 yarns.
    SetDialogItemText(dialog, 10055, "100");
    Press(dialog, 1040);
    Press(dialog, IDOK);
    DestroyWindow(dialog);
    const WeaveDocument& d = g_WeaveDocument;
    EXPECT_EQ(d.warpBands[0].yarns, 10);
    EXPECT_EQ(d.warpBands[1].yarns, 3); // 3.75 cut
    EXPECT_EQ(d.weftBands[0].yarns, 7); // its density did not change
    EXPECT_EQ(g_DensityKeepYarns, 0);
    // One swap brings back density and yarns together; d refers to the live document, so it shows
    // the restored values.
    SwapWeaveUndo();
    EXPECT_EQ(d.warpDensity, 80);
    EXPECT_EQ(d.warpBands[0].yarns, 8);
}

TEST_F(BandCommandTest, DensityAndResizeDialogsStayOpenOnValuesTheyRefuse) {
    const WeaveDocument& d = g_WeaveDocument;
    WindowHandle density = OpenDialog(100, ChangeYarnDensityDlgProc);
    WindowHandle resize = OpenDialog(101, ApplyNewDensityAndResizeDlgProc);
    Press(density, 1040); // Maintain Overall Size, so that a huge density overflows the yarns
    // 1e999 is beyond the range of a double. 1e308 is still finite, but would give the first band
    // 8 x 1e308 / 80 = 1e307 yarns.
    for (const char* typed : {"0", "-5", "abc", "1e999", "1e308"}) {
        SetDialogItemText(density, 10055, typed);
        Press(density, IDOK);
        EXPECT_TRUE(IsWindowVisible(density)) << typed;
        SetDialogItemText(resize, 10055, typed);
        Press(resize, IDOK);
        EXPECT_TRUE(IsWindowVisible(resize)) << typed;
    }
    EXPECT_EQ(d.warpDensity, 80);
    EXPECT_EQ(d.warpBands[0].yarns, 8);
    // A count of -1 in the undo document means that no snapshot has been taken.
    EXPECT_EQ(g_WeaveUndoDocument.warpCount, -1); // nothing was changed, so no snapshot
    // Here the number works as a percentage on both lists: 7 x 1.5 = 10.5 and 3 x 1.5 = 4.5, with
    // the fraction kept, unlike in the density dialog.
    SetDialogItemText(resize, 10055, "150");
    Press(resize, IDOK);
    EXPECT_FALSE(IsWindowVisible(resize));
    EXPECT_EQ(d.weftBands[0].yarns, 10.5);
    EXPECT_EQ(d.warpBands[1].yarns, 4.5);
    DestroyWindow(density);
    DestroyWindow(resize);
}

TEST_F(BandCommandTest, TheDensityCardCommandRunsItsDialog) {
    ClickCard(4, [] {
        ActOnNextDialog([](WindowHandle dialog) {
            // 10056 is the weft's field, 10055 the warp's. The unit is per inch, so the 50 is
            // stored unchanged.
            SetDialogItemText(dialog, 10056, "50");
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
        });
    });
    EXPECT_EQ(g_WeaveDocument.weftDensity, 50);
}

TEST_F(BandCommandTest, FlipRightAndOverMirrorsBothListsWithinTheLimit) {
    WeaveDocument& d = g_WeaveDocument;
    // The mirror image is added behind the list: red, blue becomes red, blue, blue, red, and the
    // cloth grows from 11 to 8 + 3 + 3 + 8 = 22 columns.
    ClickCard(8);
    ASSERT_EQ(d.warpCount, 4);
    EXPECT_EQ(d.warpBands[2].colour, kBlue);
    EXPECT_EQ(d.warpBands[3].colour, kRed);
    EXPECT_EQ(d.weftCount, 2);
    EXPECT_EQ(d.clothWidth, 22);
    SetTestDesign(std::vector<TestBand>(500, {kRed, 1}), std::vector<TestBand>(10, {kBlue, 1}), {1},
                  1);
    ClickCard(8);
    // 500 bands doubled reach the limit of 1000 exactly, which is still allowed.
    EXPECT_EQ(d.warpCount, 1000);
    EXPECT_EQ(d.weftCount, 20);
    // 501 bands would pass the limit, an empty list has nothing to flip: each says so.
    for (int32_t warpBands : {501, 0}) {
        SetTestDesign(std::vector<TestBand>(size_t(warpBands), {kRed, 1}), {{kBlue, 1}}, {1}, 1);
        // The counter runs on between boxes, so the test compares it with its value before the
        // click.
        int answered = s_boxesAnswered;
        ClickCard(8, [] { AnswerNextBox(); });
        EXPECT_EQ(s_boxesAnswered, answered + 1) << warpBands;
        EXPECT_EQ(d.warpCount, warpBands);
    }
}

TEST_F(BandCommandTest, ReflectCopiesWithoutAskingOrAsksWhichListWhenBothAreFilled) {
    WeaveDocument& d = g_WeaveDocument;
    // With both lists filled the dialog asks for the source; choosing the weft replaces the two
    // warp bands by its single white one.
    ClickCard(0, [] {
        ActOnNextDialog([](WindowHandle dialog) {
            SendMessage(dialog, WM_COMMAND, 10002, 0); // "Weft"
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
        });
    });
    EXPECT_EQ(d.warpCount, 1);
    EXPECT_EQ(d.warpBands[0].colour, kWhite);
    // Cancelled, it still leaves a snapshot, of the design as it was.
    ClickCard(0, [] { CancelNextDialog(); });
    EXPECT_EQ(g_WeaveUndoDocument.warpCount, 1);
    d.warpCount = 0;
    // With the warp empty the direction is plain, so no dialog answer is queued.
    ClickCard(0);
    EXPECT_EQ(d.warpCount, 1);
    EXPECT_EQ(d.warpBands[0].colour, kWhite);
    d.weftCount = 0;
    // The warp band is white like the old weft band, so it is made red first; otherwise the copy
    // could not be told from what was there.
    d.warpBands[0].colour = kRed;
    ClickCard(0);
    EXPECT_EQ(d.weftCount, 1);
    EXPECT_EQ(d.weftBands[0].colour, kRed);
}

TEST_F(BandCommandTest, ClearAndTheDeleteKeyEmptyBothListsAndUndoBringsThemBack) {
    WeaveDocument& d = g_WeaveDocument;
    ClickCard(13);
    EXPECT_EQ(d.warpCount, 0);
    EXPECT_EQ(d.weftCount, 0);
    EXPECT_EQ(d.clothPixels, nullptr);
    EXPECT_EQ(d.warpDensity, 80);
    // The bands come back into the live design, so the Delete key below has something to clear.
    SwapWeaveUndo();
    EXPECT_EQ(d.warpCount, 2);
    EXPECT_EQ(d.weftCount, 1);
    // The key becomes a command through this accelerator table, with the focus on the drawing
    // area.
    g_hAccel = LoadAcceleratorTable(GetProgramModule(), kAcceleratorTable);
    SetFocus(g_hDrawArea);
    Key(VK_DELETE);
    EXPECT_EQ(d.warpCount, 0);
    EXPECT_EQ(d.clothPixels, nullptr);
    EXPECT_EQ(ClearWeaveRecord.state, 0);
    // Undo runs as a command here and also renders the cloth again: 8 + 3 = 11 columns wide.
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&UndoRecord));
    Pump();
    EXPECT_EQ(d.warpCount, 2);
    EXPECT_EQ(d.clothWidth, 11);
}

} // namespace
