// Library pictures held by a command (textures, fancy lines, ribbons): the picture copied
// bottom-up and packed, and its thumbnail for the command's panel.
#pragma once

#include "platform/imaging.h"

#include <cstdint>

// The bitmap's rows, row 0 its bottom row, width x 3 bytes each (AllocOrWarn); null when
// the bitmap is empty, not 24 bits or memory ran out.
uint8_t* CopyPictureBottomUp(const ImageBuffer& bitmap);
// The picture's size shrunk to the box with its proportions kept; one that fits keeps it.
void FitPictureIntoBox(int32_t w, int32_t h, int32_t boxW, int32_t boxH, int32_t* tw, int32_t* th);
// Bytes of one thumbnail row: (tw / 8 + 1) x 8 pixels.
int32_t PictureThumbStride(int32_t tw);
// Nearest sample with rounding of a packed bottom-up picture into tw x th; a one-pixel side
// samples index 0. With a shape, pixels whose shape byte is 0 turn white.
void ScalePictureThumbnail(const uint8_t* pixels, const uint8_t* shape, int32_t w, int32_t h,
                           uint8_t* thumbnail, int32_t tw, int32_t th);
