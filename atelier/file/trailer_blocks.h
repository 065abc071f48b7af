// The "Hueward Studio Header" block that the Save path appends to every saved image (a
// thumbnail of the saved frame), and the readers of thumbnails from that block and from
// side-car .HDR files.
#pragma once

#include "file/byte_source.h"
#include "file/trailer_chain.h"

#include <platform/imaging.h>

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int32_t THUMB_KIND_24 = -22;        // rows of blue, green, red, unpadded
constexpr int32_t THUMB_KIND_8 = -20;         // 224-entry palette, then one-byte indices
constexpr int32_t THUMB_KIND_24_PADDED = -24; // rows of (width div 8) * 8 + 8 pixels

constexpr int32_t kThumbnailBox = 120;
constexpr int32_t kThumbnailPaletteEntries = 224;
constexpr int32_t kThumbnailPaletteBytes = kThumbnailPaletteEntries * 4;

// Appends a header block made from the prepared save image (save_area.h): kind -22 for
// three- or two-byte images, -20 for one-byte ones. 1 when the whole block was written.
int AppendHeaderBlock(const char* path, int32_t kind);
// The save image scaled by nearest neighbour to width x height, bottom row first.
int WriteThumbnailRows(FILE* file, int32_t width, int32_t height);
int WriteThumbnailPalette(FILE* file);

// Bytes of a thumbnail payload of the kind; -1 for another kind or a side outside 1..120.
int64_t ThumbnailPayloadSize(int32_t kind, int32_t width, int32_t height);
// Reads a thumbnail payload at the position into a 24-bit bottom-up image (for kind -24 as
// wide as its padded rows). Rows missing at the end of the source stay black.
int ReadThumbnailPayload(ByteSource* source, int32_t kind, int32_t width, int32_t height,
                         ImageBuffer* image);
// The thumbnail of the header block; 0 when there is none or its sizes do not fit the block.
int ReadHeaderThumbnail(ByteSource* source, ImageBuffer* image);
// The thumbnail of a side-car file: int32 kind, width and height, then the payload.
int ReadHdrSideCarThumbnail(ByteSource* source, ImageBuffer* image);
// <dir><name>_<ext>.HDR for an image path, in place.
void MakeHdrFileName(std::string& path);
