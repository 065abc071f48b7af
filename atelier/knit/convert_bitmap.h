// Convert To Bitmap: the framed knit design drawn as a picture of the fabric, every stitch a
// print-size picture in its yarn colour at the size the tension gives.
#pragma once

#include "platform/imaging.h"

#include <cstdint>

// The divisor of the output size, 1..99.
extern int32_t g_ConvertScale;

constexpr int32_t kMinConvertScale = 1;
constexpr int32_t kMaxConvertScale = 99;

// The one size class there is: 0, whatever the resolution and rows per inch.
int32_t PickConvertStitchSize(double rowsPerInch, int32_t resolution);
// (c + 255) / 2 for each channel: halfway to white.
void LightenColour(uint8_t* red, uint8_t* green, uint8_t* blue);
// The output size for a frame of w x h stitches, fitted into the maximum; at least 1 x 1.
// 0 when the tension gives no size.
int ConvertedBitmapSize(int32_t frameWidth, int32_t frameHeight, int32_t maxWidth,
                        int32_t maxHeight, int32_t* width, int32_t* height);
// Converts g_FrameRect into a new 24-bit bottom-up picture; with escFlag each row polls Esc.
// 1 when the picture was made; on failure or Esc nothing is left in *out.
int ConvertKnitToBitmap(ImageBuffer* out, int32_t maxWidth, int32_t maxHeight, int32_t escFlag);

// The print pictures of the built-in stitches and of the library stitches the frame uses,
// built once for a whole print job. 1 when all were built; after 0 nothing is held.
int BuildKnitPrintPictures();
void FreeKnitPrintPictures();
// The part of the P x Q picture of g_FrameRect that starts at column x0 and row y0 (row 0 at
// the bottom) into the tile, as far as the tile and the picture reach; the print pictures
// must be built.
void RenderImagePrintRows(ImageBuffer* tile, int32_t P, int32_t Q, int32_t x0, int32_t y0);
