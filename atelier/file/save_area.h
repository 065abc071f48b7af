// The prepared save image: the pixels handed to the save engine and to the thumbnail sampler.
// Every caller of the save engine sets them first.
#pragma once

#include <cstdint>

// First row in memory is the bottom row; for the working image a window into its pixels.
extern const uint8_t* g_SaveBits;
extern int32_t g_SaveBytesPerPixel; // 1 (palette index), 2 (15-bit colour) or 3 (blue, green, red)
extern int32_t g_SaveWidth;
extern int32_t g_SaveHeight;
extern int32_t g_SaveStride; // in pixels
// One-byte images: entries of red, green, blue and a spare byte.
extern const uint8_t* g_SaveSourcePalette;
extern int32_t g_SavePaletteCount;
// 1 while the save image is a whole picture of its own rather than the frame: its window block
// is then the rectangle of the save size. Set by the caller around the save.
extern int32_t g_SaveWholePicture;
