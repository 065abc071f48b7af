/*
 * Draws the finder's start colour and chips on a page bitmap and prints it, one job per requested
 * copy. It reads the colours and the count the window has built and computes none itself, so the
 * paper shows the same numbers as the screen.
 */
#include "colour/colour_finder.h"
#include "colour/library_print.h"
#include "colour/library_window.h"
#include "file/print_job.h"
#include "frame/frame_messages.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"

#include <cstdio>

namespace {

constexpr int kFinderColumns = 9;
constexpr Colour kWhite = MakeColour(255, 255, 255);

// Draws the chip at a size of 100 by 70 with its number, counted from 1, in the corner and the RGB
// label below.
void PrintChip(DcHandle dc, int f, int x, int y) {
    char number[16];
    snprintf(number, sizeof number, "%d", f + 1);
    FillColourRect(dc, {x, y, x + 100, y + 70}, ColourOfBgr(g_FinderChips[f]));
    Rect r = {x, y, x + 20, y + 12};
    FillColourRect(dc, r, MakeColour(0, 0, 0));
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, kWhite);
    DrawText(dc, number, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    DrawRgbLabel(dc, g_FinderChips[f], {x, y + 71, x + 100, y + 83}, kWhite);
}

// Fits the job's callback signature; both arguments are ignored because each job has the same
// single page.
int PrintPageOfJob(int32_t, int32_t) {
    return PrintColourFinderPage();
}

} // namespace

int PrintColourFinderPage() {
    CursorHandle previous = ShowWaitCursor();
    LibraryPageBitmap sheet;
    // This early way out must also put the previous cursor back.
    if (!CreateLibraryPageBitmap(&sheet)) return SetCursor(previous), 0;
    FontHandle font = CreateSimpleFont(12, "MS Sans serif");
    GdiHandle oldFont = SelectObject(sheet.dc, font);
    FillColourRect(sheet.dc, {540, -2, 640, 68}, ColourOfBgr(g_FinderStartColour));
    DrawRgbLabel(sheet.dc, g_FinderStartColour, {540, 69, 640, 81}, kWhite);
    // Chip 10 is in column 1, row 1, and lands at 180, 190.
    for (int f = 0; f < g_FinderChipCount; ++f)
        PrintChip(sheet.dc, f, 60 + 120 * (f % kFinderColumns), 100 + 90 * (f / kFinderColumns));
    SelectObject(sheet.dc, oldFont);
    DeleteObject(font);
    int printed = PrintLibraryPageBitmap(&sheet);
    SetCursor(previous);
    return printed;
}

void PrintColourFinderPages() {
    if (!OpenLibraryPrinter(1, 0)) return;
    for (int copy = 0; copy < g_PrintDlg.copies; ++copy)
        if (!PrintLibraryJob(" - Colour Finder Print", PrintPageOfJob, 0, 0)) return;
    CloseLibraryPrinter();
}
