/*
 * Runs the print command from its start message to its end message: dialog, layout, pages,
 * closing. PrintProc hands over to PrintRipProc when g_PrintDibPages is zero; both open the
 * printer with OpenPrinter, print the copies and call ClosePrinter. Outside vector mode each page
 * goes through the shared g_PrintBitmap, which is built, printed and freed piece by piece.
 * UM_COMMAND_END is sent even when the dialog is cancelled, so the command ends either way.
 */
#include "file/print_command.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/file_settings.h"
#include "file/page_guide_state.h"
#include "file/print_bitmap.h"
#include "file/print_job.h"
#include "file/print_layout.h"
#include "file/print_page.h"
#include "frame/frame_messages.h"
#include "frame/frame_state.h"
#include "layer/vector_print.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/shared_services.h"

#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/print.h"
#include "platform/window.h"

#include <cstring>
#include <string>

namespace {

// PD_RETURNDC asks the dialog for the printer context that OpenPrinter depends on.
constexpr uint32_t kPrintFlags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
constexpr int kTextPrintMemory = 1338;

int32_t FrameWidth() {
    return g_FrameRect.right - g_FrameRect.left;
}
int32_t FrameHeight() {
    return g_FrameRect.bottom - g_FrameRect.top;
}

// The dialog request holds the same handle, so both copies are cleared and neither is left
// pointing at a closed context.
void ClosePrinter() {
    ClosePrintContext(g_PrinterDC);
    g_PrinterDC = nullptr;
    g_PrintDlg.dc = nullptr;
}

// A PDF file takes the Page Guide's paper and orientation; without a guide, the toolkit's
// default paper upright.
void SetPdfPage(PrintRequest* request) {
    const Rect& guide = g_PageGuideRect;
    // The resolution test also keeps the divisions below from dividing by zero.
    if (guide.left == -1 || g_Resolution < 1) return;
    request->pdfPageWidth = double(guide.right - guide.left) / g_Resolution;
    request->pdfPageHeight = double(guide.bottom - guide.top) / g_Resolution;
    // A guide of 3300 x 2550 pixels at 300 gives 11 x 8.5 inches, landscape; a square one stays
    // upright.
    request->landscape = request->pdfPageWidth > request->pdfPageHeight;
}

// The document's name with ".pdf", in the save folder.
std::string SuggestedPdfPath() {
    char spec[4096] = "";
    SendToMain(UM_GET_DOCUMENT_FILESPEC, sizeof spec, LPARAM(spec));
    // An empty or "*" file name means there is no name to build on, so "design" is used.
    std::string name = std::strcmp(spec, "*") == 0 || !*spec ? "design" : spec;
    size_t slash = name.rfind('/');
    // The folder part goes first, so that a dot in a folder's name is not taken for the start of
    // the extension.
    if (slash != std::string::npos) name.erase(0, slash + 1);
    size_t dot = name.rfind('.');
    // Only the last extension is dropped: "plan.v2.art" becomes "plan.v2". A dot at the very start
    // belongs to the name and stays.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    std::string folder = g_SaveDirectory;
    return (folder.empty() ? "" : folder + "/") + name + ".pdf";
}

// The print dialog, then the layout dialogs; 1 with g_PrinterDC open and the layout chosen.
int OpenPrinter(uint32_t flags) {
    if (g_FrameRect.left == -1) {
        WarnNoFrame();
        return 0;
    }
    g_PrintDlg = PrintRequest{};
    g_PrintDlg.owner = g_hMainWindow;
    g_PrintDlg.flags = flags;
    g_PrintDlg.minPage = 1;
    g_PrintDlg.maxPage = 1000;
    g_PrintDlg.copies = 1;
    g_PrintDlg.pdfPath = g_PrintPdfPath;
    g_PrintDlg.pdfDotsPerInch = g_PrintPdfDotsPerInch;
    // The request stores only a pointer to this text and outlives the call in g_PrintDlg, so the
    // string must be static.
    static std::string suggested;
    suggested = SuggestedPdfPath();
    g_PrintDlg.pdfSuggestedPath = suggested.c_str();
    SetPdfPage(&g_PrintDlg);
    if (!RunPrintDialog(&g_PrintDlg) || !g_PrintDlg.dc) return 0;
    g_PrinterDC = g_PrintDlg.dc;
    g_PrintResolution = g_Resolution;
    // Any answer but 1 closes the context just opened; after a 0 from here the caller has nothing
    // to close.
    if (ChoosePrintLayout(FrameWidth(), FrameHeight()) == 1) return 1;
    ClosePrinter();
    return 0;
}

// The program's title, ending in a blank as document names begin with it.
std::string AppTitle() {
    return g_WindowTitle + " ";
}

std::string DocumentName() {
    char spec[260] = "";
    SendToMain(UM_GET_DOCUMENT_FILESPEC, sizeof spec, LPARAM(spec));
    return AppTitle() + " - " + spec;
}

// A cancelled job stops quietly; any other failure says so.
int PageFailed() {
    // The bitmap is released here, so the page functions can return straight from a failure.
    FreePrintBitmap();
    if (g_PrintContinue) WarnUiText(kTextPrintMemory);
    return 0;
}

int PrintFittedPage(const PrintPage& page) {
    if (!BuildPrintBitmap(0, 0, FrameWidth(), FrameHeight())) return PageFailed();
    int32_t w = page.horzRes;
    int32_t h = page.vertRes;
    // The frame's size in printer pixels: 3000 pixels at 300 on a 600 dpi printer become 6000. The
    // product is taken in 64 bits because it can exceed 32 before the division.
    FitSizeIntoBox(&w, &h, int32_t(int64_t(FrameWidth()) * page.logX / g_PrintResolution),
                   int32_t(int64_t(FrameHeight()) * page.logY / g_PrintResolution));
    // Half of the space left over on each axis becomes the offset, which centres the picture.
    int printed = PrintBitmapPage(g_PrinterDC, &g_PrintBitmap, w, h, (page.horzRes - w) / 2,
                                  (page.vertRes - h) / 2);
    if (!printed) return PageFailed();
    FreePrintBitmap();
    return 1;
}

int PrintTiledPages(const PrintPage& page) {
    for (const PrintPiece& p : TilePrintPieces(page, FrameWidth(), FrameHeight())) {
        if (!BuildPrintBitmap(p.x, p.y, p.width, p.height)) return PageFailed();
        if (!PrintBitmapPage(g_PrinterDC, &g_PrintBitmap, p.printedWidth, p.printedHeight,
                             g_PrintOffsetX, g_PrintOffsetY))
            return PageFailed();
        // Freed before the next piece is built, so one piece at most is held in memory.
        FreePrintBitmap();
        // Cancel between pages: the rest of the job is not built at all.
        if (!g_PrintContinue) return 0;
    }
    return 1;
}

void PrintCopies() {
    if (StartPrintJob(g_PrinterDC, DocumentName().c_str()) <= 0) {
        AbortPrintJob(g_PrinterDC);
        ShowMessageBox(nullptr, MB_OK, "", "%s", "Image sending error!");
        return;
    }
    for (int copy = 0; copy < g_PrintDlg.copies; ++copy) {
        // A 0 comes from a failure or a cancel; both abort the whole job, including the copies
        // still to come.
        if (PrintFramePages()) continue;
        AbortPrintJob(g_PrinterDC);
        return;
    }
    EndPrintJob(g_PrinterDC);
}

void PrintRipCopies() {
    // The application bands itself here: no "Printing" dialog and no abort check.
    StartDocument(g_PrinterDC, (AppTitle() + "Print").c_str());
    for (int copy = 0; copy < g_PrintDlg.copies; ++copy)
        PrintBandedFramePages();
    EndPrintDocument(g_PrinterDC);
}

} // namespace

