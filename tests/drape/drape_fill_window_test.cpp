// The fill window and the fill scale panel in the running Draping mode: Fill, the placing click,
// the sub-commands, the colour controls, the panel's edits and arrows, mode 10 at every zoom,
// and Exit back to the manager, View All and Acquire.
#include "drape_fill_fixture.h"

#include "colour/colour_entry.h"
#include "drape/drape_fill_view.h"
#include "drape/drape_fill_window.h"
#include "drape/drape_mask_draw.h"
#include "drawarea/draw_area.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "frame/frame_messages.h"
#include "shell/command_records.h"
#include "shell/startup.h"
#include "shell/ui_painters.h"

#include "platform/bars.h"
#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

// Runs the fill through its windows as a user would: helpers send clicks, commands and edits, and
// the tests read the outcome from the drape globals, the child controls and the pixels on screen.
// SetUp enters the mode first and sets the part up again inside it. A box that a step raises must
// be planned before the step and is checked after its messages are dispatched. The view tests draw
// the same state in two ways and compare. Settings are globals that outlive a test, so several
// tests put them back at the end.
class DrapeFillWindowTest : public DrapeFillTest {
  protected:
    void SetUp() override {
        DrapeFillTest::SetUp();
        // Starting the mode forgets the picture; the part is set again inside it.
        FreeDrapePattern();
        FreeDrapePicture();
        EnterDraping();
        SetUpPart();
        // Read after the mode has started, because Place turns image points into click offsets
        // from the view's top left corner.
        origin = WindowToImagePoint(g_hDrawArea, 0, 0);
    }
    void TearDown() override {
        // A test may end with the fill window still open. The fill is ended while the part,
        // texture map and tile it works on still exist.
        if (g_DrapeFillWindow) ApplyDrapeFillScale();
        DrapeFillTest::TearDown();
    }
    void OpenFill() {
        ClickButton(6);
        ASSERT_NE(g_DrapeFillWindow, nullptr);
    }
    void Place(Point image, std::vector<DrapeAnswer> answers = {}) {
        // Planned before the click, since a box comes up while the click is handled. With no
        // answers given, the step is expected to raise none.
        PlanDrapeAnswers(std::move(answers));
        ClickImage({image.x - origin.x, image.y - origin.y});
        // Runs the messages the click has posted, so that the checks after Place see the finished
        // fill.
        DispatchPendingMessages(1000);
        EXPECT_EQ(FinishDrapeAnswers(), 1);
    }
    void PressSubCommand(int n) {
        SendMessage(g_hFunctionStatusArea, UM_PRESS_SUBCOMMAND, WPARAM(n), 0);
        DispatchPendingMessages(1000);
    }
    // The colour controls are children of the fill window, while the scale panel's belong to the
    // function status area, so an id must be looked up in the right one.
    WindowHandle FillChild(int id) { return FindChildById(g_DrapeFillWindow, id); }
    WindowHandle PanelChild(int id) { return FindChildById(g_hFunctionStatusArea, id); }
    // The red, green and blue bars have consecutive ids, so i is 0, 1 or 2. A bar holds 255 minus
    // its field: red 255 stands at 0.
    int Bar(int i) { return GetScrollPos(FillChild(kDrapeRedBar + i), SB_CTL); }
    std::string Text(WindowHandle w) {
        char text[64] = "";
        GetWindowText(w, text, sizeof text);
        return text;
    }
    // Text typed into an edit and Enter pressed with the focus there.
    void Type(WindowHandle edit, WindowHandle owner, const char* text,
              std::vector<DrapeAnswer> answers = {}) {
        SetWindowText(edit, text);
        // IDOK names no edit, so the focus has to be on the field before Enter is sent.
        SetFocus(edit);
        PlanDrapeAnswers(std::move(answers));
        SendMessage(owner, WM_COMMAND, IDOK, 0);
        DispatchPendingMessages(1000);
        EXPECT_EQ(FinishDrapeAnswers(), 1) << text;
    }
    // The picture refreshed and every other window pixel of its corner read back.
    std::vector<Colour> RefreshedView() {
        // Covers the whole 60 x 40 picture, so the pixels read below come from this drawing and
        // not from an earlier one.
        RefreshImageRect(g_hDrawArea, {0, 0, 60, 40});
        std::vector<Colour> pixels;
        DcHandle dc = GetWindowDc(g_hDrawArea);
        for (int32_t wy = 0; wy < 200; wy += 2)
            for (int32_t wx = 0; wx < 300; wx += 2)
                pixels.push_back(GetPixelColour(dc, wx, wy));
        ReleaseWindowDc(g_hDrawArea, dc);
        return pixels;
    }
    Point origin;
};

