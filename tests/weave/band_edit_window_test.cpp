// Building the band lists with the mouse and WeaveStatus through the real main window:
// appending, dragging, inserting, pouring, typed widths, and the reverts and refusals.
#include "weave_design.h"
#include "weave_window_fixture.h"

#include "colour/colour_state.h"
#include "weave/weave_band_list.h"
#include "weave/weave_card.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_status.h"
#include "weave/weave_windows.h"

#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/paint.h"

#include <string>

namespace {

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

struct BandEditTest : WeaveWindowTest {
    void SetUp() override {
        WeaveWindowTest::SetUp();
        EnterWeaving();
        // All warp on top, so that a cloth column shows its warp band.
        SetTestDesign({{kRed, 10}, {kBlue, 5}}, {{kWhite, 8}}, {2}, 1);
        RenderWeaveClothAndRefresh();
        Pump();
        SetCurrentColour(kGreen);
    }
    static void SetCurrentColour(uint32_t reference) {
        g_CurrentColour[0] = uint8_t(reference >> 16);
        g_CurrentColour[1] = uint8_t(reference >> 8);
        g_CurrentColour[2] = uint8_t(reference);
    }
    static void DragRulerClick(int32_t x) { ClickIn(g_hHorizontalWeaveDragRuler, {x, 5}); }
    static void DragRulerMove(int32_t x) { MoveIn(g_hHorizontalWeaveDragRuler, {x, 5}); }
    static std::string EditText(WindowHandle edit) {
        char text[128] = {};
        GetWindowText(edit, text, sizeof text);
        return text;
    }
    // Types into the edit and presses Enter, as the program's loop delivers it.
    static void TypeWidth(WindowHandle edit, const char* text) {
        SetFocus(edit);
        Pump();
        SetWindowText(edit, text);
        Key(VK_RETURN);
    }
};

TEST_F(BandEditTest, TwoClicksBeyondTheLastBandAppendABandThatFollowsTheMouse) {
    const WeaveDocument& d = g_WeaveDocument;
    DragRulerClick(20);
    ASSERT_EQ(d.warpCount, 3);
    EXPECT_EQ(d.warpBands[2].yarns, 0); // no width until the mouse moves
    EXPECT_EQ(d.warpBands[2].colour, kGreen);
    EXPECT_EQ(g_WarpBandEditActive, 1);
    EXPECT_FALSE(IsWindowEnabled(g_hHorizontalWeavePourRuler));
    EXPECT_FALSE(IsWindowEnabled(g_hVerticalWeaveDragRuler));
    EXPECT_TRUE(IsWindowEnabled(g_hHorizontalWeaveDragRuler));
    DragRulerMove(24);
    EXPECT_EQ(d.warpBands[2].yarns, 10); // 24 + 1 - 15
    EXPECT_EQ(d.clothWidth, 15);         // no cloth during the drag
    DragRulerClick(24);
    EXPECT_EQ(g_WarpBandEditActive, 0);
    EXPECT_TRUE(IsWindowEnabled(g_hVerticalWeavePourRuler));
    EXPECT_EQ(d.clothWidth, 25);
    EXPECT_EQ(GetWeaveClothPixel(20, 0), kGreen);
    // The ruler shows it: the selected band in dark grey, the pour ruler in its colour.
    UpdateWindow(g_hHorizontalWeaveDragRuler);
    UpdateWindow(g_hHorizontalWeavePourRuler);
    DcHandle dc = GetWindowDc(g_hHorizontalWeaveDragRuler);
    EXPECT_EQ(GetPixelColour(dc, 20, 5), MakeColour(128, 128, 128));
    EXPECT_EQ(GetPixelColour(dc, 5, 5), MakeColour(192, 192, 192));
    ReleaseWindowDc(g_hHorizontalWeaveDragRuler, dc);
    dc = GetWindowDc(g_hHorizontalWeavePourRuler);
    EXPECT_EQ(GetPixelColour(dc, 20, 5), MakeColour(0, 255, 0));
    EXPECT_EQ(GetPixelColour(dc, 12, 5), MakeColour(0, 0, 255));
    ReleaseWindowDc(g_hHorizontalWeavePourRuler, dc);
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&UndoRecord));
    Pump();
    EXPECT_EQ(d.warpCount, 2);
}

