/*
 * Runs a knit print from start to end, graph or image: it asks for a printer, measures its page,
 * lays the printout out, lets the user place it and sends the copies. One printer context lives
 * from AskPrinter to ClosePrinter, and the steps between borrow it. ConfirmKnitPrintLayout stores
 * the page and the printout's size before the modal preview starts, because the dialog's handlers
 * read both. OK turns the outline's place into the print offsets. Cancelling counts as done; a
 * failed job or a failed close gives 0.
 */
#include "knit/knit_print_printer.h"

#include "drawarea/draw_area.h"
#include "drawarea/rulers.h"
#include "file/print_job.h"
#include "file/print_layout.h"
#include "frame/frame_messages.h"
#include "frame/frame_settings.h"
#include "knit/convert_bitmap.h"
#include "knit/knit_print_command.h"
#include "knit/knit_print_pages.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/private_messages.h"
#include "shell/startup.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "shell/view_toggles.h"

#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/window.h"

#include <algorithm>
#include <string>

// Stays filled after the dialog closes, since the copy loops read the number of copies from it.
PrintRequest g_KnitPrintDlg;

namespace {

constexpr int kPreviewTemplate = 112;
constexpr int kTextContinue = 39;

// Filled in two steps: ConfirmKnitPrintLayout measures the page before the dialog runs, then
// InitPreview sets the focus and the rulers.
struct KnitPreview {
    WindowHandle focus;
    WindowHandle rulers[3];
    PrintPage page;
};
KnitPreview s_Preview;

// The print dialog; its printer context on OK, else null.
DcHandle AskPrinter() {
    g_KnitPrintDlg = PrintRequest{};
    g_KnitPrintDlg.owner = g_hMainWindow;
    // PD_RETURNDC asks for the printer context handed back below. The other two flags switch off
    // the page range and selection choices, as the copy loops send whole printouts.
    g_KnitPrintDlg.flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    g_KnitPrintDlg.copies = 1;
    g_KnitPrintDlg.fromPage = g_KnitPrintDlg.minPage = 1;
    g_KnitPrintDlg.toPage = 1;
    g_KnitPrintDlg.maxPage = 1000;
    g_KnitPrintDlg.pdfPath = g_PrintPdfPath;
    g_KnitPrintDlg.pdfDotsPerInch = g_PrintPdfDotsPerInch;
    if (!RunPrintDialog(&g_KnitPrintDlg)) return nullptr;
    return g_KnitPrintDlg.dc;
}

KnitPrintTarget PrinterTarget(DcHandle printer) {
    PrintPage p = MeasurePrintPage(printer);
    return {p.logX, p.logY, p.horzRes, p.vertRes};
}

// Clears the stored context first, so the request does not keep a handle that has been closed.
int ClosePrinter(DcHandle printer) {
    g_KnitPrintDlg.dc = nullptr;
    return ClosePrintContext(printer);
}

// A job that cannot start sends nothing.
int StartKnitJob(DcHandle printer, const std::string& name) {
    if (StartPrintJob(printer, name.c_str()) > 0) return 1;
    AbortPrintJob(printer);
    return 0;
}

// One copy of the graph, as its own job.
int PrintGraphJob(DcHandle printer, const KnitPrintTarget& t, const GraphLayout& g,
                  const GraphPageStyle& s) {
    if (!StartKnitJob(printer, g_WindowTitle + " - Graph Print")) return 0;
    CursorHandle cursor = ShowWaitCursor();
    int printed = PrintGraphPages(printer, t, g, s);
    SetCursor(cursor);
    if (!printed) {
        AbortPrintJob(printer);
        return 0;
    }
    return EndPrintJob(printer);
}

// The copies share one layout and one confirmation, as the image's do.
int PrintGraphCopies(DcHandle printer, const KnitPrintTarget& t) {
    GraphLayout g;
    // A failed layout or a declined preview returns 1, because no job has been started yet.
    if (!LayOutKnitGraph(t, CurrentKnitSizeOptions(), 0, &g)) return 1;
    if (!ConfirmKnitPrintLayout(printer, g.width, g.height)) return 1;
    GraphPageStyle s = MakeGraphPageStyle(KnitPrintOption(kKnitColourPrint), t.dpiY, 0);
    // When copy 2 of 3 fails, copy 1 has already gone out as a finished job and copy 3 is not
    // tried.
    for (int copy = 0; copy < g_KnitPrintDlg.copies; ++copy)
        if (!PrintGraphJob(printer, t, g, s)) return 0;
    return 1;
}

std::string ImageDocumentName() {
    char spec[260] = "";
    // The main window writes the name into spec, with the buffer's size as the limit.
    SendToMain(UM_GET_DOCUMENT_FILESPEC, sizeof spec, LPARAM(spec));
    return g_WindowTitle + " - " + spec;
}

// Unlike the graph's copies, all of the image's share a single job, so a page refused in copy 2
// aborts the job that holds copy 1 too.
int PrintImageCopies(DcHandle printer, const KnitPrintTarget& t) {
    if (!LayOutKnitImage(t, CurrentKnitSizeOptions(), 0)) return 1;
    int32_t w = g_KnitPrintWidth, h = g_KnitPrintHeight;
    if (!ConfirmKnitPrintLayout(printer, w, h)) return 1;
    if (!StartKnitJob(printer, ImageDocumentName())) return 0;
    CursorHandle cursor = ShowWaitCursor();
    // The pictures are built once for the job; without them nothing is sent.
    int built = BuildKnitPrintPictures();
    // A failed build skips the loop and ends in the abort below; the pictures are freed only if
    // they were built.
    int printed = built;
    for (int copy = 0; printed && copy < g_KnitPrintDlg.copies; ++copy)
        printed = PrintImagePages(printer, t, w, h);
    if (built) FreeKnitPrintPictures();
    SetCursor(cursor);
    if (!printed) {
        AbortPrintJob(printer);
        return 0;
    }
    return EndPrintJob(printer);
}

void AddPreviewButton(WindowHandle dialog, int id, int text, int x, int y) {
    char words[64];
    GetUiString(text, words, sizeof words);
    WindowHandle button = GetDialogItem(dialog, id);
    if (!button) return;
    SetWindowText(button, words);
    MoveWindow(button, x, y, 100, 20);
    SendMessage(button, WM_SETFONT, WPARAM(g_hUiFont), 0);
}

void InitPreview(WindowHandle dialog) {
    // Read before the dialog takes the focus, so that DestroyPreview can give it back.
    s_Preview.focus = GetFocus();
    SetFocus(dialog);
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    Point corner{0, 0};
    ClientToScreen(g_hDrawArea, &corner);
    MoveWindow(dialog, corner.x, corner.y, client.right, client.bottom);
    // From here on client is the dialog's own client area, no longer the draw area's.
    GetClientRect(dialog, &client);
    // Two buttons of 100 with a gap of 20 make 220: in a client 800 wide they start at 290 and
    // 410.
    int x = (client.right - 220) / 2, y = client.bottom - 30;
    AddPreviewButton(dialog, IDOK, 1192, x, y);
    AddPreviewButton(dialog, IDCANCEL, 1193, x + 120, y);
    char title[64];
    GetUiString(1303, title, sizeof title);
    SetWindowText(dialog, title);
    const PrintPage& page = s_Preview.page;
    LayOutPrintPreview(&g_PrintPreview, client.right, client.bottom, page, 0, 0);
    double s = g_PrintPreview.scale;
    // The scale is preview pixels per printer pixel: at 0.125 a printout of 1600 x 800 gets an
    // outline of 200 x 100. Its corner at 0, 0 stands for print offset 0.
    g_PrintPreview.picture = {0, 0, int(g_KnitPrintWidth * s), int(g_KnitPrintHeight * s)};
    // A resolution of 0 gives 0 inches instead of a division by zero.
    g_PrintAreaWidthInches = page.logX > 0 ? page.horzRes / page.logX : 0;
    g_PrintAreaHeightInches = page.logY > 0 ? page.vertRes / page.logY : 0;
    const Rect& r = g_PrintPreview.page;
    s_Preview.rulers[0] = CreatePrintAreaHorizontalRuler(dialog, r.left, r.top, r.right, r.bottom);
    s_Preview.rulers[1] = CreatePrintAreaVerticalRuler(dialog, r.left, r.top, r.right, r.bottom);
    s_Preview.rulers[2] = CreatePrintAreaRulerUnit(dialog, r.left, r.top, r.right, r.bottom);
}

void PaintPreview(WindowHandle dialog) {
    PaintInfo info;
    DcHandle dc = BeginPaint(dialog, &info);
    // The page has to be white, since OnPreviewMouse erases the cross and the outline by drawing
    // over them in white.
    BrushHandle white = CreateSolidBrush(MakeColour(255, 255, 255));
    FillRect(dc, g_PrintPreview.page, white);
    DeleteObject(white);
    DrawPreviewOutline(dc, g_FrameColour);
    EndPaint(dialog, &info);
}

void OnPreviewMouse(WindowHandle dialog, uint32_t message, WPARAM keys, LPARAM lParam) {
    Point at = {PointX(lParam), PointY(lParam)};
    if (!PointInRect(g_PrintPreview.page, at)) {
        SetCursor(g_hArrowCursor);
        return;
    }
    bool cross = g_CursorStyle == 2;
    DcHandle dc = GetWindowDc(dialog);
    // The old marks go before the new ones are drawn, so that erasing cannot cut into them. A
    // cross.x of -1 means there is no cross to erase.
    if (cross && g_PrintPreview.cross.x != -1)
        DrawPreviewCross(dc, g_PrintPreview.cross, GetStockObject(WHITE_PEN));
    // Testing the held button as well lets a mouse move drag the outline along.
    if (message == WM_LBUTTONDOWN || (keys & MK_LBUTTON)) {
        DrawPreviewOutline(dc, MakeColour(255, 255, 255));
        MovePreviewPictureTo(&g_PrintPreview, at);
        DrawPreviewOutline(dc, g_FrameColour);
    }
    if (cross) {
        DrawPreviewCross(dc, at, GetStockObject(BLACK_PEN));
        g_PrintPreview.cross = at;
    }
    ReleaseWindowDc(dialog, dc);
    SetCursor(cross ? g_hBlankCursor : g_hArrowCursor);
}

// Result 0 is OK and 1 is Cancel, which leaves the print offsets as they were.
void EndPreview(WindowHandle dialog, int result) {
    if (result == 0) {
        // The preview's rounding could place the printout a few pixels past the page.
        const PrintPage& page = s_Preview.page;
        int32_t x = int32_t(g_PrintPreview.picture.left / g_PrintPreview.scale);
        int32_t y = int32_t(g_PrintPreview.picture.top / g_PrintPreview.scale);
        // At scale 0.125 a left edge of 101 gives 808; a printout 1600 wide on a page of 2400 may
        // start at 800 at most, so 800 is kept.
        g_KnitPrintOffsetX = std::max(0, std::min(x, page.horzRes - g_KnitPrintWidth));
        g_KnitPrintOffsetY = std::max(0, std::min(y, page.vertRes - g_KnitPrintHeight));
    }
    EndDialog(dialog, result);
}

void DestroyPreview() {
    if (s_Preview.focus) SetFocus(s_Preview.focus);
    // Clearing each handle keeps a later preview from starting with one whose window is gone.
    for (WindowHandle& ruler : s_Preview.rulers) {
        if (IsWindow(ruler)) DestroyWindow(ruler);
        ruler = nullptr;
    }
}

} // namespace

