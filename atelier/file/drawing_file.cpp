/*
 * Checks the signature, makes sure an image record of the matching type exists, then walks the
 * record chain from its start and turns 8-bit rows into a 24-bit image. A DrawingReader carries
 * the source, the current record header and the status through the steps; a step that fails sets
 * the status and answers 0, which ends the && chains above it. Compressed rows pass from the read
 * callback through Explode to the write callback, raw rows are read directly, and both end in
 * StoreDrawingRow. The thumbnail path stops at the preview record instead.
 */
#include "file/drawing_file.h"

#include "file/read_image_alloc.h"

#include <platform/explode.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// next is an offset from the start of the source, not a distance from this record.
struct DrawingRecordHeader {
    int32_t type = 0;
    int32_t next = 0;
    int32_t compressed = 0;
};

struct DrawingReader {
    ByteSource* source;
    DrawingRecordHeader header;
    int64_t headerAt = 0;
    uint16_t status = DRAWING_STATUS_OK;
};

// Where the exploded or raw rows go: each completed row of indices becomes a 24-bit row of
// the image, bottom row first.
struct DrawingRowSink {
    ImageBuffer* image = nullptr;
    const uint8_t (*palette)[3] = nullptr;
    std::vector<uint8_t> row;
    int32_t rowsDone = 0;
    DrawingRowPoll poll = nullptr;
};

// The place within a row is kept here because Explode may hand over pieces that end in mid-row.
// missing counts the bytes the current row still lacks, skipLeft the padding still to drop, and
// pixelsLeft only bytes to keep.
struct DclStreamState {
    DrawingReader* reader;
    DrawingRowSink* sink;
    int64_t compressedLeft;
    int64_t pixelsLeft;
    int32_t width;
    int32_t missing;
    int32_t skip;
    int32_t skipLeft;
    uint8_t chunk[4096];
};

int Fail(DrawingReader* reader, uint16_t status) {
    reader->status = status;
    return 0;
}

// The sizes include each signature's closing zero, so 37 bytes are read first and 10 more only
// when those do not match. A source under 37 bytes ends as a short read, not as a missing
// signature.
int MatchFileSignature(DrawingReader* reader, int* textureFile) {
    // Shortest first: the drawing signature is a prefix length of the texture one.
    char start[sizeof YARN_DYED_TEXTURE_SIGNATURE];
    const int64_t drawingLength = sizeof DRAWING_FILE_SIGNATURE;
    const int64_t textureLength = sizeof YARN_DYED_TEXTURE_SIGNATURE;
    if (reader->source->Read(start, drawingLength) != drawingLength)
        return Fail(reader, DRAWING_STATUS_SHORT_READ);
    *textureFile = 0;
    if (std::memcmp(start, DRAWING_FILE_SIGNATURE, drawingLength) == 0) return 1;
    int64_t more = textureLength - drawingLength;
    if (reader->source->Read(start + drawingLength, more) != more)
        return Fail(reader, DRAWING_STATUS_SHORT_READ);
    *textureFile = 1;
    if (std::memcmp(start, YARN_DYED_TEXTURE_SIGNATURE, textureLength) == 0) return 1;
    return Fail(reader, DRAWING_STATUS_NO_SIGNATURE);
}

int ReadDrawingRecordHeader(DrawingReader* reader) {
    reader->headerAt = reader->source->Tell();
    DrawingRecordHeader& h = reader->header;
    if (!ReadInt32(reader->source, &h.type) || !ReadInt32(reader->source, &h.next) ||
        !ReadInt32(reader->source, &h.compressed))
        return Fail(reader, DRAWING_STATUS_SHORT_READ);
    return 1;
}

// The chain must move forward: a next offset at or before its own header would walk the
// same records for ever.
int SeekNextDrawingRecord(DrawingReader* reader) {
    int64_t next = reader->header.next;
    if (next <= reader->headerAt || next > reader->source->Size() || !reader->source->Seek(next))
        return Fail(reader, DRAWING_STATUS_BAD_OFFSET);
    return 1;
}

