/*
 * Checks the two cards of the normal command set, as BuildCommandTable fills them, against the
 * language module and the tool procedures. The suite loads the module and builds the tables once;
 * the tests then look up each record's texts, pictures, kind and action, mostly through
 * ForEachRecord. Expected names come from kCard1Names and Card2Name, and expected procedures from
 * maps keyed by a record's nameUp. The cards are globals shared by the tests, so those that start
 * records or set states build the table again before they finish.
 */
#include "shell/normal_command_set.h"

#include "colour/change_colour_tool.h"
#include "colour/group_colours.h"
#include "colour/swap_colour.h"
#include "colour/tonal_change.h"
#include "drape/draping_tool.h"
#include "file/galleries.h"
#include "file/page_guide.h"
#include "file/print_command.h"
#include "file/read_command.h"
#include "file/save_command.h"
#include "file/scan.h"
#include "fill/colour_fill.h"
#include "fill/pattern_fill_tool.h"
#include "fill/rotate_fill_tool.h"
#include "fill/texture_tool.h"
#include "frame/auto_frame.h"
#include "frame/clear.h"
#include "frame/clipboard_commands.h"
#include "frame/copy_move.h"
#include "frame/def_irr_win.h"
#include "frame/def_rect_win.h"
#include "frame/disk_clipboard.h"
#include "frame/magic_wand.h"
#include "frame/previous_frame.h"
#include "lines/fancy_tool.h"
#include "lines/stitch_tool.h"
#include "platform/module.h"
#include "platform/resource.h"
#include "repeat/repeat_tool.h"
#include "shell/pending_command.h"
#include "shell/show_manual.h"
#include "shell/system_settings_window.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"
#include "tools/air_brush.h"
#include "tools/align_lines_tool.h"
#include "tools/circle_tool.h"
#include "tools/clone.h"
#include "tools/colour_pen.h"
#include "tools/curve_tool.h"
#include "tools/line_tool.h"
#include "tools/outline_tool.h"
#include "tools/pattern_pen.h"
#include "tools/pencil.h"
#include "tools/rect_tool.h"
#include "tools/shade.h"
#include "tools/text_tool.h"
#include "tools/watercolour.h"
#include "transform/bend_tool.h"
#include "transform/remove_dots_tool.h"
#include "transform/reshape_tool.h"
#include "transform/resize_tool.h"
#include "transform/rotate_tool.h"
#include "transform/smooth_tool.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The name each position shows, as the language module words it; "" is a blank position.
const char* const kCard1Names[kCardRecords] = {"Define Rectangular Frame",
                                               "Auto Frame",
                                               "Define Irregular Frame",
                                               "Magic Wand",
                                               "Previous Frame",
                                               "",
                                               "Page Guide",
                                               "Pencil",
                                               "Line",
                                               "Curve",
                                               "Rectangle",
                                               "Circle",
                                               "Fancy Lines",
                                               "Ribbons",
                                               "Clear",
                                               "Copy",
                                               "Move",
                                               "Repeat",
                                               "Resize",
                                               "Rotate",
                                               "Outline",
                                               "Color Fill",
                                               "Pattern Fill",
                                               "Rotate Pattern Fill",
                                               "Change Color",
                                               "Tonal Color Change",
                                               "Swap Color",
                                               "Color Pen",
                                               "Scan",
                                               "Group Colors",
                                               "Remove Scattered Dots",
                                               "Text",
                                               "",
                                               "Copy to Clipboard",
                                               "Paste from Clipboard",
                                               "Read",
                                               "Save",
                                               "Layouts",
                                               "Alignment Lines",
                                               "Bend",
                                               "Copy to Disk Clipboard",
                                               "Paste from Disk Clipboard",
                                               "Print",
                                               "Turn Ruler On/Off",
                                               "Switch between Crosshair & Arrow Cursor",
                                               "Turn Pressure Sensitivity On/Off",
                                               "Turn Grid On/Off",
                                               "Turn Transparency On/Off",
                                               "Change System Settings"};

