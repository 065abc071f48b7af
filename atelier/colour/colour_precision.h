// Colour precision of the colour selection windows: the collected rectangle shown with fewer
// colours, and the marking of every saved colour that the reduced view merged into the group.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int32_t kPrecision256 = 1;
constexpr int32_t kPrecisionHighColour = 2;
constexpr int32_t kPrecisionTrueColour = 3;
// Frame-plane bit of a pixel whose colour belongs to the marked group.
constexpr uint8_t kColourGroupMark = 0x20;

// 1 = 256 colours, 2 = 16-bit high colour, 3 = 24-bit true colour; kept between uses.
extern int32_t g_ColourPrecision;
// The rectangle the running tool saved with BackupImageRect (right and bottom exclusive).
extern Rect g_BackupRect;
// 1: only framed pixels take part in marking; 0: every pixel of the rectangle.
extern int32_t g_MarkInsideFrameOnly;

// Shows the rectangle at the current precision, from the saved pixels; at 24 bits restores
// them when restoreAt24 is set.
void PreviewColourPrecision(int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t restoreAt24);
// Answers 0 after a failed reduction, which leaves the saved pixels shown and says why.
int ReduceRectTo256Colours(int32_t left, int32_t top, int32_t right, int32_t bottom);
void ReduceRectTo15BitColour(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Frame-plane bit 0x20 on every pixel of g_BackupRect whose saved colour shows, in the image,
// as a colour of g_ColourSetBits.
void MarkColourSetPixels(int32_t insideFrameOnly);
// Distinct colours of the framed pixels of the rectangle as the image shows them; 0 when left
// is -1.
int32_t CountFramedColoursInRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
