// The print dialog: printers from Qt Print Support, copies, pages and orientation, on the
// layer's layout or the application's template.
#include "platform/print.h"

#include "dialog_internal.h"

#include "platform/file_dialog.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPrinterList = 1139;
constexpr int kNameLabel = 1088;
constexpr int kStateLabel = 1089;
constexpr int kPageLabel = 1090;
constexpr int kPagesLabel = 1091;
constexpr int kToLabel = 1092;
constexpr int kCopiesEdit = 1154;
constexpr int kFromEdit = 1152;
constexpr int kToEdit = 1153;
constexpr int kPortrait = 1056;
constexpr int kLandscape = 1057;
constexpr int kMaxCopies = 999;

constexpr const char* kBaseTemplate = R"(DIALOG PrintDialogBase
CAPTION "Print"
STYLE POPUP CAPTION SYSMENU MODALFRAME
FONT 8 "Helv"
SIZE 260 132
CONTROL -1 STATIC "&Printer:" 6 8 40 9
CONTROL 1139 COMBOBOX "" 48 6 150 14 TABSTOP DROPDOWNLIST
CONTROL 1088 STATIC "" 48 24 206 9 NOPREFIX
CONTROL 1089 STATIC "" 48 34 206 9 NOPREFIX
CONTROL 1090 STATIC "" 48 44 206 9 NOPREFIX
CONTROL -1 STATIC "&Copies:" 6 62 40 9
CONTROL 1154 EDIT "1" 48 60 30 12 TABSTOP BORDER NUMBER
CONTROL 1091 STATIC "Pages &from:" 6 80 40 9
CONTROL 1152 EDIT "" 48 78 30 12 TABSTOP BORDER NUMBER
CONTROL 1092 STATIC "to:" 84 80 14 9
CONTROL 1153 EDIT "" 100 78 30 12 TABSTOP BORDER NUMBER
CONTROL -1 BUTTON "Orientation" 146 58 80 42 GROUPBOX
CONTROL 1056 BUTTON "P&ortrait" 152 70 68 10 AUTORADIOBUTTON TABSTOP GROUP
CONTROL 1057 BUTTON "&Landscape" 152 84 68 10 AUTORADIOBUTTON
CONTROL 1 BUTTON "OK" 150 112 50 14 TABSTOP DEFPUSHBUTTON
CONTROL 2 BUTTON "Cancel" 204 112 50 14 TABSTOP PUSHBUTTON
END
)";

// Lives on the stack of RunPrintDialog for one run. The index of an entry in printers is also its
// row in the printer list, so one number serves both.
struct PrintDialogState {
    PrintRequest* request = nullptr;
    WindowHandle dialog = nullptr;
    std::vector<std::string> printers; // empty name: the PDF file
    std::string pdfPath;               // the file named on OK when the request names none
};

PrintDialogState* g_Current = nullptr; // print dialogs are modal and never nested

bool HasHook(const PrintDialogState* s) {
    return (s->request->flags & PD_ENABLEPRINTHOOK) && s->request->hook;
}

// Fills the three labels under the list. An index outside printers, such as -1 for no selection,
// leaves them as they are.
void DescribePrinter(PrintDialogState* s, int index) {
    const PrintRequest* r = s->request;
    if (index < 0 || index >= int(s->printers.size())) return;
    const std::string& name = s->printers[index];
    char page[160];
    if (name.empty()) {
        SetDialogItemText(s->dialog, kNameLabel, r->pdfPath ? r->pdfPath : "Print to a PDF file");
        SetDialogItemText(s->dialog, kStateLabel, "PDF file");
        snprintf(page, sizeof page, "%d dpi", r->pdfDotsPerInch);
        SetDialogItemText(s->dialog, kPageLabel, page);
        return;
    }
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromUtf8(name.c_str()));
    SetDialogItemText(s->dialog, kNameLabel, name.c_str());
    SetDialogItemText(s->dialog, kStateLabel,
                      info.state() == QPrinter::Error ? "Not available" : "Ready");
    QByteArray size = info.defaultPageSize().name().toUtf8();
    SetDialogItemText(s->dialog, kPageLabel, size.constData());
}

// The PDF entry goes first when the request names a file, so that it is the one preselected;
// otherwise it goes last. With printers A and B the rows are PDF, A, B in the first case and A, B,
// PDF in the second. Either way the list has at least one row, so row 0 exists for the selection
// and for DescribePrinter.
void FillPrinters(PrintDialogState* s) {
    if (s->request->pdfPath) s->printers.push_back("");
    char name[128];
    for (int i = 0; GetPrinterName(i, name, sizeof name); ++i)
        s->printers.push_back(name);
    if (!s->request->pdfPath) s->printers.push_back("");
    // Rows are added in the order of the vector, because ChoosePrinter uses the selected row as an
    // index into it.
    for (const std::string& printer : s->printers) {
        const char* shown = printer.empty() ? "PDF file" : printer.c_str();
        SendDialogItemMessage(s->dialog, kPrinterList, CB_ADDSTRING, 0, LPARAM(shown));
    }
    SendDialogItemMessage(s->dialog, kPrinterList, CB_SETCURSEL, 0, 0);
    DescribePrinter(s, 0);
}

