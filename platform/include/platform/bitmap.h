// Bitmaps: colour bitmaps compatible with the screen (32-bit), sections with bits the
// caller reaches directly (24-bit Blue-Green-Red, 32-bit, 1-bit), and monochrome ones.
// A bitmap is drawn on by selecting it into a memory context.
#pragma once

#include "platform/types.h"

// The largest side and area the layer creates; larger requests fail.
constexpr int kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 28;

// A 32-bit colour bitmap filled black. `like` is ignored apart from being checked when
// given; it may be null (the screen).
BitmapHandle CreateCompatibleBitmap(DcHandle like, int width, int height);
// A 1-bit bitmap filled black.
BitmapHandle CreateMonochromeBitmap(int width, int height);

// A section whose pixels the caller reads and writes through `*bits` while the layer draws
// on them. Rows are 4-byte aligned; a positive height is bottom-up (the first row in
// memory is the bottom row), a negative one top-down. 24-bit pixels are Blue, Green, Red
// bytes; 32-bit ones Blue, Green, Red, unused; 1-bit ones have 0 for black, 1 for white,
// most significant bit first. Filled black (0).
BitmapHandle CreateDibSection(int width, int height, int bitsPerPixel, uint8_t** bits);
// A 32-bit top-down section like CreateDibSection's, for a caller that reads only the
// three colour bytes of each pixel: drawing leaves the fourth bytes as it happens to,
// instead of clearing them after every operation.
BitmapHandle CreateDrawingSection(int width, int height, uint8_t** bits);

struct BitmapInfo {
    int width = 0;
    int height = 0;       // always positive
    int bitsPerPixel = 0; // 1, 24 or 32
    int stride = 0;       // bytes per row of GetBitmapBits and of a section's bits
    bool bottomUp = false;
    uint8_t* bits = nullptr; // sections only
};
bool GetBitmapInfo(BitmapHandle bitmap, BitmapInfo* info);

// Reads or writes pixels as rows of `bitsPerPixel` (1, 24 or 32; 4-byte aligned rows),
// bottom-up when `bottomUp`: the layout of a section of that format. `bytes` holds at
// least BitmapRowBytes(width, bitsPerPixel) * height. Colour pixels read from a
// monochrome bitmap are black or white; written to one, they become white where their
// brightness is at least half.
int BitmapRowBytes(int width, int bitsPerPixel);
bool GetBitmapPixels(BitmapHandle bitmap, int bitsPerPixel, bool bottomUp, uint8_t* bytes,
                     int64_t size);
bool SetBitmapPixels(BitmapHandle bitmap, int bitsPerPixel, bool bottomUp, const uint8_t* bytes,
                     int64_t size);

// A picture resource (PNG or BMP) of the module, by name (without regard to case) or by
// number, as a compatible bitmap (a monochrome one for a 1-bit picture). Null when the
// entry is missing or cannot be decoded.
BitmapHandle LoadBitmapResource(ModuleHandle module, const char* name);
BitmapHandle LoadBitmapResourceById(ModuleHandle module, int id);
