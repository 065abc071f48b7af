/*
 * Exercises PDF printer contexts from creation to deletion, and the print dialog that hands one
 * back. Pages are drawn through the document and page calls, and the file is examined only after
 * DeletePrinterDc, whose result tells whether it was written. Page counts and sizes come from
 * searching the raw bytes for /MediaBox entries, so no PDF reader is needed.
 */
#include "dialog_test_util.h"

#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/messages.h"
#include "platform/print.h"

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The process id keeps two runs at the same time from sharing a file; the suffix separates the
// files within one run.
std::string TempPdf(const char* name) {
    return "/tmp/atelier-" + std::to_string(getpid()) + name;
}

// The page sizes of a PDF in points, from its /MediaBox entries.
std::vector<std::pair<double, double>> PdfPageSizes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Matches boxes that start at 0 0 and stand uncompressed in the file: "/MediaBox [0 0 595
    // 842]" yields 595 and 842.
    std::regex box(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    std::vector<std::pair<double, double>> sizes;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), box);
         it != std::sregex_iterator(); ++it)
        sizes.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return sizes;
}

// A failed ASSERT returns from this helper only, so the caller carries on and its own checks still
// run. The ASSERT macros also require the helper to return void.
void PrintTwoPages(DcHandle dc) {
    ASSERT_GT(StartDocument(dc, "test"), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        Rect r{10, 10, 200, 100};
        FillRect(dc, r, GetStockObject(BLACK_BRUSH));
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDocument(dc), 0);
}

