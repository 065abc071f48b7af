// Command records, sub-command tables, cards and command sets, and the globals through
// which the shell, the Drawing Area and the tools share the running command.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kCommandNameSize = 30;
constexpr int kCardRecords = 49;
constexpr int kMaxSetCards = 2;
constexpr int kMaxSubCommands = 8;
// GetUiString answers text 8 with the empty text: the tip of every blank position.
constexpr int32_t kBlankText = 8;

// What a start does, by `kind`.
constexpr int32_t kKindBlank = 0;        // nothing; the default records' action is a tool
constexpr int32_t kKindTool = 1;         // runs until ended; action a tool or a table
constexpr int32_t kKindImmediate = 2;    // handler; stays pressed until the strip is released
constexpr int32_t kKindMessage = 3;      // action is a message sent to the main window
constexpr int32_t kKindSelfToggling = 4; // handler keeps the state itself
constexpr int32_t kKindToggle = 5;       // handler, then the state flips
constexpr int32_t kKindWorkMode = 6;     // action is the target work mode
constexpr int32_t kKindGrid = 7;         // handler, then the state copies g_GridState
constexpr int32_t kKindMomentary = 8;    // pressed while the handler runs

using CommandHandler = void (*)();
using PanelPainter = void (*)(WindowHandle window, DcHandle dc, int left, int top, int right,
                              int bottom);

struct CommandRecord {
    int32_t tipString;               // name and tooltip; an empty text makes the position blank
    int32_t helpString;              // 0 = no help
    WindowHandle hwnd;               // run time: the window showing the button
    Rect rect;                       // run time: the button in hwnd's client coordinates
    char nameUp[kCommandNameSize];   // bitmap base name while state is 0
    char nameDown[kCommandNameSize]; // bitmap base name while state is non-zero
    int32_t kind;
    int32_t state;    // 0 up; non-zero down or on; kind 7: the grid level
    int32_t subCount; // kind 1: sub-command buttons 0..8
    int32_t subOnly;  // non-zero: only shows the sub-commands
    intptr_t action;  // tool, table, handler, message or mode, by kind
};

// Record 0 is the head (kind 2, the group's tool procedure as action); records 1..n are
// the strip's buttons in order, so a table's length carries its sub-command count.
template <int N> using SubCommandTable = CommandRecord[1 + N];

struct CommandCard {
    int32_t recordCount; // always 49
    CommandRecord* records;
};

// The cards of one work mode; g_CardCount says how many are in use.
struct CommandSet {
    CommandCard cards[kMaxSetCards];
};

// The action field holds whichever of these the kind asks for.
inline intptr_t ToolAction(WindowProc proc) {
    return reinterpret_cast<intptr_t>(proc);
}
inline intptr_t TableAction(CommandRecord* table) {
    return reinterpret_cast<intptr_t>(table);
}
inline intptr_t HandlerAction(CommandHandler handler) {
    return reinterpret_cast<intptr_t>(handler);
}
constexpr intptr_t MessageAction(uint32_t message) {
    return intptr_t(message);
}
constexpr intptr_t ModeAction(int32_t mode) {
    return intptr_t(mode);
}

inline WindowProc ActionProc(const CommandRecord& r) {
    return reinterpret_cast<WindowProc>(r.action);
}
inline CommandRecord* ActionTable(const CommandRecord& r) {
    return reinterpret_cast<CommandRecord*>(r.action);
}
inline CommandHandler ActionHandler(const CommandRecord& r) {
    return reinterpret_cast<CommandHandler>(r.action);
}

// Fills one record, leaving hwnd and rect as they are. Answers 0 and changes nothing when
// a name does not fit in 30 bytes with its terminator.
int SetCommandRecord(CommandRecord* record, int32_t tipString, int32_t helpString,
                     const char* nameUp, const char* nameDown, int32_t kind, int32_t state,
                     int32_t subCount, int32_t subOnly, intptr_t action);

// Records outside the cards.
extern CommandRecord DefaultRecord;        // current when nothing runs
extern CommandRecord WeavingDefaultRecord; // current when nothing runs in Weaving
extern CommandRecord ExitRecord;           // the "EXIT" button: UM_COMMAND_END
extern CommandRecord UndoRecord;           // single-level Undo: UM_UNDO
extern CommandRecord Undo1Record;          // multi-level Undo: UM_UNDO
extern CommandRecord Redo1Record;          // multi-level Redo: UM_REDO
extern CommandRecord VectorModeRecord;     // Vector Mode
extern CommandRecord BitmapModeRecord;     // the normal work mode

// The command and tool protocol. g_WorkMode lives with the Drawing Area's view state.
extern WindowProc g_ToolProc;
extern WindowProc g_DefaultToolProc;
extern int32_t g_ToolState;
extern CommandRecord* g_CurrentCommand;
extern CommandRecord* g_PreviousCommand; // last kind-1 record that ended; Space restarts it
extern WindowProc g_PanelProc;
extern int32_t g_PanelOpen;
extern PanelPainter g_PanelPainter;
extern int32_t g_KeyUsed;
extern CommandSet* g_CommandSet;
extern int32_t g_CardCount;
extern int32_t g_CurrentCard;
extern CommandRecord* g_SubCommands; // first shown sub-command (table + 1), 0 when empty
extern int32_t g_SubCommandCount;

// The tool procedure a kind-1 record installs: its action, or its table head's action.
WindowProc ToolProcOf(const CommandRecord& record);
// A kind-1 record's table when it has sub-commands, else null.
CommandRecord* SubCommandTableOf(const CommandRecord& record);

// UM_COMMAND_RESET: the idle record and the default tool, nothing ended.
void ResetCurrentCommand();
// Presses a kind-1 record and makes it the running command with its tool.
void InstallToolRecord(CommandRecord* record);
// The protocol side of an accepted end: a running kind-1 record is released and becomes
// g_PreviousCommand, and the idle record returns. Answers the released record, else null.
CommandRecord* ReleaseCurrentCommand();

// Runs a record of kind 2, 4, 5, 7 or 8: handler and state change, repainting through hwnd
// when it is set. Answers 0 for any other kind, which it leaves alone.
int RunHandlerRecord(CommandRecord* record);
// Runs a kind-3 record: pressed while its message goes to `mainWindow` with (0, 0).
int RunMessageRecord(CommandRecord* record, WindowHandle mainWindow);

// Every toggle (kind 5 or 7) of `to` takes the state of the toggle with the same handler
// on `from`; toggles that `from` lacks keep theirs.
void CarryToggleStates(const CommandCard& from, CommandCard* to);
// The card shown, or null when no set is installed or the index is not one of its cards.
CommandCard* ShownCommandCard();
// Shows card `card` of the set: toggles carried, no previous command. 0 if there is none.
int SwitchCommandCard(int32_t card);
// Makes `set` the current set on its first card, carrying the toggles from the card shown;
// the previous command is forgotten. The running command is the caller's business.
void InstallCommandSet(CommandSet* set, int32_t cardCount);