// Positions 8 to 17 index kOwn from zero, so 12 gives kOwn[4], "Shade". Position 22 is answered
// before the blank range that also includes it; swapping those two lines would lose "Draping".
// Whatever no line catches, namely 0 to 7, 33 to 36 and 40 to 48, has the same name as on card 1.
const char* Card2Name(int p) {
    static const char* const kOwn[] = {"Pattern Pen", "Clone",     "Water Color",   "Air Brush",
                                       "Shade",       "Smooth",    "Apply Texture", "Life Images",
                                       "Reshape",     "Top Stitch"};
    if (p >= 8 && p <= 17) return kOwn[p - 8];
    if (p == 37) return "Show User Manual";
    if (p == 18) return "Weaving";
    if (p == 19) return "Knit S1 Mode";
    if (p == 20) return "Knit S2 Mode";
    if (p == 21) return "Vector Mode";
    if (p == 22) return "Draping";
    if ((p >= 22 && p <= 32) || p == 38 || p == 39) return "";
    return kCard1Names[p];
}

// Needs g_hLanguageModule to be loaded. The text is returned as a string of its own, so results
// can be compared after the local buffer is gone.
std::string UiText(int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text);
    return text;
}

struct NormalSetTest : ::testing::Test {
    // Runs once before the first test of the suite. A failed load is not reported here but by the
    // assertion in SetUp, which then keeps each test body from running without a module.
    static void SetUpTestSuite() {
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        BuildCommandTable();
    }
    static void TearDownTestSuite() { FreeLanguageModule(); }

    void SetUp() override { ASSERT_NE(g_hLanguageModule, nullptr); }

    // Takes a plain function pointer, so the lambdas passed in cannot capture anything and get all
    // they need as arguments. A return inside one skips only that record, not the rest of the
    // cards. Card numbers count from zero: card 0 is NormalCard1 and card 1 is NormalCard2.
    static void ForEachRecord(void (*check)(int card, int position, const CommandRecord& r)) {
        for (int p = 0; p < kCardRecords; ++p) {
            check(0, p, NormalCard1[p]);
            check(1, p, NormalCard2[p]);
        }
    }
};

TEST_F(NormalSetTest, EveryPositionShowsItsCommandAndOffersHelp) {
    for (int p = 0; p < kCardRecords; ++p) {
        SCOPED_TRACE(p);
        // Blank positions are compared too: their tip number must give an empty text, as the
        // tables of names expect.
        EXPECT_EQ(UiText(NormalCard1[p].tipString), kCard1Names[p]);
        EXPECT_EQ(UiText(NormalCard2[p].tipString), Card2Name(p));
    }
    ForEachRecord([](int card, int p, const CommandRecord& r) {
        // Zero means that the record offers no help text; any other number must lead to a text
        // that is not empty.
        if (r.helpString == 0) return;
        EXPECT_FALSE(UiText(r.helpString).empty()) << "card " << card << " position " << p;
    });
}

TEST_F(NormalSetTest, BlankPositionsAreEmptyInEveryField) {
    ForEachRecord([](int card, int p, const CommandRecord& r) {
        // The tip number alone decides what counts as blank here. The remaining fields are then
        // checked so that a blank position cannot keep a picture or an action from another
        // command.
        if (r.tipString != kBlankText) return;
        SCOPED_TRACE(testing::Message() << "card " << card << " position " << p);
        EXPECT_EQ(r.helpString, 0);
        EXPECT_STREQ(r.nameUp, "");
        EXPECT_STREQ(r.nameDown, "");
        EXPECT_EQ(r.kind, kKindBlank);
        EXPECT_EQ(r.action, 0);
    });
}