TEST_F(DrapeFillWindowTest, FillPlaceTurnDropExitViewAllAcquireAndUndo) {
    OpenFill();
    EXPECT_EQ(g_DrapeManagerState, 6);
    EXPECT_FALSE(IsWindowVisible(g_DrapeWindow));
    // State 12 with overlay mode 5 waits for the placing click. A successful click moves on to
    // state 9 and mode 10.
    EXPECT_EQ(g_ToolState, 12);
    EXPECT_EQ(g_OverlayMode, 5);
    EXPECT_EQ(g_SubCommandCount, 5);
    ASSERT_NE(PanelChild(kDrapeOverallEdit), nullptr);
    Place({22, 17});
    EXPECT_EQ(g_ToolState, 9);
    EXPECT_EQ(g_OverlayMode, 10);
    ASSERT_NE(g_DrapePartFill[0], nullptr);
    std::vector<uint8_t> first = FillBytes();
    PressSubCommand(kDrapePlus90);
    EXPECT_EQ(g_DrapeQuarterTurn, 2);
    // Plus 90 is a one-time action: its button comes up again, and only the turn count keeps the
    // result.
    EXPECT_EQ(DrapeFillPatternSubCommands[kDrapePlus90].state, 0);
    EXPECT_NE(FillBytes(), first);
    PressSubCommand(kDrapeHorizontalShift);
    EXPECT_EQ(g_DrapeShiftOn, 1);
    EXPECT_TRUE(IsWindowVisible(PanelChild(kDrapeShiftEdit)));
    // Drop and shift exclude each other: switching one on clears the other's flag, its button and
    // its edit.
    PressSubCommand(kDrapeVerticalDrop);
    EXPECT_EQ(g_DrapeDropOn, 1);
    EXPECT_EQ(g_DrapeShiftOn, 0);
    EXPECT_EQ(DrapeFillPatternSubCommands[kDrapeHorizontalShift].state, 0);
    EXPECT_TRUE(IsWindowVisible(PanelChild(kDrapeDropEdit)));
    EXPECT_FALSE(IsWindowVisible(PanelChild(kDrapeShiftEdit)));
    // The drop is on but not yet in the fill bytes; the comparison after Exit relies on that
    // difference.
    std::vector<uint8_t> beforeExit = FillBytes();
    SendMessage(g_DrapeFillWindow, WM_COMMAND, kDrapeExitButton, 0);
    DispatchPendingMessages(1000);
    EXPECT_EQ(g_DrapeFillWindow, nullptr);
    EXPECT_EQ(g_DrapeManagerState, 0);
    EXPECT_EQ(g_OverlayMode, 1);
    EXPECT_TRUE(IsWindowVisible(g_DrapeWindow));
    // Exit applies the drop to the fill.
    EXPECT_NE(FillBytes(), beforeExit);
    std::vector<uint8_t> applied = FillBytes();
    ClickButton(8);
    EXPECT_EQ(g_OverlayMode, 5);
    PressEsc();
    EXPECT_EQ(g_DrapeManagerState, 0);
    BuildDrapeComposite(-1);
    // Copied now, because Acquire closes the drape window and the comparison comes after that.
    std::vector<uint8_t> draped(g_DrapeComposite, g_DrapeComposite + 60 * 40 * 3);
    // The working image before Acquire, which undo has to bring back byte for byte.
    std::vector<uint8_t> imageBefore(g_ImageBits,
                                     g_ImageBits + size_t(g_ImageWidth) * g_ImageHeight * 3);
    ClickButton(10, {{1025, nullptr, 1}});
    EXPECT_EQ(g_DrapeWindow, nullptr);
    // The box's corners and edges together with the clicked point (22, 17). The image and the
    // draped picture have different widths, so each side works out its own index.
    for (int32_t y : {5, 17, 34})
        for (int32_t x : {5, 22, 44})
            EXPECT_EQ(std::memcmp(g_ImageBits + ImagePixelIndex(x, y) * 3,
                                  draped.data() + (size_t(39 - y) * 60 + size_t(x)) * 3, 3),
                      0)
                << x << ", " << y;
    UndoRedo(0);
    EXPECT_EQ(std::memcmp(g_ImageBits, imageBefore.data(), imageBefore.size()), 0);
    EXPECT_EQ(applied.size(), size_t(40 * 30 * 3));
}

