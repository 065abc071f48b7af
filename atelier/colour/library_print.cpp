/*
 * Prints the colour library windows through the shared g_PrinterDC. A caller opens the printer,
 * runs one or more jobs through PrintLibraryJob, and closes it after the last success; a failed or
 * cancelled job has already closed it. Within a job, the page callback can make a page with
 * CreateLibraryPageBitmap, draw on its dc and hand it to PrintLibraryPageBitmap, which also frees
 * it.
 */
#include "colour/library_print.h"

#include "colour/library_window.h"
#include "file/print_job.h"
#include "file/print_page.h"
#include "shell/main_window.h"

#include "platform/bitmap.h"
#include "platform/draw.h"
#include "platform/print.h"

#include <string>

namespace {

constexpr int kTextPartPrinted = 19;

// The old bitmap goes back first, since a bitmap still selected into a dc cannot be deleted.
void FreePageBitmap(LibraryPageBitmap* page) {
    SelectObject(page->dc, page->oldBitmap);
    DeleteDc(page->dc);
    DeleteObject(page->bitmap);
    *page = {};
}

} // namespace

int OpenLibraryPrinter(int32_t first, int32_t last) {
    g_PrintDlg = PrintRequest{};
    g_PrintDlg.owner = g_hMainWindow;
    // With first 1 and last 12 the dialog offers pages 1 to 12; with last 0 the page choice is
    // disabled and both ends equal first.
    g_PrintDlg.flags = PD_RETURNDC | PD_NOSELECTION | (last ? PD_PAGENUMS : PD_NOPAGENUMS);
    g_PrintDlg.fromPage = g_PrintDlg.minPage = first;
    g_PrintDlg.toPage = g_PrintDlg.maxPage = last ? last : first;
    g_PrintDlg.copies = 1;
    g_PrintDlg.pdfPath = g_PrintPdfPath;
    g_PrintDlg.pdfDotsPerInch = g_PrintPdfDotsPerInch;
    if (!RunPrintDialog(&g_PrintDlg) || !g_PrintDlg.dc) return 0;
    g_PrinterDC = g_PrintDlg.dc;
    return 1;
}

void CloseLibraryPrinter() {
    // g_PrinterDC and g_PrintDlg.dc hold the same context, so both are cleared once it is closed.
    ClosePrintContext(g_PrinterDC);
    g_PrinterDC = nullptr;
    g_PrintDlg.dc = nullptr;
}

int PrintLibraryJob(const char* what, int (*printPage)(int32_t, int32_t), int32_t first,
                    int32_t count) {
    std::string name = g_WindowTitle + what;
    if (StartPrintJob(g_PrinterDC, name.c_str()) > 0 && printPage(first, count)) {
        int ended = EndPrintJob(g_PrinterDC);
        // A Cancel pressed while the job's last page went out still ends the printing.
        if (ended && g_PrintContinue) return 1;
        CloseLibraryPrinter();
        return 0;
    }
    int cancelled = !g_PrintContinue;
    AbortPrintJob(g_PrinterDC);
    CloseLibraryPrinter();
    if (!cancelled) WarnLibraryText(kTextPartPrinted);
    return 0;
}

int CreateLibraryPageBitmap(LibraryPageBitmap* page) {
    *page = {};
    page->bitmap = CreateDibSection(kLibraryPageWidth, kLibraryPageHeight, 24, &page->bits);
    if (!page->bitmap) return 0;
    page->dc = CreateMemoryDc(nullptr);
    page->oldBitmap = SelectObject(page->dc, page->bitmap);
    // The whole page is sent, drawn on or not, so the background has to be painted.
    FillColourRect(page->dc, {0, 0, kLibraryPageWidth, kLibraryPageHeight},
                   MakeColour(255, 255, 255));
    return 1;
}

int PrintLibraryPageBitmap(LibraryPageBitmap* page) {
    ImageBuffer buffer;
    buffer.width = kLibraryPageWidth;
    buffer.height = kLibraryPageHeight;
    buffer.bitsPerPixel = 24;
    // At 1200 pixels of 3 bytes a row takes 3600 bytes, already a multiple of 4.
    buffer.stride = BitmapRowBytes(kLibraryPageWidth, 24);
    buffer.bottomUp = 1;
    buffer.bits = page->bits;
    int printed = PrintBitmapPage(g_PrinterDC, &buffer, GetDeviceCaps(g_PrinterDC, HORZRES),
                                  GetDeviceCaps(g_PrinterDC, VERTRES), 0, 0);
    // The buffer borrows page->bits, so the page is freed only after printing, whatever the
    // result.
    FreePageBitmap(page);
    return printed;
}
