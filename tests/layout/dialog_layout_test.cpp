// Every dialog of the language module at 1024 x 768 and 1280 x 1024: on the screen, its controls
// inside it, none over another unless the template places them so, every text within its control;
// the dialogs the program fills with its own texts are opened through their own procedures.
#include "../support/window_classes.h"
#include "layout_check.h"

#include "colour/colour_information.h"
#include "colour/edit_colour_cards_dialog.h"
#include "drawarea/draw_area.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "file/page_guide.h"
#include "file/print_job.h"
#include "file/safe_replace.h"
#include "file/scan.h"
#include "frame/frame_dimension.h"
#include "knit/knit_checks.h"
#include "knit/knit_graph_dialog.h"
#include "knit/knit_mode.h"
#include "knit/stitch_library_dialog.h"
#include "knit/tension_dialogs.h"
#include "layer/layers_dialog.h"
#include "lines/stitch_dialog.h"
#include "repeat/repeat_management.h"
#include "repeat/split_reform.h"
#include "shell/keyboard_shortcuts.h"
#include "shell/main_window.h"
#include "shell/system_settings_window.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"
#include "shell/work_mode_switch.h"
#include "transform/resize_dialog.h"
#include "weave/weave_band_commands.h"
#include "weave/weave_create_structure.h"
#include "weave/weave_density_dialogs.h"
#include "weave/weave_place.h"
#include "weave/weave_print.h"

#include "platform/module.h"
#include "platform/resource.h"
#include "platform/resource_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Screen {
    int width, height;
};
constexpr Screen kScreens[] = {{1024, 768}, {1280, 1024}};

std::string ScreenName(const Screen& s) {
    return std::to_string(s.width) + " x " + std::to_string(s.height);
}