TEST_F(DrapeFillWindowTest, AClickOutsideTheGridKeepsTheAnchorAndWaits) {
    OpenFill();
    Place({55, 38}, {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(76)});
    // A failed click must not leave its rectangle behind as an anchor; -1 still means that none is
    // placed.
    EXPECT_EQ(g_DrapeAnchorRect.left, -1);
    EXPECT_EQ(g_ToolState, 12);
    EXPECT_EQ(g_OverlayMode, 5);
    Place({22, 17});
    // Fill pressed on a finished fill throws it away and waits for a new placing click.
    SendMessage(g_DrapeFillWindow, WM_COMMAND, kDrapeFillButton, 0);
    EXPECT_EQ(g_DrapePartFill[0], nullptr);
    EXPECT_EQ(g_ToolState, 12);
}

TEST_F(DrapeFillWindowTest, ColourBarsFieldsSpinsRestoreAndADroppedColour) {
    OpenFill();
    ColourEntry red = {};
    // Screen bytes are in the order blue, green, red, so index 2 is red.
    red.screen[2] = 255;
    SendMessage(g_hMainWindow, UM_DRAPE_COLOUR_NOTIFY, 0, LPARAM(&red));
    // Bars run opposite to the colour: pure red gives 255 - 255 = 0 and twice 255 - 0 = 255. The
    // base colour holds the same numbers, and those are what the composite subtracts.
    EXPECT_EQ((std::vector<int>{Bar(0), Bar(1), Bar(2)}), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ(Text(FillChild(kDrapeRedField)), "255");
    EXPECT_EQ(Text(FillChild(kDrapeGreenField)), "0");
    const uint8_t* base = g_DrapePartBaseColour[0];
    EXPECT_EQ((std::vector<int>{base[2], base[1], base[0]}), (std::vector<int>{0, 255, 255}));
    // The upper arrow makes the shown colour lighter: a bar at 0 stops it.
    Point lighter = Centre(g_DrapeFillLayout.lighter);
    SendMessage(g_DrapeFillWindow, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(lighter.x, lighter.y));
    SendMessage(g_DrapeFillWindow, WM_LBUTTONUP, 0, MakeLParam(lighter.x, lighter.y));
    // All three bars move together or not at all. Stepping only green and blue would change the
    // hue.
    EXPECT_EQ((std::vector<int>{Bar(0), Bar(1), Bar(2)}), (std::vector<int>{0, 255, 255}));
    // 300 is held to 255 without a box, so the red bar stays at 0.
    Type(FillChild(kDrapeRedField), g_DrapeFillWindow, "300");
    EXPECT_EQ(Bar(0), 0);
    // Green gets its text with no Enter of its own, yet after the Enter in blue both show: 255 -
    // 100 = 155 and 255 - 20 = 235.
    SetWindowText(FillChild(kDrapeGreenField), "100");
    Type(FillChild(kDrapeBlueField), g_DrapeFillWindow, "20");
    EXPECT_EQ((std::vector<int>{Bar(0), Bar(1), Bar(2)}), (std::vector<int>{0, 155, 235}));
    Type(FillChild(kDrapeRedField), g_DrapeFillWindow, "abc", {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(5)});
    // Text that is no number raises the box, and the field is written again from the bar, 255 - 0.
    EXPECT_EQ(Text(FillChild(kDrapeRedField)), "255");
    Point darker = Centre(g_DrapeFillLayout.darker);
    SendMessage(g_DrapeFillWindow, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(darker.x, darker.y));
    SendMessage(g_DrapeFillWindow, WM_LBUTTONUP, 0, MakeLParam(darker.x, darker.y));
    // One step darker adds 1 to each bar, from 0, 155, 235.
    EXPECT_EQ((std::vector<int>{Bar(0), Bar(1), Bar(2)}), (std::vector<int>{1, 156, 236}));
    SendMessage(g_DrapeFillWindow, WM_COMMAND, kDrapeRestoreButton, 0);
    // Works out the part's mean again into the base colour, which the restored bars must already
    // match. base points into the global array, so it shows the new values.
    ComputePartMeanColour();
    EXPECT_EQ(Bar(0), base[2]);
    EXPECT_EQ(Bar(2), base[0]);
    Point sample = Centre(g_DrapeFillLayout.sample);
    // The query takes screen coordinates, while the layout is in the fill window's own.
    ClientToScreen(g_DrapeFillWindow, &sample);
    EXPECT_EQ(SendMessage(g_hMainWindow, UM_DRAPE_COLOUR_QUERY, 0, MakeLParam(sample.x, sample.y)),
              1);
    SendMessage(g_DrapeFillWindow, WM_COMMAND, kDrapeTransparencyButton, 0);
    EXPECT_EQ(g_TransparencyOn, 1);
    // A global that later fills read, so it goes back to off.
    g_TransparencyOn = 0;
}

TEST_F(DrapeFillWindowTest, ScalePanelEditsAndArrows) {
    OpenFill();
    // Zero is not an error: it falls back to 100 without a box, and the field shows the value
    // used.
    Type(PanelChild(kDrapeOverallEdit), g_hFunctionStatusArea, "0");
    EXPECT_EQ(g_DrapeFillScale.overallPercent, 100.0);
    EXPECT_EQ(Text(PanelChild(kDrapeOverallEdit)), "100.00");
    // A number out of range and a text that is no number both raise the box and keep the old
    // value.
    Type(PanelChild(kDrapeOverallEdit), g_hFunctionStatusArea, "1e6", {{IDOK}});
    EXPECT_EQ(g_DrapeBoxTexts, std::vector<std::string>{UiText(5)});
    EXPECT_EQ(g_DrapeFillScale.overallPercent, 100.0);
    Type(PanelChild(kDrapeOverallEdit), g_hFunctionStatusArea, "wide", {{IDOK}});
    EXPECT_EQ(Text(PanelChild(kDrapeOverallEdit)), "100.00");
    Type(PanelChild(kDrapeOverallEdit), g_hFunctionStatusArea, "1.5");
    // In mode 1 the overall value drives both directions.
    EXPECT_EQ(g_DrapeTileScaleX, 1.5);
    EXPECT_EQ(g_DrapeTileScaleY, 1.5);
    PressSubCommand(kDrapeVerticalDrop);
    // 100 percent would move each column by a whole tile, the same as no drop, so it becomes 50.
    // 99.99 is still accepted.
    Type(PanelChild(kDrapeDropEdit), g_hFunctionStatusArea, "100");
    EXPECT_EQ(g_DrapeDropPercent, 50.0);
    Type(PanelChild(kDrapeDropEdit), g_hFunctionStatusArea, "99.99");
    EXPECT_EQ(g_DrapeDropPercent, 99.99);
    // Overall down at 1.5 steps to 0.5, then beeps; the Horz. arrows do nothing in mode 1.
    Point down = Centre(DrapeSpinArrowRect(6)), horzUp = Centre(DrapeSpinArrowRect(1));
    // The count runs on through the program, so only the difference tells.
    int beeps = BeepCount();
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(down.x, down.y));
    EXPECT_EQ(g_DrapeTileScaleX, 0.5);
    // Holds the number of the arrow being pressed, and 0 once the button is let go.
    EXPECT_EQ(g_DrapeSpinButton, 6);
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONUP, 0, MakeLParam(down.x, down.y));
    EXPECT_EQ(g_DrapeSpinButton, 0);
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(down.x, down.y));
    // Another step of 1 from 0.5 would go below zero, so it is refused with a beep and the scale
    // stays.
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_DrapeTileScaleX, 0.5);
    SendMessage(g_hFunctionStatusArea, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(horzUp.x, horzUp.y));
    EXPECT_EQ(g_DrapeFillScale.horzPercent, 100.0);
    // Mode 2 takes Horz. and Vert. apart; back in mode 1 both are Overall again.
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, kDrapeApartRadio, 0);
    // Horz. kept its own 100 while Overall went down to 0.5. Each mode has its stored values, and
    // changing mode only selects which of them set the tile scale.
    EXPECT_EQ(g_DrapeTileScaleX, 100.0);
    Type(PanelChild(kDrapeVertEdit), g_hFunctionStatusArea, "40");
    EXPECT_EQ(g_DrapeTileScaleY, 40.0);
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, kDrapeOverallRadio, 0);
    EXPECT_EQ(g_DrapeTileScaleX, 0.5);
    EXPECT_EQ(g_DrapeTileScaleY, 0.5);
    // A scroll message carries the code in the low word and the position, here 70, in the high
    // word.
    SendMessage(g_hFunctionStatusArea, WM_HSCROLL, TB_THUMBTRACK | (70 << 16),
                LPARAM(PanelChild(kDrapeTransparencyBar)));
    EXPECT_EQ(g_DrapeTransparency, 70);
    g_DrapeTransparency = 0;
}