// Looks ahead only: once the wanted type is met, the header and the position are put back so that
// ReadDrawingRecords starts at the first record. A chain without that type fails here, before an
// image is allocated.
int FindImageRecord(DrawingReader* reader, int32_t type) {
    int64_t start = reader->source->Tell();
    if (start < 0) return Fail(reader, DRAWING_STATUS_NO_POSITION);
    DrawingRecordHeader noted = reader->header;
    int64_t notedAt = reader->headerAt;
    for (;;) {
        if (!ReadDrawingRecordHeader(reader)) return 0;
        if (reader->header.type == DRAWING_RECORD_END) return Fail(reader, DRAWING_STATUS_NO_IMAGE);
        if (reader->header.type == type) break;
        if (!SeekNextDrawingRecord(reader)) return 0;
    }
    reader->header = noted;
    reader->headerAt = notedAt;
    if (!reader->source->Seek(start)) return Fail(reader, DRAWING_STATUS_BAD_OFFSET);
    return 1;
}

// rowsDone picks the target row and must be below the image height. An index is one byte, so it
// cannot pass the end of the 256 palette entries.
void StoreDrawingRow(DrawingRowSink* sink) {
    ImageBuffer* image = sink->image;
    uint8_t* to = image->bits + int64_t(sink->rowsDone) * image->stride;
    for (int32_t x = 0; x < image->width; x++)
        std::memcpy(to + x * 3, sink->palette[sink->row[size_t(x)]], 3);
    sink->rowsDone++;
}

// Feeds Explode up to 4096 bytes a call and answers 0 at the end of the compressed data or once
// the picture is full. compressedLeft keeps it from reading beyond the record's own data.
unsigned DclReadCallback(void* context, const unsigned char** bytes) {
    DclStreamState* state = static_cast<DclStreamState*>(context);
    if (state->compressedLeft == 0 || state->pixelsLeft == 0) return 0;
    int64_t count = std::min<int64_t>(state->compressedLeft, sizeof state->chunk);
    if (state->reader->source->Read(state->chunk, count) != count) {
        state->reader->status = DRAWING_STATUS_SHORT_READ;
        return 0;
    }
    state->compressedLeft -= count;
    *bytes = state->chunk;
    return unsigned(count);
}

// Cuts the output into rows. With width 5 and skip 3, a first piece of 10 bytes stores one row,
// drops 3 bytes and puts 2 in the next row, leaving missing at 3 for the next call.
int DclWriteRowsCallback(void* context, const unsigned char* bytes, unsigned count) {
    DclStreamState* state = static_cast<DclStreamState*>(context);
    DrawingRowSink* sink = state->sink;
    while (count > 0 && state->pixelsLeft > 0) {
        if (state->skipLeft > 0) {
            unsigned dropped = std::min(count, unsigned(state->skipLeft));
            state->skipLeft -= int32_t(dropped), bytes += dropped, count -= dropped;
            continue;
        }
        unsigned n = std::min(count, unsigned(state->missing));
        // missing is from 1 to width here, so the copy stays inside the row buffer.
        std::memcpy(&sink->row[size_t(state->width - state->missing)], bytes, n);
        state->missing -= int32_t(n), state->pixelsLeft -= n, bytes += n, count -= n;
        if (state->missing > 0) continue;
        StoreDrawingRow(sink);
        state->missing = state->width;
        state->skipLeft = state->skip;
        if (sink->poll && sink->poll(sink->image->height)) {
            state->reader->status = DRAWING_STATUS_STOPPED;
            // Zero ends the loop and makes the read callback answer 0 too, so a stop looks like a
            // complete picture to Explode; the status tells them apart.
            state->pixelsLeft = 0;
        }
    }
    // A complete picture needs nothing more from the stream.
    return state->pixelsLeft > 0;
}

// Explodes the rows at the position into the sink: width bytes a row kept, skip dropped.
int ExplodeDrawingRows(DrawingReader* reader, DrawingRowSink* sink, int64_t compressedSize,
                       int32_t width, int32_t rows, int32_t skip) {
    DclStreamState* state = static_cast<DclStreamState*>(std::malloc(sizeof(DclStreamState)));
    if (!state) return Fail(reader, DRAWING_STATUS_NO_MEMORY);
    state->reader = reader;
    state->sink = sink;
    state->compressedLeft = compressedSize;
    // Widened before multiplying: 50000 x 50000 does not fit in 32 bits.
    state->pixelsLeft = int64_t(width) * rows;
    state->width = width;
    state->missing = width;
    state->skip = skip;
    state->skipLeft = 0;
    Explode(DclReadCallback, state, DclWriteRowsCallback, state);
    std::free(state);
    return reader->status == DRAWING_STATUS_OK;
}

