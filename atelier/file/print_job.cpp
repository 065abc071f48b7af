/*
 * Puts a print job between a start and an end: starting installs an abort check, shows a modeless
 * dialog and disables the main window, and ending or aborting takes all of this back. In between,
 * the abort check pumps waiting messages, so a press of Cancel reaches the dialog's procedure and
 * clears g_PrintContinue, which the check then answers. Documents started without the dialog end
 * through EndPrintDocument, and a failed end shows the same message on either path.
 */
#include "file/print_job.h"

#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/ui_string.h"

#include "platform/dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

PrintRequest g_PrintDlg;
DcHandle g_PrinterDC = nullptr;
int32_t g_PrintResolution = 300;
ImageBuffer g_PrintBitmap;
int32_t g_PrintOffsetX = 0;
int32_t g_PrintOffsetY = 0;
int32_t g_PrintContinue = 1;
WindowHandle g_hPrintingDlg = nullptr;
const char* g_PrintPdfPath = nullptr;
int32_t g_PrintPdfDotsPerInch = 300;

namespace {

constexpr int kPrintingTemplate = 113;
constexpr int kPrintingTextControl = 1088;

bool AbortCheck(DcHandle printer, int error) {
    return PrintAbortProc(printer, error) != 0;
}

void SetUiText(WindowHandle dialog, int control, int text) {
    char words[512];
    GetUiString(text, words, sizeof words);
    if (control)
        SetDialogItemText(dialog, control, words);
    else
        SetWindowText(dialog, words);
}

// The pages were sent, but the printer or the PDF file did not take the document.
void WarnPrintNotFinished() {
    ShowMessageBox(nullptr, MB_OK, "", "%s", "Error while printing");
}

void CloseJobWindows(DcHandle printer) {
    SetPrintAbortCheck(printer, nullptr);
    // The main window is enabled before the dialog goes, so that activation can return to it; a
    // disabled window cannot take it.
    if (g_hMainWindow) EnableWindow(g_hMainWindow, true);
    if (g_hPrintingDlg) DestroyWindow(g_hPrintingDlg);
    g_hPrintingDlg = nullptr;
}

} // namespace

int StartPrintJob(DcHandle printer, const char* documentName) {
    // A cancelled job leaves 0 here, which would stop the next one at its first check.
    g_PrintContinue = 1;
    SetPrintAbortCheck(printer, AbortCheck);
    g_hPrintingDlg = CreateModelessDialog(g_hLanguageModule, kPrintingTemplate, g_hMainWindow,
                                          PrintingDlgProc, 0);
    if (g_hPrintingDlg) ShowWindow(g_hPrintingDlg, SW_SHOW);
    if (g_hMainWindow) EnableWindow(g_hMainWindow, false);
    // The dialog is up and the main window disabled by now, so a failed start has to be closed as
    // well.
    return StartDocument(printer, documentName);
}

int EndPrintJob(DcHandle printer) {
    int ended = EndDocument(printer) > 0;
    CloseJobWindows(printer);
    // The warning waits until the main window is enabled again.
    if (!ended) WarnPrintNotFinished();
    return ended;
}

int EndPrintDocument(DcHandle printer) {
    if (EndDocument(printer) > 0) return 1;
    WarnPrintNotFinished();
    return 0;
}

int ClosePrintContext(DcHandle printer) {
    if (!printer || DeletePrinterDc(printer)) return 1;
    WarnPrintNotFinished();
    return 0;
}

void AbortPrintJob(DcHandle printer) {
    AbortDocument(printer);
    CloseJobWindows(printer);
}

int PrintAbortProc(DcHandle, int) {
    Message m;
    while (PeekMessage(&m, nullptr, 0, 0, true)) {
        // A message the dialog has handled must not be dispatched a second time.
        if (g_hPrintingDlg && IsDialogMessage(g_hPrintingDlg, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return g_PrintContinue;
}

intptr_t PrintingDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetUiText(dialog, kPrintingTextControl, 1305);
        SetUiText(dialog, IDCANCEL, 1193);
        SetUiText(dialog, 0, 1304);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    if (LowWord(wParam) == IDCANCEL) g_PrintContinue = 0;
    return 1;
}