// The bounds of the dark pixels an arrow picture puts on a white surface at a cell's corner.
Rect InkOfArrowPicture(const Rect& cell, int up, int pressed) {
    constexpr int kSurface = 300;
    uint8_t* bits = nullptr;
    BitmapHandle surface = CreateDibSection(kSurface, kSurface, 24, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle previous = SelectObject(dc, surface);
    BrushHandle white = CreateSolidBrush(MakeColour(255, 255, 255));
    FillRect(dc, {0, 0, kSurface, kSurface}, white);
    DeleteObject(white);
    if (up)
        DrawLUpArrowBitmap(dc, cell.left, cell.top, g_hInstance, pressed);
    else
        DrawLDownArrowBitmap(dc, cell.left, cell.top, g_hInstance, pressed);
    // Starts inside out, so a picture that draws no dark pixel returns left above right and fails
    // the caller's first check.
    Rect ink = {kSurface, kSurface, -1, -1};
    // A picture is put down from the corner: it can reach right and down only.
    for (int y = cell.top; y < std::min(cell.top + 60, kSurface); ++y)
        for (int x = cell.left; x < std::min(cell.left + 60, kSurface); ++x) {
            Colour c = GetPixelColour(dc, x, y);
            // White adds up to 765. Below 300 the channels average under 100, so light shading
            // does not count as ink.
            if (ColourRed(c) + ColourGreen(c) + ColourBlue(c) >= 300) continue;
            // Right and bottom are one past the last dark pixel, like the edges of the cell they
            // are compared with.
            ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                   std::max(ink.bottom, y + 1)};
        }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, previous);
    DeleteDc(dc);
    DeleteObject(surface);
    return ink;
}

