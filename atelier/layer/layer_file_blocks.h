// The pieces of a layer file's blocks: an image stream written and read by the imaging kit at
// a place in a file, the record, header and trailer that close a pattern-layer block, and the
// walk back along the chain of blocks.
#pragma once

#include "file/trailer_chain.h"
#include "layer/layer_table.h"

#include "platform/imaging.h"
#include "platform/imaging_save.h"

#include <cstdint>
#include <cstdio>

// Writes the kit's PCX stream of the request to fd; answers its length, -1 when it failed.
int64_t WriteKitStream(int fd, const KitSaveRequest* request);
// Decodes `length` bytes at `offset` of the file as a 24-bit picture; an ImagingResult.
int ReadKitStream(FILE* file, int64_t offset, int64_t length, ImageBuffer* image,
                  ImagingRowCallback callback, void* user);

// The 200-byte record (pointers written as 0), the 1068-byte header of a w x h picture and
// the trailer record, in this order; 1 when all went to fd.
int WritePatternLayerTail(int fd, const LayerRecord& layer, Rect bounds, int32_t width,
                          int32_t height, const TrailerRecord& trailer);

// Position on a walk back from the end of a file; `walked` bytes lie behind it.
struct BlockWalk {
    FILE* file;
    int64_t size;
    int64_t walked;
};
// The next block with the marker: 1 with its record, its payload start and the walk past it;
// 0 at the start of the file, at an unknown marker or at a block size that gives no sound
// step (below 148, or past the start).
int FindNextBlock(BlockWalk* walk, const char* marker, TrailerRecord* record, int64_t* payload);
// Reads the record and header ending a pattern-layer block into the layer (no bits).
int ReadPatternLayerTail(FILE* file, int64_t blockEnd, LayerRecord* layer, ImageInfoHeader* header);
