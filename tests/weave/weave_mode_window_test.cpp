// Weaving mode through the real main window: its card-2 button, the card, the side windows,
// the cloth in the Drawing Area, undo, the revert of an unfinished edit, leaving and entering.
#include "weave/weave_mode.h"

#include "weave_design.h"
#include "weave_window_fixture.h"

#include "colour/colour_box_area.h"
#include "drawarea/draw_area.h"
#include "drawarea/overlay.h"
#include "drawarea/rulers.h"
#include "drawarea/view_layout.h"
#include "frame/frame_state.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/view_toggles.h"
#include "shell/work_mode_switch.h"
#include "weave/weave_card.h"
#include "weave/weave_density_dialogs.h"
#include "weave/weave_document.h"
#include "weave/weave_render.h"
#include "weave/weave_windows.h"

#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include "../platform_files/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives Weaving mode through the real windows: card clicks, command messages and dialog answers
// go in, and window places, cloth pixels, screen pixels and g_WeaveDocument are checked. Many
// tests write a design straight into that document, which draws nothing by itself, so a render, a
// redraw or a command must follow before the cloth is read. Modal dialogs and boxes need their
// answer arranged together with the click that opens them. Zoom, rulers and the density unit are
// globals too, so a test that changes them affects what later steps see. The last test fills the
// image itself, without entering the mode.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// The window's rectangle in the main window's client coordinates.
Rect PlaceOf(WindowHandle window) {
    Rect r;
    GetWindowRect(window, &r);
    Point a = {r.left, r.top}, b = {r.right, r.bottom};
    // Window rectangles come in screen coordinates. Converting both corners makes the result
    // independent of where the main window stands on the screen.
    ScreenToClient(g_hMainWindow, &a);
    ScreenToClient(g_hMainWindow, &b);
    return {a.x, a.y, b.x, b.y};
}

struct WeaveModeTest : WeaveWindowTest {
    // One repeat is 10 red and 5 blue warp yarns, so at a pixel per yarn the cloth is 15 wide. In
    // the plain weave cell 1 shows the white weft and cell 2 the warp. Colours are colour
    // references, with red in the low byte.
    static void SetPlaid() {
        SetTestDesign({{kRed, 10}, {kBlue, 5}}, {{kWhite, 8}}, {1, 2, 2, 1}, 2);
    }
};

// Works out each side window's place from the current pane and ruler settings, so it can be called
// again after either changes.
void ExpectWindowsAsTheTableSays() {
    const Rect& p = g_DrawAreaClient;
    int32_t d = g_WeaveDummyRulerSize, g = g_WeaveDragRulerSize, s = g_WeavePourRulerSize;
    // The offset o leaves room for the drag and pour rulers and, when shown, the ordinary ruler.
    // With d 20, g 10, s 12 and no ordinary rulers, o is 22: the X button spans 22 to 42 and the
    // warp rulers start at 42.
    int32_t o = g + s + (g_RulersOn ? g_RulerThickness : 0);
    int32_t w = p.right - p.left, h = p.bottom - p.top;
    // Turns a place and size within the pane into a rectangle in the main window's client
    // coordinates, the form PlaceOf returns.
    auto at = [&](int32_t x, int32_t y, int32_t cx, int32_t cy) {
        return Rect{p.left + x, p.top + y, p.left + x + cx, p.top + y + cy};
    };
    struct Expected {
        WindowHandle window;
        Rect place;
    } expected[] = {
        {g_hHorizontalWeaveDummyRuler, at(o + d, 0, w - o - d, d)},
        {g_hHorizontalWeaveDragRuler, at(o + d, d, w - o - d, g)},
        {g_hHorizontalWeavePourRuler, at(o + d, d + g, w - o - d, s)},
        {g_hVerticalWeaveDummyRuler, at(0, o + d, d, h - o - d)},
        {g_hVerticalWeaveDragRuler, at(d, o + d, g, h - o - d)},
        {g_hVerticalWeavePourRuler, at(d + g, o + d, s, h - o - d)},
        {g_hHorizontalWeaveButton, at(o, 0, d, d)},
        {g_hVerticalWeaveButton, at(0, o, d, d)},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        ASSERT_NE(expected[i].window, nullptr) << i;
        EXPECT_TRUE(PlaceOf(expected[i].window) == expected[i].place) << "window " << i;
    }
    // Nothing covers an "X" button: a click anywhere on it reaches it.
    for (WindowHandle button : {g_hHorizontalWeaveButton, g_hVerticalWeaveButton}) {
        Rect r;
        GetWindowRect(button, &r);
        // Right and bottom lie just outside a window, so the last pixel that belongs to the button
        // is one less in each direction.
        for (Point corner : {Point{r.left, r.top}, Point{r.right - 1, r.bottom - 1}}) {
            // The hit may be a control inside the button window, so a child counts as well.
            WindowHandle hit = WindowFromPoint(corner);
            EXPECT_TRUE(hit == button || IsChild(button, hit)) << corner.x << "," << corner.y;
        }
    }
}