// The scale panel's arrow pictures lie inside their own cells, pressed or not, at every
// screen size, so none covers its neighbour or the fields beside it.
TEST_F(DrapeFillWindowTest, EveryScaleArrowPictureFitsItsCell) {
    g_hInstance = GetProgramModule(); // the pictures of classes 2 and 3
    for (Point screen : {Point{800, 600}, Point{1024, 768}, Point{1280, 1024}}) {
        SCOPED_TRACE(screen.x);
        // The arrow cells are laid out from these metrics, so they must be set before a cell is
        // asked for.
        SetUiMetrics(screen.x, screen.y);
        for (int32_t n = 1; n <= 6; ++n)
            for (int pressed : {0, 1}) {
                // The trace number is the arrow and the state: 31 is arrow 3, pressed.
                SCOPED_TRACE(n * 10 + pressed);
                // Odd numbers are the up arrows and even ones the down arrows, which n % 2 passes
                // on as up.
                Rect cell = DrapeSpinArrowRect(n), ink = InkOfArrowPicture(cell, n % 2, pressed);
                EXPECT_LT(ink.left, ink.right);
                EXPECT_LE(ink.right, cell.right);
                EXPECT_LE(ink.bottom, cell.bottom);
            }
    }
    // Puts the usual screen size back, since the teardown and later tests use the same metrics.
    SetUiMetrics(1024, 768);
    g_hInstance = nullptr;
}

