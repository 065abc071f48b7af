/*
 * Draws library pages as guide cards, eight to a sheet, four across and two down, and prints them.
 * PrintPantonePages takes the page range from g_PrintDlg and hands PrintPantoneSheet to
 * PrintLibraryJob for each sheet of each copy; PrintPantoneSheet draws the cards into a bitmap and
 * prints that. The drawing helpers measure and write with whatever font the device context holds,
 * so PrintPantonePage selects the right font before each of them.
 */
#include "colour/colour_library_file.h"
#include "colour/library_print.h"
#include "colour/library_window.h"
#include "colour/pantone_window.h"
#include "file/print_job.h"
#include "frame/frame_messages.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/font.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPagesPerSheet = 8;
constexpr Colour kBlack = MakeColour(0, 0, 0);

FontHandle CourierFont(int height) {
    FontSpec spec;
    spec.height = height;
    spec.weight = 100;
    spec.escapement = 1;
    spec.orientation = 1;
    snprintf(spec.face, sizeof spec.face, "%s", "Courier");
    return CreateFontFromSpec(spec);
}

void DrawCentredText(DcHandle dc, const char* text, Rect r) {
    DrawText(dc, text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

void PrintHeading(DcHandle dc, int32_t page, int l, int h) {
    SetBackMode(dc, TRANSPARENT);
    SetTextColour(dc, kBlack);
    Size extent = {};
    GetTextExtent(dc, "PANTONE", 7, &extent);
    // The word alone is centred and the circled C hangs 6 to its right: at l = 0 a word 100 wide
    // starts at 130 and the C at 236.
    int left = (l + 95 + l + 265) / 2 - extent.cx / 2;
    DrawCentredText(dc, "PANTONE", {l + 95, h - 35, l + 265, h - 5});
    DrawCircledC(dc, left + extent.cx + 6, h - 35, 30);
    char number[16];
    snprintf(number, sizeof number, "%d", page + kPantoneFirstPageNumber);
    DrawCentredText(dc, number, {l + 95, h + 675, l + 265, h + 705});
}

void PrintChips(DcHandle dc, int32_t page, int l, int h) {
    SetBackMode(dc, OPAQUE);
    SetBackColour(dc, MakeColour(255, 255, 255));
    for (int k = 0; k < kChipsPerLibraryPage; ++k) {
        const ColourLibraryChip& chip = g_ColourLibraryPages[page]->chips[k];
        Colour colour = ColourOfBgr(chip.colour);
        PenHandle pen = CreatePen(PS_SOLID, 1, colour);
        BrushHandle brush = CreateSolidBrush(colour);
        GdiHandle oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
        Rectangle(dc, l + 95, h + 95 * k, l + 265, h + 95 * k + 60);
        // Both objects leave the device context before they are deleted, as GDI does not delete a
        // selected pen or brush.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        DrawCentredText(dc, chip.code, {l + 95, h + 95 * k + 65, l + 265, h + 95 * k + 90});
    }
}

void PrintPantonePage(DcHandle dc, int32_t page, int g, FontHandle heading, FontHandle chips) {
    // g counts cards on the sheet, not library pages: g = 5 is row 1, column 1, so h = 920 and l =
    // 280.
    int h = 110 + 810 * (g / 4), l = 280 * (g % 4);
    SelectObject(dc, heading);
    PrintHeading(dc, page, l, h);
    SelectObject(dc, chips);
    PrintChips(dc, page, l, h);
    // The frame comes last with a hollow brush, so it surrounds the card without painting over it.
    GdiHandle oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    GdiHandle oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    RoundRect(dc, l + 94, h - 41, l + 266, h + 716, 20, 20);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

} // namespace

int PrintPantoneSheet(int32_t firstPage, int32_t count) {
    CursorHandle previous = ShowWaitCursor();
    LibraryPageBitmap sheet;
    if (!CreateLibraryPageBitmap(&sheet)) return SetCursor(previous), 0;
    FontHandle heading = CourierFont(30), chips = CourierFont(25);
    GdiHandle oldFont = SelectObject(sheet.dc, heading);
    for (int g = 0; g < count; ++g)
        PrintPantonePage(sheet.dc, firstPage + g, g, heading, chips);
    SelectObject(sheet.dc, oldFont);
    DeleteObject(heading);
    DeleteObject(chips);
    int printed = PrintLibraryPageBitmap(&sheet);
    SetCursor(previous);
    return printed;
}

void PrintPantonePages() {
    int32_t count = g_ColourLibraryPageCount;
    if (!OpenLibraryPrinter(kPantoneFirstPageNumber, count + kPantoneFirstPageNumber - 1)) return;
    // Both ends round down to the first page of their sheet, so whole sheets print: with 20 pages,
    // 1010 to 1020 gives the sheets from index 8 and 16, the last holding 4 cards.
    int32_t from =
        (g_PrintDlg.fromPage - kPantoneFirstPageNumber) / kPagesPerSheet * kPagesPerSheet;
    int32_t to = (g_PrintDlg.toPage - kPantoneFirstPageNumber) / kPagesPerSheet * kPagesPerSheet;
    // The copy loop is the outer one, so the sheets come out in complete sets.
    for (int copy = 0; copy < g_PrintDlg.copies; ++copy)
        for (int32_t sheet = from; sheet <= to; sheet += kPagesPerSheet)
            if (!PrintLibraryJob(" - Pantone Print", PrintPantoneSheet, sheet,
                                 std::min(kPagesPerSheet, count - sheet)))
                return;
    CloseLibraryPrinter();
}
