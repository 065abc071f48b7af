// The device-independent bitmaps of stitch files and Knit Information blocks: 1064 bytes of
// bitmap information (the 40-byte header and room for a colour table or three colour masks),
// then the pixel rows. Written as 24-bit uncompressed; every uncompressed and bit-mask form
// of 1, 4, 8, 16, 24 and 32 bits is read.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <cstdio>
#include <vector>

struct ByteSource;

constexpr int32_t kStitchDibInfoSize = 1064;
constexpr int32_t kStitchDibMaxSide = 16384;

// A decoded picture: 24-bit Blue, Green, Red rows of BitmapRowBytes(width, 24), bottom row first.
struct DibPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rows;
};

// The payload at `bytes` (at most `size` bytes): 1 with the picture and, in *used, the bytes it
// takes (1064 + biSizeImage). 0 when the header is not one this reader trusts: biSize 40,
// planes 1, a known depth and compression, sides 1..16384, biSizeImage at least the rows'
// size and inside the bytes.
int DecodeStitchDib(const uint8_t* bytes, int64_t size, DibPixels* out, int64_t* used);
// The payload at the source's position, at most `limit` bytes; the position moves past it.
int ReadStitchDib(ByteSource* source, int64_t limit, DibPixels* out);
// A 24-bit section holding the picture; null when it cannot be made.
BitmapHandle MakeDibBitmap(const DibPixels& pixels);
// Appends the bitmap as a 24-bit payload; 1 when every byte went out. *size gets the bytes
// written (1064 + the pixel rows).
int WriteStitchDib(FILE* file, BitmapHandle bitmap, int64_t* size);