void FillChoices(PrintDialogState* s) {
    const PrintRequest* r = s->request;
    // A request with 0 or negative copies shows 1, the lowest count that ReadChoices accepts.
    SetDialogItemInt(s->dialog, kCopiesEdit, r->copies < 1 ? 1 : r->copies, false);
    // With PD_NOPAGENUMS the page fields are hidden but still filled. ReadNumber passes over
    // hidden controls, so the request's own pages stay in force.
    bool pages = !(r->flags & PD_NOPAGENUMS);
    for (int id : {kPagesLabel, kFromEdit, kToLabel, kToEdit})
        ShowDialogItem(s->dialog, id, pages);
    // Without PD_PAGENUMS the fields start with the whole range: for pages 1 to 12 they show 1 and
    // 12, whatever fromPage and toPage hold.
    bool chosen = r->flags & PD_PAGENUMS;
    SetDialogItemInt(s->dialog, kFromEdit, chosen ? r->fromPage : r->minPage, false);
    SetDialogItemInt(s->dialog, kToEdit, chosen ? r->toPage : r->maxPage, false);
    SendDialogItemMessage(s->dialog, r->landscape ? kLandscape : kPortrait, BM_SETCHECK,
                          BST_CHECKED, 0);
}

// Returns false in every case, so that a check can report and fail in one statement; HandleCommand
// then leaves the dialog open for another try.
bool Refuse(PrintDialogState* s, const char* text) {
    ShowMessageBox(s->dialog, text, "Print", MB_OK | MB_ICONWARNING);
    return false;
}

// A number typed into a control that the dialog has; missing controls keep `current`.
bool ReadNumber(PrintDialogState* s, int id, int low, int high, int* current) {
    WindowHandle control = GetDialogItem(s->dialog, id);
    // A hidden control counts as missing: true is returned and the caller's value stays, unchecked
    // against low and high.
    if (!control || !(GetWindowStyle(control) & WS_VISIBLE)) return true;
    bool ok = false;
    int value = GetDialogItemInt(s->dialog, id, &ok, false);
    // Both bounds are inclusive. On failure the caller's value is untouched.
    if (!ok || value < low || value > high) return false;
    *current = value;
    return true;
}

// Reads everything into locals and writes to the request only after every check has passed, so a
// refused OK leaves the request's copies, pages and orientation as they were.
bool ReadChoices(PrintDialogState* s) {
    PrintRequest* r = s->request;
    int copies = r->copies < 1 ? 1 : r->copies;
    int from = r->fromPage;
    int to = r->toPage;
    char text[96];
    if (!ReadNumber(s, kCopiesEdit, 1, kMaxCopies, &copies))
        return Refuse(s, "The number of copies must be between 1 and 999.");
    snprintf(text, sizeof text, "The pages must lie between %d and %d.", r->minPage, r->maxPage);
    // Each field can be in range and the pair still wrong: for pages 1 to 10, from 8 to 3 passes
    // both reads and fails on from > to. A single page, from 4 to 4, is accepted.
    if (!ReadNumber(s, kFromEdit, r->minPage, r->maxPage, &from) ||
        !ReadNumber(s, kToEdit, r->minPage, r->maxPage, &to) || from > to)
        return Refuse(s, text);
    r->copies = copies;
    r->fromPage = from;
    r->toPage = to;
    // An application's template may leave out the landscape button; the request's orientation then
    // stands.
    if (GetDialogItem(s->dialog, kLandscape))
        r->landscape =
            SendDialogItemMessage(s->dialog, kLandscape, BM_GETCHECK, 0, 0) == BST_CHECKED;
    return true;
}

// The PDF file's name from the save dialog; false on Cancel, and the print dialog stays.
bool AskPdfPath(PrintDialogState* s) {
    static const FileFilter kPdfFilter[] = {{"PDF - Portable Document Format", "*.pdf"}};
    // The buffer holds the suggestion on the way in and the chosen name on the way out, so it must
    // outlive the call. It starts as zeros, which is an empty name when nothing is suggested.
    std::vector<char> path(4096, '\0');
    if (s->request->pdfSuggestedPath)
        snprintf(path.data(), path.size(), "%s", s->request->pdfSuggestedPath);
    FileDialogRequest f;
    f.owner = s->dialog;
    f.flags = OFN_OVERWRITEPROMPT;
    f.title = "Print to a PDF file";
    f.filters = kPdfFilter;
    f.filterCount = 1;
    f.path = path.data();
    f.pathSize = int(path.size());
    f.defaultExtension = "pdf";
    if (!RunSaveFileDialog(&f)) return false;
    s->pdfPath = path.data();
    return true;
}

// Needs a name to be settled already: the request's own path wins, otherwise AskPdfPath must have
// succeeded first.
DcHandle CreateChosenPdfDc(PrintDialogState* s) {
    const PrintRequest* r = s->request;
    return CreatePdfPrinterDc(r->pdfPath ? r->pdfPath : s->pdfPath.c_str(), r->pdfDotsPerInch,
                              r->landscape, r->pdfPageWidth, r->pdfPageHeight);
}

