// The print job every print command runs: its "Printing" dialog with Cancel, the abort
// check that lets messages through while pages go out, and the shared print state.
#pragma once

#include "platform/imaging.h"
#include "platform/print.h"
#include "platform/types.h"

#include <cstdint>

// The print dialog's request; a print command fills it before the dialog runs.
extern PrintRequest g_PrintDlg;
// The printer context the dialog returned; the command that opened it deletes it.
extern DcHandle g_PrinterDC;
// Dots per inch of the image for printing, from g_Resolution when the dialog returns.
extern int32_t g_PrintResolution;
// The piece being printed, 24-bit bottom-up; created and freed by the page loops.
extern ImageBuffer g_PrintBitmap;
// Printer pixels of the picture's top-left corner on the page, from the layout dialogs.
extern int32_t g_PrintOffsetX;
extern int32_t g_PrintOffsetY;
// 1 while the running job may go on, 0 once the designer pressed Cancel.
extern int32_t g_PrintContinue;
extern WindowHandle g_hPrintingDlg;
// Tests: when set, the print dialog offers this PDF file at that resolution first.
extern const char* g_PrintPdfPath;
extern int32_t g_PrintPdfDotsPerInch;

// Answers the start-document result (above 0: the job runs). The main window stays
// disabled and "Printing" shown until EndPrintJob or AbortPrintJob.
int StartPrintJob(DcHandle printer, const char* documentName);
// 1 when the document went out; otherwise the designer is told "Error while printing".
int EndPrintJob(DcHandle printer);
void AbortPrintJob(DcHandle printer);
// The same end for a document started without the "Printing" dialog.
int EndPrintDocument(DcHandle printer);
// Deletes a printer context, which puts a PDF file in place; 1 when that went well,
// otherwise the designer is told as for a failed end.
int ClosePrintContext(DcHandle printer);

// Lets every waiting message through, the "Printing" dialog's keys to it; answers
// g_PrintContinue.
int PrintAbortProc(DcHandle printer, int error);
intptr_t PrintingDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam);
