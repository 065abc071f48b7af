// What the view and the panel host show at once, through the real main window: the grid
// button at a cell zoom, and a panel painter's drawing after the host's own paint.
#include "../support/main_window_suite.h"
#include "shell_windows.h"

#include "colour/colour_chips.h"
#include "colour/combo_tool.h"
#include "colour/group_colours.h"
#include "drape/drape_fill_scale_panel.h"
#include "drape/drape_grid_editor.h"
#include "file/floating_place.h"
#include "fill/colour_fill.h"
#include "fill/pattern_fill_tool.h"
#include "frame/copy_move.h"
#include "frame/def_rect_win.h"
#include "frame/frame_size_readout.h"
#include "frame/frame_state.h"
#include "frame/magic_wand.h"
#include "knit/convert_command.h"
#include "knit/knit_checks.h"
#include "knit/knit_insert.h"
#include "knit/knit_print_command.h"
#include "lines/stitch_panel.h"
#include "repeat/repeat_readout.h"
#include "shell/command_records.h"
#include "shell/normal_command_set.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"
#include "tools/air_brush_panels.h"
#include "tools/align_lines_tool.h"
#include "tools/pen_width_panel.h"
#include "tools/shade.h"
#include "tools/size_readouts.h"
#include "transform/remove_dots_tool.h"
#include "transform/resize_readout.h"
#include "transform/rotate_tool.h"
#include "transform/smooth_tool.h"
#include "weave/weave_copy_panel.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/module.h"
#include "platform/paint.h"
#include "platform/region.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test builds its own image and main window and takes them down again, so what it draws or
// toggles does not carry over. Only what OpenMainWindowSuite sets up is shared between the tests.
struct ViewRedrawWindowTest : ::testing::Test {
    WindowHandle main = nullptr;

