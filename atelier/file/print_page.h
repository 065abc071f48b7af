// One printed page from a 24-bit picture, scaled to a size in printer pixels: by the
// application in bands of at most 2 MB, or by the layer in strips of 100 printer rows.
#pragma once

#include "platform/imaging.h"
#include "platform/types.h"

#include <cstdint>

constexpr int32_t kPrintBandBytes = 2097152;
constexpr int32_t kPrintStripRows = 100;

// Band layout of a page of `width` x `height` printer pixels: the band width is the next
// multiple of 8 above the width.
struct PrintBands {
    int32_t bandWidth;
    int32_t rowsPerBand;
    int32_t count; // the rest band included
};
PrintBands PrintBandLayout(int32_t width, int32_t height);
// Strip n (0 = top) of a destination; the last one holds the rows that remain.
int32_t PrintStripCount(int32_t height);
Rect PrintStripRect(const Rect& destination, int32_t n);

// 1 when the page went out; 0 after its own message, or when the job was cancelled. The
// caller keeps and frees the bitmap.
int PrintBitmapPage(DcHandle printer, const ImageBuffer* bitmap, int32_t width, int32_t height,
                    int32_t x, int32_t y);
// The bands of a started page: nearest-pixel rows, each source row read once, one column map
// and one band buffer for the page. 0 when memory is short or a band is refused.
int DrawPageBands(DcHandle printer, const ImageBuffer* bitmap, int32_t width, int32_t height,
                  int32_t x, int32_t y);
// 0 printed; 20 no picture; 14 the page could not be started; 16 ended; 9 a strip was refused.
int PrintDibInStrips(DcHandle printer, const ImageBuffer* bitmap, int32_t width, int32_t height,
                     int32_t x, int32_t y);
// 0 drawn or nothing to draw; 9 refused.
int StretchDibStrip(DcHandle printer, const Rect& destination, const Rect& strip,
                    const ImageBuffer* bitmap);
