// A table of modal dialogs, each opened as its command opens it and ended by a real click on OK,
// on Cancel and on its close box; the program must answer the next click.
#pragma once

#include "running_program.h"

#include "platform/types.h"

#include <filesystem>
#include <span>
#include <string>

struct DialogCase {
    const char* name;
    // Runs inside the program's loop and opens the dialog, through its command where a click
    // reaches it.
    void (*open)();
    int ok;       // 0: the dialog's OK needs a choice this test does not make
    int cancel;   // 0: the dialog has none
    int mode = 0; // the work mode whose card holds the command
    // Runs inside the program's loop once the dialog is shown: the choice its OK needs.
    void (*choose)() = nullptr;
    const char* writes = nullptr; // the file OK writes into the test's folder
    bool (*done)() = nullptr;     // what OK has done besides
};

// The test's own folder for the files a dialog reads or writes; it holds "white.bmp".
extern std::string g_Folder;
void PrepareDialogFolder(const std::filesystem::path& dir);

// Ends each dialog by OK, Cancel and its close box where it has them.
void EndEachDialogEveryWay(std::span<const DialogCase> cases, WindowHandle main);
// Esc still reaches each dialog with a Cancel after a click on the disabled main window.
void CancelEachDialogByEscAfterAClickOutside(std::span<const DialogCase> cases);

// Clicks a button of the card shown (of the work mode's set).
void ClickShown(const char* name);
Point Centre(const Rect& r);
// Clicks into the shown dialog's field and types there.
void TypeInto(int field, const char* text);
// Clicks into the control, clears what it holds by keys and types there, as the designer does.
// The keys are served after the step, so a button that reads the field is clicked in a later one.
void RetypeIn(WindowHandle control, const char* text);
// The same in the shown dialog's field.
void RetypeInto(int field, const char* text);
// Clicks the button of that name in the running command's sub-command strip.
void ClickSubCommand(const char* name);
// A frame of two clicks of the frame tool, from `from` to `to` in the Drawing Area.
void FrameFromTo(Point from, Point to);
// Two clicks of the frame tool: the frame Save and Print need.
void MakeFrame();

// One way out of one dialog, for rows whose check after the dialog differs by the way out.
enum class WayOut { Ok, Cancel, CloseBox };
void EndDialogOneWay(const DialogCase& c, WayOut way, WindowHandle main);

// The common dialogs' items: the print dialog's printer list and copies, the file dialogs'
// name field.
constexpr int kPrinterList = 1139, kFileNameField = 1152, kCopiesField = 1154;
// Whether the topmost dialog holds the item.
bool DialogWith(int item);
// A file's bytes; empty when it cannot be read.
std::string FileText(const std::filesystem::path& path);
// The page count pdfinfo reads from the file; -1 when it reads no PDF there.
int PdfPages(const std::string& path);
// The print dialog's chosen printer.
std::string ChosenPrinter(WindowHandle dialog);
// The print dialog's list dropped by a click and its last entry, the PDF file after the
// printers, taken by the keys.
void ChoosePdfEntry();
// OK only on the PDF entry, so that nothing goes to a printer; on any other the dialog is
// cancelled instead.
void ClickOkOnPdfEntry();
// The print dialog on its PDF entry with the copies typed, then the file's name typed into
// the save dialog its OK opens.
void PrintToPdf(const std::string& pdf, const char* copies = nullptr);
