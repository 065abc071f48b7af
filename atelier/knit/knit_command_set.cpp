/*
 * Builds the command cards of the two knit modes by name. Lists of names give the order of the
 * buttons, and a name is looked up first among the knit-only commands, then among a few tools
 * written by other modules, then on the normal cards, whose records are copied and trimmed; a name
 * found nowhere leaves a blank button. The normal cards must therefore be filled before
 * BuildKnitCommandSets runs. Knit-only commands on both modes' cards point at the same sub-command
 * tables, so a state kept in such a table is shared by the modes.
 */
#include "knit/knit_command_set.h"

#include "colour/colour_percentage.h"
#include "colour/combo_tool.h"
#include "drawarea/draw_area.h"
#include "frame/disk_clipboard.h"
#include "knit/convert_command.h"
#include "knit/knit_checks.h"
#include "knit/knit_insert.h"
#include "knit/knit_mode.h"
#include "knit/knit_pattern_commands.h"
#include "knit/knit_print_command.h"
#include "knit/stitch_library_dialog.h"
#include "knit/stitch_placement.h"
#include "knit/tension_dialogs.h"
#include "knit/tension_preview.h"
#include "knitedit/knit_spans.h"
#include "knits2/knits2_mode.h"
#include "lines/stitch_tool.h"
#include "repeat/repeat_management.h"
#include "shell/normal_command_set.h"
#include "shell/pending_command.h"

#include <cstring>
#include <iterator>
#include <strings.h>

