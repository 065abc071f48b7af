// The desktop clipboard's images: what other programs put there comes in as 24 bits, and an
// area of a 24-bit picture goes out as an image any program can paste.
#pragma once

#include "platform/imaging.h"

#include <cstdint>

// 1 when the clipboard holds an image Qt can read.
int ClipboardHasImage();
// The clipboard's image as a 24-bit Blue-Green-Red bottom-up buffer, whatever its depth, alpha
// flattened onto white; IMAGING_OK, or an IMAGING_ERROR_* code (no image, too large, no
// memory) with the buffer left empty. The caller frees it with FreeImage.
int GetClipboardImage(ImageBuffer* image);
// Puts width x height pixels on the clipboard: bottom points at the area's lowest row of
// Blue-Green-Red pixels, rows `stride` bytes apart going up. 1 when the clipboard took it.
int PutClipboardImage(const uint8_t* bottom, int32_t width, int32_t height, int64_t stride);
