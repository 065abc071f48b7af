// Distinct colours of a 24-bit area, for palette saves and banded printing.
#pragma once

#include <cstdint>

// Counts the distinct colours of a blue-green-red area of width x height pixels, rows rowBytes
// apart, and fills palette (256 entries of blue, green, red, 0) in order of first appearance.
// Answers the count, or -1 when the area has more than 256 colours.
int32_t CountColoursUpTo256(const uint8_t* bits, int32_t width, int32_t height, int32_t rowBytes,
                            uint8_t* palette);
