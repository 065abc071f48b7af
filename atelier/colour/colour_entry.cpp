/*
 * Defines the current and previous colours, both white at the start.
 */
#include "colour/colour_entry.h"

ColourEntry g_CurrentColourEntry = {0, {}, {255, 255, 255, 0}, {}, {}, {255, 255, 255, 0}, {}};
ColourEntry g_PreviousColour = g_CurrentColourEntry;
