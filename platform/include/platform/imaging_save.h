// The imaging kit's save: an area of 24-bit Blue-Green-Red pixels, or of one-byte palette
// indices, written in a format chosen by its format code. The kit pulls the rows through a
// callback, bottom row first, as the working image keeps them.
#pragma once

#include <cstdint>
#include <string>

// The kit's format codes.
enum KitFormat {
    KIT_FORMAT_PCX = 1,
    KIT_FORMAT_GIF = 2,
    KIT_FORMAT_TIF = 3,
    KIT_FORMAT_TGA = 4,
    KIT_FORMAT_BMP = 6,
    KIT_FORMAT_JPG = 10,
    KIT_FORMAT_EPS = 16,
    KIT_FORMAT_PAT = 20, // GIMP pattern: "GPAT" header, then RGB rows top row first
    KIT_FORMAT_WMF = 44, // placeable metafile of one StretchDIB record
    KIT_FORMAT_CAL = 50,
    KIT_FORMAT_MAC = 51,
    KIT_FORMAT_MSP = 53,
    KIT_FORMAT_WPG = 54,
    KIT_FORMAT_RAS = 55,
    KIT_FORMAT_PCT = 56,
    KIT_FORMAT_OS2 = 74, // BMP with the OS/2 core header
    KIT_FORMAT_PNG = 75,
    KIT_FORMAT_PSD = 76,
};

// Fills rowCount rows from firstRow (0 = bottom row) into buffer, rows rowBytes apart: three
// bytes a pixel for a 24-bit area, one index a pixel for a palette area. Answers 0 to stop
// the save, which then fails and leaves no file behind.
typedef int (*KitSaveRows)(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t rowBytes,
                           void* userData);

struct KitSaveRequest {
    int32_t format = 0;          // a KitFormat
    int32_t width = 0;           // 1 .. kImagingMaxSide
    int32_t height = 0;          // 1 .. kImagingMaxSide
    int32_t areaBits = 24;       // 24 (Blue, Green, Red) or 8 (indices into palette)
    const uint8_t* palette = {}; // 256 entries of Blue, Green, Red, 0 for an 8-bit area
    int32_t paletteCount = 0;    // entries used, 1 .. 256
    // 24, 8 or 1. A palette area written at 24 bits is expanded; a 24-bit area written at 8
    // bits is quantised. MAC, MSP and CAL are always 1 bit, black below luminance 128.
    int32_t fileBits = 24;
    int32_t resolution = 0; // dots per inch; 0 for none
    int32_t quality = 100;  // JPEG quality 1 .. 100
    KitSaveRows rows = {};
    void* userData = {};
};

// Rows handed to the kit in one call of the callback.
constexpr int32_t kKitSaveRowBatch = 64;
// MacPaint's fixed page; a smaller area is padded with white.
constexpr int32_t kMacPaintWidth = 576;
constexpr int32_t kMacPaintHeight = 720;

// Writes the file; answers an ImagingResult (imaging.h). A refused request (unknown format,
// an area beyond the kit's or the policy's limits, a MacPaint area over 576 x 720) is
// IMAGING_ERROR_ARGUMENT or IMAGING_ERROR_TOO_LARGE; a failed write IMAGING_ERROR_OPEN. On
// failure, or when the callback stops, nothing is left at the path unless a file was there
// before, which stays as it was.
int SaveImageArea(const char* path, const KitSaveRequest* request);
// The bytes SaveImageArea would write, for a caller that writes the file itself; answers as
// SaveImageArea does, and leaves bytes empty on failure.
int EncodeImageArea(const KitSaveRequest* request, std::string* bytes);
// The same bytes written to the open file fd from its current offset, which ends after them,
// for a caller that owns the file; answers as SaveImageArea does. 24-bit bitmaps, TIFF and
// PNG go out a batch of rows at a time, with no copy of the whole file in memory; after a
// failure part of the file may have been written.
int WriteImageArea(int fd, const KitSaveRequest* request);
