// Every tool panel opened in the Function Status Area in the program's starting state, at both
// screen sizes: its controls inside the area, none over another, every text whole in its font.
#include "../support/window_classes.h"
#include "layout_check.h"

#include "../commands/shell_windows.h"

#include "colour/change_colour_tool.h"
#include "colour/colour_chips.h"
#include "colour/colour_separation.h"
#include "colour/combo_tool.h"
#include "colour/extract_colours.h"
#include "colour/group_colours.h"
#include "colour/swap_colour.h"
#include "drape/drape_fill_scale_panel.h"
#include "file/floating_place.h"
#include "fill/colour_fill.h"
#include "fill/pattern_fill_tool.h"
#include "fill/rotate_fill_tool.h"
#include "fill/texture_tool.h"
#include "frame/copy_move.h"
#include "frame/def_irr_win.h"
#include "frame/frame_size_readout.h"
#include "frame/magic_wand.h"
#include "knit/convert_command.h"
#include "knit/knit_checks.h"
#include "knit/knit_insert.h"
#include "knit/knit_print_command.h"
#include "layer/vector_box_tools.h"
#include "layer/vector_line_tool.h"
#include "lines/fancy_tool.h"
#include "lines/stitch_panel.h"
#include "repeat/repeat_readout.h"
#include "repeat/shift_origin.h"
#include "repeat/split_reform.h"
#include "shell/function_status_area.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "tools/air_brush_panels.h"
#include "tools/align_lines_tool.h"
#include "tools/colour_pen.h"
#include "tools/line_tool.h"
#include "tools/pen_width_panel.h"
#include "tools/shade.h"
#include "tools/size_readouts.h"
#include "transform/remove_dots_tool.h"
#include "transform/resize_readout.h"
#include "transform/rotate_tool.h"
#include "transform/smooth_tool.h"
#include "weave/weave_copy_panel.h"

#include "platform/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The name serves only the failure trace; the procedure is what the area is asked to open.
struct Panel {
    const char* name;
    WindowProc proc;
};

// Turns the procedure's own identifier into its label, so a trace cannot name a different panel
// from the one opened. The macro is undefined right after the table.
#define PANEL(proc)                                                                                \
    Panel {                                                                                        \
#proc, proc                                                                                \
    }
// A panel is checked only if it is listed here, so a new panel procedure needs its own entry. The
// order of the entries is the order in which one area opens and closes them.
const Panel kPanels[] = {
    PANEL(ShiftOriginPanelProc),
    PANEL(RepeatPanelProc),
    PANEL(DropRepeatPanelProc),
    PANEL(SplitPanelProc),
    PANEL(CloseLoopPanelProc),
    PANEL(BlendPercentPanelProc),
    PANEL(CentringPanelProc),
    PANEL(RotateFillPanelProc),
    PANEL(RotateFillShiftPanelProc),
    PANEL(PFillPanelProc),
    PANEL(TexturePanelProc),
    PANEL(FancyLineOptionsPanelProc),
    PANEL(RibbonOptionsPanelProc),
    PANEL(TopStitchPanelProc),
    PANEL(StitchCurvePanelProc),
    PANEL(RemoveDotsPanelProc),
    PANEL(ResizePanelProc),
    PANEL(SmoothPanelProc),
    PANEL(RotateAnglePanelProc),
    PANEL(ColourToBeSelectedPanelProc),
    PANEL(ChangeColourPanelProc),
    PANEL(ColourToChangeToPanelProc),
    PANEL(SeparationPanelProc),
    PANEL(GroupNumberPanelProc),
    PANEL(GroupColoursPanelProc),
    PANEL(ComboPanelProc),
    PANEL(ColourChipsPanelProc),
    PANEL(SwapColourPanelProc),
    PANEL(DrapeFillScalePanelProc),
    PANEL(ColourPenPanelProc),
    PANEL(PenWidthPanelProc),
    PANEL(SprayBrushPanelProc),
    PANEL(LinearBrushPanelProc),
    PANEL(CircularBrushPanelProc),
    PANEL(CircleReadoutPanelProc),
    PANEL(EllipseReadoutPanelProc),
    PANEL(RectangleReadoutPanelProc),
    PANEL(LineTypePanelProc),
    PANEL(ShadePanelProc),
    PANEL(AlignmentReadoutPanelProc),
    PANEL(VectorEllipseReadoutPanelProc),
    PANEL(VectorCircleReadoutPanelProc),
    PANEL(VectorLineReadoutPanelProc),
    PANEL(InsertStitchPanelProc),
    PANEL(KnitPrintPanelProc),
    PANEL(FloatColourCheckPanelProc),
    PANEL(ConvertKnitPanelProc),
    PANEL(WeaveCopyPanelProc),
    PANEL(WeaveReflectCopyPanelProc),
    PANEL(MagicWandOptionsProc),
    PANEL(FrameSizeReadoutWndProc),
    PANEL(FillColourReadoutProc),
    PANEL(DragPointIndicatorProc),
};
#undef PANEL

