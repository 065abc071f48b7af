// The trailer chain: blocks of the program's own, appended after the image data of saved
// images, each a payload followed by a 148-byte TrailerRecord, read backwards from the end.
#pragma once

#include "file/byte_source.h"

#include <cstdint>
#include <cstdio>

constexpr int32_t kTrailerRecordSize = 148;
constexpr int32_t kTrailerMarkerSize = 32;

constexpr char kHeaderBlockMarker[] = "Hueward Studio Header";
constexpr char kWindowBlockMarker[] = "Hueward Studio Window";

// Little-endian on disk: marker[32] (zero-terminated), int32 kind, width, height, blockSize
// (payload + 148), one tag byte, 99 unused bytes.
struct TrailerRecord {
    char marker[kTrailerMarkerSize] = {};
    int32_t kind = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t blockSize = 0;
    uint8_t tag = 0;
};

void EncodeTrailerRecord(const TrailerRecord* record, uint8_t bytes[kTrailerRecordSize]);
// 0 when the marker has no terminator within its 32 bytes.
int DecodeTrailerRecord(const uint8_t bytes[kTrailerRecordSize], TrailerRecord* record);
// 1 for the markers of every subsystem's blocks that the walk steps over.
int IsKnownTrailerMarker(const char* marker);

// Walks the chain back from the end of the source. 1 when the block is found: the record is
// filled and the position is the block's first payload byte. The walk ends with 0 at an
// unknown marker, and at a blockSize below 148 or reaching past the start of the source,
// since neither gives a sound next step.
int FindTrailerBlock(ByteSource* source, const char* marker, TrailerRecord* record);

// An open file for appending a block to an existing file, positioned at its end; null when
// the file cannot be opened.
FILE* OpenTrailerAppend(const char* path);
// Writes the record after the payload already written, syncs and closes the file; 1 when
// every write of the block went through.
int FinishTrailerAppend(FILE* file, const TrailerRecord* record);