// What mode 10 shows at every zoom is what the fill composites to when the fill ends, shown
// as a plain picture (mode 5).
TEST_F(DrapeFillWindowTest, ModeTenShowsTheCompositeAtEveryZoom) {
    OpenFill();
    Place({22, 17});
    // Unequal scales, a blend, a drop and a base colour that differs in each byte, so mixed-up
    // axes or channels would show in the comparison.
    g_DrapeTileScaleX = 50, g_DrapeTileScaleY = 75, g_DrapeTransparency = 30;
    g_DrapeDropOn = 1;
    std::memcpy(g_DrapePartBaseColour[0], "\x05\x02\x01", 3);
    // The settings were written directly into the globals, so the fill still has the old mapping
    // until it is worked out again here.
    RemapDrapeFill(g_DrapePartBox[0]);
    std::vector<uint8_t> composite(60 * 40 * 3);
    // The reference starts from a copy of the picture, so the composite is built without touching
    // the one on show.
    std::memcpy(composite.data(), g_DrapePicture, composite.size());
    const Rect& b = kBox;
    CompositeDrapePart(composite.data(), g_DrapePartFill[0], g_DrapePartMask[0], b.left, b.top,
                       b.right, b.bottom, 60, 40, 0);
    g_GridState = 0;
    // Kept aside, because the second pass points the overlay at a local buffer that ends with this
    // test.
    uint8_t* draped = g_OverlayBits;
    for (int32_t level = 0; level <= 5; ++level) {
        g_ZoomLevel = level;
        // The visible part depends on the zoom, so it is worked out again after each change of
        // level.
        g_VisibleRect = GetVisibleImageRect(g_hDrawArea, 0, 0);
        std::vector<Colour> shown[2];
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass lets mode 10 blend while drawing; the second shows the finished
            // composite as a plain picture.
            g_OverlayMode = pass ? 5 : 10;
            g_OverlayBits = pass ? composite.data() : draped;
            RedrawViewInPlace();
            DispatchPendingMessages(1000);
            DcHandle dc = GetWindowDc(g_hDrawArea);
            for (int32_t wy = 0; wy < 200; wy += 2)
                for (int32_t wx = 0; wx < 300; wx += 2)
                    shown[pass].push_back(GetPixelColour(dc, wx, wy));
            ReleaseWindowDc(g_hDrawArea, dc);
        }
        EXPECT_EQ(shown[0], shown[1]) << "level " << level;
        // Counts the samples that fall on the part. Without it, two views of bare background would
        // compare equal and prove nothing.
        int onPart = 0;
        for (int32_t wy = 0; wy < 200; wy += 2)
            for (int32_t wx = 0; wx < 300; wx += 2) {
                Point p = WindowToImagePoint(g_hDrawArea, wx, wy);
                onPart += p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
            }
        EXPECT_GT(onPart, 20) << "level " << level;
    }
    // Must come before composite is destroyed, or the overlay would point at freed memory.
    g_OverlayBits = draped;
    g_OverlayMode = 10;
    g_ZoomLevel = 1;
    g_DrapeDropOn = 0;
    g_DrapeTransparency = 0;
}

