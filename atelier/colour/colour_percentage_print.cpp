// Color Percentage printed: 128 colours a page in two columns of 64, each page its own job.
#include "colour/colour_percentage.h"
#include "colour/library_print.h"
#include "file/print_job.h"
#include "frame/frame_messages.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"

#include <algorithm>
#include <cstdio>

namespace {

// Must stay two columns' worth: the layout has just two column shifts, so a longer page would
// print its third block of 64 over the second.
constexpr int32_t kPrintPageColours = 128;
constexpr int32_t kColumnColours = 64;
constexpr int kColumnShift = 550;

struct PrintHeading {
    const char* text;
    Rect r;
};
constexpr PrintHeading kPrintHeadings[5] = {{"Color", {10, 15, 160, 35}},
                                            {"Screen", {160, 5, 330, 25}},
                                            {"Color", {330, 5, 480, 25}},
                                            {"Code", {160, 27, 330, 49}},
                                            {"Percentage", {330, 27, 480, 49}}};

Rect Shifted(const Rect& r, int dx) {
    return {r.left + dx, r.top, r.right + dx, r.bottom};
}

void Cell(DcHandle dc, const char* text, Rect r, uint32_t align) {
    DrawText(dc, text, -1, &r, align | DT_SINGLELINE | DT_NOPREFIX);
}

// Draws list entry i with its cells moved down by e, the row's offset on the page, and right by
// dx. The printed number is i + 1, so numbering runs on over the pages: the second page starts at
// 129.
void Row(DcHandle dc, int32_t i, int e, int dx) {
    uint32_t c = g_PercentColours[i];
    BrushHandle brush = CreateSolidBrush(c);
    GdiHandle old = SelectObject(dc, brush);
    Rect swatch = Shifted({50, e + 58, 120, e + 75}, dx);
    Rectangle(dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
    // The brush must be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(brush);
    char text[64];
    std::snprintf(text, sizeof text, "%d", i + 1);
    Cell(dc, text, Shifted({12, e + 56, 39, e + 73}, dx), DT_RIGHT);
    // A COLORREF keeps red in its low byte, so 0x0000FF prints as 255-0-0.
    std::snprintf(text, sizeof text, "%d-%d-%d", int(c & 0xFF), int(c >> 8 & 0xFF),
                  int(c >> 16 & 0xFF));
    Cell(dc, text, Shifted({160, e + 56, 330, e + 73}, dx), DT_CENTER);
    // Multiplying by 100.0 first makes the whole sum floating point: 25 of 200 pixels give 12.50.
    // A total of zero gives 0 instead of a division by zero.
    double share = g_PercentPixelTotal ? g_PercentCounts[i] * 100.0 / g_PercentPixelTotal : 0;
    std::snprintf(text, sizeof text, "%6.2f", share);
    Cell(dc, text, Shifted({360, e + 56, 420, e + 73}, dx), DT_RIGHT);
}

// Job by job: `PrintLibraryJob` takes a first page and a count; here every job is one page.
int PrintOnePage(int32_t page, int32_t) {
    return PrintColourPercentagePage(page);
}

} // namespace

int PrintColourPercentagePage(int32_t page) {
    CursorHandle previous = ShowWaitCursor();
    LibraryPageBitmap sheet;
    if (!CreateLibraryPageBitmap(&sheet)) return SetCursor(previous), 0;
    DcHandle dc = sheet.dc;
    SetBackColour(dc, MakeColour(255, 255, 255));
    SetBackMode(dc, OPAQUE);
    for (int dx : {0, kColumnShift})
        for (const PrintHeading& h : kPrintHeadings)
            Cell(dc, h.text, Shifted(h.r, dx), DT_CENTER);
    int32_t first = page * kPrintPageColours;
    int32_t end = std::min(g_PercentColourCount, first + kPrintPageColours);
    for (int32_t i = first; i < end; ++i) {
        // Position on this page. On page 1 (the second), entry 200 has k = 72, so it goes to row 8
        // (e = 160) of the right column.
        int32_t k = i - first;
        Row(dc, i, 20 * (k % kColumnColours), k < kColumnColours ? 0 : kColumnShift);
    }
    int printed = PrintLibraryPageBitmap(&sheet);
    SetCursor(previous);
    return printed;
}

void PrintColourPercentage() {
    if (g_PercentColourCount <= 0 || !OpenLibraryPrinter(1, 0)) return;
    // Rounds up: 128 colours need one page, 129 need two. The count is at least 1 here.
    int32_t pages = (g_PercentColourCount - 1) / kPrintPageColours + 1;
    for (int copy = 0; copy < g_PrintDlg.copies; ++copy)
        for (int32_t page = 0; page < pages; ++page)
            if (!PrintLibraryJob(" - Colour Percentage Print", PrintOnePage, page, 1)) return;
    CloseLibraryPrinter();
}
