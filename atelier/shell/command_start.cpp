/*
 * Carries out a command record's start according to its kind, and the Command Area's part of an
 * end. Tool and work mode records first send UM_COMMAND_END through the main window, and an answer
 * of 1 stops them before any button, strip or mode has changed. An accepted end comes back to
 * EndCommandInArea, which empties the strip and the name box that the next tool then fills. Keys
 * and card positions join the same path by sending UM_COMMAND_START.
 */
#include "shell/command_start.h"

#include "drawarea/draw_area.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "shell/work_mode_switch.h"

#include "platform/loop.h"
#include "platform/paint.h"

namespace {

constexpr LRESULT kRefusedEnd = 1;

LRESULT Send(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return window ? SendMessage(window, message, wParam, lParam) : 0;
}

LRESULT EndRunningCommand(WPARAM wParam) {
    return Send(g_hMainWindow, UM_COMMAND_END, wParam, 0);
}

void PressButton(CommandRecord* r) {
    r->state = 1;
    if (!r->hwnd) return;
    InvalidateRect(r->hwnd, &r->rect, true);
    UpdateWindow(r->hwnd);
}

void ShowRecordName(WindowHandle commandArea, const CommandRecord& r) {
    char name[kMessageScratchOffset];
    GetUiString(r.tipString, name);
    ShowCommandName(commandArea, name);
}

// The old command has to end first: its end clears the current record, the strip and the name box,
// so ending it later would wipe what this start has just set.
void StartTool(WindowHandle commandArea, CommandRecord* r) {
    if (EndRunningCommand(1) == kRefusedEnd) return;
    PressButton(r);
    CommandRecord* table = SubCommandTableOf(*r);
    if (table || g_WorkMode != kWorkModeKnitS2) ShowRecordName(commandArea, *r);
    InstallToolRecord(r);
    // The strip is filled before the Drawing Area hears UM_COMMAND_START, so the tool starts with
    // its sub-commands already shown.
    if (table) Send(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, WPARAM(r->subCount), LPARAM(table));
    Send(g_hDrawAreaPane, UM_COMMAND_START, 0, 0);
}

// Shows the sub-commands of a table without installing a tool.
void ShowSubCommandsOnly(CommandRecord* r) {
    if (EndRunningCommand(0) == kRefusedEnd) return;
    Send(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, WPARAM(r->subCount), LPARAM(ActionTable(*r)));
}

void StartWorkModeRecord(WindowHandle commandArea, const CommandRecord& r) {
    if (EndRunningCommand(1) == kRefusedEnd) return;
    SwitchWorkMode(commandArea, r.action);
}

} // namespace

void StartCommandRecord(WindowHandle commandArea, CommandRecord* r) {
    if (!r) return;
    switch (r->kind) {
    case kKindTool:
        if (r->subOnly && r->subCount > 0) return ShowSubCommandsOnly(r);
        return StartTool(commandArea, r);
    case kKindMessage:
        RunMessageRecord(r, g_hMainWindow);
        return;
    case kKindWorkMode:
        return StartWorkModeRecord(commandArea, *r);
    default:
        RunHandlerRecord(r);
        return;
    }
}

void EndCommandInArea(WindowHandle commandArea) {
    CommandRecord* ended = ReleaseCurrentCommand();
    if (ended) {
        if (g_LayerWindow) InvalidateRect(g_LayerWindow, nullptr, true);
        if (ended->hwnd) InvalidateRect(ended->hwnd, &ended->rect, true);
        Send(g_hFunctionStatusArea, UM_SUBCOMMANDS_SHOW, 0, 0);
        if (ended->hwnd) UpdateWindow(ended->hwnd);
    }
    ShowCommandName(commandArea, "");
}

void RepeatLastCommand() {
    if (g_PreviousCommand) Send(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(g_PreviousCommand));
}

void StartCardPosition(WindowHandle commandArea, int position) {
    CommandCard* card = ShownCommandCard();
    if (!card || position < 0 || position >= card->recordCount) return;
    CommandRecord* r = &card->records[position];
    // PressButton repaints through hwnd, so the record must name this window before the start is
    // sent.
    r->hwnd = commandArea;
    SendMessage(commandArea, UM_COMMAND_START, 0, LPARAM(r));
}
