// The print commands' dialogs ended by real clicks: the print dialog on its PDF file entry,
// the layout choice and the preview of each print. What OK printed is read back from the
// PDF by poppler's pdfinfo, as another program reads it. Nothing here ever picks a printer.
#include "dialog_cases.h"

#include "drawarea/draw_area.h"
#include "drawarea/image_buffers.h"
#include "file/print_job.h"
#include "file/print_layout.h"
#include "frame/def_rect_win.h"
#include "frame/frame_state.h"
#include "knit/knit_print_pages.h"
#include "knit/knit_settings.h"
#include "knit/stitch_file.h"
#include "knit/stitch_table.h"
#include "shell/command_records.h"
#include "shell/function_status_area.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/work_mode_switch.h"
#include "weave/weave_band_list.h"
#include "weave/weave_document.h"
#include "weave/weave_print.h"

#include "platform/bitmap.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/print.h"
#include "platform/test_input.h"
#include "platform/window.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using PrintDialogs = RunningProgram;

constexpr int kFitToOnePageButton = 120;

// Each print writes a file of its own, so that no save dialog asks to replace one.
int s_Prints = 0;
std::string s_Pdf;

std::string NextPdf() {
    s_Pdf = g_Folder + "/print" + std::to_string(++s_Prints) + ".pdf";
    return s_Pdf;
}

// A frame across the whole width of the picture, wider than a page at its resolution.
void MakeWideFrame() {
    Rect client;
    GetClientRect(g_hDrawArea, &client);
    FrameFromTo({2, 2}, {client.right - 2, 40});
}

void PrintFrame(void (*frame)()) {
    frame();
    TestLater([] { RunningProgram::ClickCommand("Print"); },
              [] { return g_ToolProc != DefRectWinProc; });
    PrintToPdf(NextPdf());
}

// The layout dialog shown: the caller's next step ends it.
void WaitFor(int item) {
    TestLater([] {}, [item] { return DialogWith(item); });
}

bool PreviewShown() {
    WindowHandle d = TestTopDialog();
    char title[64] = "";
    if (d) GetWindowText(d, title, sizeof title);
    return std::strcmp(title, "Print Preview") == 0;
}

// The print has ended and its file holds `pages` pages.
bool Printed(int pages) {
    return !TestTopDialog() && !g_PrinterDC && PdfPages(s_Pdf) == pages;
}

// A click on the preview's page centres the printout there; at the page's corner it stops at
// the page's edges.
void ClickPreviewPageCorner() {
    const Rect& page = g_PrintPreview.page;
    TestClick(TestTopDialog(), Point{page.left + 1, page.top + 1});
}

// From the corner, the arrow keys step the printout 3 preview pixels each.
void ClickPreviewPageCornerThenStep() {
    ClickPreviewPageCorner();
    TestKey(VK_RIGHT);
    TestKey(VK_RIGHT);
    TestKey(VK_DOWN);
    TestKey(VK_LEFT);
}

bool PrintedStepsFromTheCorner() {
    const PrintPreviewLayout& p = g_PrintPreview;
    return Printed(1) && p.picture.left == 3 && p.picture.top == 3 &&
           g_PrintOffsetX == int32_t(3 / p.scale) && g_PrintOffsetY == int32_t(3 / p.scale);
}

void ClickPreviewPageCentre() {
    TestClick(TestTopDialog(), Centre(g_PrintPreview.page));
}

const DialogCase kNormalPrint[] = {
    // The printout starts centred; the click takes it to the page's corner, the arrow keys step
    // it from there.
    {"Print Preview",
     [] {
         PrintFrame(MakeFrame);
         WaitFor(kPreviewCentreButton);
     },
     IDOK, IDCANCEL, 0, ClickPreviewPageCornerThenStep, nullptr, PrintedStepsFromTheCorner},
    // OK prints the frame over several pages.
    {"Print span warning",
     [] {
         PrintFrame(MakeWideFrame);
         WaitFor(kFitToOnePageButton);
     },
     IDOK, IDCANCEL, 0, nullptr, nullptr,
     [] { return !TestTopDialog() && !g_PrinterDC && PdfPages(s_Pdf) > 1; }},
    {"Print span warning, Fit To One Page",
     [] {
         PrintFrame(MakeWideFrame);
         WaitFor(kFitToOnePageButton);
     },
     kFitToOnePageButton, 0, 0, nullptr, nullptr, [] { return Printed(1); }},
};

