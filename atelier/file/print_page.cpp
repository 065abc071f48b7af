/*
 * Scales a 24-bit picture to printer pixels and sends it as one page, in one of two ways chosen by
 * g_PrintInStrips. On the band path the scaling is done here: a column map and a row formula pick
 * the nearest source pixels, a reused buffer is filled band by band, and each band is blitted
 * below the last. On the strip path the bitmap is handed over unscaled, and StretchDibStrip works
 * out which source rectangle belongs to each strip. Both paths start and end the page themselves,
 * while the document must already be open.
 */
#include "file/print_page.h"

#include "frame/frame_messages.h"
#include "shell/alloc.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/status_area.h"

#include "drawarea/draw_area.h"
#include "file/file_settings.h"
#include "platform/draw.h"
#include "platform/print.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The samplers step three bytes per pixel and count rows from the bottom, so other formats are
// turned away here.
bool UsablePicture(const ImageBuffer* bitmap) {
    return bitmap && bitmap->bits && bitmap->width > 0 && bitmap->height > 0 &&
           bitmap->bitsPerPixel == 24 && bitmap->bottomUp;
}

void EndPageProgress() {
    SendToMain(UM_STATUS_CLEAR_NAME, 0, 0);
}

// Byte offsets of the source pixel under each printer column, built once for the page.
void FillColumnMap(int32_t* columns, int32_t width, int32_t sourceWidth) {
    // For 4 printer columns over 2 source pixels the offsets are 0, 0, 3, 3.
    for (int32_t k = 0; k < width; ++k)
        columns[k] = int32_t(int64_t(k) * sourceWidth / width) * 3;
}

void SampleRow(uint8_t* out, const uint8_t* source, const int32_t* columns, int32_t width) {
    for (int32_t k = 0; k < width; ++k, out += 3) {
        const uint8_t* s = source + columns[k];
        out[0] = s[0];
        out[1] = s[1];
        out[2] = s[2];
    }
}

// The band's rows from its top, which is the buffer's last row; a printer row that samples
// the same source row as the one above it is copied from it.
void FillBand(uint8_t* band, int32_t stride, int32_t top, int32_t rows, int32_t height,
              const ImageBuffer* bitmap, const int32_t* columns, int32_t width) {
    int64_t lastSource = -1;
    const uint8_t* last = nullptr;
    for (int32_t t = 0; t < rows; ++t) {
        uint8_t* out = band + size_t(rows - 1 - t) * size_t(stride);
        // Rows are counted from the bottom to match the bitmap. With 4 printer rows over 2 source
        // rows, the page's top row takes (4 - 1 - 0) * 2 / 4 = 1, and the rows downwards read 1,
        // 1, 0, 0.
        int64_t source = int64_t(height - 1 - (top + t)) * bitmap->height / height;
        // The start value -1 matches no row, so a band's first row is always sampled and never
        // copied from what the previous band left in the buffer.
        if (source == lastSource)
            std::memmove(out, last, size_t(width) * 3);
        else
            SampleRow(out, bitmap->bits + size_t(source) * size_t(bitmap->stride), columns, width);
        lastSource = source;
        last = out;
    }
}

int SendPageInBands(DcHandle printer, const ImageBuffer* bitmap, int32_t width, int32_t height,
                    int32_t x, int32_t y) {
    std::strcpy(g_ProgressText, "Printing...");
    // A page that never went out is a failure, whatever the bands did.
    bool sent = StartPage(printer) > 0 && DrawPageBands(printer, bitmap, width, height, x, y) &&
                EndPage(printer) > 0;
    // The progress display is cleared after a failure too.
    EndPageProgress();
    return sent ? 1 : 0;
}

void ShowPrintError(WindowHandle owner, const char* words) {
    ShowMessageBox(owner, MB_OK, "", "%s", words);
}

} // namespace

int DrawPageBands(DcHandle printer, const ImageBuffer* bitmap, int32_t width, int32_t height,
                  int32_t x, int32_t y) {
    PrintBands bands = PrintBandLayout(width, height);
    int32_t stride = bands.bandWidth * 3;
    // A page shorter than one band needs only its own rows.
    int32_t bufferRows = std::min(bands.rowsPerBand, height);
    auto* band = static_cast<uint8_t*>(AllocQuiet(size_t(stride) * size_t(bufferRows), 0));
    auto* columns = static_cast<int32_t*>(AllocQuiet(size_t(width) * sizeof(int32_t), 0));
    bool sent = band && columns;
    if (sent) FillColumnMap(columns, width, bitmap->width);
    for (int32_t i = 0; sent && i < bands.count; ++i) {
        int32_t top = i * bands.rowsPerBand;
        // The last band holds what remains, and FillBand and the picture below must use this same
        // row count, because the bottom-up position of each row depends on it.
        int32_t rows = std::min(bands.rowsPerBand, height - top);
        FillBand(band, stride, top, rows, height, bitmap, columns, width);
        BgrBuffer picture{band, bands.bandWidth, rows, stride};
        // The buffer is wider than the page, and the columns beyond the width are never filled, so
        // the source leaves them out.
        Rect source{0, 0, width, rows};
        sent = BlitBgrBuffer(printer, x, y + top, picture, &source);
        // The bands of a complete page add about 1 in total.
        g_ProgressFraction += 1.0 / bands.count;
        SendToMain(UM_STATUS_REPAINT, 0, 0);
    }
    FreeBlock(band);
    FreeBlock(columns);
    return sent ? 1 : 0;
}

