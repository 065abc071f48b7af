// Entering and leaving Vector Mode, as the work-mode switch calls them, and its command set.
#pragma once

#include "shell/command_records.h"

#include <cstdint>

constexpr int32_t kVectorModeCardCount = 1;

// Its one card is VectorModeTable.
extern CommandSet VectorModeCommandSet;

void EnterVectorMode();
// After the switch set work mode 0: puts back what the entry saved.
void LeaveVectorMode();