int PrintFramePages() {
    // Vector layers are printed by their own code and return before any print bitmap is built.
    if (g_WorkMode == kWorkModeVector) return PrintVectorLayers();
    CursorHandle previous = ShowWaitCursor();
    // In MM_TEXT one unit is one device pixel, so sizes worked out in printer pixels can be used
    // as they are.
    SetMapMode(g_PrinterDC, MM_TEXT);
    PrintPage page = MeasurePrintPage(g_PrinterDC);
    int printed = g_PrintFitToOnePage ? PrintFittedPage(page) : PrintTiledPages(page);
    SetCursor(previous);
    return printed;
}

void PrintBandedFramePages() {
    PrintPage page = MeasurePrintPage(g_PrinterDC);
    for (const PrintPiece& p : TilePrintPieces(page, FrameWidth(), FrameHeight())) {
        // The colours stay as they are in the image, since this build drops the remap table first.
        if (!BuildBandedPrintBitmap(p.x, p.y, p.width, p.height)) {
            WarnUiText(kTextPrintMemory);
            return;
        }
        PrintBandedPage(g_PrinterDC, &g_PrintBitmap, p.printedWidth, p.printedHeight,
                        g_PrintOffsetX, g_PrintOffsetY);
        FreePrintBitmap();
    }
}

// The layer has no driver bands: one stretched draw covers the page.
int PrintBandedPage(DcHandle printer, const ImageBuffer* bitmap, int32_t width, int32_t height,
                    int32_t x, int32_t y) {
    StartPage(printer);
    // The buffer only describes the bitmap's pixels without copying them, so the bitmap must stay
    // allocated until the draw is done.
    BgrBuffer picture{bitmap->bits, bitmap->width, bitmap->height, bitmap->stride};
    StretchBgrBuffer(printer, {x, y, x + width, y + height}, picture, nullptr);
    return EndPage(printer);
}

LRESULT PrintProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!g_PrintDibPages) return PrintRipProc(window, message, wParam, lParam);
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    if (OpenPrinter(kPrintFlags)) {
        PrintCopies();
        ClosePrinter();
    }
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}

LRESULT PrintRipProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    // Differs from PrintProc in the setup flag and in printing through PrintRipCopies.
    if (OpenPrinter(kPrintFlags | PD_PRINTSETUP)) {
        PrintRipCopies();
        ClosePrinter();
    }
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}