// Runs after ReadChoices has stored the orientation, since the context is created with
// r->landscape. False keeps the print dialog open.
bool ChoosePrinter(PrintDialogState* s) {
    PrintRequest* r = s->request;
    int index = int(SendDialogItemMessage(s->dialog, kPrinterList, CB_GETCURSEL, 0, 0));
    // A template without a printer list takes the first entry: the PDF file if the request names
    // one, else the first system printer if there is one.
    if (!GetDialogItem(s->dialog, kPrinterList)) index = 0;
    if (index < 0 || index >= int(s->printers.size())) return Refuse(s, "No printer is installed.");
    const std::string& name = s->printers[index];
    // Cancel in the save dialog gives no message; the user is simply back in the print dialog.
    if (name.empty() && !r->pdfPath && !AskPdfPath(s)) return false;
    snprintf(r->printerName, sizeof r->printerName, "%s", name.empty() ? "PDF file" : name.c_str());
    // A caller that did not ask for a context gets only the choices, and dc stays null.
    if (!(r->flags & PD_RETURNDC)) return true;
    r->dc = name.empty() ? CreateChosenPdfDc(s) : CreatePrinterDc(name.c_str(), r->landscape);
    return r->dc ? true : Refuse(s, "The printer cannot be used.");
}

// The dialog handle must be stored before anything is filled, as the fill functions reach the
// controls through it. The hook comes last, so it sees the finished controls and can change them,
// and its result replaces the default 1.
intptr_t Start(WindowHandle dialog, PrintDialogState* s) {
    s->dialog = dialog;
    FillPrinters(s);
    FillChoices(s);
    if (!HasHook(s)) return 1;
    return s->request->hook(dialog, WM_INITDIALOG, 0, LPARAM(s->request));
}

intptr_t HandleCommand(PrintDialogState* s, int id, int code) {
    if (id == IDOK) {
        // The dialog closes with IDOK only when both steps succeed; ChoosePrinter is not tried
        // after a refused number.
        if (ReadChoices(s) && ChoosePrinter(s)) EndDialog(s->dialog, IDOK);
        return 1;
    }
    if (id == IDCANCEL) return EndDialog(s->dialog, IDCANCEL);
    if (id == kPrinterList && code == CBN_SELCHANGE) {
        DescribePrinter(s, int(SendDialogItemMessage(s->dialog, kPrinterList, CB_GETCURSEL, 0, 0)));
        return 1;
    }
    return 0;
}

intptr_t PrintDialogProc(WindowHandle dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
    // This message brings the state in lParam and must come before the check below, because
    // s->dialog is still null until Start sets it. Messages that arrive earlier fail that check
    // and get 0.
    if (message == WM_INITDIALOG) return Start(dialog, reinterpret_cast<PrintDialogState*>(lParam));
    PrintDialogState* s = g_Current;
    if (!s || s->dialog != dialog) return 0;
    // The hook sees each later message first. A nonzero answer ends the handling here, so a hook
    // can take over OK or Cancel.
    if (HasHook(s) && s->request->hook(dialog, message, wParam, lParam)) return 1;
    if (message == WM_COMMAND) return HandleCommand(s, LowWord(wParam), HighWord(wParam));
    return 0;
}

// With an application's template, a name takes precedence over the numeric id. A failure is
// written to stderr and makes RunPrintDialog return false with no dialog shown.
bool LoadTemplate(const PrintRequest* r, DialogTemplate* out) {
    if (!(r->flags & PD_ENABLEPRINTTEMPLATE)) return ParseBuiltInTemplate(kBaseTemplate, out);
    char error[160];
    bool loaded =
        r->templateName
            ? LoadDialogTemplate(r->templateModule, r->templateName, out, error, sizeof error)
            : LoadDialogTemplate(r->templateModule, r->templateId, out, error, sizeof error);
    if (!loaded) fprintf(stderr, "print dialog template: %s\n", error);
    return loaded;
}

} // namespace

// Shows the dialog and returns true only when it was closed with OK. A second call while a print
// dialog is up returns false before touching its request.
bool RunPrintDialog(PrintRequest* request) {
    if (!request || g_Current) return false;
    // Cleared before the remaining checks, so that an early return leaves no old context or name
    // in the request.
    request->dc = nullptr;
    request->printerName[0] = 0;
    // With such a range no page number could pass ReadChoices. Equal values are fine and mean one
    // page.
    if (request->minPage > request->maxPage) return false;
    DialogTemplate t;
    if (!LoadTemplate(request, &t)) return false;
    PrintDialogState state;
    state.request = request;
    // Set before the dialog runs, since PrintDialogProc finds its state here for all messages
    // after WM_INITDIALOG. It points to a local, so it must be cleared before this function
    // returns.
    g_Current = &state;
    intptr_t result =
        RunModalDialogFromTemplate(t, request->owner, PrintDialogProc, LPARAM(&state));
    g_Current = nullptr;
    return result == IDOK;
}
