// Printing of the colour library windows: the print dialog, one print job at a time, and
// the white 1200 x 1700 page bitmap each job sends.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr int kLibraryPageWidth = 1200;
constexpr int kLibraryPageHeight = 1700;

// The print dialog owned by the main window, with the page range first .. last preset
// and selected (none when last is 0); 1 with g_PrinterDC open and g_PrintDlg answered.
int OpenLibraryPrinter(int32_t first, int32_t last);
// One job named by the program's title and `what`, its page drawn by `printPage` (which
// answers PrintBitmapPage's result). A failure aborts the job, closes the printer and,
// unless the designer cancelled, shows the memory warning: answers 0, and printing stops.
// A cancelled job answers 0 as well, without a message.
int PrintLibraryJob(const char* what, int (*printPage)(int32_t, int32_t), int32_t first,
                    int32_t count);
void CloseLibraryPrinter();

struct LibraryPageBitmap {
    BitmapHandle bitmap;
    DcHandle dc;
    uint8_t* bits;
    GdiHandle oldBitmap;
};
// A white 24-bit page with a memory context on it; 0 when it cannot be made.
int CreateLibraryPageBitmap(LibraryPageBitmap* page);
// Sends the page over the printable area and frees it; answers PrintBitmapPage's result.
int PrintLibraryPageBitmap(LibraryPageBitmap* page);
