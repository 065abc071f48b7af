// One colour as the colour subsystem keeps it, and the current and previous colours.
#pragma once

#include <cstdint>

struct ColourEntry {
    int32_t flag;
    char name[100];
    uint8_t screen[4]; // Blue, Green, Red, spare
    char pantone[30];
    char printerName[26];
    uint8_t printer[4]; // Blue, Green, Red, spare
    uint8_t reserved[52];
};
static_assert(sizeof(ColourEntry) == 220);

extern ColourEntry g_CurrentColourEntry;
extern ColourEntry g_PreviousColour;
