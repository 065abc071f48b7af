/*
 * Checks the command cards of Knit S1 and Knit S2 position by position, then the records that they
 * share with the normal cards or hold in a form of their own. Expected gives the tooltip for a
 * set, card and position, and UiText turns a record's string number into the text to compare with
 * it. The suite loads the text pack and builds the command table once, before the first test, and
 * the tests only read them. Positions are part of what is checked, so moving a button means
 * changing the tables here as well.
 */
#include "knit/knit_command_set.h"

#include "colour/colour_percentage.h"
#include "colour/combo_tool.h"
#include "drawarea/draw_area.h"
#include "knit/convert_command.h"
#include "knit/knit_mode.h"
#include "knit/tension_dialogs.h"
#include "knit/tension_preview.h"
#include "knits2/knits2_mode.h"
#include "lines/stitch_tool.h"
#include "repeat/repeat_management.h"
#include "shell/normal_command_set.h"
#include "shell/pending_command.h"
#include "shell/ui_string.h"
#include "tools/circle_tool.h"
#include "tools/rect_tool.h"

#include "platform/module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Knit S1 card 1 by tooltip; Knit S2's card 1 differs in positions 28 to 34.
const char* const kS1Card1[kCardRecords] = {"Define Rectangular Frame",
                                            "Auto Frame",
                                            "Define Irregular Frame",
                                            "Previous Frame",
                                            "Air Brush",
                                            "Shade",
                                            "Text",
                                            "Clear",
                                            "Line",
                                            "Top Stitch",
                                            "Curve",
                                            "Rectangle",
                                            "Ellipse",
                                            "Outline",
                                            "Copy",
                                            "Move",
                                            "Repeat",
                                            "Repeat Management",
                                            "Resize",
                                            "Rotate",
                                            "Reshape",
                                            "Color Fill",
                                            "Pattern Fill",
                                            "Rotate Pattern Fill",
                                            "Change Color",
                                            "Color Pen",
                                            "Swap Color",
                                            "Pattern Pen",
                                            "Stitch Library",
                                            "Add Stitch To Library",
                                            "Group Colors",
                                            "Color Combo",
                                            "Color Percentage",
                                            "Convert To Bitmap",
                                            "Change To Bitmap Mode",
                                            "Scan",
                                            "Knit Print",
                                            "Read Knit Pattern",
                                            "Save Knit Pattern",
                                            "Paste from Clipboard",
                                            "Copy to Clipboard",
                                            "Knit Tension Preview",
                                            "Turn Transparency On/Off",
                                            "Turn Grid On/Off",
                                            "Turn Ruler On/Off",
                                            "Switch between Crosshair & Arrow Cursor",
                                            "Turn Reverse Jersey On/Off",
                                            "Change System Settings",
                                            "Change Tension"};

// Knit S2 has no stitch library buttons, so the five commands from Group Colors on move up two
// places, from 30-34 to 28-32, and the disk clipboard pair fills 33 and 34. From 35 on the two
// sets agree again.
const char* const kS2Middle[] = {"Group Colors",          "Color Combo",
                                 "Color Percentage",      "Convert To Bitmap",
                                 "Change To Bitmap Mode", "Paste from Disk Clipboard",
                                 "Copy to Disk Clipboard"};

// Set 0 is Knit S1 and set 1 Knit S2; card counts from 0. The second card is the same for both
// sets. An empty result means that the position must be blank.
std::string Expected(int set, int card, int p) {
    if (card == 1) {
        static const char* const kHead[] = {"Define Rectangular Frame",   "Auto Frame",
                                            "Define Irregular Frame",     "Previous Frame",
                                            "Insert Stitch Rows/Columns", "Float/Color Check",
                                            "Change To Bitmap Mode",      "Clone"};
        if (p < 8) return kHead[p];
        // The five on/off buttons, transparency to reverse jersey, keep their positions on the
        // second card.
        if (p >= 42 && p <= 46) return kS1Card1[p];
        return "";
    }
    if (set == 1 && p >= 28 && p <= 34) return kS2Middle[p - 28];
    return kS1Card1[p];
}

// Returns a string of its own, since the buffer that GetUiString fills ends with this call.
std::string UiText(int number) {
    char text[kMessageScratchOffset];
    GetUiString(number, text);
    return text;
}

