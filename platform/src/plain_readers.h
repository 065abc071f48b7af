// Straight reads of the uncompressed layouts the kit's own writers produce, into the kit's
// 24-bit bottom-up buffer. They take only a file that is exactly such a layout, whole and within
// the limits; every other file, damaged ones included, is left to ImageMagick, whose answer for
// it stays what it always was.
#pragma once

#include "platform/imaging.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A 24-bit bitmap (the 40- or 124-byte header) or an 8-bit one with a palette, rows bottom
// first and padded to four bytes, read from the start of the open file of fileBytes: its
// header, then its rows and nothing after them (a saved picture's blocks). IMAGING_OK with the
// picture; IMAGING_ERROR_NO_MEMORY with only the sides in the buffer; IMAGING_ERROR_FORMAT,
// the buffer untouched and the file anywhere, for any other file.
int ReadPlainBmp(FILE* file, uint64_t fileBytes, const ImagingLimits& limits, ImageBuffer* image);

// A little-endian 24-bit Red-Green-Blue TIFF in uncompressed strips, one picture, with no tag
// beyond those the kit writes, from the file's bytes. The same answers.
int ReadPlainTiff(const uint8_t* data, size_t size, const ImagingLimits& limits,
                  ImageBuffer* image);