// WeaveStatus covers the panel area for as long as Weaving lasts: its fields are what the
// designer sees and clicks there.
TEST_F(WeaveModeTest, TheWeaveStatusWindowLiesOverThePanelArea) {
    EnterWeaving();
    ASSERT_NE(g_hWeaveStatus, nullptr);
    Rect r;
    GetWindowRect(g_hWeaveStatus, &r);
    for (Point p :
         {Point{r.left + 2, r.top + 2}, Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2},
          Point{r.right - 3, r.bottom - 3}}) {
        WindowHandle hit = WindowFromPoint(p);
        EXPECT_TRUE(hit == g_hWeaveStatus || IsChild(g_hWeaveStatus, hit)) << p.x << "," << p.y;
    }
    // A command of the mode and its end leave it on top.
    Click(Centre(WeavingCard[3].rect));
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
    Pump();
    // Uses the rectangle read before the command, so a status window that had moved off this spot
    // would fail too.
    Point middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    WindowHandle hit = WindowFromPoint(middle);
    EXPECT_TRUE(hit == g_hWeaveStatus || IsChild(g_hWeaveStatus, hit));
}

TEST_F(WeaveModeTest, CardTwoOpensWeavingWithItsCardBlackClothAndSideWindows) {
    // Starts from zoom 0 so that the later check proves entering raises it to 1.
    g_ZoomLevel = 0;
    EnterWeaving();
    CommandCard* card = ShownCommandCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->records, WeavingCard);
    EXPECT_STREQ(WeavingCard[14].nameUp, "RESIZEWEAVE");
    EXPECT_EQ(WeavingCard[6].kind, kKindWorkMode);
    EXPECT_EQ(g_ZoomLevel, 1);
    EXPECT_EQ(g_OverlayMode, 4);
    EXPECT_EQ(g_VisibleRect.left, 0);
    EXPECT_EQ(g_VisibleRect.top, 0);
    const WeaveDocument& d = g_WeaveDocument;
    EXPECT_EQ(d.structureWidth, 2);
    // The grid has no terminating zero, so the length 4 is given. These bytes are the 2 x 2 plain
    // weave, the default when no library structure is loaded.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(d.structureGrid), 4), "\1\2\2\1");
    EXPECT_EQ(d.warpCount, 0);
    EXPECT_EQ(g_OverlayBits, nullptr); // the Drawing Area shows black
    ExpectWindowsAsTheTableSays();

    Click(Centre(WeavingCard[44].rect)); // rulers off, or on
    DispatchPendingMessages(1000);
    ExpectWindowsAsTheTableSays();

    // A shorter pane, as the main window's relayout leaves it when the taskbar shows.
    g_DrawAreaClient.bottom -= 30;
    // Nothing else runs between the change of the pane and the check, so Redraw itself must move
    // the side windows. The vertical rulers have to lose 30 pixels of height.
    Redraw();
    ExpectWindowsAsTheTableSays();
}