PrintBands PrintBandLayout(int32_t width, int32_t height) {
    PrintBands b;
    // The width grows by 1 to 8 pixels, 4800 becoming 4808, and a multiple of 8 pixels at three
    // bytes keeps each row on a four-byte boundary.
    b.bandWidth = (width / 8) * 8 + 8;
    // For 4808 pixels a row takes 14424 bytes and 145 rows fit. At least one row is kept, since 0
    // would break the division below.
    b.rowsPerBand = std::max<int32_t>(1, int32_t(kPrintBandBytes / (int64_t(b.bandWidth) * 3)));
    int32_t full = height / b.rowsPerBand;
    // A height of 6400 gives 44 full bands and a rest of 20 rows, so 45.
    b.count = full + (height - full * b.rowsPerBand > 0 ? 1 : 0);
    return b;
}

int32_t PrintStripCount(int32_t height) {
    return height / kPrintStripRows + (height % kPrintStripRows ? 1 : 0);
}

Rect PrintStripRect(const Rect& destination, int32_t n) {
    // For a destination from 50 to 300, strip 2 starts at 250 and is cut off at 300.
    int32_t top = destination.top + kPrintStripRows * n;
    return {destination.left, top, destination.right,
            std::min(top + kPrintStripRows, destination.bottom)};
}

int PrintBitmapPage(DcHandle printer, const ImageBuffer* bitmap, int32_t width, int32_t height,
                    int32_t x, int32_t y) {
    if (!UsablePicture(bitmap) || width <= 0 || height <= 0) return 0;
    if (!g_PrintInStrips) return SendPageInBands(printer, bitmap, width, height, x, y);
    // The strip path answers 0 for success, the reverse of the result given here.
    if (PrintDibInStrips(printer, bitmap, width, height, x, y) == 0) return 1;
    ShowPrintError(nullptr, "Image sending error!");
    return 0;
}

int PrintDibInStrips(DcHandle printer, const ImageBuffer* bitmap, int32_t width, int32_t height,
                     int32_t x, int32_t y) {
    if (!UsablePicture(bitmap)) return 20;
    if (StartPage(printer) <= 0) return 14;
    Rect destination{x, y, x + width, y + height};
    for (int32_t n = 0; n < PrintStripCount(height); ++n) {
        if (StretchDibStrip(printer, destination, PrintStripRect(destination, n), bitmap) == 0)
            continue;
        // A page with a missing strip is not the picture: it fails, and the job with it.
        ShowPrintError(g_hDrawArea, "Error while printing");
        return 9;
    }
    return EndPage(printer) > 0 ? 0 : 16;
}

int StretchDibStrip(DcHandle printer, const Rect& destination, const Rect& strip,
                    const ImageBuffer* bitmap) {
    // These are printer pixels per source pixel, so dividing by them leads back into the bitmap.
    double sx = double(destination.right - destination.left) / bitmap->width;
    double sy = double(destination.bottom - destination.top) / bitmap->height;
    Rect r{std::max(destination.left, strip.left), std::max(destination.top, strip.top),
           std::min(destination.right, strip.right), std::min(destination.bottom, strip.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return 0;
    // Edges are rounded to the nearest source pixel. For 125 source rows printed on 250, strip 1
    // covers printer rows 100 to 200 and reads source rows 50 to 100.
    int32_t left = int32_t((r.left - destination.left) / sx + 0.5);
    int32_t top = int32_t((r.top - destination.top) / sy + 0.5);
    int32_t right = int32_t((r.right - r.left) / sx + left + 0.5);
    int32_t bottom = int32_t((r.bottom - r.top) / sy + top + 0.5);
    // Rounding can carry an edge past the bitmap, so the far sides are capped at its size.
    Rect source{left, top, std::min(right, bitmap->width), std::min(bottom, bitmap->height)};
    BgrBuffer picture{bitmap->bits, bitmap->width, bitmap->height, bitmap->stride};
    return StretchBgrBuffer(printer, r, picture, &source) ? 0 : 9;
}
