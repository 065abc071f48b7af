/*
 * Carries a weave print from the command to the finished job. RunWeavePrint opens the printer,
 * refreshes the yarn totals, shows the settings dialog, has the size confirmed and prints the
 * copies, then closes the printer on every path after a successful opening. Page size and printer
 * limits are read from g_WeavePrintLayout once the settings are confirmed, so the layout must be
 * filled in by then. PrintWeavePages cuts a printout larger than the sheet into sheet-sized tiles,
 * one page each.
 */
#include "weave/weave_print.h"

#include "colour/checked_text.h"
#include "file/print_job.h"
#include "file/print_layout.h"
#include "file/print_page.h"
#include "frame/frame_messages.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"
#include "weave/weave_band_commands.h"
#include "weave/weave_document.h"
#include "weave/weave_print_pages.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/messages.h"
#include "platform/paint.h"
#include "platform/print.h"
#include "platform/window.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kTextNoBands = 110, kTextContinuePrinting = 39;
constexpr int kPreviewTemplate = 112;
constexpr int kBigPrintNow = 50042, kBigReselect = 50043, kBigCancel = 50044, kBigText = 1088;
constexpr int kMaxPages = 1000;

// A confirmed dialog without a device context counts as no printer. After a 1 the caller owes a
// call to CloseWeavePrinter.
int OpenWeavePrinter() {
    g_PrintDlg = PrintRequest{};
    g_PrintDlg.owner = g_hMainWindow;
    g_PrintDlg.flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    g_PrintDlg.copies = 1;
    g_PrintDlg.minPage = g_PrintDlg.fromPage = 1;
    g_PrintDlg.maxPage = g_PrintDlg.toPage = kMaxPages;
    g_PrintDlg.pdfPath = g_PrintPdfPath;
    g_PrintDlg.pdfDotsPerInch = g_PrintPdfDotsPerInch;
    if (!RunPrintDialog(&g_PrintDlg) || !g_PrintDlg.dc) return 0;
    g_PrinterDC = g_PrintDlg.dc;
    return 1;
}

void CloseWeavePrinter() {
    ClosePrintContext(g_PrinterDC);
    // Both globals hold the same context, so both are cleared once it is closed.
    g_PrinterDC = nullptr;
    g_PrintDlg.dc = nullptr;
}

void PrintCopies() {
    const WeavePrintLayout& l = g_WeavePrintLayout;
    // A printout without area has nothing to send.
    if (l.pageWidth <= 0 || l.pageHeight <= 0) return;
    if (StartPrintJob(g_PrinterDC, g_WindowTitle.c_str()) <= 0) {
        AbortPrintJob(g_PrinterDC);
        return;
    }
    // All copies go into one job. The first page that fails aborts the whole job, so EndPrintJob
    // is reached only when every copy went through.
    for (int copy = 0; copy < g_PrintDlg.copies; ++copy) {
        if (PrintWeavePages(l.pageWidth, l.pageHeight)) continue;
        AbortPrintJob(g_PrinterDC);
        return;
    }
    EndPrintJob(g_PrinterDC);
}

void RunWeavePrint() {
    const WeaveDocument& d = g_WeaveDocument;
    if (d.warpCount <= 0 || d.weftCount <= 0) return WarnUiText(kTextNoBands);
    if (!OpenWeavePrinter()) return;
    SumWeaveYarns(&g_WeaveDocument.totalWarpYarns, &g_WeaveDocument.totalWeftYarns);
    // The size is confirmed only after OK in the settings; a cancel or a refusal skips printing
    // but still reaches the closing call.
    if (RunModalDialogByName(g_hLanguageModule, "weavePrintSetting", g_hMainWindow,
                             WeavePrintSettingDlgProc, 0) == IDOK &&
        ConfirmWeavePrintSize(g_WeavePrintLayout.pageWidth, g_WeavePrintLayout.pageHeight))
        PrintCopies();
    CloseWeavePrinter();
}

void OpenBigDialog(WindowHandle dialog) {
    char caption[256];
    GetUiString(271, caption, sizeof caption);
    SetWindowText(dialog, caption);
    SetDialogItemUiText(dialog, kBigPrintNow, 272);
    SetDialogItemUiText(dialog, kBigReselect, 273);
    SetDialogItemUiText(dialog, kBigCancel, 1193);
    std::string text = FormatUiText(274, {g_WeavePrint.mode == 0 ? "1" : "1/2"});
    SetDialogItemText(dialog, kBigText, text.c_str());
}