TEST_F(PrintDialogs, TheNormalPrintsLayoutDialogsEndEveryWayAndOkPrints) {
    PrepareDialogFolder(dir);
    EndEachDialogEveryWay(kNormalPrint, main);
}

// The print dialog's file is made only when a page is printed: a print cancelled in its
// preview leaves no file, and a file the designer agreed to replace stays as it was.
TEST_F(PrintDialogs, APrintCancelledInItsPreviewLeavesTheFolderAsItWas) {
    PrepareDialogFolder(dir);
    std::string kept = g_Folder + "/kept.pdf";
    {
        std::ofstream old(kept, std::ios::binary);
        old << "an earlier printout";
    }
    for (bool replacing : {false, true}) {
        std::string pdf = replacing ? kept : NextPdf();
        bool clicked = false;
        MakeFrame();
        TestLater([] { ClickCommand("Print"); }, [] { return g_ToolProc != DefRectWinProc; });
        PrintToPdf(pdf);
        if (replacing) TestLater([] { TestClickMessageBoxButton(IDYES); }, TestMessageBoxOpen);
        TestLater([&] { clicked = TestClick(GetDialogItem(TestTopDialog(), IDCANCEL)); },
                  PreviewShown);
        EXPECT_TRUE(RunUntil([&] { return clicked && !TestTopDialog() && !g_PrinterDC; }));
        if (replacing) {
            std::ifstream in(kept, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(bytes, "an earlier printout");
        } else {
            EXPECT_FALSE(fs::exists(pdf));
        }
        SendMessage(main, WM_COMMAND, 40015, 0);
        ExpectTheNextClickAnswered();
    }
}

// The folder of the print's file vanishes while the first page goes out.
fs::path s_Vanishing;

bool RemoveTheFolder(DcHandle, const uint32_t*, int, int, int) {
    fs::remove_all(s_Vanishing);
    return true;
}

// A print whose file cannot be put in place says so once, and no file claims it was made.
TEST_F(PrintDialogs, APrintWhoseFileCannotBeWrittenSaysSo) {
    PrepareDialogFolder(dir);
    s_Vanishing = fs::path(g_Folder) / "vanishing";
    fs::create_directories(s_Vanishing);
    std::string pdf = (s_Vanishing / "print.pdf").string();
    SetPrintPageObserver(RemoveTheFolder);
    MakeFrame();
    TestLater([] { ClickCommand("Print"); }, [] { return g_ToolProc != DefRectWinProc; });
    PrintToPdf(pdf);
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); }, PreviewShown);
    std::vector<std::string> said;
    TestLater(
        [&] {
            char text[256] = "";
            ReadMessageBoxText(text, sizeof text);
            said.push_back(text);
            TestClickMessageBoxButton(IDOK);
        },
        TestMessageBoxOpen);
    EXPECT_TRUE(RunUntil([&] { return !said.empty() && !TestMessageBoxOpen() && !g_PrinterDC; }));
    SetPrintPageObserver(nullptr);
    EXPECT_EQ(said, std::vector<std::string>{"Error while printing"});
    EXPECT_FALSE(fs::exists(s_Vanishing));
    ExpectTheNextClickAnswered();
}

// ---- Knit prints ---------------------------------------------------------------------------

constexpr int kKnitPanelOk = 101;
constexpr int kGraphReversed = 10005;
constexpr int kFirstStitchPreview = 10014;

bool KnitPanelShown() {
    return g_hFunctionStatusArea && GetDialogItem(g_hFunctionStatusArea, kKnitPanelOk);
}

// A frame by the knit card's frame tool, then its Knit Print command with the options clicked
// on its strip, then the panel's OK (Enter) that starts the print.
void KnitPrint(std::initializer_list<const char*> options) {
    TestLater([] { ClickShown("DefRectWin"); });
    TestLater(
        [] {
            TestClick(g_hDrawArea, Point{20, 20});
        },
        [] { return g_ToolProc == DefRectWinProc; });
    TestLater([] { TestClick(g_hDrawArea, Point{60, 50}); }, [] { return g_ToolState == 2; });
    TestLater([] { ClickShown("KnitPrint"); }, [] { return g_ToolProc != DefRectWinProc; });
    for (const char* option : options)
        TestLater([option] { ClickSubCommand(option); }, KnitPanelShown);
    TestLater([] { TestClick(GetDialogItem(g_hFunctionStatusArea, kKnitPanelOk)); },
              KnitPanelShown);
}

