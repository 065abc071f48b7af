/*
 * Works out how a framed area maps onto paper and asks the user how to print it. MeasurePrintPage
 * turns the printer's printable area into image pixels at g_PrintResolution, and both the choice
 * of dialog and the cutting into pieces rest on that size. ChoosePrintLayout leaves its answer in
 * g_PrintFitToOnePage and the print offsets, so g_PrinterDC and g_PrintResolution must be set
 * before it is called.
 */
#include "file/print_layout.h"

#include "file/print_job.h"
#include "shell/main_window.h"
#include "shell/ui_string.h"

#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/messages.h"

#include <cstdio>
#include <cstring>

int32_t g_PrintFitToOnePage = 0;

namespace {

constexpr int kSpanWarningTemplate = 130;
constexpr int kPreviewTemplate = 123;
constexpr int kFitToOnePageButton = 120;

// Image pixels become printer pixels, rounded down: 200 pixels at resolution 300 on a 600 dpi
// printer give 400. The product is formed in 64 bits so that it cannot overflow.
int32_t PrintedSize(int32_t pixels, int32_t dotsPerInch) {
    return int32_t(int64_t(pixels) * dotsPerInch / g_PrintResolution);
}

// A text from the language module is a format only when it asks for exactly the two numbers.
bool AsksForTwoNumbers(const char* text) {
    int numbers = 0;
    // Stepping by two skips the character after the percent sign, so "%%" counts as text. A lone
    // percent sign at the end is refused before the step could pass the terminator.
    for (const char* p = std::strchr(text, '%'); p; p = std::strchr(p + 2, '%')) {
        if (p[1] == 'd')
            ++numbers;
        else if (p[1] != '%')
            return false;
    }
    return numbers == 2;
}

void FillSpanWarning(WindowHandle dialog) {
    PrintPage page = MeasurePrintPage(g_PrinterDC);
    char text[512];
    GetUiString(37, text, sizeof text);
    SetDialogItemText(dialog, 1088, text);
    GetUiString(38, text, sizeof text);
    char line[600];
    if (AsksForTwoNumbers(text))
        std::snprintf(line, sizeof line, text, page.pageWidth, page.pageHeight);
    else
        std::snprintf(line, sizeof line, "%s %d x %d", text, page.pageWidth, page.pageHeight);
    SetDialogItemText(dialog, 1089, line);
    GetUiString(39, text, sizeof text);
    SetDialogItemText(dialog, 1090, text);
}

} // namespace

PrintPage MeasurePrintPage(DcHandle printer) {
    PrintPage p;
    p.horzRes = GetDeviceCaps(printer, HORZRES);
    p.vertRes = GetDeviceCaps(printer, VERTRES);
    p.logX = GetDeviceCaps(printer, LOGPIXELSX);
    p.logY = GetDeviceCaps(printer, LOGPIXELSY);
    // With 4800 printable pixels at 600 dpi and resolution 300, the page is 2400 image pixels
    // wide. A printer that reports no dpi gives 0, which TilePrintPieces answers with no pieces.
    p.pageWidth = p.logX > 0 ? int32_t(int64_t(g_PrintResolution) * p.horzRes / p.logX) : 0;
    p.pageHeight = p.logY > 0 ? int32_t(int64_t(g_PrintResolution) * p.vertRes / p.logY) : 0;
    return p;
}

std::vector<PrintPiece> TilePrintPieces(const PrintPage& page, int32_t frameWidth,
                                        int32_t frameHeight) {
    std::vector<PrintPiece> pieces;
    if (page.pageWidth <= 0 || page.pageHeight <= 0) return pieces;
    int32_t rows = frameHeight / page.pageHeight;
    int32_t columns = frameWidth / page.pageWidth;
    // A frame 5000 wide on a 2400 page gives two full columns and a rest of 200.
    int32_t rightRest = frameWidth - columns * page.pageWidth;
    int32_t bottomRest = frameHeight - rows * page.pageHeight;
    int32_t restWidth = PrintedSize(rightRest, page.logX);
    int32_t restHeight = PrintedSize(bottomRest, page.logY);
    auto addRow = [&](int32_t y, int32_t height, int32_t printedHeight) {
        // Full pieces take the printable size itself, since a size computed back from the rounded
        // page could come out smaller.
        for (int32_t c = 0; c < columns; ++c)
            pieces.push_back(
                {c * page.pageWidth, y, page.pageWidth, height, page.horzRes, printedHeight});
        if (rightRest)
            pieces.push_back(
                {columns * page.pageWidth, y, rightRest, height, restWidth, printedHeight});
    };
    for (int32_t r = 0; r < rows; ++r)
        addRow(r * page.pageHeight, page.pageHeight, page.vertRes);
    if (bottomRest) addRow(rows * page.pageHeight, bottomRest, restHeight);
    return pieces;
}

int ChoosePrintLayout(int32_t frameWidth, int32_t frameHeight) {
    g_PrintFitToOnePage = 0;
    PrintPage page = MeasurePrintPage(g_PrinterDC);
    if (page.pageWidth < frameWidth || page.pageHeight < frameHeight) {
        // The span warning sets no offsets, so those of an earlier preview are cleared here.
        g_PrintOffsetX = 0;
        g_PrintOffsetY = 0;
        return int(RunModalDialog(g_hLanguageModule, kSpanWarningTemplate, g_hMainWindow,
                                  PrintSpanWarningDlgProc, 0));
    }
    // The frame size travels packed in the one LPARAM, and InitPreview unpacks it.
    return int(RunModalDialog(g_hLanguageModule, kPreviewTemplate, g_hMainWindow,
                              PrintPreviewDlgProc, MakeLParam(frameWidth, frameHeight)));
}

intptr_t PrintSpanWarningDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        FillSpanWarning(dialog);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    switch (LowWord(wParam)) {
    case IDOK:
        g_PrintFitToOnePage = 0;
        EndDialog(dialog, 1);
        return 1;
    case kFitToOnePageButton:
        g_PrintFitToOnePage = 1;
        EndDialog(dialog, 1);
        return 1;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return 1;
    }
    return 0;
}
