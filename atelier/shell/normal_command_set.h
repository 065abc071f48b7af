// The command set of the normal work mode: two cards of 49 buttons behind the tabs "1" and "2".
// Keys, start-up and the toggle carry address its records by position, so the layout
// is part of its contract.
#pragma once

#include "shell/command_records.h"

constexpr int32_t kNormalCardCount = 2;
// Card positions that other code starts directly.
constexpr int kRulerPosition = 43;
constexpr int kCrossCursorPosition = 44;
constexpr int kGridPosition = 46;
constexpr int kTransparencyPosition = 47;

extern CommandRecord NormalCard1[kCardRecords];
extern CommandRecord NormalCard2[kCardRecords];
extern CommandSet NormalCommandSet;

// Writes all 98 records and the heads of their sub-command tables; hwnd and rect are kept.
void BuildCommandTable();