// A settled fill is shown from its kept picture; every change that alters what mode 10 shows
// shows in the next render, which then equals the one worked out pixel by pixel.
TEST_F(DrapeFillWindowTest, ModeTenKeptPictureFollowsEveryChange) {
    OpenFill();
    Place({22, 17});
    g_GridState = 0;
    // Static so that the lambdas in the table, which capture nothing, can use it.
    static std::vector<uint8_t> pictureCopy;
    pictureCopy.assign(g_DrapePicture, g_DrapePicture + 60 * 40 * 3);
    auto render = [] { RefreshImageRect(g_hDrawArea, {0, 0, 60, 40}); };
    auto shown = [this]() { return RefreshedView(); };
    // With the kept picture dropped, the next render has to work out each pixel anew, which gives
    // the reference.
    auto pixelByPixel = [&]() {
        DropKeptDrapeFillView();
        return shown();
    };
    struct Change {
        const char* name;
        // before prepares a state in which the change can be seen; change is the step whose effect
        // the next render must show.
        std::function<void()> before, change;
    };
    auto none = [] {};
    // Most entries change a setting and nothing else, so the view itself must notice that its kept
    // picture is out of date. Smoothing needs the 50 percent scale first, because at full scale it
    // gives the same fill. The black entry clears 8 * 3 * 3 = 72 bytes, three of the pattern's six
    // rows, so that some pixels can turn clear. The last entry overwrites the bottom four picture
    // rows, y = 36 .. 39, below the part, and puts them back beforehand because it runs once for
    // each zoom level.
    const Change changes[] = {
        {"scale", none, [] { g_DrapeTileScaleX = 50; }},
        {"transparency", none, [] { g_DrapeTransparency = 40; }},
        {"half drop", none, [] { g_DrapeDropOn = 1; }},
        {"shift", none, [] { g_DrapeShiftOn = 1, g_DrapeShiftPercent = 30; }},
        {"smoothen", [] { g_DrapeTileScaleX = 50; }, [] { g_DrapeSmoothen = 1; }},
        {"tile moved", none, [] { g_DrapeTileRect.left += 3, g_DrapeTileRect.right += 3; }},
        {"base colour", none, [] { g_DrapePartBaseColour[0][1] ^= 0x40; }},
        {"black clear", [] { std::memset(g_DrapePattern, 0, 8 * 3 * 3); },
         [] { g_TransparencyOn = 1; }},
        {"+90", none, [] { g_DrapeQuarterTurn = 2, RefillDrapePart(); }},
        {"remap", none, [] { g_DrapeTileScaleY = 50, RemapDrapeFill(g_DrapePartBox[0]); }},
        {"picture rebuilt",
         [] { std::memcpy(g_DrapePicture, pictureCopy.data(), pictureCopy.size()); },
         [] {
             std::memset(g_DrapePicture, 0x55, 60 * 4 * 3);
             BuildDrapeComposite(-1);
         }},
    };
    std::map<std::string, int> seen;
    for (int32_t level : {0, 1, 2}) {
        g_ZoomLevel = level;
        g_VisibleRect = GetVisibleImageRect(g_hDrawArea, 0, 0);
        for (const Change& c : changes) {
            c.before();
            // Brings the fill in line with the reset settings and with what before has just
            // changed.
            RefillDrapePart();
            render();
            std::vector<Colour> before = shown();
            // After two renders of an unchanged state the kept picture must exist; otherwise the
            // comparison would test the slow path against itself.
            ASSERT_NE(KeptDrapeFillView(), nullptr) << c.name;
            EXPECT_EQ(before, pixelByPixel()) << c.name << " level " << level;
            // pixelByPixel has dropped the kept picture, so two more renders settle it again. The
            // change then meets a picture that is really out of date.
            render(), render();
            ASSERT_NE(KeptDrapeFillView(), nullptr) << c.name;
            c.change();
            std::vector<Colour> after = shown();
            // Gathered over the zoom levels, as a small change may fall between the sampled pixels
            // at one of them.
            seen[c.name] |= after != before;
            EXPECT_EQ(after, pixelByPixel()) << c.name << " level " << level;
            g_DrapeTileScaleX = g_DrapeTileScaleY = 100, g_DrapeTransparency = 0;
            g_DrapeDropOn = g_DrapeShiftOn = 0, g_DrapeSmoothen = 0, g_TransparencyOn = 0;
            g_DrapeQuarterTurn = 1;
            // The black entry writes into the loaded pattern, so it is loaded again from the
            // fixture's copy for the next entry.
            LoadDrapePattern(pattern.buffer.bits, 8, 6, pattern.buffer.stride, 0);
        }
    }
    // Each change is one the view shows.
    for (const Change& c : changes)
        EXPECT_TRUE(seen[c.name]) << c.name;
    g_ZoomLevel = 1;
}