// A button draws "<base>M1A" from the language module at the smallest screen size.
TEST_F(NormalSetTest, EveryButtonPictureExistsInTheLanguageModule) {
    // A made-up name must not be found. If the lookup answered non-null for everything, the checks
    // below would pass without proving anything.
    ASSERT_EQ(FindResourceByName(g_hLanguageModule, kResourcePicture, "NoSuchPictureM1A"), nullptr);
    ForEachRecord([](int card, int p, const CommandRecord& r) {
        if (r.tipString == kBlankText) return;
        // Both names are looked up because the button changes picture with its state; "DrawLine",
        // for example, needs a picture called "DrawLineM1A".
        for (const char* base : {r.nameUp, r.nameDown}) {
            std::string name = std::string(base) + "M1A";
            EXPECT_NE(FindResourceByName(g_hLanguageModule, kResourcePicture, name.c_str()),
                      nullptr)
                << name << " of card " << card << " position " << p;
        }
        // Toggle and grid records need a second picture for each name, ending in "M1I" instead of
        // "M1A". Other kinds stop here.
        if (r.kind != kKindToggle && r.kind != kKindGrid) return;
        for (const char* base : {r.nameUp, r.nameDown}) {
            std::string name = std::string(base) + "M1I";
            EXPECT_NE(FindResourceByName(g_hLanguageModule, kResourcePicture, name.c_str()),
                      nullptr)
                << name;
        }
    });
}

TEST_F(NormalSetTest, SharedPositionsHoldTheSameCommandOnBothCards) {
    // These are the positions where Card2Name falls back to card 1's name, so a command moved on
    // one card has to be moved on the other and in both lists.
    for (int p : {0, 1, 2, 3, 4, 5, 6, 7, 33, 34, 35, 36, 40, 41, 42, 43, 44, 45, 46, 47, 48}) {
        SCOPED_TRACE(p);
        const CommandRecord& a = NormalCard1[p];
        const CommandRecord& b = NormalCard2[p];
        EXPECT_EQ(a.tipString, b.tipString);
        EXPECT_STREQ(a.nameUp, b.nameUp);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.subCount, b.subCount);
        EXPECT_EQ(a.action, b.action);
    }
}

// The tools built so far; their sub-command tables are their own.
const std::map<std::string, WindowProc> kBuiltTools = {
    {"SysSetting", &SysSettingProc},
    {"ShowManual", &ShowManualProc},
    {"LastWindow", &LastWindowProc},
    {"DefRectWin", &DefRectWinProc},
    {"ExtractColour", &ExtractColourProc},
    {"Clear", &ClearProc},
    {"DefIrrWin", &DefIrrWinProc},
    {"MagicWand", &MagicWandProc},
    {"Read", &ReadProc},
    {"PENCIL", &PencilProc},
    {"DrawLine", &DrawLineProc},
    {"MeasurementLines", &MeasurementLinesProc},
    {"DrawRect", &DrawRectProc},
    {"DrawCircle", &DrawCircleProc},
    {"FancyLines", &FancyLinesProc},
    {"Ribbons", &RibbonsProc},
    {"CFill", &CFillProc},
    {"PFill", &PFillProc},
    {"RotateFillCmd", &RotateFillCmdProc},
    {"Texture", &TextureProc},
    {"PageGuide", &PageGuideProc},
    {"Print", &PrintProc},
    {"ScanAcq", &ScanAcqProc},
    {"Save", &SaveProc},
    {"Curve", &CurveProc},
    {"Copy", &CopyProc},
    {"Move", &MoveProc},
    {"PutClip", &PutClipProc},
    {"GetClip", &GetClipProc},
    {"SaveDiskClip", &SaveDiskClipProc},
    {"ReadDiskClip", &ReadDiskClipProc},
    {"Layouts", &LayoutsProc},
    {"LifeImages", &LifeImagesProc},
    {"Repeat", &RepeatProc},
    {"BEND", &BendProc},
    {"CLONE", &CloneProc},
    {"WATERCOLOUR", &WaterColourProc},
    {"Shade", &ShadeProc},
    {"PatternPen", &PatternPenProc},
    {"AirBrush", &AirBrushProc},
    {"ChgCBP", &ChgCBPProc},
    {"RotateCmd", &RotateCmdProc},
    {"Outline", &OutlineProc},
    {"Text", &TextProc},
    {"Smooth", &SmoothProc},
    {"RemoveDots", &RemoveDotsProc},
    {"Reshape", &ReshapeProc},
    {"Resize", &ResizeProc},
    {"Dotline", &DotlineProc},
    {"DRAPING", &DrapingProc},
};
// Searched together with kBuiltTools by BuiltTool. A tool that gets its own procedure has to be
// entered in one of the two maps, or the test goes on expecting PendingCommandProc for it.
const std::map<std::string, WindowProc> kBuiltColourTools = {
    {"ChgClr", &ChgClrProc},
    {"SwpClr", &SwpClrProc},
    {"ClrGP", &ClrGPProc},
    {"TONALCHANGE", &TonalChangeProc},
};

