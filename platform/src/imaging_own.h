// The loader's way to the kit's own decoders, taken only when no ImageMagick coder knows a
// file by its first bytes; the file's extension picks the decoder.
#pragma once

#include "platform/imaging.h"

#include <string>

// Decodes an own format into image; for DIB and CLP replaces data by a BMP file and leaves
// image empty, for the BMP coder to read. IMAGING_ERROR_FORMAT when the extension names none.
int LoadOwnFile(const char* path, std::string& data, ImageBuffer* image);

// The same for the file's information; info->width stays 0 when data became a BMP file.
int ReadOwnFileInfo(const char* path, std::string& data, ImageFileInfo* info);
