// The current painting colour.
#pragma once

#include <cstdint>

// Blue, Green, Red bytes.
extern uint8_t g_CurrentColour[3];
