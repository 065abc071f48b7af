// Knit print to the printer: the print dialog, the layout for its page, the Print Preview that
// places the printout (or the question for one larger than the page) and the print jobs.
#pragma once

#include "platform/print.h"
#include "platform/types.h"

#include <cstdint>

// Filled before each use; its context is the printer of the whole print.
extern PrintRequest g_KnitPrintDlg;

// 1 when done or cancelled, 0 when a print job failed (the Graph Print dialog stays open).
int PrintKnitGraph(WindowHandle graphDialog);
int KnitImagePrint();
// 1 = print, 0 = do not. A printout larger than the printable page asks UI text 39 and prints
// from (0, 0); any other is placed in the Print Preview.
int ConfirmKnitPrintLayout(DcHandle printer, int32_t width, int32_t height);
intptr_t KnitPrintPreviewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                 LPARAM lParam);