TEST_F(WeaveModeTest, ATestDesignShowsItsClothInTheDrawingAreaAtEveryZoom) {
    EnterWeaving();
    SetPlaid();
    RenderWeaveClothAndRefresh();
    DispatchPendingMessages(1000);
    // The overlay points at the document's own cloth buffer and is not a copy, so the two must
    // change together.
    EXPECT_EQ(g_OverlayBits, g_WeaveDocument.clothPixels);
    EXPECT_EQ(g_WeaveDocument.clothWidth, 15);
    EXPECT_EQ(GetWeaveClothPixel(0, 0), kWhite);
    EXPECT_EQ(GetWeaveClothPixel(1, 0), kRed);
    // Column 11 is odd, so row 0 shows the warp there, and yarns 10 to 14 are the blue band.
    EXPECT_EQ(GetWeaveClothPixel(11, 0), kBlue);
    DcHandle dc = GetWindowDc(g_hDrawArea);
    EXPECT_EQ(GetPixelColour(dc, 1, 0), MakeColour(255, 0, 0));
    ReleaseWindowDc(g_hDrawArea, dc);

    g_ZoomLevel = 0;
    Redraw();
    // At zoom 0 the cloth spans the whole image and the design repeats across it, instead of
    // stopping after one repeat of 15.
    EXPECT_EQ(g_WeaveDocument.clothWidth, g_ImageWidth);
    EXPECT_EQ(g_WeaveDocument.clothHeight, g_ImageHeight);
    // 16 - 15 = 1 is a red yarn of the second repeat. Row 1 of the weave starts with cell 2, so
    // the even column 16 shows the warp.
    EXPECT_EQ(GetWeaveClothPixel(16, 1), kRed); // the second repeat
    uint8_t* kept = g_WeaveDocument.clothPixels;
    Redraw();
    // The same pointer shows that Redraw kept the buffer. The colour change below must be noticed
    // by Redraw without an explicit render call.
    EXPECT_EQ(g_WeaveDocument.clothPixels, kept); // unchanged design, same cloth
    g_WeaveDocument.warpBands[1].colour = kWhite;
    Redraw();
    EXPECT_EQ(GetWeaveClothPixel(11, 0), kWhite);
}

TEST_F(WeaveModeTest, UndoAndRedoToggleTheDesign) {
    EnterWeaving();
    SetPlaid();
    // The undo copy has to be taken before the edit. Narrowing the blue band to 1 yarn then makes
    // the cloth 10 + 1 = 11 wide, which tells the two designs apart.
    SaveWeaveUndo();
    g_WeaveDocument.warpBands[1].yarns = 1;
    RenderWeaveClothAndRefresh();
    ASSERT_EQ(g_WeaveDocument.clothWidth, 11);
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&UndoRecord));
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_WeaveDocument.clothWidth, 15);
    SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&Redo1Record));
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_WeaveDocument.clothWidth, 11);
}

TEST_F(WeaveModeTest, EndingDuringABandEditRevertsItAndLetsTheNextCommandRun) {
    EnterWeaving();
    SetPlaid();
    SaveWeaveUndo();
    g_WeaveDocument.warpBands[2] = {kRed, 0, 4, {}};
    g_WeaveDocument.warpCount = 3;
    // Sets the flags by hand to put the mode in the middle of a band edit, with the unfinished
    // third band already in the table and the undo copy holding two bands.
    g_WarpBandEditActive = g_WeaveInsertMode = 1;
    EXPECT_EQ(SendMessage(g_hDrawAreaPane, UM_COMMAND_END, 0, 0), 2);
    EXPECT_EQ(g_WarpBandEditActive, 0);
    EXPECT_EQ(g_WeaveInsertMode, 0);
    EXPECT_EQ(g_WeaveDocument.warpCount, 2);
    EXPECT_EQ(g_WeaveDocument.clothWidth, 15);
    // The answer is 2 with or without a revert. With the flags cleared, this second end must not
    // exchange the designs again, or the unfinished band would come back here.
    EXPECT_EQ(SendMessage(g_hDrawAreaPane, UM_COMMAND_END, 0, 0), 2); // nothing to revert
    // The revert exchanges the design with the undo copy instead of discarding it, so the third
    // band is still there to be swapped in.
    SwapWeaveUndo(); // the half-made band comes back
    EXPECT_EQ(g_WeaveDocument.warpCount, 3);
}

