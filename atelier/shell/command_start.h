// Starting a command record by its kind and the Command Area's part of an accepted end.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct CommandRecord;

// UM_COMMAND_START at the Command Area: the running command is ended first where the kind
// asks for it, and a refusal (answer 1) leaves everything as it was.
void StartCommandRecord(WindowHandle commandArea, CommandRecord* record);
// UM_COMMAND_END at the Command Area, after the tool accepted: a running kind-1 record is
// released and remembered for Space, the strip emptied, the name box cleared.
void EndCommandInArea(WindowHandle commandArea);
// UM_REPEAT_LAST_COMMAND: starts g_PreviousCommand through the main window, if there is one.
void RepeatLastCommand();
// The record at `position` of the card shown, started from the Command Area itself.
void StartCardPosition(WindowHandle commandArea, int position);
