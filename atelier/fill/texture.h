// Apply Texture: the texture picture in use, its thumbnail, and the blend that gives a framed
// area the texture's deviation from its mean colour.
#pragma once

#include "platform/imaging.h"

#include <cstdint>

// One texture at a time; pixels null while none is loaded.
struct TextureBuffer {
    uint8_t* pixels; // Blue, Green, Red, rows bottom-up, stride width x 3
    int32_t width;
    int32_t height;
    uint8_t* thumbnail; // rows bottom-up, (thumbWidth / 8 + 1) x 8 pixels a row
    int32_t thumbWidth;
    int32_t thumbHeight;
    int32_t boxWidth; // the panel's thumbnail box, set when the panel opens
    int32_t boxHeight;
};

extern TextureBuffer g_TextureBuffer;
// The share in percent of the unchanged pixel in the blend, 0 to 100.
extern int32_t g_TextureKeepPercent;

// Copies a 24-bit bitmap into the texture buffer and builds the thumbnail; 0 when memory ran
// out or the bitmap is empty (the old texture stays).
int SetTextureFromBitmap(const ImageBuffer& bitmap);
void FreeTexture();
// The texture's mean colour, red in bits 16-23, green 8-15, blue 0-7; each channel's sum
// over all pixels divided by the pixel count, truncated.
uint32_t TextureMeanColour();
// Texture coordinates of an image point for the inclusive texture rectangle, wrapped into
// the rectangle also left of or above it: tx in the low, ty in the high 32 bits.
uint64_t WrapTexturePoint(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                          int32_t bottom);
// Blends the texture into every pixel of the frame (bit 0x01 of the frame plane), the
// texture's top row on the frame's top row, saving the rows for undo.
void ApplyTextureToFrame(uint32_t meanColour);
void ScaleTextureThumbnail(const uint8_t* source, uint8_t* thumbnail, int32_t sourceWidth,
                           int32_t sourceHeight, int32_t thumbWidth, int32_t thumbHeight);