TEST_F(BandEditTest, TheFitViewRepeatsTheBandsOnTheRulersButHoverSelectsNoRepetition) {
    g_ZoomLevel = 0;
    Redraw();
    Pump();
    DcHandle dc = GetWindowDc(g_hHorizontalWeavePourRuler);
    EXPECT_EQ(GetPixelColour(dc, 12, 5), MakeColour(0, 0, 255));
    EXPECT_EQ(GetPixelColour(dc, 20, 5), MakeColour(255, 0, 0)); // the second pass
    EXPECT_EQ(GetPixelColour(dc, 27, 5), MakeColour(0, 0, 255));
    ReleaseWindowDc(g_hHorizontalWeavePourRuler, dc);
    g_WeaveDocument.selectedWarp = 0;
    DragRulerMove(27);
    EXPECT_EQ(g_WeaveDocument.selectedWarp, 0);
}

TEST_F(BandEditTest, DraggingAnEdgeLeftOfTheBandLeavesACellOfNoWidth) {
    const WeaveDocument& d = g_WeaveDocument;
    DragRulerMove(12);
    EXPECT_EQ(d.selectedWarp, 1);
    DragRulerClick(12);
    DragRulerMove(3);
    EXPECT_EQ(d.warpBands[1].yarns, 0);
    DragRulerClick(3);
    EXPECT_EQ(d.warpCount, 2);
    EXPECT_EQ(d.clothWidth, 10);
}

TEST_F(BandEditTest, ATypedWidthInCmSetsTheBandAndOneUndoTakesItBack) {
    WeaveDocument& d = g_WeaveDocument;
    d.unit = 1;
    d.weftDensity = 40;
    d.selectedWeft = 0;
    InvalidateRect(g_hWeaveStatus, nullptr, true);
    Pump();
    EXPECT_EQ(EditText(g_hWeftWidthEdit), "0.5080"); // 8 yarns at 40 per inch
    TypeWidth(g_hWeftWidthEdit, "2.54");
    EXPECT_NEAR(d.weftBands[0].yarns, 40, 1e-9);
    EXPECT_EQ(d.clothHeight, 40);
    d.selectedWarp = 0;
    TypeWidth(g_hWarpWidthEdit, "2.54");
    EXPECT_NEAR(d.warpBands[0].yarns, 80, 1e-9);
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&UndoRecord));
    Pump();
    EXPECT_EQ(d.warpBands[0].yarns, 10);
}

TEST_F(BandEditTest, NegativeOrInfiniteWidthsAreRefusedAndNoNumberIsZero) {
    WeaveDocument& d = g_WeaveDocument;
    d.selectedWarp = 1;
    for (const char* typed : {"-3", "1e999"}) {
        int beeps = BeepCount();
        TypeWidth(g_hWarpWidthEdit, typed);
        EXPECT_EQ(BeepCount(), beeps + 1) << typed;
        EXPECT_EQ(d.warpBands[1].yarns, 5) << typed;
        EXPECT_EQ(EditText(g_hWarpWidthEdit), "5") << typed; // shown again
    }
    TypeWidth(g_hWarpWidthEdit, "abc");
    EXPECT_EQ(d.warpBands[1].yarns, 0);
    // An empty list shows an empty edit, and Enter there changes nothing.
    d.weftCount = 0;
    InvalidateRect(g_hWeaveStatus, nullptr, true);
    Pump();
    EXPECT_EQ(EditText(g_hWeftWidthEdit), "");
    TypeWidth(g_hWeftWidthEdit, "4");
    EXPECT_EQ(d.weftCount, 0);
}

TEST_F(BandEditTest, EnterDuringADragEndsItWithTheTypedWidthUnderTheFirstClicksSnapshot) {
    WeaveDocument& d = g_WeaveDocument;
    DragRulerClick(30);
    DragRulerMove(40);
    TypeWidth(g_hWarpWidthEdit, "7");
    EXPECT_EQ(g_WarpBandEditActive, 0);
    EXPECT_TRUE(IsWindowEnabled(g_hHorizontalWeavePourRuler));
    EXPECT_EQ(d.warpBands[2].yarns, 7);
    EXPECT_EQ(d.clothWidth, 22);
    SwapWeaveUndo(); // back to before the first click
    EXPECT_EQ(d.warpCount, 2);
}

TEST_F(BandEditTest, APourClickPoursTheCurrentColourAndUndoTakesItBack) {
    const WeaveDocument& d = g_WeaveDocument;
    MoveIn(g_hHorizontalWeavePourRuler, {12, 5});
    EXPECT_EQ(d.selectedWarp, 1);
    ClickIn(g_hHorizontalWeavePourRuler, {12, 5});
    EXPECT_EQ(d.warpBands[1].colour, kGreen);
    EXPECT_EQ(GetWeaveClothPixel(12, 0), kGreen);
    ClickIn(g_hHorizontalWeavePourRuler, {100, 5}); // beyond the bands: nothing
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&UndoRecord));
    Pump();
    EXPECT_EQ(d.warpBands[1].colour, kBlue);
    // The weft's pour ruler works along its rows.
    ClickIn(g_hVerticalWeavePourRuler, {5, 3});
    EXPECT_EQ(d.weftBands[0].colour, kGreen);
}