namespace {

// One command that the knit cards define themselves. A table needs room for subCount + 1 records,
// since its head stands at index 0; headTip and headHelp go into that head and are used only with
// a fillTable. An entry that names no proc gets PendingCommandProc.
struct KnitOnly {
    const char* name;
    int32_t tip;
    int32_t help;
    int32_t kind;
    CommandRecord* table;
    int32_t subCount;
    WindowProc proc = PendingCommandProc;
    void (*fillTable)(CommandRecord* table) = nullptr;
    int32_t headTip = kBlankText;
    int32_t headHelp = 0;
};

// Searched before the normal cards, so an entry here wins over a normal record of the same name.
// Names are compared exactly, case included.
const KnitOnly kKnitOnly[] = {
    {"KnitStitchLibrary", 860, 462, kKindTool, KnitStitchLibrarySubCommands, 3,
     KnitStitchLibraryProc, FillKnitStitchLibrarySubCommands, 978, 522},
    {"StitchLibrary", 988, 532, kKindTool, nullptr, 0, StitchLibraryProc},
    {"CONVERTKNIT", 980, 524, kKindTool, nullptr, 0, ConvertKnitProc},
    {"BITMAPMODE", 982, 526, kKindWorkMode, nullptr, 0},
    {"KnitPrint", 934, 478, kKindTool, KnitPrintSubCommands, 8, KnitPrintProc,
     FillKnitPrintSubCommands, 934, 478},
    {"READKNIT", 985, 529, kKindTool, nullptr, 0, ReadKnitProc},
    {"SAVEKNIT", 986, 530, kKindTool, nullptr, 0, SaveKnitProc},
    {"KnitViewWindow", 854, 527, kKindTool, nullptr, 0, KnitViewWindowProc},
    {"ReverseJerseyOff", 990, 534, kKindToggle, nullptr, 0},
    {"ChangeTension", 993, 537, kKindTool, nullptr, 0, ChangeTensionProc},
    {"InsertStitch", 822, 664, kKindTool, InsertStitchSubCommands, 2, InsertStitchDrawLineProc,
     FillInsertStitchSubCommands, 1008, 0},
    {"FloatColourCheck", 825, 675, kKindTool, FloatColourCheckSubCommands, 2, FloatColourCheckProc,
     FillFloatColourCheckSubCommands, 825, 675},
    // Only Knit S2's card holds it; its items carry the knit part of the frame.
    {"SaveDiskClip", 892, 436, kKindTool, nullptr, 0, SaveDiskClipKnitProc},
};

constexpr int32_t kClrComHelp = 463, kColourPercentTip = 979, kColourPercentHelp = 523;

// Card 1 of Knit S1 in button order; Knit S2's differs in positions 29 to 35.
const char* const kKnitS1Card1Names[kCardRecords] = {"DefRectWin",
                                                     "ExtractColour",
                                                     "DefIrrWin",
                                                     "LastWindow",
                                                     "AirBrush",
                                                     "Shade",
                                                     "Text",
                                                     "Clear",
                                                     "DrawLine",
                                                     "Dotline",
                                                     "Curve",
                                                     "DrawRect",
                                                     "DrawCircle",
                                                     "Outline",
                                                     "Copy",
                                                     "Move",
                                                     "Repeat",
                                                     "RepeatManagement",
                                                     "Resize",
                                                     "RotateCmd",
                                                     "Reshape",
                                                     "CFill",
                                                     "PFill",
                                                     "RotateFillCmd",
                                                     "ChgClr",
                                                     "ChgCBP",
                                                     "SwpClr",
                                                     "PatternPen",
                                                     "KnitStitchLibrary",
                                                     "StitchLibrary",
                                                     "ClrGP",
                                                     "CLRCOM",
                                                     "ColourPercent",
                                                     "CONVERTKNIT",
                                                     "BITMAPMODE",
                                                     "ScanAcq",
                                                     "KnitPrint",
                                                     "READKNIT",
                                                     "SAVEKNIT",
                                                     "GetClip",
                                                     "PutClip",
                                                     "KnitViewWindow",
                                                     "SupImpOff",
                                                     "GridOff",
                                                     "RulerOff",
                                                     "CrossCursorOff",
                                                     "ReverseJerseyOff",
                                                     "SysSetting",
                                                     "ChangeTension"};

// Positions 29 to 35 (from 1) of Knit S2's card 1.
const char* const kKnitS2Card1Middle[] = {"ClrGP",       "CLRCOM",     "ColourPercent",
                                          "CONVERTKNIT", "BITMAPMODE", "ReadDiskClip",
                                          "SaveDiskClip"};
// Index 28 is position 29. The seven names replace the two stitch libraries and what follows them
// up to the button before KnitPrint's left neighbour ScanAcq: ClrGP, for example, moves from index
// 30 to 28, and the two disk clip commands take 33 and 34.
constexpr int kKnitS2MiddleFirst = 28;

const char* const kCard2Head[] = {"DefRectWin",   "ExtractColour",    "DefIrrWin",  "LastWindow",
                                  "InsertStitch", "FloatColourCheck", "BITMAPMODE", "CLONE"};
const char* const kCard2Toggles[] = {"SupImpOff", "GridOff", "RulerOff", "CrossCursorOff",
                                     "ReverseJerseyOff"};
// SupImpOff stands at index 42 on card 1 as well, so the five toggles keep their places when the
// card changes.
constexpr int kCard2TogglesFirst = 42;

// Card 1 is searched first and the case of letters is ignored. The answer points into the normal
// card itself, so a caller that needs changes has to copy the record first.
const CommandRecord* FindNormalRecord(const char* name) {
    for (const CommandRecord* card : {NormalCard1, NormalCard2})
        for (int p = 0; p < kCardRecords; ++p)
            if (strcasecmp(card[p].nameUp, name) == 0) return &card[p];
    return nullptr;
}

// Gives the table a valid state before its own fill function runs: a head that leads to
// PendingCommandProc and blank buttons after it at indices 1 to subCount.
void BlankTable(CommandRecord* table, int32_t subCount) {
    SetCommandRecord(&table[0], kBlankText, 0, "", "", kKindImmediate, 0, 0, 0,
                     ToolAction(PendingCommandProc));
    for (int i = 1; i <= subCount; ++i)
        SetCommandRecord(&table[i], kBlankText, 0, "", "", kKindBlank, 0, 0, 0, 0);
}

// Work modes and toggles are settled first because they have no table. Their targets are fixed,
// kWorkModeNormal and ReverseJerseyProc, so another entry of either kind would get the same
// action.
intptr_t KnitOnlyAction(const KnitOnly& k) {
    if (k.kind == kKindWorkMode) return ModeAction(kWorkModeNormal);
    if (k.kind == kKindToggle) return HandlerAction(ReverseJerseyProc);
    if (k.table) {
        BlankTable(k.table, k.subCount);
        if (k.fillTable) {
            // The head is written before the fill function, which may replace it:
            // FillFloatColourCheckSubCommands, for one, writes record 0 itself.
            SetCommandRecord(&k.table[0], k.headTip, k.headHelp, k.name, k.name, kKindImmediate, 0,
                             0, 0, ToolAction(k.proc));
            k.fillTable(k.table);
        }
        return TableAction(k.table);
    }
    return ToolAction(k.proc);
}

void WriteKnitOnly(CommandRecord* record, const KnitOnly& k) {
    // A toggle has a second name for its pressed state; it is fixed here to suit the one toggle in
    // the list.
    const char* down = k.kind == kKindToggle ? "ReverseJerseyOn" : k.name;
    SetCommandRecord(record, k.tip, k.help, k.name, down, k.kind, 0, k.subCount, 0,
                     KnitOnlyAction(k));
}

void WriteBlank(CommandRecord* record) {
    SetCommandRecord(record, kBlankText, 0, "", "", kKindBlank, 0, 0, 0, 0);
}

// The repeat and colour tools that stand on no normal card; answers 0 for other names.
int WriteOwnedElsewhere(CommandRecord* record, const char* name) {
    if (std::strcmp(name, "RepeatManagement") == 0) return FillRepeatManagementRecord(record), 1;
    if (std::strcmp(name, "CLRCOM") == 0) {
        FillClrComSubCommands(ClrComSubCommands);
        *record = g_ClrComRecord;
        // The shared record is copied whole, and just the copy's help number changes.
        record->helpString = kClrComHelp;
        return 1;
    }
    if (std::strcmp(name, "ColourPercent") != 0) return 0;
    SetCommandRecord(record, kColourPercentTip, kColourPercentHelp, name, name, kKindTool, 0, 0, 0,
                     ToolAction(ColourPercentProc));
    return 1;
}

// Normal records the knit sets show differently: Circle and Rectangle without their last
// button (ChangeUnit), Circle under the tip "Ellipse", Top Stitch without its strip.
struct KnitTrim {
    const char* name;
    int32_t tip;
    int32_t subCount;
    WindowProc tool;
};

const KnitTrim kKnitTrims[] = {
    {"DrawCircle", 849, 6, nullptr},
    {"DrawRect", 845, 5, nullptr},
    {"Dotline", 842, 0, DotlineProc},
};

// Works on the card's copy, so the normal cards keep their full set of buttons. A smaller subCount
// leaves the sub-command table untouched and stops short of its last button; Dotline, left with no
// sub-commands, gets a tool procedure as its action.
void TrimForKnit(CommandRecord* record, const char* name) {
    for (const KnitTrim& t : kKnitTrims) {
        if (std::strcmp(t.name, name) != 0) continue;
        record->tipString = t.tip;
        record->subCount = t.subCount;
        if (t.tool) record->action = ToolAction(t.tool);
    }
}

// A copy keeps the record's own run-time fields, which the Command Area sets per card.
void WriteByName(CommandRecord* record, const char* name) {
    // The order of the searches decides which record is used. SaveDiskClip, for example, is taken
    // from the knit list with its knit procedure, even if a normal card has a record of that name.
    for (const KnitOnly& k : kKnitOnly)
        if (std::strcmp(k.name, name) == 0) return WriteKnitOnly(record, k);
    if (WriteOwnedElsewhere(record, name)) return;
    const CommandRecord* normal = FindNormalRecord(name);
    if (!normal) return WriteBlank(record);
    WindowHandle hwnd = record->hwnd;
    Rect rect = record->rect;
    *record = *normal;
    record->hwnd = hwnd;
    record->rect = rect;
    // The normal button may be pressed at this moment; the copy starts released.
    record->state = 0;
    TrimForKnit(record, name);
}

// All places are blanked first, since the two lists fill just indices 0 to 7 and 42 to 46.
void BuildCard2(CommandRecord* card) {
    for (int p = 0; p < kCardRecords; ++p)
        WriteBlank(&card[p]);
    for (int p = 0; p < int(std::size(kCard2Head)); ++p)
        WriteByName(&card[p], kCard2Head[p]);
    for (int p = 0; p < int(std::size(kCard2Toggles)); ++p)
        WriteByName(&card[kCard2TogglesFirst + p], kCard2Toggles[p]);
}

} // namespace

