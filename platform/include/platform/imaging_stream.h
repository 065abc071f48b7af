// Image streams inside files of the program's own: a picture written into an open file at
// its current position, and a picture decoded from bytes already read, so that a block can
// carry a complete image of a kit format among other data.
#pragma once

#include "platform/imaging.h"
#include "platform/imaging_save.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Writes the request's area as one stream in its format at the file's position; *length
// gets the bytes written. Answers an ImagingResult; a callback that stops fails the write
// (the caller knows why), a failed write is IMAGING_ERROR_OPEN. Only the formats
// ImageMagick writes.
int WriteImageStream(FILE* file, const KitSaveRequest* request, int64_t* length);

// Decodes a stream of the given format (only KIT_FORMAT_PCX) as 24-bit Blue-Green-Red,
// bottom row first, telling the callback of the rows like LoadImageBgr24. Only that format's
// reader looks at the bytes. On failure the buffer is left empty.
int LoadImageStreamBgr24(const std::string& stream, int32_t format, ImageBuffer* image,
                         ImagingRowCallback callback = nullptr, void* user = nullptr);