// The built tool of a record name, else null.
WindowProc BuiltTool(const std::string& name) {
    // The two maps are searched in order and the first match wins. Names are compared exactly,
    // including case, so a key must be spelled like the record's nameUp.
    for (const auto* tools : {&kBuiltTools, &kBuiltColourTools})
        if (auto it = tools->find(name); it != tools->end()) return it->second;
    return nullptr;
}

TEST_F(NormalSetTest, KindsActionsAndSubCommandTables) {
    ForEachRecord([](int card, int p, const CommandRecord& r) {
        SCOPED_TRACE(testing::Message() << "card " << card << " position " << p);
        // Card 2's ways into Weaving, the two knit modes and Vector Mode.
        bool entry = card == 1 && p >= 18 && p <= 21;
        // Checks both directions: the four entries must be work-mode records, and no other record
        // on either card may be one.
        EXPECT_EQ(r.kind == kKindWorkMode, entry);
        if (entry) {
            // The mode number follows from the position: 18 gives ModeAction(1) and 21 gives
            // ModeAction(4). Reordering these buttons would therefore change which mode each one
            // enters.
            EXPECT_EQ(r.action, ModeAction(p - 17));
            return;
        }
        EXPECT_EQ(r.state, 0);
        EXPECT_EQ(r.subOnly, 0);
        EXPECT_LE(r.subCount, kMaxSubCommands);
        // Only tool records carry a window procedure or a sub-command table in their action, so
        // the checks below would misread the action of any other kind.
        if (r.kind != kKindTool) return;
        // The shell's own commands have their procedures; the others wait for their subsystems.
        std::string name = r.nameUp;
        WindowProc built = BuiltTool(name);
        WindowProc expected = built ? built : &PendingCommandProc;
        EXPECT_EQ(ToolProcOf(r), expected);
        // Null means that the action is the procedure itself and there are no sub-commands to
        // check.
        CommandRecord* table = SubCommandTableOf(r);
        if (!table) return;
        // Index 0 is the head, whose action is the procedure that gets installed. Apart from the
        // one exception below, it repeats the tip and name of the button that opens the table.
        EXPECT_EQ(table[0].kind, kKindImmediate);
        if (name != "Dotline") { // Top Stitch's head is its "Switch to Line" button
            EXPECT_EQ(table[0].tipString, r.tipString);
            EXPECT_STREQ(table[0].nameUp, r.nameUp);
        }
        if (built) return;
        // The bound is inclusive because the head is not counted: a subCount of 8 means records 1
        // to 8 after index 0. Until a tool has its procedure, these must all be blank.
        for (int i = 1; i <= r.subCount; ++i)
            EXPECT_EQ(table[i].kind, kKindBlank);
    });
    // Fixed counts for a few tools, since the loop above limits subCount only from above and would
    // accept a table that had lost its entries.
    EXPECT_EQ(NormalCard1[8].subCount, 8) << "Line";
    EXPECT_EQ(NormalCard1[25].subCount, 1) << "Tonal Color Change";
    EXPECT_EQ(NormalCard2[16].subCount, 6) << "Reshape";
    EXPECT_EQ(NormalCard1[7].subCount, 0) << "Pencil";
}

