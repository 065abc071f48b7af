/*
 * Builds the single card of Vector Mode as a table of command records. It blanks the whole table,
 * copies the shared commands from normal card 1, then writes the vector tools, the marking tools,
 * the smoothing toggle and the way back to Bitmap Mode at fixed positions. The shared records are
 * copies, so normal card 1 has to be filled before the build, and later changes to it reach this
 * card only through another build.
 */
#include "layer/vector_command_set.h"

#include "drawarea/draw_area.h"
#include "layer/vector_box_tools.h"
#include "layer/vector_curve_tool.h"
#include "layer/vector_edit.h"
#include "layer/vector_line_tool.h"
#include "layer/vector_marking.h"
#include "layer/vector_mode.h"
#include "layer/vector_text_tool.h"
#include "shell/normal_command_set.h"
#include "shell/program_texts.h"
#include "shell/view_toggles.h"

CommandRecord VectorModeTable[kCardRecords];
CommandSet VectorModeCommandSet = {{{kCardRecords, VectorModeTable}}};

namespace {

struct SharedPosition {
    int vector;
    // Points into the normal card, so each build reads the record as it is at that moment.
    const CommandRecord* normal;
};

// Where each shared command sits on normal card 1.
const SharedPosition kShared[] = {
    {0, &NormalCard1[0]},   {9, &NormalCard1[14]},  {14, &NormalCard1[15]}, {15, &NormalCard1[16]},
    {16, &NormalCard1[17]}, {18, &NormalCard1[18]}, {19, &NormalCard1[19]}, {21, &NormalCard1[21]},
    {22, &NormalCard1[22]}, {23, &NormalCard1[23]}, {24, &NormalCard1[24]}, {26, &NormalCard1[26]},
    {35, &NormalCard1[28]}, {36, &NormalCard1[42]}, {37, &NormalCard1[35]}, {38, &NormalCard1[36]},
    {42, &NormalCard1[47]}, {43, &NormalCard1[46]}, {44, &NormalCard1[43]}, {45, &NormalCard1[44]},
};

struct VectorTool {
    int position;
    int32_t tip;
    int32_t help;
    const char* name;
    CommandRecord* table;
    // Counts the records after record 0: the rectangle tool gives 5, while its table runs from 0
    // to 5.
    int32_t subCount;
    void (*fillTable)(CommandRecord*);
};

// A position may appear only once across kShared, both tool lists and the two single positions
// below; a later write would replace an earlier command.
const VectorTool kVectorTools[] = {
    {6, 835, 0, "Text", VectorTextSubCommands, 1, FillVectorTextSubCommands},
    {10, 839, 0, "DrawLine", VectorLineSubCommands, 5, FillVectorLineSubCommands},
    {11, 844, 749, "Curve", VectorCurveSubCommands, 4, FillVectorCurveSubCommands},
    {12, 845, 0, "DrawRect", VectorRectSubCommands, 5, FillVectorRectSubCommands},
    {13, 848, 0, "DrawCircle", VectorCircleSubCommands, 5, FillVectorCircleSubCommands},
    {41, 1406, 0, "Edit", VectorEditSubCommands, 2, FillVectorEditSubCommands},
};

// The marking tools have no picture and no sub-commands.
struct MarkingTool {
    int position;
    int32_t tip;
    int32_t help;
    WindowProc proc;
};

const MarkingTool kMarkingTools[] = {
    {7, 1409, 1410, RestartClickInOneObjectProc},
    {8, 1411, 1412, ClickInMoreObjectsProc},
};

constexpr int kSmoothPosition = 46;
constexpr int kBitmapModePosition = 48;

// The window handle and rectangle belong to the button on this card. Assigning the whole record
// would put the normal card's button in their place, so they are saved first and written back.
void CopyKeepingPlace(CommandRecord* target, const CommandRecord& source) {
    WindowHandle hwnd = target->hwnd;
    Rect rect = target->rect;
    *target = source;
    target->hwnd = hwnd;
    target->rect = rect;
}

// Writes the tool's sub-command table as well as its record on the card, so a rebuild also renews
// the sub-commands.
void WriteVectorTool(const VectorTool& t) {
    t.fillTable(t.table);
    SetCommandRecord(&VectorModeTable[t.position], t.tip, t.help, t.name, t.name, kKindTool, 0,
                     t.subCount, 0, TableAction(t.table));
}

} // namespace

void BuildVectorModeTable() {
    // Blanking first gives positions that nothing below fills, such as 1 to 5, a defined empty
    // record.
    for (CommandRecord& r : VectorModeTable)
        SetCommandRecord(&r, kBlankText, 0, "", "", kKindBlank, 0, 0, 0, 0);
    for (const SharedPosition& s : kShared)
        CopyKeepingPlace(&VectorModeTable[s.vector], *s.normal);
    for (const VectorTool& t : kVectorTools)
        WriteVectorTool(t);
    for (const MarkingTool& t : kMarkingTools)
        SetCommandRecord(&VectorModeTable[t.position], t.tip, t.help, "", "", kKindTool, 0, 0, 0,
                         ToolAction(t.proc));
    // The normal cards carry no smoothing toggle to share.
    SetCommandRecord(&VectorModeTable[kSmoothPosition], 915, 0, "SmoothOff", "SmoothOn",
                     kKindToggle, 0, 0, 0, HandlerAction(SmoothOnOffProc));
    // The card's way out: the Bitmap Mode record with its picture.
    SetCommandRecord(&VectorModeTable[kBitmapModePosition], BitmapModeRecord.tipString, 0,
                     "BITMAPMODE", "BITMAPMODE", kKindWorkMode, 0, 0, 0, BitmapModeRecord.action);
}

// Fills whichever record it is handed; putting it at kVectorModeEntryPosition is up to the caller.
void WriteVectorModeEntry(CommandRecord* record) {
    SetCommandRecord(record, kOwnTipVectorMode, kOwnHelpVectorMode, "VMODE", "VMODE", kKindWorkMode,
                     0, 0, 0, ModeAction(kWorkModeVector));
}
