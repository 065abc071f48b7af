// The kit's steps over ImageMagick: the coder a file's extension names, telling the
// caller's callback how far a load has come, and moving a decoded picture's rows into a
// 24-bit buffer.
#pragma once

#include "platform/imaging.h"

#include <Magick++.h>

#include <string>

// The ImageMagick coder that the path's extension names, for a file whose signature names
// none; null when the extension is not one of the few types without a sure signature.
const char* CoderOfExtension(const char* path);

struct RowProgress {
    ImagingRowCallback callback = nullptr;
    void* user = nullptr;
    int32_t height = 0;
    int32_t delivered = 0; // rows the callback has been told of
    bool stopped = false;
};

// Tells the callback of the rows up to done it has not heard of yet; 0 once it stopped.
int ReportRows(RowProgress& progress, int32_t done);

// Lets ImageMagick's reader report its rows while it decodes; a stop ends the decode.
void WatchDecodeRows(Magick::Image& image, RowProgress& progress);
// Ends it once the decode is over: later steps on the picture may run in worker threads.
void StopWatchingRows(Magick::Image& image);

// A PNG file (its signature checked) read into image by the kit's own reader; answers false
// and leaves image empty where the file is left to ImageMagick, else sets *result.
bool ReadPngBgr24(const std::string& data, RowProgress& progress, ImageBuffer* image, int* result);

struct ColourTransform;

// CMYK to Blue-Green-Red through the kit's two profiles; null when either cannot be read.
ColourTransform* OpenCmykToBgrTransform();

// Exports every row straight into its bottom-up place in the buffer; CMYK pictures through
// the profiles where they can be read, else through ImageMagick's own conversion.
int ExportBgrRows(Magick::Image& image, ImageBuffer& buffer, RowProgress& progress);
