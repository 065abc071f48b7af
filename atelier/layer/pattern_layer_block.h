// Pattern-layer blocks: one layer of the layer table saved as a block of the trailer chain
// (raster layers as an image stream, object layers as their nodes and data records), the
// walk that finds them, and the set of layers read from a file before they are placed.
#pragma once

#include "file/byte_source.h"
#include "file/trailer_chain.h"
#include "layer/layer_table.h"

#include <cstdint>
#include <cstdio>

constexpr char kPatternLayerMarker[] = "Hueward Studio Pattern Layer";
constexpr char kTempPatternLayerMarker[] = "Hueward Studio temp Pattern Layer";

// Block kinds: 1 a layer file's layer (tag = its slot), 2 a raster layer, 3 an object layer.
constexpr int32_t kPatternLayerFileKind = 1;
constexpr int32_t kPatternRasterKind = 2;
constexpr int32_t kPatternObjectKind = 3;
constexpr uint8_t kPatternRasterTag = 'b';
constexpr uint8_t kPatternObjectTag = 'v';

// The bitmap header of a block: the 1064-byte header block and four zero bytes.
constexpr int32_t kPatternHeaderSize = 1068;
// Layer record, header and trailer record close every pattern-layer block.
constexpr int32_t kPatternBlockTail = 200 + kPatternHeaderSize + kTrailerRecordSize;

// Layers read from a file and not yet placed.
struct LoadedLayerSet {
    int32_t nextSlot; // the record the next block is read into
    int32_t loaded;   // blocks read
    int32_t* abort;   // the reader's Esc flag
    int32_t width;    // the saved frame's size, at least the largest raster layer read
    int32_t height;
    LayerRecord records[kLayerSlots];
};

extern LoadedLayerSet g_LoadedLayers;

// Block results of the block readers.
constexpr int kBlockRead = 1;
constexpr int kNoBlockLeft = 0;
constexpr int kBlockRefused = -1; // unsound: the whole file is refused
constexpr int kBlockStopped = -2; // Esc

// Walks the chain back from `offset` bytes before the end of the source. 1 (kBlockRead)
// when a block of the marker was found: the trailer is filled and the source stands at the
// block's payload. For a pattern-layer block of kind 1 to 3 the block's layer record and
// header are read into the set's record at its next slot (which must be free), and the
// offset moves past the block. 0 (kNoBlockLeft) at the chain's end or an unknown marker;
// -1 (kBlockRefused) for an unsound chain: a block size below 148 or reaching past the
// source's start, a pattern-layer block too small for its tail or whose record is cut, or
// a next slot outside the table.
int FindTrailerBlockFrom(ByteSource* source, const char* marker, TrailerRecord* trailer,
                         int64_t* offset, LoadedLayerSet* set);

// Appends the slot's block to the file at path (created when missing): slot 9's pixels
// inside the frame as a stream of the kit format at fileBits, or the objects of an object
// layer that touch the frame. A raster layer that misses the frame writes nothing. Answers
// 1 when the block was written whole; 0 on a failed write, or when Esc stopped the raster
// stream (then *abort is 1). The live layer is not changed.
int AppendPatternLayerBlock(const char* path, int32_t format, int32_t fileBits, int32_t slot,
                            int32_t* abort);

// The slot's pixels inside the frame as a layer file's block (kind 1, PCX at 24 bits) with
// the tag given; the results of AppendPatternLayerBlock.
int AppendLayerFileBlock(const char* path, int32_t slot, uint8_t tag, int32_t* abort);

// Reads the next pattern-layer block at or before the offset into the set's next record; a
// layer file's block keeps the slot its record names, which must lie in the table.
// A refused block leaves what it had read in the record for FreeLoadedLayerSet.
int ReadPatternLayerBlock(ByteSource* source, LoadedLayerSet* set, int64_t* offset);

// A read object layer drawn on black without marks into a new 24-bit bottom-up buffer of
// width x height, the logical origin at the saved frame's corner; null when it cannot be made.
uint8_t* RenderReadObjectLayer(const LayerRecord* layer, int32_t width, int32_t height,
                               int32_t frameLeft, int32_t frameTop);

// Every record's object list, header and bits; the set is then empty with next slot 0.
void FreeLoadedLayerSet(LoadedLayerSet* set);