TEST(PrinterContext, PdfPagesMatchTheReportedSizeAndResolution) {
    struct Case {
        int dpi;
        bool landscape;
    };
    for (Case c : {Case{72, false}, Case{150, true}}) {
        std::string path = TempPdf("-page.pdf");
        DcHandle dc = CreatePdfPrinterDc(path.c_str(), c.dpi, c.landscape);
        ASSERT_TRUE(dc);
        EXPECT_TRUE(IsPrinterDc(dc));
        int width = GetDeviceCaps(dc, HORZRES);
        int height = GetDeviceCaps(dc, VERTRES);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
        EXPECT_EQ(width > height, c.landscape);
        PrintTwoPages(dc);
        EXPECT_TRUE(DeletePrinterDc(dc));
        auto sizes = PdfPageSizes(path);
        ASSERT_EQ(sizes.size(), 2u);
        // Device pixels become points by 72 / dpi: 1500 pixels at 150 dpi are 720 points. One
        // point of slack covers rounding.
        EXPECT_NEAR(sizes[0].first, width * 72.0 / c.dpi, 1.0);
        EXPECT_NEAR(sizes[0].second, height * 72.0 / c.dpi, 1.0);
        unlink(path.c_str());
    }
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file is written only by a document: a context given up before one leaves no new file
// and an old file whole.
TEST(PrinterContext, AContextWithoutADocumentLeavesItsFileAsItWas) {
    std::string fresh = TempPdf("-fresh.pdf");
    // A file left by an earlier run would make the later absence check meaningless.
    unlink(fresh.c_str());
    DcHandle dc = CreatePdfPrinterDc(fresh.c_str(), 72, false);
    ASSERT_TRUE(dc);
    EXPECT_TRUE(DeletePrinterDc(dc));
    EXPECT_NE(access(fresh.c_str(), F_OK), 0);

    std::string old = TempPdf("-old.pdf");
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the context is made.
    std::ofstream(old, std::ios::binary) << "old bytes";
    dc = CreatePdfPrinterDc(old.c_str(), 72, false);
    ASSERT_TRUE(dc);
    EXPECT_TRUE(DeletePrinterDc(dc));
    EXPECT_EQ(FileBytes(old), "old bytes");

    dc = CreatePdfPrinterDc(old.c_str(), 72, false);
    ASSERT_TRUE(dc);
    PrintTwoPages(dc);
    EXPECT_TRUE(DeletePrinterDc(dc));
    EXPECT_EQ(PdfPageSizes(old).size(), 2u);
    unlink(old.c_str());
}

// Copies and pages printed as jobs of their own all reach the one PDF file of the context.
TEST(PrinterContext, EveryDocumentOfAPdfContextLandsInItsFile) {
    std::string path = TempPdf("-jobs.pdf");
    DcHandle dc = CreatePdfPrinterDc(path.c_str(), 72, false);
    ASSERT_TRUE(dc);
    PrintTwoPages(dc);
    PrintTwoPages(dc);
    EXPECT_TRUE(DeletePrinterDc(dc));
    // Two documents of two pages each: 2 would mean that the second replaced the first.
    EXPECT_EQ(PdfPageSizes(path).size(), 4u);
    unlink(path.c_str());
}

// A PDF whose folder goes, or that meets a full disk, is reported by the context's end and
// spoils no old file.
TEST(PrinterContext, APdfThatCannotBeWrittenWholeIsReportedAndTheOldFileStays) {
    std::string folder = TempPdf("-vanishing");
    mkdir(folder.c_str(), 0755);
    std::string path = folder + "/print.pdf";
    DcHandle dc = CreatePdfPrinterDc(path.c_str(), 72, false);
    ASSERT_TRUE(dc);
    PrintTwoPages(dc);
    // The folder goes after the last page has ended, which leaves the context's deletion as the
    // only call that can still report the loss. It must not bring the folder back either.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(DeletePrinterDc(dc));
    EXPECT_NE(access(folder.c_str(), F_OK), 0);

    mkdir(folder.c_str(), 0755);
    std::ofstream(path, std::ios::binary) << "old bytes";
    // The file size limit applies to a whole process, and lowering its hard part cannot be undone
    // without privilege, so a child takes it on and the other tests keep writing freely.
    pid_t child = fork();
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Once ignored,
        // the write fails with an error instead, much as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        rlimit size = {rlim_t(64), rlim_t(64)};
        setrlimit(RLIMIT_FSIZE, &size);
        DcHandle full = CreatePdfPrinterDc(path.c_str(), 72, false);
        if (!full) _exit(2);
        PrintTwoPages(full);
        // Exit code 0 means the deletion reported the failure, 1 that it claimed success and 2
        // that no context was made. _exit skips the exit handlers and the buffered output
        // inherited from the parent.
        _exit(DeletePrinterDc(full) ? 1 : 0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(FileBytes(path), "old bytes");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // Nothing but the old file may remain, so a partly written temporary file would show up here.
    EXPECT_EQ(left, std::vector<std::string>{"print.pdf"});
    std::filesystem::remove_all(folder);
}

// An abort check that answers false stops the job, here the first time it is asked.
bool StopAtOnce(DcHandle, int) {
    return false;
}

TEST(PrinterContext, OrderAbortAndBadContexts) {
    std::string path = TempPdf("-abort.pdf");
    DcHandle dc = CreatePdfPrinterDc(path.c_str(), 72, false);
    ASSERT_TRUE(dc);
    // Success is a positive result, so refusals are tested as 0 or less, whatever the error code.
    EXPECT_LE(StartPage(dc), 0); // no document yet
    EXPECT_LE(EndDocument(dc), 0);
    ASSERT_GT(StartDocument(dc, "abort"), 0);
    EXPECT_LE(StartDocument(dc, "again"), 0);
    ASSERT_TRUE(SetPrintAbortCheck(dc, StopAtOnce));
    EXPECT_LE(StartPage(dc), 0); // the check stops the job
    EXPECT_LE(EndPage(dc), 0);
    EXPECT_TRUE(DeletePrinterDc(dc));
    // The first deletion ended the handle, so a second one must be refused rather than act on it
    // again.
    EXPECT_FALSE(DeletePrinterDc(dc));
    EXPECT_LE(StartDocument(nullptr, "x"), 0);
    EXPECT_EQ(CreatePdfPrinterDc("/nonexistent/folder/x.pdf", 72, false), nullptr);
    EXPECT_EQ(CreatePrinterDc("no such printer", false), nullptr);
    unlink(path.c_str());
}

intptr_t PrintDialogHook(WindowHandle dialog, uint32_t message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        SetDialogItemInt(dialog, 1154, 3, false);
        // BM_SETCHECK changes one button and leaves the rest of its group alone, so the pair is
        // set by hand: 1056 off, 1057 on for landscape.
        SendDialogItemMessage(dialog, 1056, BM_SETCHECK, BST_UNCHECKED, 0);
        SendDialogItemMessage(dialog, 1057, BM_SETCHECK, BST_CHECKED, 0);
        PostMessage(dialog, WM_COMMAND, MakeWParam(IDOK, BN_CLICKED), 0);
    }
    return 0;
}

TEST(PrintDialog, ReturnsAPdfContextWithCopiesAndOrientation) {
    std::string path = TempPdf("-dialog.pdf");
    PrintRequest r;
    r.flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_ENABLEPRINTHOOK;
    r.maxPage = 1000;
    r.pdfPath = path.c_str();
    r.pdfDotsPerInch = 100;
    r.hook = PrintDialogHook;
    ASSERT_TRUE(RunPrintDialog(&r));
    ASSERT_TRUE(r.dc);
    EXPECT_EQ(r.copies, 3);
    EXPECT_TRUE(r.landscape);
    EXPECT_STREQ(r.printerName, "PDF file");
    EXPECT_EQ(GetDeviceCaps(r.dc, LOGPIXELSX), 100);
    EXPECT_GT(GetDeviceCaps(r.dc, HORZRES), GetDeviceCaps(r.dc, VERTRES));
    // With PD_RETURNDC the context passes to the caller, who has to delete it.
    EXPECT_TRUE(DeletePrinterDc(r.dc));
    unlink(path.c_str());
}

} // namespace
