/*
 * Decodes a file with the kit's own decoder for its extension, handing back either a picture or,
 * through data, a BMP file for the BMP coder.
 */
#include "imaging_own.h"

#include "platform/own_decoders.h"

#include <cstring>

namespace {

// Indexed by what OwnFormatOfPath returns, so the order must follow the OWN_FORMAT_ values.
const char* const kFormatNames[OWN_FORMAT_COUNT] = {"", "MSP", "GEM", "ILBM", "DIB", "CLP", "PCX"};

int DecodeOwnFile(const char* path, std::string& data, OwnDecoded* decoded) {
    int format = OwnFormatOfPath(path);
    if (format == OWN_FORMAT_NONE) return IMAGING_ERROR_FORMAT;
    int result = DecodeOwnFormat(format, reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                                 decoded);
    // Only a successful decode replaces the caller's bytes; after an error data still holds the
    // file as read.
    if (result == IMAGING_OK && !decoded->bmp.empty()) data.swap(decoded->bmp);
    return result;
}

} // namespace

int LoadOwnFile(const char* path, std::string& data, ImageBuffer* image) {
    OwnDecoded decoded;
    int result = DecodeOwnFile(path, data, &decoded);
    if (result == IMAGING_OK) *image = decoded.image;
    return result;
}

int ReadOwnFileInfo(const char* path, std::string& data, ImageFileInfo* info) {
    OwnDecoded decoded;
    int result = DecodeOwnFile(path, data, &decoded);
    // Success without pixels means data is now a BMP file, so info stays untouched.
    if (result != IMAGING_OK || !decoded.image.bits) return result;
    info->width = decoded.image.width;
    info->height = decoded.image.height;
    info->bitsPerPixel = decoded.bitsPerPixel;
    std::strncpy(info->format, kFormatNames[OwnFormatOfPath(path)], sizeof info->format - 1);
    FreeImage(&decoded.image);
    return IMAGING_OK;
}
