// Delete Band(s): one band a click on a drag or pour ruler, or with Delete A Group At A Time a
// range from a first to a second click.
#pragma once

#include "shell/command_records.h"

#include "platform/types.h"

#include <cstdint>

extern int32_t g_WeaveGroupDelete;
extern SubCommandTable<1> g_DeleteYarnSubCommands;

LRESULT DeleteYarnProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam);
// Delete A Group At A Time: toggles the group delete and forgets a half-chosen range.
void WveCpyDelBlockCmd();
void FillDeleteYarnSubCommands();
// Removes bands first..last (inclusive) of the list after an undo snapshot and renders the
// cloth; the range is forgotten.
void DeleteWeaveBands(int side, int32_t first, int32_t last);