TEST_F(WeaveModeTest, LeavingShowsThePictureAndEnteringAgainKeepsTheDesign) {
    EnterWeaving();
    SetPlaid();
    // Any value other than the starting one would do as a marker: it shows that entering again
    // does not reset the document.
    g_WeaveDocument.unit = 1;
    Click(Centre(WeavingCard[6].rect));
    EXPECT_EQ(g_WorkMode, kWorkModeNormal);
    EXPECT_EQ(g_OverlayMode, 1);
    EXPECT_EQ(g_hHorizontalWeaveDragRuler, nullptr);
    EXPECT_EQ(ShownCommandCard()->records, NormalCard1);
    // Set back to 0 so that the second entry has to raise the zoom again.
    g_ZoomLevel = 0;
    EnterWeaving();
    EXPECT_EQ(g_ZoomLevel, 1);
    EXPECT_EQ(g_WeaveDocument.warpCount, 2);
    EXPECT_EQ(g_WeaveDocument.unit, 1);
    // The test never asks for a render after SetPlaid, so entering must have built the cloth from
    // the kept design.
    EXPECT_EQ(g_WeaveDocument.clothWidth, 15);
}

// Forces a complete paint, background included, and returns its pixels. Compared with a surface
// read earlier, it reveals areas that a command left stale.
std::vector<Colour> RepaintedSurfaceOf(WindowHandle window) {
    InvalidateRect(window, nullptr, true);
    UpdateWindow(window);
    return TestSurfaceColours(window);
}

TEST_F(WeaveModeTest, ReturnToDrawingAreaPutsTheNormalColourBoxButtonsBack) {
    TempFolder program;
    std::string programBefore = g_ProgramDir;
    SetProgramDir((program.path.string() + "/").c_str());
    g_UserName = "Tester";
    ASSERT_TRUE(MakeUserFolder(g_UserName));
    ASSERT_NE(CreateColourBoxArea(main, 0, 300, 300, 504), nullptr);
    Pump();
    EnterWeaving();
    Pump();
    std::vector<Colour> weaving = TestSurfaceColours(g_hColourBoxArea);
    ASSERT_TRUE(TestClick(g_hCommandArea, Centre(WeavingCard[6].rect)));
    Pump();
    ASSERT_EQ(g_WorkMode, kWorkModeNormal);
    Pump();
    // Read before the forced repaint below, which would otherwise hide a button area that was
    // never redrawn.
    std::vector<Colour> left = TestSurfaceColours(g_hColourBoxArea);
    EXPECT_NE(left, weaving) << "the weaving buttons are gone";
    EXPECT_TRUE(left == RepaintedSurfaceOf(g_hColourBoxArea)) << "as a fresh paint shows it";
    // The window goes first, while the user name and program folder it was made with are still
    // set.
    DestroyWindow(g_hColourBoxArea);
    g_UserName = kDefaultUserName;
    g_ProgramDir = programBefore;
}