int ReadRawDrawingRows(DrawingReader* reader, DrawingRowSink* sink, int32_t skip) {
    for (int32_t y = 0; y < sink->image->height; y++) {
        int64_t width = sink->image->width;
        if (reader->source->Read(sink->row.data(), width) != width)
            return Fail(reader, DRAWING_STATUS_SHORT_READ);
        if (!SkipBytes(reader->source, skip)) return Fail(reader, DRAWING_STATUS_BAD_OFFSET);
        StoreDrawingRow(sink);
        if (sink->poll && sink->poll(sink->image->height))
            return Fail(reader, DRAWING_STATUS_STOPPED);
    }
    return 1;
}

int32_t GetInt32(const uint8_t* at) {
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
                   uint32_t(at[3]) << 24);
}

// Sizes are checked against the file before any buffer is sized from them.
int ReadDrawingImageRecord(DrawingReader* reader, ImageBuffer* image, DrawingRowPoll poll) {
    // The compressed size comes before the image header, and only in a compressed record;
    // otherwise it stays 0 and passes the check below.
    int32_t compressedSize = 0;
    if (reader->header.compressed && !ReadInt32(reader->source, &compressedSize))
        return Fail(reader, DRAWING_STATUS_SHORT_READ);
    std::vector<uint8_t> header(kDrawingImageHeaderSize);
    if (reader->source->Read(header.data(), kDrawingImageHeaderSize) != kDrawingImageHeaderSize)
        return Fail(reader, DRAWING_STATUS_SHORT_READ);
    // The fields used sit at fixed offsets: row length at 8, width at 12, height at 16, then 256
    // palette entries of 4 bytes from 20, of which the first 3 are kept.
    int32_t rowLength = GetInt32(&header[8]);
    int32_t width = GetInt32(&header[12]);
    int32_t height = GetInt32(&header[16]);
    // A row may be longer than the picture is wide, the surplus being padding; a shorter one would
    // make the skip negative.
    if (width < 1 || height < 1 || rowLength < width) return Fail(reader, DRAWING_STATUS_NO_IMAGE);
    int64_t left = reader->source->Size() - reader->source->Tell();
    int64_t stored = reader->header.compressed ? compressedSize : int64_t(rowLength) * height;
    if (compressedSize < 0 || stored > left) return Fail(reader, DRAWING_STATUS_SHORT_READ);
    uint8_t palette[256][3];
    for (int i = 0; i < 256; i++)
        std::memcpy(palette[i], &header[size_t(20 + i * 4)], 3);
    // A chain may hold several image records; a later one replaces the image before it.
    FreeImage(image);
    if (!AllocReadImage(image, width, height)) return Fail(reader, DRAWING_STATUS_NO_MEMORY);
    DrawingRowSink sink;
    sink.image = image;
    sink.palette = palette;
    sink.row.assign(size_t(width), 0);
    sink.poll = poll;
    int ok = reader->header.compressed ? ExplodeDrawingRows(reader, &sink, compressedSize, width,
                                                            height, rowLength - width)
                                       : ReadRawDrawingRows(reader, &sink, rowLength - width);
    // The jump uses the header's offset, so it does not matter where the row reading stopped.
    return ok && SeekNextDrawingRecord(reader);
}

// The preview is shown through this fixed palette: 216 colours in steps of 51, then greys. r 1, g
// 2, b 3 give entry 51 with blue 153, green 102, red 51.
void FillCubePalette(uint8_t palette[256][3]) {
    std::memset(palette, 0, 256 * 3);
    for (int r = 0; r < 6; r++) {
        for (int g = 0; g < 6; g++) {
            for (int b = 0; b < 6; b++) {
                uint8_t* entry = palette[36 * r + 6 * g + b];
                entry[0] = uint8_t(51 * b), entry[1] = uint8_t(51 * g), entry[2] = uint8_t(51 * r);
            }
        }
    }
    // Entries 216 to 235 run from grey 12 to grey 242, black and white being in the cube already;
    // the entries after them stay black.
    for (int e = 1; e <= 20; e++)
        std::memset(palette[216 + e - 1], 255 * e / 21, 3);
}