int PrintKnitGraph(WindowHandle) {
    DcHandle printer = AskPrinter();
    if (!printer) return 1;
    int done = PrintGraphCopies(printer, PrinterTarget(printer));
    // The close stands first because && would skip it after a failed job and leave the context
    // open.
    return ClosePrinter(printer) && done;
}

int KnitImagePrint() {
    DcHandle printer = AskPrinter();
    if (!printer) return 1;
    int done = PrintImageCopies(printer, PrinterTarget(printer));
    return ClosePrinter(printer) && done;
}

int ConfirmKnitPrintLayout(DcHandle printer, int32_t width, int32_t height) {
    s_Preview.page = MeasurePrintPage(printer);
    // Only printouts that fit get past this branch, so the limits EndPreview computes from page
    // and printout size are not negative.
    if (width > s_Preview.page.horzRes || height > s_Preview.page.vertRes) {
        g_KnitPrintOffsetX = g_KnitPrintOffsetY = 0;
        char text[256];
        GetUiString(kTextContinue, text, sizeof text);
        return ShowMessageBox(g_hMainWindow, MB_YESNO | MB_ICONWARNING | MB_TASKMODAL, "", "%s",
                              text) == IDYES;
    }
    g_KnitPrintWidth = width;
    g_KnitPrintHeight = height;
    // EndPreview passes 0 for OK, so any other result means do not print.
    return RunModalDialog(g_hLanguageModule, kPreviewTemplate, g_hMainWindow,
                          KnitPrintPreviewDlgProc, 0) == 0;
}

intptr_t KnitPrintPreviewDlgProc(WindowHandle dialog, uint32_t message, WPARAM wParam,
                                 LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitPreview(dialog);
        // Returning 0 keeps the focus InitPreview has set; 1 would let the system give it to a
        // control.
        return 0;
    case WM_PAINT:
        PaintPreview(dialog);
        return 1;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
        OnPreviewMouse(dialog, message, wParam, lParam);
        return 1;
    case WM_COMMAND:
        if (LowWord(wParam) == IDOK) EndPreview(dialog, 0);
        if (LowWord(wParam) == IDCANCEL) EndPreview(dialog, 1);
        return 1;
    case WM_DESTROY:
        DestroyPreview();
        return 0;
    }
    return 0;
}