// Answers true to WM_INITDIALOG and leaves all else to the default handling, so a dialog opened
// with it shows just what its template says.
intptr_t Passive(WindowHandle, uint32_t message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

// Gives the dialog procedures the program state they may read on opening: a user, a work mode,
// image buffers and a main window. The files live in a temporary folder that goes with the test.
// The language module is loaded once for the suite, and each SetUp checks that it is there.
struct DialogLayoutTest : ::testing::Test {
    static void SetUpTestSuite() { g_hLanguageModule = LoadModule(TEXTPACK_PATH); }
    static void TearDownTestSuite() { FreeLanguageModule(); }

    void SetUp() override {
        ASSERT_TRUE(g_hLanguageModule);
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/dialog_layout_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        // Set before the user folder is made, so that the program directory is already the
        // temporary one.
        SetProgramDir(folder);
        g_UserName = "Designer";
        MakeUserFolder("Designer");
        g_WorkMode = kWorkModeNormal;
        // The drawing area gets its size before the image buffers, frame plane and undo levels are
        // allocated.
        ASSERT_EQ(SetDrawingAreaSize(1000, 800), 1);
        AllocImageBuffers();
        AllocFramePlane();
        AllocUndoLevels();
        EnsureWindowClass("LayoutOwner", DefWindowProc);
        WindowParams p;
        p.className = "LayoutOwner";
        p.style = WS_POPUP;
        p.width = 1024, p.height = 768;
        m_owner = CreateWindow(p);
        // The owner window also plays the main window, for procedures that reach for the global
        // handle.
        g_hMainWindow = m_owner;
    }
    void TearDown() override {
        DestroyWindow(m_owner);
        g_hMainWindow = nullptr;
        LeaveWorkModeAtShutDown();
        FreeImageBuffers();
        DeleteMainUiFont();
        // A test that went through kScreens ends with the metrics of 1280 x 1024; this returns to
        // the first size for whatever runs next.
        SetUiMetrics(1024, 768);
        std::filesystem::remove_all(m_folder);
    }

    // The metrics come first, so the font is made with the new screen's values already in place.
    // Call it before creating a dialog for that screen.
    static void UseScreen(const Screen& s) {
        SetUiMetrics(s.width, s.height);
        CreateMainUiFont();
    }

    std::string m_folder;
    WindowHandle m_owner = nullptr;
};

TEST_F(DialogLayoutTest, EveryTemplateHoldsItsControlsAndTheirTexts) {
    const ResourceDirectory* resources = GetModuleResources(g_hLanguageModule);
    ASSERT_TRUE(resources);
    // Totals the controls seen over both screens, so that a run which found few or no dialogs
    // cannot pass.
    int controls = 0;
    for (const Screen& screen : kScreens) {
        UseScreen(screen);
        for (uint32_t i = 0; i < resources->count; ++i) {
            const ResourceEntry& entry = resources->entries[i];
            // The module's directory holds other kinds of resource too; only dialogs can be parsed
            // as templates.
            if (entry.kind != kResourceDialog) continue;
            DialogTemplate t;
            char error[160];
            ASSERT_TRUE(ParseDialogTemplate(reinterpret_cast<const char*>(entry.data), entry.size,
                                            &t, error, sizeof error))
                << error;
            // A resource has either a name or a number; the failure messages use whichever there
            // is.
            std::string name = entry.name ? entry.name : std::to_string(entry.id);
            WindowHandle dialog = CreateDialogFromTemplate(t, m_owner, Passive, 0);
            ASSERT_TRUE(dialog) << name;
            // The template goes along so that controls whose template rectangles already overlap
            // are not reported. Faults also looks for controls outside the client area and texts
            // too big for their control.
            std::vector<std::string> faults = layout::Faults(dialog, &t);
            EXPECT_TRUE(faults.empty())
                << name << " at " << ScreenName(screen) << layout::Joined(faults);
            // The window rectangle includes caption and frame, unlike the client area Faults
            // measures against, and it is this outer size that must fit the screen.
            Rect whole;
            GetWindowRect(dialog, &whole);
            EXPECT_LE(whole.right - whole.left, screen.width) << name;
            EXPECT_LE(whole.bottom - whole.top, screen.height) << name;
            // Counts only visible direct children with a non-empty rectangle, the same set that
            // Faults examines.
            controls += int(layout::ShownChildren(dialog).size());
            DestroyWindow(dialog);
        }
    }
    EXPECT_GT(controls, 1000) << "controls seen";
}

// Pairs a template with the procedure that fills it. One template may appear under two procedures,
// as 116 does for loading and adding a stitch.
struct OpenedDialog {
    const char* name; // a template name, or null for the number
    // Read only when name is null; the named entries leave it 0.
    int id;
    DialogProc proc;
};

// The dialogs whose procedures put the program's own texts into them on opening.
const OpenedDialog kOpenedDialogs[] = {
    {nullptr, 139, ResizeFrameDimensionsDlgProc},
    {"STITCHSETTING", 0, StitchSettingDlgProc},
    {nullptr, 111, KeyboardShortcutsDlgProc},
    {nullptr, 131, PageGuideDlgProc},
    {nullptr, 109, InputFrameDimensionsDlgProc},
    {nullptr, 119, RegisterDropShiftDlgProc},
    {nullptr, 124, NewUserDlgProc},
    {nullptr, 118, RegisterRepeatPositionDlgProc},
    {nullptr, 126, ReplaceFileDlgProc},
    {nullptr, 117, RepeatFactorDlgProc},
    {nullptr, 103, ReflectBandsDlgProc},
    {nullptr, 101, ApplyNewDensityAndResizeDlgProc},
    {nullptr, 106, ChangeTensionDlgProc},
    {nullptr, 107, EditTensionDlgProc},
    {nullptr, 128, PageNameDlgProc},
    {nullptr, 105, ColourInformationDlgProc},
    {nullptr, 120, InputStructureNameDlgProc},
    {"EnterScanSize", 0, EnterScanSizeDlgProc},
    {"weavePrintSetting", 0, WeavePrintSettingDlgProc},
    {"wvePrintBigSetting", 0, WvePrintBigSettingDlgProc},
    {nullptr, 108, EditColorCardsDlgProc},
    {nullptr, 113, PrintingDlgProc},
    {nullptr, 116, LoadStitchDlgProc},
    {nullptr, 116, AddStitchDlgProc},
    {nullptr, 104, GraphPrintDlgProc},
    {"DRAWAREAPUTLAYERSET", 0, DrawAreaPutLayerSetDlgProc},
    {"LAYERDLG", 0, LayerDlgDlgProc},
    {"KNITADJUSTCOLOR", 0, FloatColourCheckDlgProc},
};

// Unlike the passive test, each dialog runs its own procedure while it is created, so the texts
// measured are those the program puts in. These can be longer than the template's, and are checked
// at both screen sizes.
TEST_F(DialogLayoutTest, DialogsOpenedByTheProgramShowTheirTextsWhole) {
    for (const Screen& screen : kScreens) {
        UseScreen(screen);
        for (const OpenedDialog& d : kOpenedDialogs) {
            DialogTemplate t;
            char error[160];
            // Picks the overload by name or by number; a null name must not reach the first one.
            bool loaded =
                d.name ? LoadDialogTemplate(g_hLanguageModule, d.name, &t, error, sizeof error)
                       : LoadDialogTemplate(g_hLanguageModule, d.id, &t, error, sizeof error);
            ASSERT_TRUE(loaded) << error;
            std::string name = d.name ? d.name : std::to_string(d.id);
            // The procedures get 0 as their opening parameter, so an entry added to the table must
            // be able to open without one.
            WindowHandle dialog = CreateDialogFromTemplate(t, m_owner, d.proc, 0);
            ASSERT_TRUE(dialog) << name;
            std::vector<std::string> faults = layout::Faults(dialog, &t);
            EXPECT_TRUE(faults.empty())
                << name << " at " << ScreenName(screen) << layout::Joined(faults);
            DestroyWindow(dialog);
        }
    }
}

// The Resize dialog paints its two headings itself, in the dialog's font made bold.
TEST_F(DialogLayoutTest, TheResizeDialogsBoldHeadingsFitTheirPlaces) {
    // Faults measures a control's text in the font the control reports, which would miss the extra
    // width of bold. This test therefore measures the two headings itself.
    WindowHandle dialog =
        CreateModelessDialog(g_hLanguageModule, 139, m_owner, ResizeFrameDimensionsDlgProc, 0);
    ASSERT_TRUE(dialog);
    FontSpec spec;
    ASSERT_TRUE(GetFontSpec(FontHandle(SendMessage(dialog, WM_GETFONT, 0, 0)), &spec));
    // Only the weight changes; face and size stay those of the dialog's font, so the measured
    // width is that of the same text in bold.
    spec.weight = FW_BOLD;
    FontHandle bold = CreateFontFromSpec(spec);
    DcHandle dc = CreateMemoryDc(nullptr);
    SelectObject(dc, bold);
    for (int id : {1100, 1101}) {
        char text[128];
        GetDialogItemText(dialog, id, text, sizeof text);
        Size size;
        GetTextExtent(dc, text, int(strlen(text)), &size);
        Rect r;
        // A client rectangle starts at 0, so r.right is the width of the heading's place.
        GetClientRect(GetDialogItem(dialog, id), &r);
        EXPECT_LE(size.cx, r.right) << text;
    }
    // The DC goes first because the bold font is still selected into it, and a font must not be
    // deleted while a DC holds it.
    DeleteDc(dc);
    DeleteObject(bold);
    DestroyWindow(dialog);
}

// The page guide dialog paints a small portrait and a landscape page beside its radios; no
// control covers them.
TEST_F(DialogLayoutTest, ThePageGuidesPagePicturesLieClearOfItsControls) {
    WindowHandle dialog =
        CreateModelessDialog(g_hLanguageModule, 131, m_owner, PageGuideDlgProc, 0);
    ASSERT_TRUE(dialog);
    // The first rectangle is the portrait page, 16 wide and 24 high, the second the landscape one,
    // 24 by 16. They repeat the places where the pictures are painted, so they must change along
    // with them.
    for (Rect page : {Rect{312, 42, 328, 66}, Rect{308, 86, 332, 102}}) { // dialog units
        // Converts the loop's own copy in place from dialog units to client pixels, the
        // coordinates in which ShownChildren gives its rectangles. With base units of 8 by 16
        // pixels, 312, 42 becomes 624, 84.
        MapDialogRect(dialog, &page);
        // Overlap compares strictly, so a control that just touches the edge of a page still
        // counts as clear.
        for (const layout::Control& c : layout::ShownChildren(dialog))
            EXPECT_FALSE(layout::Overlap(page, c.rect)) << c.id << " " << c.text;
    }
    DestroyWindow(dialog);
}

} // namespace