// Rows here are exploded whatever the header's compressed field says. On failure the image may
// still be allocated, and ReadDrawingFileThumbnail frees it.
int ReadDrawingPreview(DrawingReader* reader, ImageBuffer* image) {
    int32_t compressedSize, rowLength, width, height;
    if (!ReadInt32(reader->source, &compressedSize) || !ReadInt32(reader->source, &rowLength) ||
        !ReadInt32(reader->source, &width) || !ReadInt32(reader->source, &height))
        return Fail(reader, DRAWING_STATUS_SHORT_READ);
    if (width < 1 || height < 1 || rowLength < width) return Fail(reader, DRAWING_STATUS_NO_IMAGE);
    if (compressedSize < 0 || compressedSize > reader->source->Size() - reader->source->Tell())
        return Fail(reader, DRAWING_STATUS_SHORT_READ);
    // A preview of 100 x 90 with rows of 100 bytes is cut to 84 x 84: each row drops 16 bytes, and
    // the top 6 rows are left out because rows come bottom first.
    int32_t usedWidth = std::min(width, kDrawingPreviewSide);
    int32_t usedHeight = std::min(height, kDrawingPreviewSide);
    uint8_t palette[256][3];
    FillCubePalette(palette);
    if (!AllocReadImage(image, usedWidth, usedHeight))
        return Fail(reader, DRAWING_STATUS_NO_MEMORY);
    DrawingRowSink sink;
    sink.image = image;
    sink.palette = palette;
    sink.row.assign(size_t(usedWidth), 0);
    if (!ExplodeDrawingRows(reader, &sink, compressedSize, usedWidth, usedHeight,
                            rowLength - usedWidth))
        return 0;
    return SeekNextDrawingRecord(reader);
}

// Goes on to the end record even after an image was read, so a bad offset later in the chain fails
// the whole read.
int ReadDrawingRecords(DrawingReader* reader, ImageBuffer* image, DrawingRowPoll poll) {
    for (;;) {
        if (!ReadDrawingRecordHeader(reader)) return 0;
        int32_t type = reader->header.type;
        if (type == DRAWING_RECORD_END) return 1;
        if (type == DRAWING_RECORD_IMAGE || type == DRAWING_RECORD_TEXTURE_IMAGE) {
            if (!ReadDrawingImageRecord(reader, image, poll)) return 0;
        } else if (!SeekNextDrawingRecord(reader)) {
            return 0;
        }
    }
}

} // namespace

int ReadDrawingFile(ByteSource* source, ImageBuffer* image, DrawingRowPoll poll, int* stopped,
                    uint16_t* status) {
    DrawingReader reader{source, {}};
    *stopped = 0;
    int textureFile = 0;
    int ok = MatchFileSignature(&reader, &textureFile) &&
             FindImageRecord(&reader,
                             textureFile ? DRAWING_RECORD_TEXTURE_IMAGE : DRAWING_RECORD_IMAGE) &&
             ReadDrawingRecords(&reader, image, poll);
    *status = reader.status;
    if (ok) return 1;
    // A part-read image is freed on a failure and on a stop alike; only the stop is answered with
    // 1.
    FreeImage(image);
    if (reader.status != DRAWING_STATUS_STOPPED) return 0;
    *stopped = 1;
    return 1;
}

int ReadDrawingFileThumbnail(ByteSource* source, ImageBuffer* image) {
    DrawingReader reader{source, {}};
    int textureFile = 0;
    if (!MatchFileSignature(&reader, &textureFile)) return 0;
    for (;;) {
        if (!ReadDrawingRecordHeader(&reader) || reader.header.type == DRAWING_RECORD_END) return 0;
        if (reader.header.type == DRAWING_RECORD_PREVIEW) break;
        if (!SeekNextDrawingRecord(&reader)) return 0;
    }
    if (ReadDrawingPreview(&reader, image)) return 1;
    FreeImage(image);
    return 0;
}
