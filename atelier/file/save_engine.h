// The save engine: the prepared save image (save_area.h) written in the format its file
// name's extension chooses, with the header and window trailer blocks after it.
#pragma once

#include <cstdint>

// The JPEG quality (1 to 100) of the next ".JPG" save; the save dialog's JPG field sets it.
extern int32_t g_SaveJpegQuality;

// 1 when the file was written with its blocks; 0 when nothing was written: an unknown
// extension (no message), the designer kept the old file or pressed Esc, or a failure whose
// message has been shown. A file that was there before is whole after a 0.
int SaveFrameByExtension(const char* path);
// Writes one more block into a file being saved (its path); 1 when the whole block went.
typedef int (*SaveBlockWriter)(const char* path);
// The same with the writer's blocks after the header and window blocks, written into the new
// file before it takes the old one's place.
int SaveFrameWithBlocks(const char* path, SaveBlockWriter extraBlocks);
// A BMP of the save image that replaces any file at the path without asking, the old one
// going to the trash; no message. The knit twin adds the Knit Information block.
int SaveFrameAsBmp(const char* path);
int SaveFrameAsBmpKnit(const char* path);

// The kit's row callback: rows of the save image from firstRow (0 = bottom), as BGR, as
// palette indices of a counted 24-bit area, or as the area's own indices. Answers 0 once Esc
// is pressed. userData is the save's SaveRowsState.
int SupplySaveRows(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t rowBytes,
                   void* userData);

struct SaveRowsState {
    int32_t toIndices = 0; // 1: a 24-bit area handed as indices of g_SaveKitPalette
    int32_t pollEsc = 0;
    int32_t stopped = 0;
};
