/*
 * Writes and reads library stitches as chains of blocks, each a payload followed by a trailer
 * record that names and measures it. Reading finds the blocks by marker, decodes the size and the
 * three pictures, and only then builds the bitmaps and cell grids of a record. The record's state
 * carries success and failure through these steps, and a failure releases whatever was already
 * built.
 */
#include "knit/stitch_file.h"

#include "file/byte_source.h"
#include "file/trailer_chain.h"
#include "knit/stitch_picture_grid.h"

#include "platform/bitmap.h"
#include "platform/draw.h"

#include <cstring>
#include <string>

namespace {

int WriteRecord(FILE* file, const char* marker, int32_t width, int32_t height, int64_t payload) {
    TrailerRecord record;
    std::strncpy(record.marker, marker, kTrailerMarkerSize - 1);
    record.kind = 1;
    record.width = width;
    record.height = height;
    // The block size counts the record itself, so a header block without payload is exactly
    // kTrailerRecordSize long; PayloadSize takes the same amount off again.
    record.blockSize = int32_t(payload + kTrailerRecordSize);
    uint8_t bytes[kTrailerRecordSize];
    EncodeTrailerRecord(&record, bytes);
    return std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
}

// The payload of a found block ends where its record starts.
int64_t PayloadSize(const TrailerRecord& record) {
    return int64_t(record.blockSize) - kTrailerRecordSize;
}

BitmapHandle DibOrNull(const DibPixels& pixels) {
    return pixels.width ? MakeDibBitmap(pixels) : nullptr;
}

int BuildRecordPictures(StitchRecord* record, const StitchFileContent& content) {
    record->smallBitmap = DibOrNull(content.small);
    record->largeBitmap = DibOrNull(content.large);
    record->printBitmap = DibOrNull(content.print);
    // Bitmaps already made stay in the record; ReadStitchFile releases them after a failure.
    if (!record->smallBitmap || !record->largeBitmap || !record->printBitmap) return 0;
    int32_t c = record->stitches, r = record->rows;
    // Sizes are in pixels, per cell and for the whole stitch: a stitch of 3 x 4 cells is 24 x 20
    // here and 60 x 52 in the second grid. The grid builder reports failure through record->state.
    BuildStitchPictureGrid(record, 1, 8, 5, 8 * c, 5 * r);
    if (record->state == kStitchUnusable) return 0;
    BuildStitchPictureGrid(record, 2, 20, 13, 20 * c, 13 * r);
    return record->state != kStitchUnusable;
}

} // namespace

int WriteStitchBitmapBlock(DcHandle dc, BitmapHandle bitmap, FILE* file, const char* marker) {
    (void)dc;
    BitmapInfo info;
    int64_t size = 0;
    if (!file || !GetBitmapInfo(bitmap, &info) || !WriteStitchDib(file, bitmap, &size)) return 0;
    return WriteRecord(file, marker, info.width, info.height, size);
}

int WriteStitchHeaderBlock(FILE* file, int32_t stitches, int32_t rows) {
    return file && WriteRecord(file, kStitchHeaderMarker, stitches, rows, 0);
}

int DecodeStitchBlock(ByteSource* source, const char* marker, DibPixels* out) {
    TrailerRecord record;
    if (!FindTrailerBlock(source, marker, &record)) return 0;
    // Reads from the source's current position, so it counts on FindTrailerBlock having moved it
    // to the payload's start.
    return ReadStitchDib(source, PayloadSize(record), out);
}

int DecodeStitchFile(ByteSource* source, const char* smallMarker, const char* largeMarker,
                     StitchFileContent* out) {
    TrailerRecord header;
    if (!FindTrailerBlock(source, kStitchHeaderMarker, &header)) return 0;
    if (header.width < 1 || header.width > kMaxStitchCells) return 0;
    if (header.height < 1 || header.height > kMaxStitchCells) return 0;
    out->stitches = header.width;
    out->rows = header.height;
    return DecodeStitchBlock(source, smallMarker, &out->small) &&
           DecodeStitchBlock(source, largeMarker, &out->large) &&
           DecodeStitchBlock(source, kPrintStitchMarker, &out->print);
}

void StitchNameOfPath(const char* path, char name[52]) {
    std::string s = path;
    size_t slash = s.find_last_of('/');
    if (slash != std::string::npos) s = s.substr(slash + 1);
    // Only the last extension goes, so "a.b.c" becomes "a.b". A name whose only dot comes first
    // stays whole.
    size_t dot = s.find_last_of('.');
    if (dot != std::string::npos && dot > 0) s = s.substr(0, dot);
    std::memset(name, 0, 52);
    // At most 51 bytes are copied over 52 zeros, so the name stays terminated.
    std::memcpy(name, s.data(), s.size() < 51 ? s.size() : 51);
}

// Copes with a half-built record, since null bitmaps are skipped and deleted ones set to null.
void ReleaseStitchRecordParts(StitchRecord* record) {
    FreeStitchPictures(1, record);
    FreeStitchPictures(2, record);
    FreeStitchPictures(3, record);
    for (BitmapHandle* b : {&record->smallBitmap, &record->largeBitmap, &record->printBitmap}) {
        if (*b) DeleteObject(*b);
        *b = nullptr;
    }
}

StitchRecord ReadStitchFile(const char* path, const char* smallMarker, const char* largeMarker) {
    StitchRecord record = {};
    record.state = kStitchUnusable;
    FILE* file = std::fopen(path, "rb");
    if (!file) return record;
    FileByteSource source(file);
    StitchFileContent content;
    int decoded = DecodeStitchFile(&source, smallMarker, largeMarker, &content);
    std::fclose(file);
    if (!decoded) return record;
    // Has to be set before the pictures are built: BuildRecordPictures takes kStitchUnusable as
    // the sign that a grid failed.
    record.state = kStitchLibrary;
    StitchNameOfPath(path, record.name);
    record.stitches = content.stitches;
    record.rows = content.rows;
    if (BuildRecordPictures(&record, content)) return record;
    ReleaseStitchRecordParts(&record);
    record.state = kStitchUnusable;
    return record;
}