// The preview shows the printout at the page's top-left corner first.
void PlacePrintoutAtCorner(WindowHandle dialog) {
    PrintPreviewLayout& p = g_PrintPreview;
    const WeavePrintLayout& l = g_WeavePrintLayout;
    // The layout is in printer pixels and the preview's scale shrinks it: 2400 x 3200 at 0.25
    // shows as 600 x 800.
    p.picture = {0, 0, int(l.pageWidth * p.scale), int(l.pageHeight * p.scale)};
    InvalidateRect(dialog, nullptr, true);
}

} // namespace

LRESULT PrintWeaveProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // The print runs entirely inside the start message, which then ends the command itself, so
    // nothing is left to tidy up here.
    if (message == UM_COMMAND_END) return 0;
    if (message != UM_COMMAND_START) return DefWindowProc(window, message, wParam, lParam);
    RunWeavePrint();
    SendToMain(UM_COMMAND_END, 0, 0);
    return 0;
}

// Ends with 0 to print, 1 to choose the settings again and 2 to cancel. IDCANCEL shares the 2,
// because 0 would mean print.
intptr_t WvePrintBigSettingDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OpenBigDialog(dialog);
        return 1;
    case WM_COMMAND:
        switch (LowWord(wParam)) {
        case kBigPrintNow:
            EndDialog(dialog, 0);
            break;
        case kBigReselect:
            EndDialog(dialog, 1);
            break;
        case kBigCancel:
        case IDCANCEL:
            EndDialog(dialog, 2);
            break;
        }
        return 1;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return WeaveDialogColours(wParam);
    }
    return 0;
}

intptr_t WeavePrintPreviewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                  LPARAM lParam) {
    // The shared procedure handles WM_INITDIALOG first, since the corner placement uses the
    // preview's scale; its answer is passed on unchanged.
    intptr_t answer = PrintPreviewDlgProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) PlacePrintoutAtCorner(dialog);
    return answer;
}

// A printout larger than the sheet in either direction gets a yes/no question in place of the
// preview, with the offset reset to zero so that tiles start at the sheet's corner. One that fits
// opens the preview, which must end with 1 for printing to go on.
int ConfirmWeavePrintSize(int32_t pageWidth, int32_t pageHeight) {
    const WeavePrinterCaps& c = g_WeavePrintLayout.caps;
    if (pageWidth > c.horzRes || pageHeight > c.vertRes) {
        g_PrintOffsetX = g_PrintOffsetY = 0;
        char text[256];
        GetUiString(kTextContinuePrinting, text, sizeof text);
        return ShowMessageBox(g_hMainWindow, MB_YESNO | MB_ICONWARNING, nullptr, "%s", text) ==
               IDYES;
    }
    // The shared preview sizes its picture from image pixels at this resolution.
    g_PrintResolution = c.dpiX > 0 ? c.dpiX : 1;
    return RunModalDialog(g_hLanguageModule, kPreviewTemplate, g_hMainWindow,
                          WeavePrintPreviewDlgProc, 0) == 1;
}

int PrintWeavePages(int32_t pageWidth, int32_t pageHeight) {
    const WeavePrinterCaps& c = g_WeavePrintLayout.caps;
    // These are the steps of the loops below; a zero step would never reach the end.
    if (c.horzRes < 1 || c.vertRes < 1) return 0;
    CursorHandle previous = SetCursor(LoadSystemCursor(IDC_WAIT));
    int ok = BuildWeavePrintMaps();
    // Tiles run left to right, then down. A 5000 x 3000 printout on a 2400 x 3200 sheet gives
    // tiles at x = 0, 2400 and 4800, the last cut to 200 wide by the min, so three pages. A
    // failure clears ok, which stops both loops.
    for (int32_t y = 0; ok && y < pageHeight; y += c.vertRes)
        for (int32_t x = 0; ok && x < pageWidth; x += c.horzRes) {
            WeavePrintTile tile;
            ok = RenderWeavePrintTile(&tile, pageWidth, pageHeight, c.horzRes, c.vertRes, x, y,
                                      std::min(x + c.horzRes, pageWidth),
                                      std::min(y + c.vertRes, pageHeight));
            if (!ok) break;
            ImageBuffer buffer;
            buffer.width = tile.width;
            buffer.height = tile.height;
            buffer.bitsPerPixel = 24;
            buffer.stride = tile.stride;
            buffer.bottomUp = 1;
            // The buffer borrows the tile's pixels, so the tile is freed only after the page has
            // been sent.
            buffer.bits = tile.bits;
            ok = PrintBitmapPage(g_PrinterDC, &buffer, tile.width, tile.height, g_PrintOffsetX,
                                 g_PrintOffsetY);
            FreeWeavePrintTile(&tile);
        }
    // Runs after a failed build or page too, so the maps do not outlive the copy.
    FreeWeavePrintMaps();
    SetCursor(previous);
    return ok;
}
