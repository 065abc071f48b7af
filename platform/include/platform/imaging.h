// The imaging kit: image files to and from plain pixel buffers. Every operation answers an
// ImagingResult code; ImagingErrorText gives a short reason for each.
#pragma once

#include <cstdint>

enum ImagingResult {
    IMAGING_OK = 0,
    IMAGING_ERROR_ARGUMENT = 1,  // a null or invalid argument
    IMAGING_ERROR_OPEN = 2,      // the file is missing, not a plain file, or unreadable
    IMAGING_ERROR_FORMAT = 3,    // no reader for this kind of file
    IMAGING_ERROR_DAMAGED = 4,   // the file is broken or truncated
    IMAGING_ERROR_TOO_LARGE = 5, // the image exceeds the kit's size limit
    IMAGING_ERROR_NO_MEMORY = 6,
    IMAGING_STOPPED = 7, // the row callback asked the load to stop
};

const char* ImagingErrorText(int result);

// The Drawing Area's bounds: no side of a picture the kit reads may be longer, and no
// buffer of the kit, nor any file it reads, larger. The system's ImageMagick policy may
// lower the sides and the pixel count it decodes (Debian's: 16 000 pixels a side); a
// picture beyond either is refused as too large.
constexpr int32_t kImagingMaxSide = 99999;
constexpr int64_t kImagingMaxBytes = 0xFFFFFFFFll;

// A picture in memory. Rows are stride bytes apart; a row of 24-bit pixels holds Blue,
// Green, Red bytes for each pixel, then padding up to the stride.
struct ImageBuffer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t stride = 0;      // bytes per row, a multiple of 4
    int32_t bottomUp = 1;    // 1: the first row in memory is the bottom row of the picture
    int32_t xResolution = 0; // dots per inch; 0 when the file gives none
    int32_t yResolution = 0;
    uint8_t* bits = nullptr; // stride × height bytes, owned by the buffer
};

// What a file holds, read without decoding its pixels where the format allows.
struct ImageFileInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0; // as stored: 1, 4, 8 with a palette; 24, 32 (CMYK), 48 …
    int32_t xResolution = 0;  // dots per inch; 0 when the file gives none
    int32_t yResolution = 0;
    int32_t isCmyk = 0;
    char format[16] = {}; // the reader's name: "PCX", "BMP", "PNG" …
};

// Bytes per row for the width at the depth, rounded up to 4; -1 when out of range.
int64_t ImageRowStride(int32_t width, int32_t bitsPerPixel);

int ReadImageFileInfo(const char* path, ImageFileInfo* info);

// Told of the rows a load has delivered: rows since the last call, out of the picture's
// height; the calls of one load add up to the height. Answers 1 to go on, 0 to stop.
typedef int (*ImagingRowCallback)(void* user, int32_t rows, int32_t height);

// Loads the first picture of a file as 24-bit Blue-Green-Red, bottom row first. On failure
// the buffer is left empty; a callback that stops the load gives IMAGING_STOPPED.
int LoadImageBgr24(const char* path, ImageBuffer* image, ImagingRowCallback callback = nullptr,
                   void* user = nullptr);

// The same, and what the kit knew of the file before decoding it: the first picture's width,
// height and format once its header was read (all 0 when the kit does not know the file,
// which the caller's own readers may then try). The file is read once.
int LoadImageFileBgr24(const char* path, ImageBuffer* image, ImageFileInfo* known,
                       ImagingRowCallback callback = nullptr, void* user = nullptr);

// The sides and pixel count the kit reads at most, the system's policy included.
struct ImagingLimits {
    int64_t maxWidth = 0;
    int64_t maxHeight = 0;
    int64_t maxPixels = 0;
};
ImagingLimits GetImagingLimits();

// The same for a picture wanted before ImageMagick has started (the splash's): a packed 24-bit
// PCX is read by the kit's own decoder, any other file, or one it refuses, by LoadImageBgr24.
int LoadEarlyPictureBgr24(const char* path, ImageBuffer* image);

// Starts ImageMagick now, so that the first picture read or written later does not wait for
// it; safe to call from any thread, and more than once.
void StartImagingKit();

// The ICC profiles that CMYK pictures are converted through; null for the program folder's
// "colour profiles/USWebCoatedSWOP.ICC" and "colour profiles/sRGB Color Space Profile.icm".
// When either cannot be read, ImageMagick's own conversion serves.
void SetImagingColourProfiles(const char* cmykProfile, const char* rgbProfile);

// Releases the pixels and empties the buffer; an empty buffer is fine.
void FreeImage(ImageBuffer* image);

// Colour reductions of a 24-bit Blue-Green-Red picture in place, rows `stride` bytes apart.
// Each answers IMAGING_OK, or an error code with the pixels unchanged.
// An optimised palette of `colours` (1 .. 256) with Floyd-Steinberg error diffusion.
int QuantiseBgr24(uint8_t* bits, int32_t width, int32_t height, int64_t stride, int32_t colours);
// Every pixel becomes the nearest of `count` (1 .. 256) palette entries (Blue, Green, Red,
// spare) by squared RGB distance, the first of equals, without dithering.
int MapBgr24ToPalette(uint8_t* bits, int32_t width, int32_t height, int64_t stride,
                      const uint8_t (*palette)[4], int32_t count);

// In-memory bitmaps: an empty (black) 24-bit picture, rows padded to 4 bytes, and an
// independent copy of one. Each answers IMAGING_OK, or an error code with the target empty.
int CreateImageBgr24(ImageBuffer* image, int32_t width, int32_t height, int32_t bottomUp);
int CopyImageBuffer(ImageBuffer* copy, const ImageBuffer& source);

// Image effects in place on a 24-bit picture, our own deterministic code. Each answers
// IMAGING_OK, or an error code with the pixels unchanged. "Above" and "top-left" follow the
// picture, whichever way its rows are stored.
// Relief lit from the top: every pixel becomes the grey 128 + depth % of its brightness less
// the brightness of the pixel above it (the top row has none and turns flat grey); depth 0
// .. 1000.
int EmbossImage(ImageBuffer* image, int32_t depth);
// Square tiles of tileSize (1 .. 1000) pixels from the top-left corner, cut at the right and
// bottom edges; each takes the rounded mean colour of its pixels.
int MosaicImage(ImageBuffer* image, int32_t tileSize);
// Every channel rounded to the nearest of `levels` (2 .. 64) evenly spaced values from 0 to
// 255.
int PosterizeImage(ImageBuffer* image, int32_t levels);
