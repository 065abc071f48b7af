// Keeps a rectangle of the image in the current undo copy while a command retries a change.
#pragma once

#include <cstdint>

// Rectangles in image pixels, right and bottom exclusive; strides in pixels. Row addresses are
// those of the rectangle's bottom row; each further row lies one stride higher in memory.

// Takes an image snapshot and saves the rectangle into the undo copy.
void BackupImageRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void CopyRowsToBackup(const uint8_t* source, uint8_t* destination, int32_t width, int32_t rows,
                      int32_t sourceStride, int32_t destinationStride, int32_t left, int32_t top,
                      int32_t right, int32_t bottom);
// Copies the rectangle back from the undo copy and asks for a redraw.
void RestoreImageRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void RestoreRowsFromBackup(const uint8_t* source, uint8_t* destination, int32_t width, int32_t rows,
                           int32_t sourceStride, int32_t destinationStride);
// Clears the scratch bits 0x20, 0x40 and 0x80 of the frame plane inside the rectangle.
void ClearMaskFlagBits(int32_t left, int32_t top, int32_t right, int32_t bottom);