struct PanelLayoutTest : ::testing::Test {
    // Loaded once for the suite and freed after its last test. A failed load leaves the handle
    // empty, which the assertion in SetUp turns into a test failure.
    static void SetUpTestSuite() { g_hLanguageModule = LoadModule(TEXTPACK_PATH); }
    static void TearDownTestSuite() { FreeLanguageModule(); }

    void SetUp() override {
        ASSERT_TRUE(g_hLanguageModule);
        // mkdtemp writes the unique name over the six X's, so this has to be a writable array and
        // not a pointer to a literal.
        char folder[] = "/tmp/panel_layout_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        SetProgramDir(folder);
        ASSERT_EQ(AllocTestImage(300, 200, 2), 1);
        EnsureWindowClass("PanelLayoutMain", MainWndProc);
    }
    // The test ends with the metrics at 1280 x 1024 and a font made for that round. Both are
    // globals, so the font is dropped and the metrics are set to 1024 x 768 for whatever runs next
    // in this program.
    void TearDown() override {
        FreeTestImage();
        DeleteMainUiFont();
        SetUiMetrics(1024, 768);
        std::filesystem::remove_all(m_folder);
    }

    std::string m_folder;
};

TEST_F(PanelLayoutTest, EveryPanelHoldsItsControlsAndTheirTexts) {
    // Spelling out the pair type in the first element fixes the list's type, which lets the second
    // be plain braces.
    for (auto [width, height] : {std::pair{1024, 768}, {1280, 1024}}) {
        // Metrics and font are in place before the main window is created, so its panes and the
        // panels are built under the size being tested. In the second round the first round's font
        // is deleted before another is made.
        SetUiMetrics(width, height);
        DeleteMainUiFont();
        CreateMainUiFont();
        WindowHandle main = CreateMainWithPanes("PanelLayoutMain");
        ASSERT_NE(main, nullptr);
        WindowHandle area = g_hFunctionStatusArea;
        // Starts from zero at each screen size, so the check after the loop holds for both sizes
        // separately.
        size_t shown = 0;
        ASSERT_NE(area, nullptr);
        for (const Panel& panel : kPanels) {
            SCOPED_TRACE(std::string(panel.name) + " at " + std::to_string(width));
            // The area receives the panel's window procedure in LPARAM. Pending messages are
            // dispatched before measuring, so that work the panel has posted to itself is done by
            // then.
            SendMessage(area, UM_PANEL_OPEN, 0, LPARAM(panel.proc));
            DispatchPendingMessages(1000);
            // An empty list means the layout passed. The check on it is non-fatal, so one bad
            // panel is reported and the loop still reaches the rest.
            std::vector<std::string> faults = layout::Faults(area);
            shown += layout::ShownChildren(area).size();
            EXPECT_TRUE(faults.empty()) << layout::Joined(faults);
            // Closing and dispatching again before the next panel opens keeps this panel's
            // controls out of the next one's fault list and count.
            SendMessage(area, UM_PANEL_CLOSE, 0, 0);
            DispatchPendingMessages(1000);
        }
        // A panel that shows nothing has nothing to overlap or cut off and would pass unnoticed.
        // The total guards against that happening on a large scale; it does not tell which panel
        // was empty.
        EXPECT_GT(shown, 50u) << "the panels open their controls";
        DestroyMainWithPanes(main);
    }
}

} // namespace