TEST_F(NormalSetTest, TogglesAndTheirHandlers) {
    struct {
        int position;
        int32_t kind;
        CommandHandler handler;
    } toggles[] = {
        {kRulerPosition, kKindToggle, RulerOnOffProc},
        {kCrossCursorPosition, kKindToggle, CrossCursorOnOffProc},
        {45, kKindToggle, PressureSensitiveOnOffProc},
        {kGridPosition, kKindGrid, GridOnOffProc},
        {kTransparencyPosition, kKindToggle, SupImpOnOffProc},
    };
    // Reading card 1 is enough, because the test of shared positions already compares kind and
    // action at 43 to 47 on both cards.
    for (const auto& t : toggles) {
        SCOPED_TRACE(t.position);
        EXPECT_EQ(NormalCard1[t.position].kind, t.kind);
        EXPECT_EQ(ActionHandler(NormalCard1[t.position]), t.handler);
    }
}

// Start-up starts card 1's ruler record: the rulers are on and the button shows "RulerOn".
TEST_F(NormalSetTest, StartingTheRulerRecordTurnsTheRulersOn) {
    // The view flags are global and could have been left on by another test; the first start has
    // to be the one that turns the rulers on.
    ResetViewToggles();
    CommandRecord& ruler = NormalCard1[kRulerPosition];
    RunHandlerRecord(&ruler);
    EXPECT_EQ(g_RulersOn, 1);
    // Picks the name by state, nameDown when it is not 0, to tie the pressed look to the rulers
    // being on.
    EXPECT_STREQ(ruler.state ? ruler.nameDown : ruler.nameUp, "RulerOn");
    RunHandlerRecord(&ruler);
    EXPECT_EQ(g_RulersOn, 0);
    BuildCommandTable();
}

TEST_F(NormalSetTest, CardSwitchCarriesTheFiveTogglesPositionForPosition) {
    BuildCommandTable();
    // With no set installed, InstallCommandSet has no old card to carry toggles from, so the
    // states begin as the table was just built.
    g_CommandSet = nullptr;
    InstallCommandSet(&NormalCommandSet, kNormalCardCount);
    for (int p : {43, 45, 47})
        NormalCard1[p].state = 1;
    // Set on the card not yet shown, where it must be overwritten: card 1 has 0 at position 44, so
    // after the switch card 2 reads 1, 0, 1, 0, 1 from 43 to 47. Carrying only the pressed toggles
    // would leave this 1 behind.
    NormalCard2[44].state = 1;
    ASSERT_EQ(SwitchCommandCard(1), 1);
    for (int p = 43; p <= 47; ++p)
        EXPECT_EQ(NormalCard2[p].state, NormalCard1[p].state) << p;
    // Changed on card 2 while that card is shown, to prove that the way back carries states as
    // well.
    NormalCard2[46].state = 1;
    ASSERT_EQ(SwitchCommandCard(0), 1);
    EXPECT_EQ(NormalCard1[46].state, 1);
    // Puts the states back to 0, which the test of kinds and actions expects of every record other
    // than the mode entries, whatever order the tests run in.
    BuildCommandTable();
}

TEST_F(NormalSetTest, RebuildingKeepsWindowsAndRectangles) {
    NormalCard2[20].hwnd = reinterpret_cast<WindowHandle>(intptr_t(0x40));
    NormalCard2[20].rect = {5, 6, 7, 8};
    BuildCommandTable();
    EXPECT_EQ(NormalCard2[20].hwnd, reinterpret_cast<WindowHandle>(intptr_t(0x40)));
    EXPECT_EQ(NormalCard2[20].rect.bottom, 8);
    // Cleared by hand because a rebuild keeps the handle, as just shown, and 0x40 is not a window
    // that later code could use.
    NormalCard2[20].hwnd = nullptr;
}

} // namespace