CommandRecord KnitS1Card1[kCardRecords];
CommandRecord KnitS1Card2[kCardRecords];
CommandRecord KnitS2Card1[kCardRecords];
CommandRecord KnitS2Card2[kCardRecords];

// Knit S2's card 1 first takes Knit S1's names in full and then has its middle replaced, so the
// replacement must follow the loop. Positions outside the middle thus stay the same in both modes,
// and a change to the Knit S1 list there reaches both.
void BuildKnitCommandSets() {
    for (int p = 0; p < kCardRecords; ++p) {
        WriteByName(&KnitS1Card1[p], kKnitS1Card1Names[p]);
        WriteByName(&KnitS2Card1[p], kKnitS1Card1Names[p]);
    }
    for (int p = 0; p < int(std::size(kKnitS2Card1Middle)); ++p)
        WriteByName(&KnitS2Card1[kKnitS2MiddleFirst + p], kKnitS2Card1Middle[p]);
    BuildCard2(KnitS1Card2);
    BuildCard2(KnitS2Card2);
    FillKnitS2FillStitchSubCommands();
    KnitS1CommandSet = {{{kCardRecords, KnitS1Card1}, {kCardRecords, KnitS1Card2}}};
    KnitS2CommandSet = {{{kCardRecords, KnitS2Card1}, {kCardRecords, KnitS2Card2}}};
}
