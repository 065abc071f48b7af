// Printing: printer contexts over the system's printers (or a PDF file), the print job
// (document and pages) and the print dialog.
//
// A printer context draws like any other context (draw.h) on a picture of the page's
// printable area at the printer's resolution; GetDeviceCaps answers HORZRES / VERTRES
// (that area in pixels), LOGPIXELSX / LOGPIXELSY and HORZSIZE / VERTSIZE. EndPage sends
// the picture to the printer. A PDF context prints the whole page (no margins).
#pragma once

#include "platform/dialog.h"

// Printer contexts. `printerName` null: the system's default printer. Null when there
// is no such printer, or the PDF file cannot be written.
DcHandle CreatePrinterDc(const char* printerName, bool landscape);
// A PDF page of pageWidth x pageHeight inches as a portrait sheet (0 x 0: the toolkit's
// default paper), turned by landscape. The pages of all the context's documents go into the
// one file, put in place once the context is deleted. Until then, and for good when no
// document was printed, the last document was aborted (a PDF cannot take back the pages of
// one document: the whole file is dropped) or the file cannot be written, the file there
// stays as it was (none when the context made it).
DcHandle CreatePdfPrinterDc(const char* pdfPath, int dotsPerInch, bool landscape,
                            double pageWidth = 0, double pageHeight = 0);
// Ends an open job first (as an abort). False for a context that is not a printer's, or
// when its PDF file could not be written whole.
bool DeletePrinterDc(DcHandle printer);
bool IsPrinterDc(DcHandle dc);

// The print job. StartDocument answers a job number > 0, the others > 0 on success; all
// answer <= 0 for a context that is not a printer's, out of order calls, or a job that
// has been aborted.
int StartDocument(DcHandle printer, const char* documentName);
int StartPage(DcHandle printer); // the page picture starts white
int EndPage(DcHandle printer);
int EndDocument(DcHandle printer);
int AbortDocument(DcHandle printer); // the pages sent so far are dropped where possible

// Asked at StartPage and at EndPage while the page goes out, so that the application can
// let messages through (its "Printing" dialog with Cancel) and stop the job by answering
// false; the page call then aborts the job and answers <= 0. Null removes it.
using PrintAbortCheck = bool (*)(DcHandle printer, int error);
bool SetPrintAbortCheck(DcHandle printer, PrintAbortCheck check);

// Test hook: sees every page at EndPage before it goes out, as 32-bit pixels (0xFFRRGGBB)
// of HORZRES x VERTRES, rows top-down. Answering false refuses the page as a failing
// printer would: EndPage then answers <= 0. Null removes it.
using PrintPageObserver = bool (*)(DcHandle printer, const uint32_t* pixels, int width, int height,
                                   int strideWords);
void SetPrintPageObserver(PrintPageObserver observer);

// ---- The print dialog -----------------------------------------------------------------
constexpr uint32_t PD_ALLPAGES = 0x00000000;
constexpr uint32_t PD_SELECTION = 0x00000001;
constexpr uint32_t PD_PAGENUMS = 0x00000002;
constexpr uint32_t PD_NOSELECTION = 0x00000004;
constexpr uint32_t PD_NOPAGENUMS = 0x00000008;
constexpr uint32_t PD_PRINTSETUP = 0x00000040;
constexpr uint32_t PD_RETURNDC = 0x00000100;
constexpr uint32_t PD_ENABLEPRINTHOOK = 0x00001000;
constexpr uint32_t PD_ENABLEPRINTTEMPLATE = 0x00004000;

// The controls of the layer's print dialog, by customary identifier: 1139 the printer
// list, 1088 the printer's name, 1089 its state, 1090 its page and resolution, 1154 the
// copies edit, 1152 / 1153 the from / to page edits (hidden with PD_NOPAGENUMS), 1056 /
// 1057 the portrait / landscape radio buttons, 1 OK, 2 Cancel. The application's
// template (PD_ENABLEPRINTTEMPLATE) replaces the dialog: the controls above that it holds
// are filled and read, and its other buttons reach the hook, which sees every message
// first (PD_ENABLEPRINTHOOK) and gets WM_INITDIALOG with lParam = the PrintRequest.
struct PrintRequest {
    WindowHandle owner = nullptr;
    uint32_t flags = 0; // PD_*
    int copies = 1;     // in and out
    int fromPage = 1;   // in and out with PD_PAGENUMS
    int toPage = 1;
    int minPage = 1;
    int maxPage = 1;
    bool landscape = false; // in and out
    // The dialog always offers a PDF file at pdfDotsPerInch on pages of pdfPageWidth x
    // pdfPageHeight inches (0 x 0: the toolkit's default paper), so that a PDF can be made
    // without a printer. When pdfPath is set, that file is the first entry, chosen unless
    // the user picks another; without it the entry comes after the printers and OK asks for
    // the file's name, suggesting pdfSuggestedPath.
    const char* pdfPath = nullptr;
    const char* pdfSuggestedPath = nullptr;
    int pdfDotsPerInch = 300;
    double pdfPageWidth = 0;
    double pdfPageHeight = 0;
    ModuleHandle templateModule = nullptr;
    int templateId = 0; // used when templateName is null
    const char* templateName = nullptr;
    DialogProc hook = nullptr;
    LPARAM hookData = 0;
    // Out on OK: the printer chosen, and its context with PD_RETURNDC (the caller deletes
    // it with DeletePrinterDc).
    char printerName[128] = {};
    DcHandle dc = nullptr;
};

// True on OK. A copies or page value out of range is refused with a message and the
// dialog stays open.
bool RunPrintDialog(PrintRequest* request);

// The printers the dialog offers (the PDF entry not included), default first.
int GetPrinterCount();
bool GetPrinterName(int index, char* buffer, int size);