struct KnitCommandSets : ::testing::Test {
    static void SetUpTestSuite() {
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        BuildCommandTable();
    }
    static void TearDownTestSuite() { FreeLanguageModule(); }
};

// Looks through both normal cards by nameUp, the record's internal name and not its tooltip, and
// returns the first match. Null means that no normal card has a record of that name, which the
// help test takes as the sign of a knit-only command.
const CommandRecord* NormalByName(const char* name) {
    for (const CommandRecord* card : {NormalCard1, NormalCard2})
        for (int p = 0; p < kCardRecords; ++p)
            if (std::strcmp(card[p].nameUp, name) == 0) return &card[p];
    return nullptr;
}

TEST_F(KnitCommandSets, BothSetsHoldEveryPosition) {
    // Without the text pack the tooltip comparisons below would mean nothing, so the test stops
    // here.
    ASSERT_NE(g_hLanguageModule, nullptr);
    const CommandSet* sets[] = {&KnitS1CommandSet, &KnitS2CommandSet};
    for (int set = 0; set < 2; ++set)
        for (int card = 0; card < 2; ++card)
            for (int p = 0; p < kCardRecords; ++p) {
                const CommandRecord& r = sets[set]->cards[card].records[p];
                std::string expected = Expected(set, card, p);
                EXPECT_EQ(UiText(r.tipString), expected)
                    << "set " << set << " card " << card << " position " << p;
                // A blank position must also carry no action; a filled one must have a help text
                // besides its tooltip.
                if (expected.empty()) {
                    EXPECT_EQ(r.kind, kKindBlank);
                    EXPECT_EQ(r.action, 0);
                } else {
                    EXPECT_FALSE(UiText(r.helpString).empty()) << expected;
                }
            }
}

TEST_F(KnitCommandSets, KnitOnlyHelpsExplainTheirOwnCommand) {
    for (const CommandRecord* card : {KnitS1Card1, KnitS1Card2})
        for (int p = 0; p < kCardRecords; ++p) {
            const CommandRecord& r = card[p];
            // A command that a normal card also holds is left out, as only the knit-only helps
            // have to open with their tooltip.
            if (NormalByName(r.nameUp) || r.kind == kKindBlank) continue;
            std::string help = UiText(r.helpString), tip = UiText(r.tipString);
            // Zero means that the help begins with the whole tooltip; a help shorter than the
            // tooltip fails. An empty tooltip would pass here, but the position test above catches
            // that.
            EXPECT_EQ(help.compare(0, tip.size(), tip), 0) << tip << ": " << help;
        }
}

