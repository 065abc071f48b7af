// Services every subsystem calls: the modeless dialog registry of the message loop, the Esc
// poll of long operations, the colour remap table of printing, and two small helpers.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct ColourEntry;

constexpr int kModelessDialogSlots = 10;
extern WindowHandle g_ModelessDialogs[kModelessDialogSlots];

// 1 when stored in the first free slot, 0 when every slot is taken.
int RegisterModelessDialog(WindowHandle window);
// Clears every slot holding the window.
void UnregisterModelessDialog(WindowHandle window);
// 1 when a registered window took the message through the dialog keyboard.
int IsModelessDialogMessage(Message* message);

// Removes every queued key press; a press of `virtualKey` is posted back unchanged and
// answers 1 (the presses removed before it are lost). 0 when none was queued.
int PollKeyPressed(int virtualKey);

// Pairs of 0x00BBGGRR colours: screen colour -> printer colour.
struct ColourRemapPair {
    uint32_t from;
    uint32_t to;
};
extern ColourRemapPair* g_ColourRemapPairs;
extern int32_t g_ColourRemapCount;

void AllocColourRemapTable(int32_t capacity);
// Adds or replaces the pair of the entry's screen colour; equal colours add nothing. The
// caller sized the table for every distinct pair it adds.
void SetColourRemapPair(const ColourEntry* entry);
void FreeColourRemapTable();

// The box shrinks to the picture's proportions: the largest size of those proportions inside
// the box, or the picture's own size when it fits whole.
void FitSizeIntoBox(int32_t* boxWidth, int32_t* boxHeight, int32_t pictureWidth,
                    int32_t pictureHeight);
// `out` (at least as large as the source) gets the source from its first run of
// characters that are neither blanks nor digits; empty when there is none.
void StripLeadingNumber(const char* source, char* out);
