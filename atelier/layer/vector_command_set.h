// The one card of Vector Mode: the shared commands keep the normal set's records and
// sub-command tables, the vector tools their own positions.
#pragma once

#include "shell/command_records.h"

// Normal card 2's way into Vector Mode.
constexpr int kVectorModeEntryPosition = 21;

// Writes VectorModeTable from the normal set's current records; hwnd and rect are kept.
void BuildVectorModeTable();
// The "Vector Mode" record of normal card 2.
void WriteVectorModeEntry(CommandRecord* record);
