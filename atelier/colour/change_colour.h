// Colour replacement in the image.
#pragma once

#include <cstdint>

// Every pixel of exactly fromColour becomes toColour (COLORREF values) over the whole image,
// as one undo step; equal colours change nothing and take no undo step.
void ReplaceColourInImage(uint32_t fromColour, uint32_t toColour);
