// The colour combo generator's base pattern as other subsystems read it (the combo pattern
// preview of the transforms): the index plane and the current combo's colours.
#pragma once

#include <cstdint>

// One colour-index byte per pixel of the framed pattern, bottom row first; null before the
// first base pattern.
extern uint8_t* g_ComboPatternIndices;
extern int32_t g_ComboPatternWidth;
extern int32_t g_ComboPatternHeight;
// One COLORREF (0x00BBGGRR) per colour index, room for 200; it changes with every combo shown.
extern uint32_t* g_CurrentComboColours;