// At fit a tile moved again and again (the shift under the cursor) is shown from the view
// pixels kept at the first move; each render equals the one worked out pixel by pixel.
TEST_F(DrapeFillWindowTest, ModeTenTileMovesAtFitEqualThePixelByPixelView) {
    OpenFill();
    Place({22, 17});
    g_GridState = 0;
    g_ZoomLevel = 0;
    g_VisibleRect = GetVisibleImageRect(g_hDrawArea, 0, 0);
    auto shown = [this]() { return RefreshedView(); };
    const Rect start = g_DrapeTileRect;
    // Offsets from the start, not from the previous move. With the 8 x 6 tile they go past its
    // size both ways: 17 is two widths and one pixel, -13 two heights and one pixel.
    const Point moves[] = {{1, 0}, {2, 1}, {-3, 4}, {-9, -7}, {17, 0}, {0, -13}};
    for (int32_t transparency : {0, 45}) {
        g_DrapeTransparency = transparency;
        // All moves are drawn first, one after another, so that the kept view pixels are really
        // reused. Dropping them between moves would hide an error that only builds up over a
        // series.
        std::vector<std::vector<Colour>> views;
        for (const Point& m : moves) {
            g_DrapeTileRect = {start.left + m.x, start.top + m.y, start.right + m.x,
                               start.bottom + m.y};
            views.push_back(shown());
        }
        for (size_t k = 0; k < std::size(moves); ++k) {
            const Point& m = moves[k];
            g_DrapeTileRect = {start.left + m.x, start.top + m.y, start.right + m.x,
                               start.bottom + m.y};
            // The same moves again, each now worked out from nothing, to compare with the view
            // drawn in the series.
            DropKeptDrapeFillView();
            EXPECT_EQ(views[k], shown()) << k << " transparency " << transparency;
        }
        // The views must differ from one another, or a tile that never moved on screen would pass.
        EXPECT_NE(views[0], views[1]);
    }
    g_DrapeTileRect = start;
    g_DrapeTransparency = 0;
    g_ZoomLevel = 1;
}

} // namespace
