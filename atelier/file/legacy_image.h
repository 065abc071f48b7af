// The reader of the older image format of the program's own: a 16-bit header, a 192-colour
// palette and the pixels as a GIF-style LZW stream. The program writes no such files.
#pragma once

#include "file/byte_source.h"

#include <platform/imaging.h>

#include <cstdint>

constexpr int32_t kLegacyImageSignature = -8;

// 1 when the source starts with the signature and a sound header: the picture, complete or
// as far as its stream reached, is then a 24-bit bottom-up image. 0 for another signature, a
// header with a side below 1 or blocks beyond the end, or no memory for the picture.
int ReadLegacyImage(ByteSource* source, ImageBuffer* image);