TEST_F(KnitCommandSets, KnitButtonsShareTheNormalRecordsAndKnitOnlyOnesHaveTheirKinds) {
    // Resize stands for the shared commands: both knit sets must start the same action as the
    // normal card.
    const CommandRecord* resize = NormalByName("Resize");
    ASSERT_NE(resize, nullptr);
    EXPECT_EQ(KnitS1Card1[18].action, resize->action);
    EXPECT_EQ(KnitS2Card1[18].action, resize->action);
    // The cases hold references, so the values compared are those in the command tables
    // themselves. The mode button appears twice, at 34 in Knit S1 and at 32 in Knit S2, because of
    // the shift by two.
    struct Case {
        const CommandRecord& record;
        int32_t kind, subCount;
    } cases[] = {{KnitS1Card1[34], kKindWorkMode, 0}, {KnitS1Card1[28], kKindTool, 3},
                 {KnitS1Card1[36], kKindTool, 8},     {KnitS1Card1[46], kKindToggle, 0},
                 {KnitS1Card2[4], kKindTool, 2},      {KnitS1Card2[5], kKindTool, 2},
                 {KnitS2Card1[32], kKindWorkMode, 0}, {KnitS1Card1[43], kKindGrid, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.record.kind, c.kind) << c.record.nameUp;
        EXPECT_EQ(c.record.subCount, c.subCount) << c.record.nameUp;
    }
    // The button labelled Change To Bitmap Mode leads to the normal work mode.
    EXPECT_EQ(KnitS1Card1[34].action, ModeAction(kWorkModeNormal));
    // The repeat and colour tools that no normal card holds run their real procedures.
    for (const CommandRecord* card : {KnitS1Card1, KnitS2Card1}) {
        // A command with sub-buttons has its table as the action, and the tool procedure sits in
        // record 0 of that table. Both links are checked, since a right table with a wrong first
        // record would still start the wrong tool.
        EXPECT_EQ(card[17].action, TableAction(RepeatManagementSubCommands));
        EXPECT_EQ(ToolProcOf(RepeatManagementSubCommands[0]), &RepeatManagementProc);
    }
    EXPECT_EQ(KnitS1Card1[31].action, TableAction(ClrComSubCommands));
    EXPECT_EQ(KnitS2Card1[29].action, TableAction(ClrComSubCommands));
    EXPECT_EQ(ToolProcOf(ClrComSubCommands[0]), &ClrComProc);
    // These commands name their procedure directly, with no table in between. Color Percentage
    // shifts from 32 to 30 in Knit S2, while Change Tension, past the shifted stretch, stays at
    // 48.
    EXPECT_EQ(KnitS1Card1[32].action, ToolAction(ColourPercentProc));
    EXPECT_EQ(KnitS2Card1[30].action, ToolAction(ColourPercentProc));
    EXPECT_EQ(KnitS1Card1[33].action, ToolAction(ConvertKnitProc));
    EXPECT_EQ(KnitS1Card1[41].action, ToolAction(KnitViewWindowProc));
    EXPECT_EQ(KnitS2Card1[48].action, ToolAction(ChangeTensionProc));
    EXPECT_STREQ(KnitS1Card1[46].nameDown, "ReverseJerseyOn");
    // Looks the toggles up through the position constants, so a card rearranged without its
    // constants fails here.
    EXPECT_EQ(std::string(KnitS1Card1[kKnitGridPosition].nameUp), "GridOff");
    EXPECT_EQ(std::string(KnitS1Card1[kKnitTransparencyPosition].nameUp), "SupImpOff");
    EXPECT_EQ(std::string(KnitS1Card1[kKnitCrossCursorPosition].nameUp), "CrossCursorOff");
}

TEST_F(KnitCommandSets, CircleRectangleAndTopStitchHaveTheirKnitRecords) {
    const CommandRecord* circle = NormalByName("DrawCircle");
    const CommandRecord* rect = NormalByName("DrawRect");
    ASSERT_NE(circle, nullptr);
    ASSERT_NE(rect, nullptr);
    // The normal records keep ChangeUnit as their last button.
    EXPECT_EQ(circle->subCount, 7);
    EXPECT_EQ(rect->subCount, 6);
    EXPECT_STREQ(DrawCircleSubCommands[7].nameUp, "ChangeUnit");
    EXPECT_STREQ(DrawRectSubCommands[6].nameUp, "ChangeUnit");
    for (const CommandRecord* card : {KnitS1Card1, KnitS2Card1}) {
        const CommandRecord& c = card[12];
        EXPECT_EQ(UiText(c.tipString), "Ellipse");
        EXPECT_EQ(c.kind, kKindTool);
        EXPECT_EQ(c.action, circle->action);
        // The knit record points at the same table and only counts one button fewer, so index 7
        // drops out. This works only while ChangeUnit stays last: a button added after it would
        // bring ChangeUnit back on the knit cards and hide the new one.
        EXPECT_EQ(c.subCount, 6); // the same table without ChangeUnit
        const CommandRecord& r = card[11];
        EXPECT_EQ(UiText(r.tipString), "Rectangle");
        EXPECT_EQ(r.action, rect->action);
        // The same cut for the rectangle: five of its six buttons, leaving out index 6.
        EXPECT_EQ(r.subCount, 5);
        const CommandRecord& dot = card[9];
        EXPECT_EQ(UiText(dot.tipString), "Top Stitch");
        // The help is checked by number and the name by its internal form, because the tooltip
        // says Top Stitch while the record is called Dotline.
        EXPECT_EQ(dot.helpString, 386);
        EXPECT_STREQ(dot.nameUp, "Dotline");
        EXPECT_EQ(dot.kind, kKindTool);
        EXPECT_EQ(dot.subCount, 0);
        // With no sub-buttons the action is the procedure itself, not a table.
        EXPECT_EQ(dot.action, ToolAction(DotlineProc));
        EXPECT_EQ(dot.state, 0);
        EXPECT_EQ(dot.subOnly, 0);
    }
}

} // namespace
