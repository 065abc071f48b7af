/*
 * Holds the shared state of the running command and carries out command records according to their
 * kind. A tool record becomes current through InstallToolRecord, which points g_ToolProc at its
 * window procedure, and ReleaseCurrentCommand puts the idle record of the work mode back. Handler
 * and message records run to completion inside one call and leave the current command alone.
 * Toggle states live in the records of each card, so they are copied across whenever another card
 * or set is shown.
 */
#include "shell/command_records.h"

#include "drawarea/default_tool.h"
#include "drawarea/draw_area.h"
#include "platform/loop.h"
#include "platform/paint.h"
#include "shell/pending_command.h"
#include "shell/private_messages.h"
#include "weave/weave_mode.h"

#include <cstring>

namespace {

CommandRecord MakeRecord(int32_t tip, int32_t help, const char* name, int32_t kind,
                         intptr_t action) {
    CommandRecord r = {};
    r.tipString = tip;
    r.helpString = help;
    std::strcpy(r.nameUp, name);
    std::strcpy(r.nameDown, name);
    r.kind = kind;
    r.action = action;
    return r;
}

// The strict comparison keeps one byte for the terminator: a name of exactly kCommandNameSize
// characters is refused.
bool FitsName(const char* name) {
    return std::strlen(name) < size_t(kCommandNameSize);
}

// UpdateWindow paints before returning, so a pressed look is visible while a slow handler runs.
// Records without a window are skipped.
void RepaintButton(const CommandRecord& r) {
    if (!r.hwnd) return;
    InvalidateRect(r.hwnd, &r.rect, true);
    UpdateWindow(r.hwnd);
}

void RepaintButtonWindow(const CommandRecord& r) {
    if (!r.hwnd) return;
    InvalidateRect(r.hwnd, nullptr, true);
    UpdateWindow(r.hwnd);
}

// Records with a zero action are left out, since two of them would otherwise match as the same
// toggle.
bool IsToggle(const CommandRecord& r) {
    return (r.kind == kKindToggle || r.kind == kKindGrid) && r.action != 0;
}

const CommandRecord* FindToggle(const CommandCard& card, intptr_t handler) {
    for (int i = 0; i < card.recordCount; ++i)
        if (IsToggle(card.records[i]) && card.records[i].action == handler) return &card.records[i];
    return nullptr;
}

CommandRecord* IdleCommandRecord() {
    return g_WorkMode == kWorkModeWeaving ? &WeavingDefaultRecord : &DefaultRecord;
}

} // namespace

CommandRecord DefaultRecord = MakeRecord(762, 0, "", kKindBlank, ToolAction(DefaultToolProc));
CommandRecord WeavingDefaultRecord =
    MakeRecord(927, 0, "", kKindBlank, ToolAction(WeavingModeProc));
CommandRecord ExitRecord = MakeRecord(936, 480, "", kKindMessage, MessageAction(UM_COMMAND_END));
CommandRecord UndoRecord = MakeRecord(938, 0, "Undo", kKindMessage, MessageAction(UM_UNDO));
CommandRecord Undo1Record = MakeRecord(1169, 0, "Undo1", kKindMessage, MessageAction(UM_UNDO));
CommandRecord Redo1Record = MakeRecord(1170, 0, "Redo1", kKindMessage, MessageAction(UM_REDO));
CommandRecord VectorModeRecord =
    MakeRecord(1403, 0, "", kKindWorkMode, ModeAction(kWorkModeVector));
CommandRecord BitmapModeRecord =
    MakeRecord(1404, 0, "", kKindWorkMode, ModeAction(kWorkModeNormal));

// Differs from DefaultRecord's own procedure until a tool is installed or released, or the command
// is reset.
WindowProc g_ToolProc = PendingCommandProc;
WindowProc g_DefaultToolProc = DefaultToolProc;
int32_t g_ToolState = 0;
CommandRecord* g_CurrentCommand = &DefaultRecord;
CommandRecord* g_PreviousCommand = nullptr;
WindowProc g_PanelProc = nullptr;
int32_t g_PanelOpen = 0;
PanelPainter g_PanelPainter = nullptr;
int32_t g_KeyUsed = 0;
CommandSet* g_CommandSet = nullptr;
int32_t g_CardCount = 0;
int32_t g_CurrentCard = 0;
CommandRecord* g_SubCommands = nullptr;
int32_t g_SubCommandCount = 0;

// Both names are checked before anything is written, so a 0 result leaves the record untouched.
// The window and rectangle are not set here.
int SetCommandRecord(CommandRecord* record, int32_t tipString, int32_t helpString,
                     const char* nameUp, const char* nameDown, int32_t kind, int32_t state,
                     int32_t subCount, int32_t subOnly, intptr_t action) {
    if (!FitsName(nameUp) || !FitsName(nameDown)) return 0;
    record->tipString = tipString;
    record->helpString = helpString;
    std::strcpy(record->nameUp, nameUp);
    std::strcpy(record->nameDown, nameDown);
    record->kind = kind;
    record->state = state;
    record->subCount = subCount;
    record->subOnly = subOnly;
    record->action = action;
    return 1;
}