void OpenKnitPreview() {
    KnitPrint({});
    PrintToPdf(NextPdf());
    TestLater([] {}, PreviewShown);
}

// Graph Print's OK goes on to the print dialog and the preview, whose OK prints the graph.
void ChooseReversedGraphAndPrint() {
    TestClick(GetDialogItem(TestTopDialog(), kGraphReversed));
    PrintToPdf(NextPdf());
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); }, PreviewShown);
}

// The frames changed the knit picture; a test discards it, as the normal one on closing.
void DiscardTheKnitPicture() {
    SwitchWorkMode(g_hCommandArea, kWorkModeKnitS1);
    g_ImageChanged = 0;
    SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
}

// A stitch library page holding one stitch, written by the program's stitch file writers.
void WriteLibraryStitch(const fs::path& programDir, const char* name) {
    fs::path page = programDir / "knit_stitch" / "Cables";
    fs::create_directories(page);
    uint8_t* bits = nullptr;
    BitmapHandle picture = CreateDibSection(12, 12, 24, &bits);
    ASSERT_NE(picture, nullptr);
    for (int i = 0; i < 12 * 12 * 3; ++i)
        bits[i] = uint8_t(i * 7);
    FILE* file = std::fopen((page / name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    int ok = WriteStitchBitmapBlock(nullptr, picture, file, kS1StitchMarker) &&
             WriteStitchBitmapBlock(nullptr, picture, file, kS2StitchMarker) &&
             WriteStitchBitmapBlock(nullptr, picture, file, kPrintStitchMarker) &&
             WriteStitchHeaderBlock(file, 3, 4);
    EXPECT_TRUE(std::fclose(file) == 0 && ok);
    DeleteObject(picture);
}

const DialogCase kKnitDialogs[] = {
    // The printout starts at the page's corner, fitted to its width; the click takes it to the
    // middle of the page's height.
    {"Knit Print Preview", OpenKnitPreview, IDOK, IDCANCEL, kWorkModeKnitS1, ClickPreviewPageCentre,
     nullptr, [] { return Printed(1) && g_KnitPrintOffsetX == 0 && g_KnitPrintOffsetY > 0; }},
    {"Graph Print",
     [] {
         g_GraphReversed = 0;
         KnitPrint({"KNITGRAPHPRINT"});
     },
     IDOK, IDCANCEL, kWorkModeKnitS1, ChooseReversedGraphAndPrint, nullptr,
     [] { return g_GraphReversed == 1 && Printed(1); }},
    {"Knit Stitch Structure",
     [] {
         TestLater([] { ClickShown("KnitStitchLibrary"); });
         TestLater([] { ClickSubCommand("STITCHSTRUCTURE"); },
                   [] { return g_SubCommandCount > 0; });
     },
     IDOK, IDCANCEL, kWorkModeKnitS1,
     [] { TestClick(GetDialogItem(TestTopDialog(), kFirstStitchPreview)); }, nullptr,
     [] { return g_CurrentStitch >= 0 && std::strcmp(g_LastUsedKnitStitchName, "cable1") == 0; }},
};

TEST_F(PrintDialogs, TheKnitPrintsDialogsEndEveryWayAndTheirOkDoesItsWork) {
    PrepareDialogFolder(dir);
    WriteLibraryStitch(dir, "cable1");
    EndEachDialogEveryWay(kKnitDialogs, main);
}

// ---- Weave print ---------------------------------------------------------------------------

constexpr int kWeaveComments = 106, kWeaveFirstComment = 10060;
constexpr int kWeaveFactorAcross = 10055;
constexpr int kBigPrintNow = 50042, kBigReselect = 50043, kBigCancel = 50044;

// A band on a side's ruler as the designer lays it: a click starts it, the pointer widens it
// and a second click ends it.
void LayBand(int side) {
    auto at = [side](int along) {
        Rect r;
        GetClientRect(WeaveDragRulerOf(side), &r);
        return side == kWarpList ? Point{along, r.bottom / 2} : Point{r.right / 2, along};
    };
    TestLater([=] { TestClick(WeaveDragRulerOf(side), at(5)); });
    TestLater([=] { TestMove(WeaveDragRulerOf(side), at(80)); });
    TestLater([=] { TestClick(WeaveDragRulerOf(side), at(80)); });
}

bool WeaveSettingsShown() {
    return DialogWith(kWeaveComments);
}

// Warp and weft bands of about an inch, then the weave card's Print to the PDF file, up to its
// settings.
void PrintWeave() {
    LayBand(kWarpList);
    LayBand(kWeftList);
    TestLater([] { ClickShown("Print"); });
    PrintToPdf(NextPdf());
    TestLater([] {}, WeaveSettingsShown);
}

// The repeat printed `factor` times across, after the settings' OK.
void PrintWeaveRepeats(const char* factor) {
    PrintWeave();
    TestLater([factor] { RetypeInto(kWeaveFactorAcross, factor); });
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); });
}

