// Stitch files: a library stitch as a chain of trailer blocks with no image before them, three
// pictures of the whole stitch (zoom level 4, zoom level 5, printing) and a header block with
// its size in stitches and rows. Stitch page files carry two other picture markers and a
// thumbnail.
#pragma once

#include "knit/stitch_dib.h"
#include "knit/stitch_table.h"

#include "platform/types.h"

#include <cstdint>
#include <cstdio>

struct ByteSource;

constexpr char kStitchHeaderMarker[] = "Knit Stitch Header";
constexpr char kS1StitchMarker[] = "S1 Stitch Information";
constexpr char kS2StitchMarker[] = "S2 Stitch Information";
constexpr char kS1PageStitchMarker[] = "S1 Stitch Information (1)";
constexpr char kS2PageStitchMarker[] = "S2 Stitch Information (1)";
constexpr char kPrintStitchMarker[] = "Print Stitch Information";
constexpr char kStitchThumbnailMarker[] = "Stitch Thumbnail";
// The value plane's bytes hold a cell's column and row.
constexpr int32_t kMaxStitchCells = 256;

// Appends one picture block (24-bit payload, record width and height the bitmap's); 1 when
// every byte of it was written. The context is where the display's format would come from;
// the file always gets 24-bit pixels.
int WriteStitchBitmapBlock(DcHandle dc, BitmapHandle bitmap, FILE* file, const char* marker);
// Appends the header record: no payload, width = stitches, height = rows.
int WriteStitchHeaderBlock(FILE* file, int32_t stitches, int32_t rows);

// The bytes of a stitch file, checked: 1 with the header's stitches and rows (each 1..256) and
// the three pictures found by their markers; 0 when a block is missing or damaged.
struct StitchFileContent {
    int32_t stitches = 0;
    int32_t rows = 0;
    DibPixels small, large, print;
};
int DecodeStitchFile(ByteSource* source, const char* smallMarker, const char* largeMarker,
                     StitchFileContent* out);
// The picture of one block, found by its marker; 0 when it is missing or damaged.
int DecodeStitchBlock(ByteSource* source, const char* marker, DibPixels* out);

// The file as a record with its bitmaps and both cell grids; state -1 (and nothing to free)
// when the file cannot be read or any part of it fails.
StitchRecord ReadStitchFile(const char* path, const char* smallMarker, const char* largeMarker);
// Releases the record's grids and bitmaps; the record itself stays.
void ReleaseStitchRecordParts(StitchRecord* record);
// The file name without folder and extension, cut to fit a record's name.
void StitchNameOfPath(const char* path, char name[52]);