CommandRecord* SubCommandTableOf(const CommandRecord& record) {
    if (record.kind != kKindTool || record.subCount <= 0) return nullptr;
    return ActionTable(record);
}

// With subCount 3 the action is a table and its first entry supplies the procedure; with subCount
// 0 the action is the procedure itself.
WindowProc ToolProcOf(const CommandRecord& record) {
    CommandRecord* table = SubCommandTableOf(record);
    return table ? ActionProc(table[0]) : ActionProc(record);
}

void ResetCurrentCommand() {
    g_CurrentCommand = &DefaultRecord;
    g_ToolProc = g_DefaultToolProc;
}

// Does not clear the state of the record it replaces, so a running tool has to be released first
// or it stays marked as active.
void InstallToolRecord(CommandRecord* record) {
    record->state = 1;
    g_ToolProc = ToolProcOf(*record);
    g_CurrentCommand = record;
}

// The idle records are not tools, so a second call in a row returns null and keeps
// g_PreviousCommand. Nothing is repainted here.
CommandRecord* ReleaseCurrentCommand() {
    CommandRecord* ended = g_CurrentCommand;
    if (!ended || ended->kind != kKindTool) return nullptr;
    ended->state = 0;
    g_PreviousCommand = ended;
    g_CurrentCommand = IdleCommandRecord();
    g_ToolProc = ActionProc(*g_CurrentCommand);
    return ended;
}

int RunHandlerRecord(CommandRecord* r) {
    CommandHandler handler = ActionHandler(*r);
    switch (r->kind) {
    case kKindImmediate:
        r->state = 1;
        RepaintButton(*r);
        handler();
        RepaintButtonWindow(*r);
        return 1;
    // The state is not touched here, only repainted after the handler has run.
    case kKindSelfToggling:
        handler();
        RepaintButtonWindow(*r);
        return 1;
    // The handler runs before the flip and so still sees the old state.
    case kKindToggle:
        handler();
        r->state = r->state ? 0 : 1;
        RepaintButton(*r);
        return 1;
    // Reads g_GridState after the handler, so the button follows the grid's real state instead of
    // counting clicks.
    case kKindGrid:
        handler();
        r->state = g_GridState;
        RepaintButton(*r);
        return 1;
    case kKindMomentary:
        r->state = 1;
        RepaintButton(*r);
        handler();
        r->state = 0;
        RepaintButtonWindow(*r);
        return 1;
    default:
        return 0;
    }
}

int RunMessageRecord(CommandRecord* r, WindowHandle mainWindow) {
    if (r->kind != kKindMessage) return 0;
    r->state = 1;
    RepaintButton(*r);
    // SendMessage returns only once the message is handled, which keeps the button sunken for that
    // long.
    SendMessage(mainWindow, uint32_t(r->action), 0, 0);
    r->state = 0;
    RepaintButton(*r);
    return 1;
}

// Matches toggles by handler, not by name or position. A toggle at 1 on the old card sets its
// counterpart to 1; one without a counterpart keeps its state.
void CarryToggleStates(const CommandCard& from, CommandCard* to) {
    for (int i = 0; i < to->recordCount; ++i) {
        CommandRecord& r = to->records[i];
        if (!IsToggle(r)) continue;
        const CommandRecord* same = FindToggle(from, r.action);
        if (same) r.state = same->state;
    }
}

CommandCard* ShownCommandCard() {
    if (!g_CommandSet || g_CurrentCard < 0 || g_CurrentCard >= g_CardCount) return nullptr;
    return &g_CommandSet->cards[g_CurrentCard];
}

int SwitchCommandCard(int32_t card) {
    CommandCard* shown = ShownCommandCard();
    if (!shown || card < 0 || card >= g_CardCount) return 0;
    // Must come before g_CurrentCard changes, while the outgoing card is still the shown one.
    CarryToggleStates(*shown, &g_CommandSet->cards[card]);
    g_CurrentCard = card;
    g_PreviousCommand = nullptr;
    return 1;
}

// The old set must still exist during this call, because its shown card is read. Only card 0
// receives the states; later cards get them through SwitchCommandCard. The set is kept by pointer,
// so it has to outlive its use here.
void InstallCommandSet(CommandSet* set, int32_t cardCount) {
    CommandCard* shown = ShownCommandCard();
    if (shown) CarryToggleStates(*shown, &set->cards[0]);
    g_CommandSet = set;
    g_CardCount = cardCount;
    g_CurrentCard = 0;
    g_PreviousCommand = nullptr;
}
