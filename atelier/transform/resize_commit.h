// Writing the resized copy into the image as one undo step; the target becomes the frame.
#pragma once

#include "platform/types.h"

#include <cstdint>

// target inclusive (may reach outside the image; it is cut there). dragSides 1: the end of a
// Drag Side(s) drag, whose snapshot and source copy were taken when the mode was entered.
void CommitResize(Rect target, int dragSides);

// Rows of the clipped target from the bottom up, each saved for undo before it is written.
// image: the target's bottom-left pixel in the image; rowLength the image's width in pixels.
void WriteResizedRows(const uint8_t* source, uint8_t* image, const uint8_t* sourcePlane,
                      int32_t width, int32_t height, int32_t rowLength, Rect clipped, int32_t left,
                      int32_t bottom);
