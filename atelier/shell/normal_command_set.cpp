/*
 * Builds the normal command set, two cards of records, from constant specs when BuildCommandTable
 * runs. WriteRecord turns each spec into a record, first filling the tool's sub-command table if
 * it has one, and ActionOf reduces the spec to one action value: table, tool, handler or work
 * mode. Card 2 gets its specs through Card2Spec, which falls back to card 1's spec where card 2
 * has nothing of its own, so both cards can point at the same sub-command table. The Vector Mode
 * entry has to be written after the card 2 loop, which puts a blank at its position.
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
#include "knit/knit_command_set.h"
#include "layer/vector_command_set.h"
#include "lines/fancy_tool.h"
#include "lines/stitch_tool.h"
#include "repeat/repeat_tool.h"
#include "shell/pending_command.h"
#include "shell/program_texts.h"
#include "shell/show_manual.h"
#include "shell/system_settings_window.h"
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
#include "transform/reshape_state.h"
#include "transform/reshape_tool.h"
#include "transform/resize_tool.h"
#include "transform/rotate_tool.h"
#include "transform/smooth_tool.h"

#include <iterator>

namespace {

// Sub-command tables of the normal set's tools. Until a tool's subsystem brings its own
// table, the head runs the stand-in tool and the buttons behind it are blank.
SubCommandTable<5> PageGuideSubCommands;

// One card position as written by BuildCommandTable.
struct RecordSpec {
    int32_t tip;
    int32_t help;
    // The toggles give their off name here and their on name in nameDown; the other specs repeat
    // one name in both.
    const char* nameUp;
    const char* nameDown;
    // Copied into the record as it is. ActionOf looks at it only to recognise a work mode; the
    // other actions follow from which pointer is set, so kind and pointers must agree.
    int32_t kind;
    WindowProc tool;      // kind 1: the tool procedure (the table head's, with a table)
    CommandRecord* table; // kind 1 with sub-commands
    // Counts the records behind the head, so it is one less than the table's length and also the
    // table's last index.
    int32_t subCount;
    CommandHandler handler; // kinds 5 and 7
    // Writes the sub-command records of a built tool; null leaves them blank.
    void (*fillTable)(CommandRecord* table);
    // Last and defaulted, so that specs of other kinds can leave it out.
    int32_t mode = 0; // kind 6: the target work mode
};

// The table's length gives the sub-command count, so the two cannot disagree.
template <size_t Length>
constexpr RecordSpec
ToolWithSubs(int32_t tip, int32_t help, const char* name, CommandRecord (&table)[Length],
             WindowProc proc = PendingCommandProc, void (*fillTable)(CommandRecord*) = nullptr) {
    // Taking the table by reference keeps its length in the type: an array of six records gives a
    // subCount of 5, because the head at index 0 is not counted.
    return {tip, help, name, name, kKindTool, proc, table, int32_t(Length - 1), nullptr, fillTable};
}

constexpr RecordSpec Tool(int32_t tip, int32_t help, const char* name,
                          WindowProc proc = PendingCommandProc) {
    // With no table, ActionOf goes on to the procedure itself, and the record has no sub-commands.
    return {tip, help, name, name, kKindTool, proc, nullptr, 0, nullptr, nullptr};
}

// The tool and table stay null because ActionOf tests both before the handler. The kind can be
// overridden, as the grid entry does, without changing how the handler is reached.
constexpr RecordSpec Toggle(int32_t tip, int32_t help, const char* off, const char* on,
                            CommandHandler handler, int32_t kind = kKindToggle) {
    return {tip, help, off, on, kind, nullptr, nullptr, 0, handler, nullptr};
}

// With every pointer null and a kind other than work mode, ActionOf gives 0 for it.
constexpr RecordSpec kBlank = {kBlankText, 0,       "", "",      kKindBlank,
                               nullptr,    nullptr, 0,  nullptr, nullptr};

// The order here is the card position, counted from 0: DefRectWin is 0, Layouts 37, SysSetting 48.
// Card2Spec picks out positions by number, so an entry inserted or removed here shifts what card 2
// takes over from this card; the blanks hold their places for the same reason.
const RecordSpec kCard1[kCardRecords] = {
    ToolWithSubs(824, 368, "DefRectWin", DefRectWinSubCommands, DefRectWinProc,
                 FillDefRectWinSubCommands),
    Tool(831, 375, "ExtractColour", ExtractColourProc),
    ToolWithSubs(828, 372, "DefIrrWin", DefIrrWinSubCommands, DefIrrWinProc,
                 FillDefIrrWinSubCommands),
    Tool(818, 644, "MagicWand", MagicWandProc),
    Tool(830, 374, "LastWindow", LastWindowProc),
    kBlank,
    ToolWithSubs(1415, 1496, "PageGuide", PageGuideSubCommands, PageGuideProc,
                 FillPageGuideSubCommands),
    Tool(1428, 1479, "PENCIL", PencilProc),
    ToolWithSubs(839, 383, "DrawLine", DrawLineSubCommands, DrawLineProc, FillDrawLineSubCommands),
    ToolWithSubs(844, 749, "Curve", CurveSubCommands, CurveProc, FillCurveSubCommands),
    ToolWithSubs(845, 389, "DrawRect", DrawRectSubCommands, DrawRectProc, FillDrawRectSubCommands),
    ToolWithSubs(848, 392, "DrawCircle", DrawCircleSubCommands, DrawCircleProc,
                 FillDrawCircleSubCommands),
    ToolWithSubs(1414, 1480, "FancyLines", FancyLinesSubCommands, FancyLinesProc,
                 FillFancyLinesSubCommands),
    ToolWithSubs(1417, 1488, "Ribbons", RibbonsSubCommands, RibbonsProc, FillRibbonsSubCommands),
    ToolWithSubs(837, 381, "Clear", ClearSubCommands, ClearProc, FillClearSubCommands),
    ToolWithSubs(851, 395, "Copy", CopySubCommands, CopyProc, FillCopySubCommands),
    ToolWithSubs(853, 397, "Move", MoveSubCommands, MoveProc, FillMoveSubCommands),
    ToolWithSubs(856, 400, "Repeat", RepeatSubCommands, RepeatProc, FillRepeatSubCommands),
    ToolWithSubs(859, 403, "Resize", ResizeSubCommands, ResizeProc, FillResizeSubCommands),
    ToolWithSubs(861, 405, "RotateCmd", RotateCmdSubCommands, RotateCmdProc,
                 FillRotateCmdSubCommands),
    Tool(850, 394, "Outline", OutlineProc),
    ToolWithSubs(867, 411, "CFill", CFillSubCommands, CFillProc, FillCFillSubCommands),
    ToolWithSubs(870, 414, "PFill", PFillSubCommands, PFillProc, FillPFillSubCommands),
    ToolWithSubs(873, 417, "RotateFillCmd", RotateFillCmdSubCommands, RotateFillCmdProc,
                 FillRotateFillCmdSubCommands),
    ToolWithSubs(875, 419, "ChgClr", ChgClrSubCommands, ChgClrProc, FillChgClrSubCommands),
    ToolWithSubs(884, 428, "TONALCHANGE", TonalChangeSubCommands, TonalChangeProc,
                 FillTonalChangeSubCommands),
    ToolWithSubs(878, 422, "SwpClr", SwpClrSubCommands, SwpClrProc, FillSwpClrSubCommands),
    ToolWithSubs(1097, 641, "ChgCBP", ChgCBPSubCommands, ChgCBPProc, FillChgCBPSubCommands),
    Tool(893, 437, "ScanAcq", ScanAcqProc),
    ToolWithSubs(916, 460, "ClrGP", ClrGPSubCommands, ClrGPProc, FillClrGPSubCommands),
    ToolWithSubs(930, 474, "RemoveDots", RemoveDotsSubCommands, RemoveDotsProc,
                 FillRemoveDotsSubCommands),
    ToolWithSubs(835, 379, "Text", TextSubCommands, TextProc, FillTextSubCommands),
    kBlank,
    Tool(906, 450, "PutClip", PutClipProc),
    Tool(905, 449, "GetClip", GetClipProc),
    Tool(900, 444, "Read", ReadProc),
    Tool(903, 447, "Save", SaveProc),
    Tool(1416, 1500, "Layouts", LayoutsProc),
    ToolWithSubs(847, 681, "MeasurementLines", MeasurementLinesSubCommands, MeasurementLinesProc,
                 FillMeasurementLinesSubCommands),
    ToolWithSubs(890, 1502, "BEND", BendSubCommands, BendProc, FillBendSubCommands),
    Tool(892, 436, "SaveDiskClip", SaveDiskClipProc),
    Tool(891, 435, "ReadDiskClip", ReadDiskClipProc),
    Tool(898, 442, "Print", PrintProc),
    Toggle(913, 457, "RulerOff", "RulerOn", RulerOnOffProc),
    Toggle(914, 458, "CrossCursorOff", "CrossCursorOn", CrossCursorOnOffProc),
    Toggle(840, 680, "PressureSensitiveOff", "PressureSensitiveOn", PressureSensitiveOnOffProc),
    Toggle(912, 456, "GridOff", "GridOn", GridOnOffProc, kKindGrid),
    Toggle(908, 452, "SupImpOff", "SupImpOn", SupImpOnOffProc),
    Tool(907, 1511, "SysSetting", SysSettingProc),
};

// Card 2's own commands at positions 8 to 17.
const RecordSpec kCard2Tools[] = {
    Tool(879, 423, "PatternPen", PatternPenProc),
    ToolWithSubs(881, 425, "CLONE", CloneSubCommands, CloneProc, FillCloneSubCommands),
    Tool(888, 432, "WATERCOLOUR", WaterColourProc),
    ToolWithSubs(755, 299, "AirBrush", AirBrushSubCommands, AirBrushProc, FillAirBrushSubCommands),
    ToolWithSubs(834, 378, "Shade", ShadeSubCommands, ShadeProc, FillShadeSubCommands),
    Tool(926, 470, "Smooth", SmoothProc),
    ToolWithSubs(841, 677, "Texture", TextureSubCommands, TextureProc, FillTextureSubCommands),
    Tool(1413, 1505, "LifeImages", LifeImagesProc),
    ToolWithSubs(864, 408, "Reshape", ReshapeSubCommands, ReshapeProc, FillReshapeSubCommands),
    ToolWithSubs(842, 386, "Dotline", DotlineSubCommands, DotlineProc, FillDotlineSubCommands),
};
// Position minus 8 is the index into kCard2Tools: 8 gives PatternPen at 0, 17 gives Dotline at 9.
constexpr int kCard2ToolsFirst = 8;
const RecordSpec kShowManual = Tool(1464, 1506, "ShowManual", ShowManualProc);
// Card 1 has Layouts here, which card 2 therefore does not show.
constexpr int kShowManualPosition = 37;
// A work mode entry has no tool, table or handler; its closing number, 1 here, is the mode that
// ActionOf hands to ModeAction.
const RecordSpec kWeaving = {kOwnTipWeaving,
                             kOwnHelpWeaving,
                             "WEAVEMODE",
                             "WEAVEMODE",
                             kKindWorkMode,
                             nullptr,
                             nullptr,
                             0,
                             nullptr,
                             nullptr,
                             1};
constexpr int kWeavingPosition = 18;
const RecordSpec kDraping = Tool(928, 472, "DRAPING", DrapingProc);
// This lies within the range 22 to 32 that Card2Spec blanks, so it has to be tested before that
// range.
constexpr int kDrapingPosition = 22;

// Card 2 keeps card 1's frames, clipboards, files, print, toggles and settings in place, so
// they do not move when the card changes; the painting tools of card 1 give way to its own.
const RecordSpec kKnitS1Entry = {kOwnTipKnitS1,
                                 kOwnHelpKnitS1,
                                 "KNIT1MODE",
                                 "KNIT1MODE",
                                 kKindWorkMode,
                                 nullptr,
                                 nullptr,
                                 0,
                                 nullptr,
                                 nullptr,
                                 2};
// Differs from the entry above in its texts, its names and its target mode, 3 instead of 2.
const RecordSpec kKnitS2Entry = {kOwnTipKnitS2, kOwnHelpKnitS2, "KNITMODE", "KNITMODE",
                                 kKindWorkMode, nullptr,        nullptr,    0,
                                 nullptr,       nullptr,        3};
// Positions 19 and 20 follow Weaving at 18, so the three mode entries stand side by side, where
// card 1 has Resize, RotateCmd and Outline.
constexpr int kKnitS1EntryPosition = 19;
constexpr int kKnitS2EntryPosition = 20;

// The tests run from the particular to the general and the first match wins. The result refers to
// a constant of this namespace, so it stays valid after the call.
const RecordSpec& Card2Spec(int position) {
    int own = position - kCard2ToolsFirst;
    // The lower bound is needed as well: position 7 gives -1 and position 18 gives 10, and both
    // must fall through to the later tests.
    if (own >= 0 && own < int(std::size(kCard2Tools))) return kCard2Tools[own];
    if (position == kShowManualPosition) return kShowManual;
    if (position == kWeavingPosition) return kWeaving;
    if (position == kDrapingPosition) return kDraping;
    if (position == kKnitS1EntryPosition) return kKnitS1Entry;
    if (position == kKnitS2EntryPosition) return kKnitS2Entry;
    // Vector Mode's entry is written after the table build.
    if (position == kVectorModeEntryPosition) return kBlank;
    // Position 22 was already answered with Draping, so the range in effect blanks 23 to 32, from
    // card 1's RotateFillCmd to its own blank. 38 and 39 drop MeasurementLines and BEND.
    if ((position >= 22 && position <= 32) || position == 38 || position == 39) return kBlank;
    // Of positions 0 to 48 this leaves 0 to 7, 21, 33 to 36 and 40 to 48, less Vector Mode's if it
    // is among them.
    return kCard1[position];
}

// Needs a spec with a table; WriteRecord checks that before calling.
void FillTable(const RecordSpec& s) {
    // The card record's action will point at the table, not the procedure, so the head is where
    // the tool's procedure is kept.
    SetCommandRecord(&s.table[0], s.tip, 0, s.nameUp, s.nameDown, kKindImmediate, 0, 0, 0,
                     ToolAction(s.tool));
    // The filler runs after the head is written, and the return keeps the loop below from blanking
    // its records.
    if (s.fillTable) {
        s.fillTable(s.table);
        return;
    }
    // Starts at 1 to spare the head and includes subCount: with a count of 5 it blanks indices 1
    // to 5 of six records.
    for (int i = 1; i <= s.subCount; ++i)
        SetCommandRecord(&s.table[i], kBlankText, 0, "", "", kKindBlank, 0, 0, 0, 0);
}

// The order decides for specs with sub-commands, which carry both a table and a tool. Were the
// tool tested first, the record would hold the bare procedure and its table would not be reached
// from the card.
intptr_t ActionOf(const RecordSpec& s) {
    if (s.table) return TableAction(s.table);
    if (s.tool) return ToolAction(s.tool);
    if (s.handler) return HandlerAction(s.handler);
    // A work mode is recognised by its kind because its number is plain data, and 0 is also the
    // default in specs that have no mode.
    if (s.kind == kKindWorkMode) return ModeAction(s.mode);
    return 0;
}

// The sub-commands are filled before the record that leads to them is written.
void WriteRecord(CommandRecord* record, const RecordSpec& s) {
    if (s.table) FillTable(s);
    SetCommandRecord(record, s.tip, s.help, s.nameUp, s.nameDown, s.kind, 0, s.subCount, 0,
                     ActionOf(s));
}

} // namespace

// Both cards are zeroed storage until BuildCommandTable fills them in place.
CommandRecord NormalCard1[kCardRecords];
CommandRecord NormalCard2[kCardRecords];
// Holds only the counts and the addresses of the two arrays, so it needs no update when the
// records are rewritten.
CommandSet NormalCommandSet = {{{kCardRecords, NormalCard1}, {kCardRecords, NormalCard2}}};

// Has to run before the cards are used, since the specs themselves are not what the command set
// points at.
void BuildCommandTable() {
    for (int p = 0; p < kCardRecords; ++p)
        WriteRecord(&NormalCard1[p], kCard1[p]);
    // Specs taken over from card 1 fill their sub-command tables a second time, with the same
    // head. DefRectWin, for example, is at position 0 on both cards, and both records lead to the
    // one DefRectWinSubCommands.
    for (int p = 0; p < kCardRecords; ++p)
        WriteRecord(&NormalCard2[p], Card2Spec(p));
    WriteVectorModeEntry(&NormalCard2[kVectorModeEntryPosition]);
    // The half-drop strips that no card holds.
    FillHalfDropPFillSubCommands(HalfDropPFillSubCommands);
    // No RecordSpec names these two tables, so WriteRecord does not reach them and they are filled
    // directly.
    FillHalfDropRotateFillSubCommands(HalfDropRotateFillSubCommands);
    BuildKnitCommandSets();
}
