// The multi-single colour set: one membership bit per 24-bit colour and the sorted swatch list
// built from it, shared by every window that collects a group of colours.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>

// 2^24 bits; colour n = R x 65536 + G x 256 + B sits in byte n >> 3 under 0x80 >> (n & 7).
constexpr size_t kColourSetBytes = size_t(1) << 21;
// Swatches shown at most at once, and per scroll step of the selection windows.
constexpr int32_t kSwatchGridCells = 256;

extern uint8_t* g_ColourSetBits;
// The bits the previous colour-set window left behind ("Last Set"); null until one closed.
extern uint8_t* g_PreviousColourSetBits;
// The bits before the last rectangle was added; null until the first rectangle.
extern uint8_t* g_ColourSetUndoBits;
// Entries 0x00RRGGBB in ascending order, one per set bit.
extern uint32_t* g_ColourSetList;
extern int32_t g_ColourSetCount;
extern int32_t g_ColourSetPreset;

// The set's key of a 0x00BBGGRR colour.
inline uint32_t ColourSetKey(uint32_t colorref) {
    return (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
}
// The key of a pixel's Blue, Green, Red bytes.
inline uint32_t PixelKey(const uint8_t* p) {
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
inline int TestSetBit(uint32_t n, const uint8_t* bits) {
    return (bits[n >> 3] & (0x80 >> (n & 7))) != 0;
}
inline void SetSetBit(uint32_t n, uint8_t* bits) {
    bits[n >> 3] |= uint8_t(0x80 >> (n & 7));
}

// A zeroed 2 MB set (AllocOrWarn).
uint8_t* AllocColourSetBits();
// Presets 1..3 store their number; then the list is rebuilt and the window repainted.
void SetColourSetPreset(WindowHandle window, int32_t preset);
// The list anew from the bits, ascending; count = the number of set bits that fit.
void RebuildColourSetList();
// Appends one entry; answers the new count, 0 when no room could be had.
int32_t AppendSwatch(uint32_t colour);
void FreeColourSetList();
// Clears the bit of list entry `index`; the list itself is the caller's to shift.
void RemoveSwatchFromSet(int32_t index);
// Index of the first entry whose low three bytes equal the colour's, or -1.
int32_t FindColourInSet(uint32_t colour);
int SameColour24(uint32_t a, uint32_t b);

// The swatch grid of list entries from `first`: 16 a row, at most 256.
Rect ColourSetSwatchRect(int left, int top, int right, int bottom, int32_t cell);
void DrawColourSetSwatches(WindowHandle window, DcHandle dc, int left, int top, int right,
                           int bottom, int32_t first);
// first + the cell under (x, y) while that entry exists, else -1.
int32_t HitTestColourSetSwatch(int left, int top, int right, int bottom, int x, int y,
                               int32_t first);
