// The Weaving command set: one card of the mode's commands.
#pragma once

#include "shell/command_records.h"

#include <cstdint>

constexpr int32_t kWeavingCardCount = 1;
constexpr int kWeaveResizePosition = 14;

extern CommandRecord WeavingCard[49];
extern CommandSet WeavingCommandSet;
// The Delete key's Clear while weaving, on no card.
extern CommandRecord ClearWeaveRecord;

// Writes the card's records; the ruler toggle follows the normal card's.
void BuildWeavingCommandTable();
