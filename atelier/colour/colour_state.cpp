/*
 * Binds g_CurrentColour to the entry's own bytes by reference, without a copy.
 */
#include "colour/colour_state.h"

#include "colour/colour_entry.h"

uint8_t (&g_CurrentColour)[4] = g_CurrentColourEntry.screen;
