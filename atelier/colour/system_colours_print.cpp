/*
 * Prints the pages of the system colour library, each as one bitmap with a caption and 128
 * labelled swatches. PrintSystemColourPages asks for the printer, range and copies, then starts a
 * separate job for each page, and the job calls back into PrintSystemColourPage. The library must
 * stay loaded until the last job is done.
 */
#include "colour/library_print.h"
#include "colour/library_window.h"
#include "colour/system_colour_library.h"
#include "colour/system_colours_window.h"
#include "file/print_job.h"
#include "frame/frame_messages.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"

#include <cstdio>

namespace {

constexpr int kSwatchColumns = 8;

// Job by job: `PrintLibraryJob` takes a first page and a count; here every job is one page.
int PrintOnePage(int32_t page, int32_t) {
    return PrintSystemColourPage(page);
}

} // namespace

// The page counts from 0 and must be below g_SystemColourRampCount, since its ramp is used
// unchecked. Answers 0 when the bitmap cannot be made.
int PrintSystemColourPage(int32_t page) {
    CursorHandle previous = ShowWaitCursor();
    LibraryPageBitmap sheet;
    if (!CreateLibraryPageBitmap(&sheet)) return SetCursor(previous), 0;
    FontHandle font = CreateSimpleFont(12, "MS Sans serif");
    GdiHandle oldFont = SelectObject(sheet.dc, font);
    char text[32];
    snprintf(text, sizeof text, "%7s%d", "Page : ", page + 1);
    Rect caption = {450, 20, 550, 40};
    SetBackMode(sheet.dc, TRANSPARENT);
    SetTextColour(sheet.dc, MakeColour(0, 0, 0));
    DrawText(sheet.dc, text, -1, &caption, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    const SystemColourRamp& ramp = *g_SystemColourRamps[page];
    for (int s = 0; s < kSystemRampColours; ++s) {
        // Swatch 9 is column 1, row 1 and starts at 195, 150; the last, 127, is column 7, row 15
        // and starts at 1005, 1410.
        int x = 60 + 135 * (s % kSwatchColumns), y = 60 + 90 * (s / kSwatchColumns);
        FillColourRect(sheet.dc, {x, y, x + 115, y + 70}, ColourOfBgr(ramp.colours[s]));
        DrawRgbLabel(sheet.dc, ramp.colours[s], {x, y + 71, x + 115, y + 83},
                     MakeColour(255, 255, 255));
    }
    // The font must leave the dc before it is deleted.
    SelectObject(sheet.dc, oldFont);
    DeleteObject(font);
    int printed = PrintLibraryPageBitmap(&sheet);
    SetCursor(previous);
    return printed;
}

void PrintSystemColourPages() {
    if (!OpenLibraryPrinter(1, g_SystemColourRampCount)) return;
    int32_t first = g_PrintDlg.fromPage, last = g_PrintDlg.toPage;
    // The outer loop runs over the copies, so each copy comes out as a complete set of pages.
    for (int copy = 0; copy < g_PrintDlg.copies; ++copy)
        for (int32_t page = first; page <= last; ++page)
            if (!PrintLibraryJob(" - Colour Library Print", PrintOnePage, page - 1, 1)) return;
    CloseLibraryPrinter();
}