// No repeat across is less than one: the choice of what to print.
void OpenWeaveBigChoice() {
    PrintWeaveRepeats("0");
    TestLater([] {}, [] { return DialogWith(kBigPrintNow); });
}

bool NothingPrinted() {
    return !TestTopDialog() && !g_PrinterDC && PdfPages(s_Pdf) == -1;
}

void OpenWeavePreview() {
    PrintWeave();
    TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); });
    TestLater([] {}, PreviewShown);
}

const DialogCase kWeaveDialogs[] = {
    {"Weave Printing Options", PrintWeave, IDOK, IDCANCEL, kWorkModeWeaving,
     [] {
         // The check box's click enables the comment lines at once.
         TestClick(GetDialogItem(TestTopDialog(), kWeaveComments));
         TypeInto(kWeaveFirstComment, "first try");
         TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); }, PreviewShown);
     },
     nullptr,
     [] {
         return Printed(1) && g_WeavePrint.comments &&
                std::strcmp(g_WeavePrint.commentLines[0], "first try") == 0;
     }},
    {"Weave Print Preview", OpenWeavePreview, IDOK, IDCANCEL, kWorkModeWeaving,
     ClickPreviewPageCentre, nullptr,
     [] { return Printed(1) && g_PrintOffsetX > 0 && g_PrintOffsetY > 0; }},
    // Print Now prints one repeat, placed in the preview.
    {"Weave Print Selection", OpenWeaveBigChoice, kBigPrintNow, kBigCancel, kWorkModeWeaving,
     [] { TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); }, PreviewShown); },
     nullptr, [] { return Printed(1); }},
    // Reselect goes back to the settings, here cancelled.
    {"Weave Print Selection, Reselect", OpenWeaveBigChoice, kBigReselect, 0, kWorkModeWeaving,
     [] {
         TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDCANCEL)); }, WeaveSettingsShown);
     },
     nullptr, NothingPrinted},
};

TEST_F(PrintDialogs, TheWeavePrintsDialogsEndEveryWayAndOkPrints) {
    PrepareDialogFolder(dir);
    EndEachDialogEveryWay(kWeaveDialogs, main);
}

// Without a window manager the keys follow the pointer onto the main window; they still reach
// each print dialog.
TEST_F(PrintDialogs, EscAfterAClickOnTheMainWindowStillCancelsEach) {
    PrepareDialogFolder(dir);
    WriteLibraryStitch(dir, "cable1");
    CancelEachDialogByEscAfterAClickOutside(kNormalPrint);
    CancelEachDialogByEscAfterAClickOutside(kKnitDialogs);
    CancelEachDialogByEscAfterAClickOutside(kWeaveDialogs);
    ExpectTheNextClickAnswered();
    DiscardTheKnitPicture();
}

// A printout larger than the page asks whether to go on over several pages.
struct OversizePrint {
    const char* name;
    int32_t mode;
    void (*open)(); // up to the question
};

const OversizePrint kOversizePrints[] = {
    {"knit", kWorkModeKnitS1,
     [] {
         KnitPrint({"KNITLIFESIZEPRINT"});
         PrintToPdf(NextPdf());
     }},
    {"weave", kWorkModeWeaving, [] { PrintWeaveRepeats("9"); }},
};

