// Colour replacement and exchange over the object layer's objects touching a rectangle, and
// the same over a text object's characters (their kind-5 nodes). Colours are 0x00BBGGRR.
#pragma once

#include "layer/vector_objects.h"

#include "platform/types.h"

#include <cstdint>

void ReplaceTextColour(TextData* text, uint32_t from, uint32_t to);
// `bits`: 2^24 bits keyed R x 65536 + G x 256 + B, bit 7 of each byte first.
void ReplaceTextColourSet(TextData* text, const uint8_t* bits, uint32_t to);
void SwapTextColours(TextData* text, uint32_t a, uint32_t b);
void SetTextColour(TextData* text, uint32_t colour);
// Each channel of a character whose colour is in the set goes through its table.
void MapTextColours(TextData* text, const uint8_t* bits, const uint8_t* red, const uint8_t* green,
                    const uint8_t* blue);

void ReplaceObjectColour(const Rect& rect, uint32_t from, uint32_t to, int32_t slot);
// `colours`: n entries 0x00RRGGBB (Blue, Green, Red bytes in memory order).
void ReplaceObjectColourSet(const Rect& rect, int32_t n, const uint32_t* colours, uint32_t to,
                            int32_t slot);
void SwapObjectColours(const Rect& rect, uint32_t a, uint32_t b, int32_t slot);