    // SetUp passes the same name to CreateMainWithPanes, so the two strings have to change
    // together.
    static void SetUpTestSuite() { OpenMainWindowSuite("ViewRedrawTestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }
    void SetUp() override {
        // The metrics come first because CreateMainWithPanes sizes the window and its panes
        // through ScaleX and ScaleY.
        SetUiMetrics(1024, 768);
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        // Fills the image with a pattern that varies from byte to byte, so a view drawn shifted or
        // only in part does not compare equal by chance. Byte 35 is 245 and byte 36 wraps from 252
        // to 1; the run repeats after 251 bytes.
        for (size_t i = 0; i < ImagePixelCount() * kBytesPerPixel; ++i)
            g_ImageBits[i] = uint8_t(i * 7 % 251);
        main = CreateMainWithPanes("ViewRedrawTestMain");
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        // An assertion that ends the grid test between its two clicks leaves the grid on, and that
        // state is global, not the window's.
        ResetViewToggles();
        // The window goes before the image, so no late paint can reach buffers that are already
        // freed.
        DestroyMainWithPanes(main);
        FreeTestImage();
    }
    // Copies the client area row by row as it stands, without asking for a repaint, so a stale
    // view is caught as stale. Two copies are equal only if their sizes match as well.
    static std::vector<Colour> Shown(WindowHandle window) {
        Rect client;
        GetClientRect(window, &client);
        std::vector<Colour> shown;
        DcHandle dc = GetWindowDc(window);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                shown.push_back(GetPixelColour(dc, x, y));
        ReleaseWindowDc(window, dc);
        return shown;
    }
    static void Click(WindowHandle window, Point p) {
        InjectMouse(window, InjectedMouse::Down, MK_LBUTTON, p, MK_LBUTTON);
        InjectMouse(window, InjectedMouse::Up, MK_LBUTTON, p, 0);
        // Lets whatever the button posted run before the caller looks at the result.
        DispatchPendingMessages(1000);
    }
};

// At a cell zoom the grid shows the moment its button turns it on, and goes when it turns off.
TEST_F(ViewRedrawWindowTest, TheGridButtonRedrawsTheViewAtOnce) {
    CommandRecord* grid = nullptr;
    // Finds the button by its action, not its position, so the test still works if the card is
    // rearranged.
    for (CommandRecord& r : NormalCard1)
        if (r.action == intptr_t(GridOnOffProc)) grid = &r;
    ASSERT_NE(grid, nullptr);
    // Each pass ends with the grid off again, which is the state the next one starts from.
    for (int32_t level : {4, 5}) {
        SCOPED_TRACE(level);
        g_ZoomLevel = level;
        // Assigning g_ZoomLevel draws nothing by itself; this redraw makes the picture taken below
        // belong to the new level.
        SendMessage(main, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
        std::vector<Colour> without = Shown(g_hDrawArea);
        Click(g_hCommandArea,
              {(grid->rect.left + grid->rect.right) / 2, (grid->rect.top + grid->rect.bottom) / 2});
        ASSERT_EQ(g_GridState, 1);
        // Has to be read before the redraw that follows, which would otherwise repair a view the
        // click had left stale.
        std::vector<Colour> clicked = Shown(g_hDrawArea);
        SendMessage(main, UM_REDRAW_VIEW, 2, 0);
        DispatchPendingMessages(1000);
        EXPECT_TRUE(clicked == Shown(g_hDrawArea)) << "the click showed what a redraw shows";
        // Without this check, a grid that neither the click nor the redraw draws would pass the
        // comparison above.
        EXPECT_FALSE(clicked == without) << "the grid is drawn";
        Click(g_hCommandArea,
              {(grid->rect.left + grid->rect.right) / 2, (grid->rect.top + grid->rect.bottom) / 2});
        ASSERT_EQ(g_GridState, 0);
        // No redraw is requested here, so the second click has to restore the view by itself.
        EXPECT_TRUE(Shown(g_hDrawArea) == without);
    }
}

// A painter that leaves its area in the clip region, as a simple one does.
void PaintMarks(WindowHandle, DcHandle dc, int left, int top, int, int) {
    BrushHandle brush = CreateSolidBrush(MakeColour(200, 0, 0));
    // The mark covers offsets 4 to 19 from the panel's corner, as a filled rectangle leaves out
    // its right and bottom edges. The test's probe at offset 10 therefore falls inside it and the
    // one at 30 outside.
    FillRect(dc, {left + 4, top + 4, left + 20, top + 20}, brush);
    DeleteObject(brush);
}

// The host fills the panel area first and the painter draws last, with sub-commands shown or
// not; without a painter the open panel's area is the plain background.
TEST_F(ViewRedrawWindowTest, ThePanelHostFillsFirstAndThePainterDrawsLast) {
    static SubCommandTable<8> table = {};
    for (int count : {0, 2, 5}) {
        SCOPED_TRACE(count);
        SendMessage(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, WPARAM(count),
                    count ? LPARAM(table) : 0);
        SendMessage(g_hFunctionStatusArea, UM_SET_PANEL_PAINTER, 0, LPARAM(PaintMarks));
        Rect r = {0, 0, 0, 0};
        // Asked again in each pass, after the sub-commands have changed, so the probes follow the
        // panel wherever the host places it for this count.
        SendMessage(g_hFunctionStatusArea, UM_PANEL_RECT, 0, LPARAM(&r));
        // Forces a complete paint, background included, with the painter already set. If the host
        // filled the area after calling the painter, the probe at offset 10 would read the
        // background.
        InvalidateRect(g_hFunctionStatusArea, nullptr, true);
        UpdateWindow(g_hFunctionStatusArea);
        DcHandle dc = GetWindowDc(g_hFunctionStatusArea);
        EXPECT_EQ(GetPixelColour(dc, r.left + 10, r.top + 10), MakeColour(200, 0, 0));
        EXPECT_EQ(GetPixelColour(dc, r.left + 30, r.top + 30), kUiBackground);
        ReleaseWindowDc(g_hFunctionStatusArea, dc);
        SendMessage(g_hFunctionStatusArea, UM_SET_PANEL_PAINTER, 0, 0);
        // Nothing is invalidated after the painter is removed, so the message itself must have
        // cleared the mark by the time it returns.
        dc = GetWindowDc(g_hFunctionStatusArea);
        EXPECT_EQ(GetPixelColour(dc, r.left + 10, r.top + 10), kUiBackground);
        ReleaseWindowDc(g_hFunctionStatusArea, dc);
    }
    SendMessage(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, 0, 0);
}

// What a painter draws into the panel rectangle of a surface the host's size, filled as the
// host fills it.
std::vector<Colour> DrawnBy(PanelPainter painter, const Rect& client, const Rect& panel) {
    uint8_t* bits = nullptr;
    // The surface is as large as the whole client area, not just the panel, so the painter gets
    // the same coordinates as on the screen.
    BitmapHandle surface = CreateDibSection(client.right, client.bottom, 24, &bits);
    DcHandle dc = CreateMemoryDc(nullptr);
    GdiHandle previous = SelectObject(dc, surface);
    BrushHandle ground = CreateSolidBrush(kUiBackground);
    FillRect(dc, client, ground);
    DeleteObject(ground);
    painter(g_hFunctionStatusArea, dc, panel.left, panel.top, panel.right, panel.bottom);
    // Under GDI, pixels outside the clip region cannot be read back, so the loop below would miss
    // what was drawn there.
    SelectClipRegion(dc, nullptr); // a painter leaves its area excluded
    std::vector<Colour> drawn;
    // Same order as the test's own loop over the screen, so one index means one pixel in both. In
    // a panel 100 wide, index 250 is row 2, column 50.
    for (int y = panel.top; y < panel.bottom; ++y)
        for (int x = panel.left; x < panel.right; ++x)
            drawn.push_back(GetPixelColour(dc, x, y));
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, previous);
    DeleteDc(dc);
    DeleteObject(surface);
    return drawn;
}

// Every parameter panel shows on the screen all that its painter draws, nothing wiped. (The
// texture panel, which draws only with a texture read, has its own test.)
TEST_F(ViewRedrawWindowTest, EveryPanelShowsAllItsPainterDraws) {
    // The name only labels a failure through SCOPED_TRACE; a new panel needs just one more row in
    // the table.
    struct Case {
        const char* name;
        PanelPainter painter;
    };
    const Case cases[] = {
        {"colour chips", DrawColourChipsPanel},
        {"combo store", DrawComboStorePanel},
        {"group colours", PaintGroupColoursPanel},
        {"group number", PaintGroupNumberPanel},
        {"drape fill scale", PaintDrapeFillScalePanel},
        {"drape grid editor", PaintDrapeGridEditor},
        {"drag point", PaintDragPointIndicator},
        {"fill colour", FillColourReadoutPainter},
        {"pattern fill", PaintPFillPanel},
        {"centring", PaintCentringPanel},
        {"percent", PaintPercentPanel},
        {"frame size", PaintFrameSizeReadout},
        {"magic wand", PaintMagicWandPanel},
        {"convert", PaintConvertPanel},
        {"float colour check", PaintFloatColourCheckPanel},
        {"insert stitch", PaintInsertStitchPanel},
        {"knit print", PaintKnitPrintPanel},
        {"top stitch", PaintTopStitchPanel},
        {"stitch curve", PaintStitchCurvePanel},
        {"alignment", PaintAlignmentReadout},
        {"pen width", DrawPenWidthArrows},
        {"shade", PaintShadePanel},
        {"remove dots", PaintRemoveDotsPanel},
        {"resize", DrawResizeReadout},
        {"rotate", PaintRotateAnglePanel},
        {"smooth", PaintSmoothPanel},
        {"repeat factors", DrawRepeatFactors},
        {"spray brush", PaintSprayBrushPanel},
        {"linear brush", PaintLinearBrushPanel},
        {"circular brush", PaintCircularBrushPanel},
        {"circle", PaintCircleReadout},
        {"ellipse", PaintEllipseReadout},
        {"rectangle", PaintRectangleReadout},
        {"vector circle", PaintVectorCircleReadout},
        {"vector ellipse", PaintVectorEllipseReadout},
        {"weave copy", DrawWeaveCopyPanel},
        {"weave reflect copy", DrawWeaveReflectCopyPanel},
    };
    g_hInstance = GetProgramModule(); // the panels' pictures
    // The state set here gives panels that depend on it something to draw; a painter that draws
    // nothing fails the ink check below.
    g_FrameRect = {10, 10, 60, 40};
    g_DefRectFirstCorner = {20, 20}; // a frame being drawn
    g_KnitPrintCustom = 1;
    Rect client, panel = {0, 0, 0, 0};
    GetClientRect(g_hFunctionStatusArea, &client);
    SendMessage(g_hFunctionStatusArea, UM_PANEL_RECT, 0, LPARAM(&panel));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No repaint is requested afterwards, so the panel must be on the screen when this call
        // returns.
        SendMessage(g_hFunctionStatusArea, UM_SET_PANEL_PAINTER, 0, LPARAM(c.painter));
        std::vector<Colour> shown;
        DcHandle dc = GetWindowDc(g_hFunctionStatusArea);
        for (int y = panel.top; y < panel.bottom; ++y)
            for (int x = panel.left; x < panel.right; ++x)
                shown.push_back(GetPixelColour(dc, x, y));
        ReleaseWindowDc(g_hFunctionStatusArea, dc);
        // Runs the painter a second time, off the screen, once the screen has been copied, so this
        // run cannot affect what was shown.
        std::vector<Colour> drawn = DrawnBy(c.painter, client, panel);
        // Ink counts the pixels the painter left different from the background, and lost those of
        // them the screen shows otherwise. A red pixel shown as background adds to both; a pixel
        // the painter left as background adds to neither, whatever the screen shows.
        size_t ink = 0, lost = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            ink += drawn[i] != kUiBackground;
            lost += drawn[i] != kUiBackground && shown[i] != drawn[i];
        }
        // Guards against an empty pass, since a painter that draws nothing can lose nothing.
        EXPECT_GT(ink, 0u);
        EXPECT_EQ(lost, 0u);
    }
    // The painter is removed before the state it reads is put back, so the host cannot call it
    // with g_hInstance already null.
    SendMessage(g_hFunctionStatusArea, UM_SET_PANEL_PAINTER, 0, 0);
    g_hInstance = nullptr;
    // These globals outlive the window and FreeTestImage does not touch them, so the test restores
    // them for those that follow.
    g_FrameRect = {-1, -1, -1, -1};
    g_DefRectFirstCorner = {-1, 0};
    g_KnitPrintCustom = 0;
}

} // namespace
