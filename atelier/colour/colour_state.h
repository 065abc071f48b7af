// The current painting colour.
#pragma once

#include <cstdint>

// The screen bytes (Blue, Green, Red, spare) of g_CurrentColourEntry itself, so that an edit
// of the entry in place reaches every painter.
extern uint8_t (&g_CurrentColour)[4];
