/*
 * Fills the 49 places of the weaving card from a table of specs. Every place is blanked first,
 * then the listed commands are written at their positions; place 6 becomes the return to normal
 * mode and place 44 a copy of the normal card's ruler toggle. WeavingCard has no contents of its
 * own before BuildWeavingCommandTable runs, though WeavingCommandSet already points at it.
 */
#include "weave/weave_card.h"

#include "drawarea/draw_area.h"
#include "shell/normal_command_set.h"
#include "shell/pending_command.h"
#include "shell/view_toggles.h"
#include "weave/weave_band_commands.h"
#include "weave/weave_band_copy.h"
#include "weave/weave_band_delete.h"
#include "weave/weave_band_edit.h"
#include "weave/weave_create_structure.h"
#include "weave/weave_density_dialogs.h"
#include "weave/weave_pattern_commands.h"
#include "weave/weave_place.h"
#include "weave/weave_print.h"
#include "weave/weave_structure_window.h"
#include "weave/weave_template_read.h"

#include <iterator>

namespace {

// The records of the commands still to come (no procedure) run the stand-in with their own
// looks.
struct WeaveRecordSpec {
    int position;
    int32_t tip;
    const char* name;
    int32_t kind;
    CommandRecord* table;
    int32_t subCount;
    WindowProc proc;
};

// Position is the index into WeavingCard, so it must stay below 49 and be used once, or a later
// row overwrites an earlier one. Position 6 is absent because its action is a mode, not a tool.
const WeaveRecordSpec kWeaveRecords[] = {
    {0, 1074, "REFLECTYARN", kKindTool, nullptr, 0, ReflectYarnProc},
    {1, 1075, "YARNINSERT", kKindTool, nullptr, 0, YarnInsertProc},
    {2, 1077, "DELETEYARN", kKindTool, g_DeleteYarnSubCommands, 1, DeleteYarnProc},
    {3, 1079, "YARNMEASUREMENT", kKindTool, nullptr, 0, YarnMeasurementProc},
    {4, 1080, "YARNDENSITY", kKindTool, nullptr, 0, YarnDensityProc},
    {5, 1081, "YARNTOBITMAP", kKindTool, nullptr, 0, YarnToBitmapProc},
    {7, 851, "Copy", kKindTool, g_CopyWeaveSubCommands, 4, CopyWeaveProc},
    {8, 1161, "FlipCopy", kKindTool, nullptr, 0, FlipCopyProc},
    {9, 1084, "YARNLIBRARY", kKindTool, nullptr, 0, YarnLibraryProc},
    {10, 1085, "CREATESTRUCTURE", kKindTool, nullptr, 0, CreateStructureProc},
    {11, 1088, "YARNREAD", kKindTool, nullptr, 0, YarnReadProc},
    {12, 1089, "YARNSAVE", kKindTool, nullptr, 0, YarnSaveProc},
    {13, 1090, "CLEARYARN", kKindTool, nullptr, 0, ClearYarnProc},
    {kWeaveResizePosition, 1091, "RESIZEWEAVE", kKindTool, nullptr, 0, ResizeWeaveProc},
    {15, 1092, "ReadTemplate", kKindTool, g_ReadTemplateSubCommands, 4, ReadTemplateProc},
    {16, 1093, "Print", kKindTool, nullptr, 0, PrintWeaveProc},
};

void FillSubTables() {
    FillDeleteYarnSubCommands();
    FillCopyWeaveSubCommands();
    FillReadTemplateSubCommands();
}

// Finds the toggle by its action rather than by its place, so it may move about on the normal
// card. A null result leaves place 44 blank.
const CommandRecord* NormalRulerToggle() {
    for (CommandRecord& r : NormalCard1)
        if (r.action == HandlerAction(RulerOnOffProc)) return &r;
    return nullptr;
}

} // namespace

CommandRecord WeavingCard[49];
// Shares tip 1090 with CLEARYARN on the card, but is an immediate command with ClearWeaveCmd as
// its handler instead of a tool procedure.
CommandRecord ClearWeaveRecord = {1090,
                                  0,
                                  nullptr,
                                  {},
                                  "CLEARWEAVE",
                                  "CLEARWEAVE",
                                  kKindImmediate,
                                  0,
                                  0,
                                  0,
                                  HandlerAction(ClearWeaveCmd)};
CommandSet WeavingCommandSet = {{{49, WeavingCard}}};

void BuildWeavingCommandTable() {
    for (CommandRecord& r : WeavingCard)
        SetCommandRecord(&r, kBlankText, 0, "", "", kKindBlank, 0, 0, 0, 0);
    for (const WeaveRecordSpec& s : kWeaveRecords) {
        WindowProc proc = s.proc ? s.proc : PendingCommandProc;
        // A command with a sub-table points its card record at that table; the tool procedure
        // itself goes into the table's first entry.
        intptr_t action = s.table ? TableAction(s.table) : ToolAction(proc);
        SetCommandRecord(&WeavingCard[s.position], s.tip, 0, s.name, s.name, s.kind, 0, s.subCount,
                         0, action);
        if (s.table)
            SetCommandRecord(&s.table[0], s.tip, 0, s.name, s.name, kKindImmediate, 0, 0, 0,
                             ToolAction(proc));
    }
    SetCommandRecord(&WeavingCard[6], 1082, 0, "YARNRETURN", "YARNRETURN", kKindWorkMode, 0, 0, 0,
                     ModeAction(kWorkModeNormal));
    FillSubTables();
    // Copied by value, so the normal card must already hold its toggle at this point, and a later
    // change to that record does not reach this one.
    if (const CommandRecord* ruler = NormalRulerToggle()) WeavingCard[44] = *ruler;
}
