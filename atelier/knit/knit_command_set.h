// The command sets of the two knit modes. Most buttons are the normal set's records (the same
// tool or sub-command table); the knit-only ones are records of their own.
#pragma once

#include "shell/command_records.h"

// Knit card positions that keys start directly.
constexpr int kKnitTransparencyPosition = 42;
constexpr int kKnitGridPosition = 43;
constexpr int kKnitRulerPosition = 44;
constexpr int kKnitCrossCursorPosition = 45;
// Knit Print, on card 1 of both sets: UM_PRINT starts it.
constexpr int kKnitPrintPosition = 36;

extern CommandRecord KnitS1Card1[kCardRecords];
extern CommandRecord KnitS1Card2[kCardRecords];
extern CommandRecord KnitS2Card1[kCardRecords];
extern CommandRecord KnitS2Card2[kCardRecords];

// Fills the four knit cards; after the normal set is built, whose records they copy.
void BuildKnitCommandSets();
