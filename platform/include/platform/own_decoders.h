// The kit's own readers for simple, documented formats that ImageMagick cannot read: each a
// pure function from a file's bytes to a 24-bit Blue-Green-Red bottom-up ImageBuffer, or, for
// DIB and CLP, to the bytes of a BMP file that ImageMagick's BMP coder reads. The 24-bit PCX
// reader is the one for a format ImageMagick reads too: it lets a picture be read before
// ImageMagick has started.
//
// Each answers an ImagingResult (IMAGING_ERROR_DAMAGED for a refused field,
// IMAGING_ERROR_FORMAT for a variant no reader handles, IMAGING_ERROR_TOO_LARGE beyond the
// kit's limit) and, on failure, points reason at a short text saying why.
#pragma once

#include "platform/imaging.h"

#include <cstddef>
#include <cstdint>
#include <string>

enum OwnFormat {
    OWN_FORMAT_NONE = 0,
    OWN_FORMAT_MSP,  // Microsoft Paint 1.x and 2.x
    OWN_FORMAT_GEM,  // GEM raster image (.img)
    OWN_FORMAT_ILBM, // IFF interleaved bitmap (.iff, .lbm)
    OWN_FORMAT_DIB,  // a BMP without its file header
    OWN_FORMAT_CLP,  // a clipboard file holding a DIB
    OWN_FORMAT_PCX,  // PCX of three 8-bit planes, run-length packed
    OWN_FORMAT_COUNT,
};

// The own format named by the path's extension (case ignored), or OWN_FORMAT_NONE.
int OwnFormatOfPath(const char* path);

struct OwnDecoded {
    ImageBuffer image;        // the pixels, for MSP, GEM and ILBM
    std::string bmp;          // a whole BMP file, for DIB and CLP
    int32_t bitsPerPixel = 0; // as stored
    const char* reason = "";  // why the file was refused
};

// Each takes an empty OwnDecoded; on failure it may leave pixels behind for the caller to
// free, which DecodeOwnFormat does.
int DecodeMsp(const uint8_t* data, size_t size, OwnDecoded* out);
int DecodeGemImg(const uint8_t* data, size_t size, OwnDecoded* out);
int DecodeIlbm(const uint8_t* data, size_t size, OwnDecoded* out);
int DibToBmp(const uint8_t* data, size_t size, OwnDecoded* out);
int ClpToBmp(const uint8_t* data, size_t size, OwnDecoded* out);
int DecodePcx24(const uint8_t* data, size_t size, OwnDecoded* out);

// Calls the decoder of the format; the caller frees out->image.
int DecodeOwnFormat(int format, const uint8_t* data, size_t size, OwnDecoded* out);
