// The stitch table that the stitch plane's bytes index, shared by both knit modes.
#pragma once

#include "knit/stitch_picture.h"

#include "platform/types.h"

#include <cstdint>

constexpr int32_t kStitchSlots = 256;
constexpr int32_t kStitchJersey = 0;
constexpr int32_t kStitchReverseJersey = 1;
constexpr int32_t kStitchLibrary = 2;
constexpr int32_t kStitchUnusable = -1;

// In memory the handles are real; the 88-byte file form is written field by field.
struct StitchRecord {
    int32_t state; // 0 jersey, 1 reverse jersey, 2 library stitch, -1 unusable
    char name[52];
    int32_t stitches; // columns, at least 1
    int32_t rows;
    BitmapHandle smallBitmap;
    BitmapHandle largeBitmap;
    BitmapHandle printBitmap;
    // stitches x rows pictures each, index column + row x stitches, row 0 the top row.
    StitchPicture** smallPictures;
    StitchPicture** largePictures;
    StitchPicture** printPictures;
};

extern StitchRecord* g_StitchTable[kStitchSlots];
// What Fill Stitch and Read Stitch lay down; -1 none.
extern int32_t g_CurrentStitch;

// Empties the stitch table and builds the two built-in stitches. A table already built is freed
// first.
void BuildStitchTable();
void FreeStitchTable();
// Releases one picture grid of `record` (kind 1 small, 2 large, 3 print).
void FreeStitchPictures(int32_t kind, StitchRecord* record);
// The first free slot, or -1 when all are used.
int32_t FindFreeStitchSlot();
// The used slot of exactly that name (case-sensitive), or -1.
int32_t FindStitchByName(const char* name);
// The picture of a cell at zoom level 4 (small) or any other level (large); null for a free
// slot, an unusable stitch or a column or row outside the stitch.
const StitchPicture* StitchCellPicture(int32_t stitch, int32_t column, int32_t row);
// The same for a record of any table (null answers null).
const StitchPicture* StitchRecordCellPicture(const StitchRecord* record, int32_t column,
                                             int32_t row);