TEST_F(WeaveModeTest, EachToolOfTheWeavingCardStartsAndEndsBackInWeaving) {
    EnterWeaving();
    for (CommandRecord& r : WeavingCard) {
        if (r.kind != kKindTool) continue;
        SCOPED_TRACE(r.nameUp);
        std::string name = r.nameUp;
        // These do their work at once and end themselves; with empty lists Flip Right & Over,
        // the placement and Print say why in a box, and the two density commands and Read and
        // Save wait for their dialogs.
        bool dialog = name == "YARNDENSITY" || name == "RESIZEWEAVE" || name == "YARNREAD" ||
                      name == "YARNSAVE";
        bool box = name == "FlipCopy" || name == "YARNTOBITMAP" || name == "Print";
        bool endsItself = dialog || box || name == "REFLECTYARN" || name == "YARNMEASUREMENT" ||
                          name == "CLEARYARN";
        Click(Centre(r.rect), [&] {
            // A modal window would keep the click from returning, so its answer is arranged here.
            if (dialog) CancelNextDialog();
            if (box) AnswerNextBox();
        });
        // A tool that waits for the mouse stays the current command until it is ended. One that
        // finishes in the click, such as CLEARYARN, has already handed back to the Weaving
        // default.
        EXPECT_EQ(g_CurrentCommand, endsItself ? &WeavingDefaultRecord : &r);
        // Also sent after tools that ended themselves, where it must change nothing.
        SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
        EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
        EXPECT_EQ(g_WorkMode, kWorkModeWeaving);
    }
}

TEST_F(WeaveModeTest, ThePrintKeyStartsResize) {
    EnterWeaving();
    SetPlaid();
    // The value for the Resize dialog must be ready before the key message opens it. Entering 200
    // takes the first band from 10 yarns to 20.
    SetNextDialogEdit(10055, "200");
    SendMessage(g_hCommandArea, UM_PRINT, 0, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_WeaveDocument.warpBands[0].yarns, 20);
    EXPECT_EQ(g_CurrentCommand, &WeavingDefaultRecord);
}

// The status's lengths too: after the undo they are the design's, not the resized one's.
TEST_F(WeaveModeTest, UndoAfterAResizeRepaintsEveryRulerAndTheStatus) {
    g_RulersOn = 1;
    // Makes the ordinary rulers before the mode is entered, so the table below finds a window for
    // both.
    SendMessage(g_hDrawAreaPane, UM_RULERS_CREATE, 0, 0);
    EnterWeaving();
    SetPlaid();
    Redraw();
    Pump();
    // The handles are taken once, so the rulers must live through the resize and the undo; a ruler
    // made anew would leave an old handle here.
    const std::pair<const char*, WindowHandle> rulers[] = {
        {"horizontal", g_hHorizontalRuler},           {"vertical", g_hVerticalRuler},
        {"warp dummy", g_hHorizontalWeaveDummyRuler}, {"weft dummy", g_hVerticalWeaveDummyRuler},
        {"warp drag", g_hHorizontalWeaveDragRuler},   {"weft drag", g_hVerticalWeaveDragRuler},
        {"warp pour", g_hHorizontalWeavePourRuler},   {"weft pour", g_hVerticalWeavePourRuler},
    };
    std::vector<std::vector<Colour>> before;
    for (auto [name, ruler] : rulers) {
        ASSERT_NE(ruler, nullptr) << name;
        before.push_back(TestSurfaceColours(ruler));
    }
    Click(Centre(WeavingCard[kWeaveResizePosition].rect), [] { SetNextDialogEdit(10055, "200"); });
    ASSERT_EQ(g_WeaveDocument.warpBands[0].yarns, 20);
    Click(Centre(g_CommandAreaLayout.undoButton));
    ASSERT_EQ(g_WeaveDocument.warpBands[0].yarns, 10);
    for (size_t i = 0; i < std::size(rulers); ++i) {
        // Read without any redraw by the test, so the undo itself must have repainted the ruler.
        // The second check below forces a paint and therefore has to come last.
        std::vector<Colour> shown = TestSurfaceColours(rulers[i].second);
        EXPECT_TRUE(shown == before[i]) << rulers[i].first << " as before the resize";
        EXPECT_TRUE(shown == RepaintedSurfaceOf(rulers[i].second)) << rulers[i].first;
    }
    // The undo resets the selection, so the status is not as before; it is as repainted.
    std::vector<Colour> status = TestSurfaceColours(g_hWeaveStatus);
    EXPECT_TRUE(status == RepaintedSurfaceOf(g_hWeaveStatus));
    g_RulersOn = 0;
}