TEST_F(BandEditTest, InsertBandsInsertsBeforeTheClickedBandAndAnotherCommandRevertsIt) {
    WeaveDocument& d = g_WeaveDocument;
    Click(Centre(WeavingCard[1].rect));
    ASSERT_EQ(g_WeaveInsertMode, 1);
    DragRulerClick(12);
    ASSERT_EQ(d.warpCount, 3);
    EXPECT_EQ(d.warpBands[1].colour, kGreen);
    EXPECT_EQ(d.warpBands[1].yarns, 5); // a copy of the band it went before
    EXPECT_EQ(d.warpBands[2].colour, kBlue);
    DragRulerMove(13);
    EXPECT_EQ(d.warpBands[1].yarns, 4); // 13 + 1 - 10
    // A chip picked during the edit recolours the band.
    SetCurrentColour(kWhite);
    SendMessage(g_hMainWindow, UM_COLOUR_PICKED, 0, 0);
    EXPECT_EQ(d.warpBands[1].colour, kWhite);
    // Another command mid-insert takes the half-made band away.
    Click(Centre(WeavingCard[3].rect));
    EXPECT_EQ(d.warpCount, 2);
    EXPECT_EQ(d.warpBands[1].colour, kBlue);
    EXPECT_EQ(g_WeaveInsertMode, 0);
    EXPECT_TRUE(IsWindowEnabled(g_hHorizontalWeavePourRuler));
}

TEST_F(BandEditTest, EscInAWidthEditEndsInsertBandsOnly) {
    SetFocus(g_hWarpWidthEdit);
    Key(VK_ESCAPE);
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
    Click(Centre(WeavingCard[1].rect));
    SetFocus(g_hWarpWidthEdit);
    Key(VK_ESCAPE);
    EXPECT_EQ(g_WeaveInsertMode, 0);
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
}

TEST_F(BandEditTest, AFullListTakesNoMoreBands) {
    WeaveDocument& d = g_WeaveDocument;
    for (int32_t i = 0; i < kMaxWeaveBands; ++i)
        d.warpBands[i] = {kRed, 0, 0.25, {}};
    d.warpCount = kMaxWeaveBands;
    DragRulerClick(290); // beyond the last band: only renders
    EXPECT_EQ(d.warpCount, kMaxWeaveBands);
    EXPECT_EQ(g_WarpBandEditActive, 0);
    Click(Centre(WeavingCard[1].rect));
    DragRulerClick(10);
    EXPECT_EQ(d.warpCount, kMaxWeaveBands);
    EXPECT_EQ(g_WarpBandEditActive, 0);
    // A full warp list does not stop the weft from taking a band.
    ClickIn(g_hVerticalWeaveDragRuler, {5, 20});
    EXPECT_EQ(d.weftCount, 2);
    MoveIn(g_hVerticalWeaveDragRuler, {5, 30});
    EXPECT_EQ(d.weftBands[1].yarns, 23); // 30 + 1 - 8
}