TEST_F(PrintDialogs, TheOversizeQuestionPrintsOnYesOnlyAndGivesTheProgramBack) {
    PrepareDialogFolder(dir);
    for (const OversizePrint& print : kOversizePrints)
        for (int answer : {IDYES, IDNO}) {
            std::string what = std::string(print.name) + (answer == IDYES ? ", Yes" : ", No");
            SwitchWorkMode(g_hCommandArea, print.mode);
            bool clicked = false;
            print.open();
            TestLater([&] { clicked = TestClickMessageBoxButton(answer); }, TestMessageBoxOpen);
            EXPECT_TRUE(RunUntil([&] { return clicked && !TestMessageBoxOpen() && !g_PrinterDC; }))
                << what;
            if (answer == IDYES)
                EXPECT_GT(PdfPages(s_Pdf), 1) << what;
            else
                EXPECT_EQ(PdfPages(s_Pdf), -1) << what << " printed";
            SendMessage(main, WM_COMMAND, 40015, 0);
            SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
            ExpectTheNextClickAnswered();
        }
    DiscardTheKnitPicture();
}

// Copies typed into the print dialog: the graph prints each copy as a job of its own, and
// every job reaches the one PDF file.
struct CopiesPrint {
    const char* name;
    int32_t mode;
    void (*open)(); // up to the preview
};

const CopiesPrint kCopiesPrints[] = {
    {"normal", kWorkModeNormal,
     [] {
         MakeFrame();
         TestLater([] { RunningProgram::ClickCommand("Print"); },
                   [] { return g_ToolProc != DefRectWinProc; });
         PrintToPdf(NextPdf(), "2");
     }},
    {"knit image", kWorkModeKnitS1,
     [] {
         KnitPrint({});
         PrintToPdf(NextPdf(), "2");
     }},
    {"knit graph", kWorkModeKnitS1,
     [] {
         KnitPrint({"KNITGRAPHPRINT"});
         TestLater([] { TestClick(GetDialogItem(TestTopDialog(), IDOK)); },
                   [] { return DialogWith(kGraphReversed); });
         PrintToPdf(NextPdf(), "2");
     }},
};

TEST_F(PrintDialogs, TwoCopiesTypedIntoThePrintDialogPrintTwoPages) {
    PrepareDialogFolder(dir);
    for (const CopiesPrint& print : kCopiesPrints) {
        SwitchWorkMode(g_hCommandArea, print.mode);
        bool clicked = false;
        print.open();
        TestLater([&] { clicked = TestClick(GetDialogItem(TestTopDialog(), IDOK)); }, PreviewShown);
        EXPECT_TRUE(RunUntil([&] { return clicked && !TestTopDialog() && !g_PrinterDC; }))
            << print.name;
        EXPECT_EQ(PdfPages(s_Pdf), 2) << print.name;
        SendMessage(main, WM_COMMAND, 40015, 0);
        SwitchWorkMode(g_hCommandArea, kWorkModeNormal);
        ExpectTheNextClickAnswered();
    }
    DiscardTheKnitPicture();
}

// A number of copies out of range is refused with a message; the print dialog stays for the
// designer to mend it or to cancel.
TEST_F(PrintDialogs, CopiesOutOfRangeAreRefusedAndThePrintDialogStays) {
    PrepareDialogFolder(dir);
    WindowHandle printDialog = nullptr;
    bool stayed = false, cancelled = false;
    MakeFrame();
    TestLater([] { ClickCommand("Print"); }, [] { return g_ToolProc != DefRectWinProc; });
    ChoosePdfEntry();
    TestLater([&] {
        printDialog = TestTopDialog();
        RetypeInto(kCopiesField, "0");
    });
    ClickOkOnPdfEntry();
    TestLater([] { TestClickMessageBoxButton(IDOK); }, TestMessageBoxOpen);
    TestLater([&] {
        stayed = TestTopDialog() == printDialog && IsWindowEnabled(printDialog);
        cancelled = TestClick(GetDialogItem(printDialog, IDCANCEL));
    });
    EXPECT_TRUE(RunUntil([&] { return cancelled && !TestTopDialog(); }));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(g_PrinterDC, nullptr);
    SendMessage(main, WM_COMMAND, 40015, 0);
    ExpectTheNextClickAnswered();
}

} // namespace