// The text a static or button shows fits the control in its own font.
void ExpectTextFits(WindowHandle dialog, int id) {
    WindowHandle control = GetDialogItem(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    char text[256];
    GetWindowText(control, text, sizeof text);
    DcHandle dc = CreateMemoryDc(nullptr);
    // The width depends on the font, so the control's own font is selected for measuring. The
    // previous one goes back before the device context is deleted.
    GdiHandle previous = SelectObject(dc, FontHandle(SendMessage(control, WM_GETFONT, 0, 0)));
    Size extent;
    GetTextExtent(dc, text, int(std::strlen(text)), &extent);
    SelectObject(dc, previous);
    DeleteDc(dc);
    Rect r;
    GetClientRect(control, &r);
    int frame = id == 1093 ? 4 : 0; // a push button's frame
    // A client rectangle starts at 0, so its right edge is the width available to the text.
    EXPECT_LE(extent.cx + frame, r.right) << text;
}

TEST_F(WeaveModeTest, TheDensityUnitShowsWholeInBothUnits) {
    EnterWeaving();
    for (int perCm : {0, 1}) {
        g_DensityPerCm = perCm;
        Click(Centre(WeavingCard[4].rect), [] {
            // The checks have to run while the modal dialog is open, so they are handed over
            // before it appears. Cancel then closes it and lets the click return.
            ActOnNextDialog([](WindowHandle dialog) {
                for (int id : {1091, 1092, 1093})
                    ExpectTextFits(dialog, id);
                SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
            });
        });
    }
    g_DensityPerCm = 0;
}

TEST_F(WeaveModeTest, TheWholeImageFillFollowsTheRuleAndSavesEachRowForUndo) {
    // Without entering the mode nothing has made the band tables, and SetPlaid writes straight
    // into them.
    ASSERT_EQ(AllocWeaveBandTables(), 1);
    SetPlaid();
    g_WeaveDocument.warpDensity = g_WeaveDocument.weftDensity = 80;
    g_Resolution = 300;
    g_FrameRect = {0, 0, g_ImageWidth, g_ImageHeight};
    // The snapshot has to precede the fill, so that the rows it overwrites can be brought back by
    // UndoRedo.
    TakeUndoSnapshot(1);
    EXPECT_EQ(FillFrameWithWeaveCloth(g_ImageWidth, g_ImageHeight), g_ImageHeight);
    // The expected pixels come from a separate walk over the bands. At 300 / 80 = 3.75 pixels a
    // yarn, red ends at floor(37.5 + 0.5) = 38 and blue at floor(56.25 + 0.5) = 56, where the next
    // repeat begins.
    ClothRule rule = {{{kRed, 10}, {kBlue, 5}}, {{kWhite, 8}}, {1, 2, 2, 1}, 2, 80, 80, 300, 1};
    // Mismatches are counted so that a wrong fill gives one failure instead of one for each pixel.
    int mismatches = 0;
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x)
            mismatches += PixelAtBgr(g_ImageBits + ImagePixelIndex(x, y) * 3) !=
                          ExpectedClothPixel(rule, x, y);
    EXPECT_EQ(mismatches, 0);
    UndoRedo(0);
    // In the filled cloth this pixel is red, as column 1 of row 0 shows the warp, so white proves
    // the picture came back.
    EXPECT_EQ(PixelAtBgr(g_ImageBits + ImagePixelIndex(1, 0) * 3), 0xFFFFFFu);
    // Takes the frame away again, since the rectangle is a global that outlasts this test.
    g_FrameRect = {-1, -1, -1, -1};
}

} // namespace