// An image smaller than the Drawing Area: the view starts left of and above the cloth, and
// the rulers of each direction show and take their bands where the cloth lies.
TEST_F(BandEditTest, BesideASmallImageTheRulersLieOverTheClothAndTheGapHoldsNoBand) {
    EnterWeavingBesideASmallImage();
    SetTestDesign({{kRed, 10}, {kBlue, 5}}, {{kWhite, 8}}, {2}, 1);
    RenderWeaveClothAndRefresh();
    Pump();
    const Colour red = MakeColour(255, 0, 0), blue = MakeColour(0, 0, 255);
    const Colour white = MakeColour(255, 255, 255), grey = MakeColour(192, 192, 192);
    Point corner = ImageCornerInDrawArea();
    int32_t x0 = corner.x, y0 = corner.y;
    ASSERT_EQ(WindowPixel(g_hDrawArea, x0, y0), red);
    ASSERT_GT(x0, 2);
    ASSERT_GT(y0, 2);
    WindowHandle pourH = g_hHorizontalWeavePourRuler, pourV = g_hVerticalWeavePourRuler;
    WindowHandle dragH = g_hHorizontalWeaveDragRuler, dragV = g_hVerticalWeaveDragRuler;
    for (WindowHandle ruler : {pourH, pourV, dragH, dragV}) {
        InvalidateRect(ruler, nullptr, false);
        UpdateWindow(ruler);
    }
    EXPECT_EQ(WindowPixel(pourH, x0 - 1, 5), grey);
    EXPECT_EQ(WindowPixel(pourH, x0, 5), red);
    EXPECT_EQ(WindowPixel(pourH, x0 + 10, 5), blue);
    EXPECT_EQ(WindowPixel(pourV, 5, y0 - 1), grey);
    EXPECT_EQ(WindowPixel(pourV, 5, y0), white);
    EXPECT_EQ(WindowPixel(dragH, x0 - 1, 5), grey);
    EXPECT_EQ(WindowPixel(dragH, x0, 5), MakeColour(0, 0, 0));
    EXPECT_EQ(WindowPixel(dragV, 5, y0 - 1), grey);
    EXPECT_EQ(WindowPixel(dragV, 5, y0), MakeColour(0, 0, 0));
    // The gap before the cloth holds no band: hovering selects none, a pour changes none.
    const WeaveDocument& d = g_WeaveDocument;
    MoveIn(pourH, {x0 + 12, 5});
    EXPECT_EQ(d.selectedWarp, 1);
    MoveIn(pourH, {x0 / 2, 5});
    EXPECT_EQ(d.selectedWarp, 1);
    DragRulerMove(x0 / 2);
    EXPECT_EQ(d.selectedWarp, 1);
    ClickIn(pourH, {x0 / 2, 5});
    ClickIn(pourV, {5, y0 / 2});
    EXPECT_EQ(d.warpBands[0].colour, kRed);
    EXPECT_EQ(d.weftBands[0].colour, kWhite);
    ClickIn(pourH, {x0 + 2, 5});
    EXPECT_EQ(d.warpBands[0].colour, kGreen);
    // A dragged edge follows the mouse over the cloth.
    DragRulerClick(x0 + 12);
    DragRulerMove(x0 + 20);
    DragRulerClick(x0 + 20);
    EXPECT_EQ(d.warpBands[1].yarns, 11); // 20 + 1 - 10
}

// The cloth lays one yarn per image column whatever the densities, and so do the rulers: a
// density changed through its dialog moves no band edge on either.
TEST_F(BandEditTest, AfterADensityChangeTheRulersStillLieOverTheirYarnsInTheCloth) {
    Click(Centre(WeavingCard[4].rect), [] {
        ActOnNextDialog([](WindowHandle dialog) {
            SetDialogItemText(dialog, 10055, "40");
            SetDialogItemText(dialog, 10056, "200");
            SendMessage(dialog, WM_COMMAND, 1041, 0); // Maintain No. of Yarns
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
        });
    });
    const WeaveDocument& d = g_WeaveDocument;
    ASSERT_EQ(d.warpDensity, 40);
    ASSERT_EQ(d.weftDensity, 200);
    const Colour red = MakeColour(255, 0, 0), blue = MakeColour(0, 0, 255);
    const Colour white = MakeColour(255, 255, 255), green = MakeColour(0, 255, 0);
    WindowHandle pourH = g_hHorizontalWeavePourRuler, pourV = g_hVerticalWeavePourRuler;
    auto repaint = [&] {
        for (WindowHandle ruler : {pourH, pourV}) {
            InvalidateRect(ruler, nullptr, false);
            UpdateWindow(ruler);
        }
        UpdateWindow(g_hDrawArea);
    };
    repaint();
    Point corner = ImageCornerInDrawArea();
    int32_t x0 = corner.x, y0 = corner.y;
    // Warp on top: the red band's 10 yarns end at the same x on the ruler and in the cloth.
    EXPECT_EQ(WindowPixel(g_hDrawArea, x0 + 9, y0), red);
    EXPECT_EQ(WindowPixel(g_hDrawArea, x0 + 10, y0), blue);
    EXPECT_EQ(WindowPixel(pourH, x0 + 9, 5), red);
    EXPECT_EQ(WindowPixel(pourH, x0 + 10, 5), blue);
    MoveIn(pourH, {x0 + 10, 5});
    EXPECT_EQ(d.selectedWarp, 1);
    MoveIn(pourH, {x0 + 9, 5});
    EXPECT_EQ(d.selectedWarp, 0);

    // Weft on top: the white band's 8 yarns end at the same y on both.
    SetTestDesign({{kRed, 10}, {kBlue, 5}}, {{kWhite, 8}, {kGreen, 6}}, {1}, 1);
    RenderWeaveClothAndRefresh();
    Pump();
    repaint();
    EXPECT_EQ(WindowPixel(g_hDrawArea, x0, y0 + 7), white);
    EXPECT_EQ(WindowPixel(g_hDrawArea, x0, y0 + 8), green);
    EXPECT_EQ(WindowPixel(pourV, 5, y0 + 7), white);
    EXPECT_EQ(WindowPixel(pourV, 5, y0 + 8), green);
    MoveIn(pourV, {5, y0 + 8});
    EXPECT_EQ(d.selectedWeft, 1);
}

} // namespace
