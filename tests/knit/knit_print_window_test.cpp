// Knit Print, Insert Stitch Rows/Columns and Float/Color Check through the main window in
// Knit S1: Ctrl+P, a graph printed into a PDF printer with the preview, page files, columns
// inserted and undone, and a check visited from the top.
#include "../support/window_classes.h"
#include "knit_window_fixture.h"
#include "print_pages.h"

#include "../read/picture_files.h"

#include "colour/colour_state.h"
#include "drawarea/draw_area.h"
#include "drawarea/undo.h"
#include "file/file_dialog_hook.h"
#include "file/print_job.h"
#include "file/print_layout.h"
#include "frame/frame_state.h"
#include "knit/knit_checks.h"
#include "knit/knit_command_set.h"
#include "knit/knit_insert.h"
#include "knit/knit_print_command.h"
#include "knit/knit_print_file.h"
#include "knit/knit_print_pages.h"
#include "knit/knit_settings.h"
#include "shell/command_records.h"
#include "shell/settings_sections.h"
#include "shell/ui_metrics.h"
#include "shell/user_settings.h"
#include "tools/pen_state.h"

#include "platform/controls.h"
#include "platform/imaging.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/test_grab.h"
#include "platform/timer.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>

namespace {

// Steps that run inside the loop of the dialog of their title, waiting until it is shown; a
// step without a title waits for a message box.
struct TitledStep {
    // The pointer is kept, not the text, so it must stay valid until the step has run; the tests
    // pass literals.
    const char* title;
    // Gets the dialog's handle, or null in a step for a message box, which therefore answers
    // through AnswerMessageBox. Whatever it captures by reference must live until the step has
    // run.
    std::function<void(WindowHandle)> act;
};
// Only the front step is ever tried, so steps run strictly in order, and one whose dialog never
// appears holds up all that follow.
inline std::deque<TitledStep> s_titled;

// Tried on a timer, which only fires when the queue is empty: a loop that lets every waiting
// message through (the print job's) is never kept spinning by a step that waits.
LRESULT TitledStepProc(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return DefWindowProc(window, message, wParam, lParam);
    // The timer stops itself once the steps are used up; AnswerByTitle starts it again.
    if (s_titled.empty()) return KillTimer(window, 1), 0;
    const char* title = s_titled.front().title;
    char text[256];
    WindowHandle dialog = title ? OpenDialog(title) : nullptr;
    bool ready = title ? dialog && IsWindowVisible(dialog) : ReadMessageBoxText(text, sizeof text);
    if (!ready) return 0;
    // The step is copied and removed before it runs, because a button it presses may open the next
    // dialog with a message loop of its own. The timer then fires inside this call and must find
    // the following step at the front, not this one again.
    TitledStep step = s_titled.front();
    s_titled.pop_front();
    step.act(dialog);
    return 0;
}

// Call this before the action that opens the dialog, since that action may not return until the
// dialog is closed. The new steps replace any left over from an earlier call.
void AnswerByTitle(std::deque<TitledStep> steps) {
    static WindowHandle runner = nullptr;
    // The runner window is shared by the tests and made again only if it has been destroyed.
    if (!IsWindow(runner)) runner = CreateMessageWindow("KnitPrintTitledSteps", TitledStepProc);
    s_titled = std::move(steps);
    SetTimer(runner, 1, 5);
}

struct KnitPrintWindow : KnitWindow {
    // g_PrintPdfPath points into this string, so it must not change between SetUp and TearDown.
    std::string pdf;
    void SetUp() override {
        KnitWindow::SetUp();
        pdf = (folder / "print.pdf").string();
        g_PrintPdfPath = pdf.c_str();
        // At 100 dots an inch the expected positions are easy to work out: half an inch of margin
        // is 50 pixels.
        g_PrintPdfDotsPerInch = 100;
        // The caught pages are global and the tests count them, so those of an earlier test have
        // to go.
        g_CaughtPages.clear();
        SetPrintPageObserver(CatchPage);
        g_UserName = "Tester";
    }
    // Steps that never ran may refer to locals of the finished test, so they are dropped first.
    // The observer and the path are taken back before the base class tears the window down.
    void TearDown() override {
        s_titled.clear();
        SetPrintPageObserver(nullptr);
        g_PrintPdfPath = nullptr;
        KnitWindow::TearDown();
    }
    // Knit S1 with a 10 x 10 frame of four colours in quarters.
    void FramedDesign() {
        EnterKnitS1AtZoom4();
        ASSERT_EQ(g_WorkMode, kWorkModeKnitS1);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                // The frame starts at cell (2, 2), so x and y count from its corner. The first
                // byte changes at column 5 and the second at row 5, so each row holds exactly two
                // colours, which the colour checks below rely on.
                uint8_t* p = g_ImageBits + ImagePixelIndex(2 + x, 2 + y) * 3;
                p[0] = x < 5 ? 200 : 20, p[1] = y < 5 ? 40 : 160, p[2] = 90;
            }
        MarkFrameBorder(2, 2, 12, 12);
        // Right and bottom are exclusive: the cells run from 2 to 11, ten each way.
        g_FrameRect = {2, 2, 12, 12};
    }
    // Positions count on the second card of Knit S1; the tests below expect the insert tool from 4
    // and the colour check from 5.
    void ClickCard2(int position) {
        Click(g_hCommandArea, Centre(g_CommandAreaLayout.tabs[1]));
        Click(g_hCommandArea, Centre(KnitS1Card2[position].rect));
    }
    void CtrlP() {
        // The 1 in the high word marks the command as coming from an accelerator key and not from
        // a menu.
        SendMessage(main, WM_COMMAND, WPARAM(40042 | 1 << 16), 0);
        DispatchPendingMessages(200);
    }
    // The steps are queued before the Enter key is sent, because the dialogs run inside that
    // SendMessage.
    void Enter(std::deque<TitledStep> steps) {
        AnswerByTitle(std::move(steps));
        SendMessage(g_hDrawArea, WM_CHAR, 13, 0);
        DispatchPendingMessages(200);
    }
};

void Press(WindowHandle dialog, int id) {
    PressButton(dialog, id);
}

void AnswerYes(WindowHandle) {
    AnswerMessageBox(IDYES);
}

// The first run moves the options away from their starting values; the second Ctrl+P must bring
// them all back, whatever the first one left.
TEST_F(KnitPrintWindow, CtrlPStartsKnitPrintWithItsOptionsResetEveryTime) {
    FramedDesign();
    CtrlP();
    ASSERT_EQ(g_CurrentCommand, &KnitS1Card1[kKnitPrintPosition]);
    KnitGraphPrintCmd();
    KnitBWPrintCmd();
    ScaleDownOutputCmd();
    // Options of one group exclude each other: life size turns scaling down off, and the graph
    // chosen earlier has turned the image off.
    KnitLifeSizePrintCmd();
    EXPECT_EQ(KnitPrintOption(kScaleDownOutput), 0);
    EXPECT_EQ(KnitPrintOption(kKnitImagePrint), 0);
    SendMessage(main, UM_COMMAND_END, 0, 0);
    CtrlP();
    for (int option : {kKnitImagePrint, kKnitColourPrint, kKnit1PagePrint})
        EXPECT_EQ(KnitPrintOption(option), 1) << option;
    for (int option : {kKnitGraphPrint, kKnitBWPrint, kKnitLifeSizePrint, kScaleDownOutput})
        EXPECT_EQ(KnitPrintOption(option), 0) << option;
}

TEST_F(KnitPrintWindow, AGraphPrintsEachCopyAsAJobPlacedInThePreview) {
    FramedDesign();
    CtrlP();
    KnitGraphPrintCmd();
    g_GraphReversed = 0;
    int previews = 0;
    auto preview = [&](WindowHandle d) {
        ++previews;
        // Dragged to the page's corner, the printout stays on the page.
        const Rect& page = g_PrintPreview.page;
        // Centring the picture on this point would push it over the edge, so its right and bottom
        // must stop exactly at the page's, which are compared relative to the page's own corner.
        SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(page.right - 1, page.bottom - 1));
        EXPECT_EQ(g_PrintPreview.picture.right, page.right - page.left);
        EXPECT_EQ(g_PrintPreview.picture.bottom, page.bottom - page.top);
        Press(d, IDOK);
    };
    Enter({{"Graph Print",
            [](WindowHandle d) {
                SendDialogItemMessage(d, 10007, BM_SETCHECK, BST_CHECKED, 0);
                Press(d, IDOK);
            }},
           {"Print",
            [](WindowHandle d) {
                // Two copies are asked for; the test then expects two caught pages but only one
                // preview.
                SetDialogItemInt(d, 1154, 2, false);
                Press(d, IDOK);
            }},
           {"Print Preview", preview}});
    EXPECT_EQ(previews, 1) << "the copies share one layout and one preview";
    EXPECT_EQ(OpenDialog("Print Preview"), nullptr);
    ASSERT_EQ(g_CaughtPages.size(), 2u) << "one page per copy, each its own job";
    EXPECT_EQ(OpenDialog("Graph Print"), nullptr) << "closed after the print";
    EXPECT_GT(g_KnitPrintOffsetX, 0);
    EXPECT_GT(g_KnitPrintOffsetY, 0);
    const CaughtPage& page = g_CaughtPages[0];
    EXPECT_LE(g_KnitPrintOffsetX + g_KnitPrintWidth, page.width);
    EXPECT_LE(g_KnitPrintOffsetY + g_KnitPrintHeight, page.height);
    // The centre of the top-left cell: blue 200, green 40, red 90.
    int mx = 50, x = g_KnitPrintOffsetX + mx + 6, y = g_KnitPrintOffsetY + mx + 4;
    // The image stores blue first while MakeColour takes red first, hence the reversed order.
    EXPECT_EQ(page.At(x, y), MakeColour(90, 40, 200));
}

TEST_F(KnitPrintWindow, AnImageLargerThanThePageAsksAndPrintsEveryPageInOneJob) {
    FramedDesign();
    CtrlP();
    KnitLifeSizePrintCmd();
    // Ten inches at 100 dots an inch are 1000 pixels each way, more than one page takes, and that
    // is what brings up the question.
    g_KnitGauge.stitchesPerInch = 1.0; // 10 stitches are 10 inches
    g_KnitGauge.rowsPerInch = 1.0;
    int asked = 0;
    // The second step has no title, so it waits for the message box that follows the Print dialog.
    Enter({{"Print", [](WindowHandle d) { Press(d, IDOK); }}, {nullptr, [&](WindowHandle w) {
                                                                   ++asked;
                                                                   AnswerYes(w);
                                                               }}});
    EXPECT_EQ(asked, 1) << "the question for a printout over one page";
    // A printout spread over several pages is not placed by hand and starts at the page's corner.
    EXPECT_EQ(g_KnitPrintOffsetX, 0);
    EXPECT_GE(g_CaughtPages.size(), 2u);
}

TEST_F(KnitPrintWindow, OutputToFileWritesAGraphPageAsPng) {
    FramedDesign();
    CtrlP();
    KnitGraphPrintCmd();
    std::string name = (folder / "graph").string();
    AnswerByTitle({{"Graph Print", [](WindowHandle d) { Press(d, IDOK); }},
                   {"Output To File", [&](WindowHandle d) {
                        SetDialogItemText(d, 1152, (name + ".png").c_str());
                        // The resolution field belongs to the panel inside the file dialog, so it
                        // is looked up there and not in the dialog itself.
                        WindowHandle panel = g_hThumbnailDialog;
                        ASSERT_NE(GetDialogItem(panel, 50046), nullptr);
                        SetDialogItemInt(panel, 50046, 100, false);
                        Press(d, IDOK);
                    }}});
    OutputToFileCmd();
    DispatchPendingMessages(200);
    ImageFileInfo info;
    ASSERT_EQ(ReadImageFileInfo((name + ".png").c_str(), &info), IMAGING_OK);
    EXPECT_EQ(std::string(info.format), "PNG");
    EXPECT_EQ(info.xResolution, 100);
    // The page is A4 at the typed 100 dots an inch, the same 802 x 1102 that the layout test
    // expects.
    EXPECT_EQ(g_OutputPageWidth, 802);
    EXPECT_EQ(g_OutputPageHeight, 1102);
    // The option must be off again once the file is written.
    EXPECT_EQ(KnitPrintOption(kOutputToFile), 0);
}

// The Output To File dialog shows the folder's .bmp files as thumbnails with their names, and
// none of the dialog's own controls lies over them.
TEST_F(KnitPrintWindow, OutputToFileShowsTheFoldersPicturesClearOfItsControls) {
    FramedDesign();
    CtrlP();
    KnitGraphPrintCmd();
    std::vector<uint8_t> bmp = BmpBytes(8, 6);
    for (const char* name : {"a.bmp", "b.bmp"})
        WriteBytes((folder / name).string(), std::string(bmp.begin(), bmp.end()));
    // The preset name leads the dialog to the test's folder, where the two pictures were just
    // written.
    std::snprintf(g_OutputFileName, sizeof g_OutputFileName, "%s",
                  (folder / "page.bmp").string().c_str());
    std::vector<std::string> captions;
    int overlaps = 0;
    AnswerByTitle({{"Graph Print", [](WindowHandle d) { Press(d, IDOK); }},
                   {"Output To File", [&](WindowHandle d) {
                        DispatchPendingMessages(100); // the listing's refresh
                        WindowHandle panel = g_hThumbnailDialog;
                        for (int id : {10014, 10015, 10016}) {
                            UpdateWindow(GetDialogItem(panel, id));
                            char text[64] = "";
                            // The caption of a thumbnail has the thumbnail's id plus 13: 10014
                            // goes with 10027.
                            GetDialogItemText(panel, id + 13, text, sizeof text);
                            captions.push_back(text);
                        }
                        for (int thumb = 10014; thumb <= 10038; ++thumb)
                            for (int id : {1152, 1120, 1121, 1136, 1137, IDOK, IDCANCEL}) {
                                WindowHandle c = FindChildById(d, id);
                                // Controls that are missing or hidden cannot cover anything and
                                // are left out.
                                if (!c || !(GetWindowStyle(c) & WS_VISIBLE)) continue;
                                Rect a, b;
                                GetWindowRect(GetDialogItem(panel, thumb), &a);
                                GetWindowRect(c, &b);
                                // Two rectangles overlap only if they do so in both directions.
                                // The comparisons are strict, so controls that merely touch do not
                                // count.
                                overlaps += a.left < b.right && b.left < a.right &&
                                            a.top < b.bottom && b.top < a.bottom;
                            }
                        Press(d, IDCANCEL);
                    }}});
    OutputToFileCmd();
    DispatchPendingMessages(200);
    EXPECT_EQ(captions, (std::vector<std::string>{"a.bmp", "b.bmp", ""}));
    EXPECT_EQ(overlaps, 0);
}

// Inserting 3 at column 8 fills columns 8 to 10 with black and moves the old column 8 to 11, so
// column 9 is sampled for the new cells and 11 for the moved ones.
TEST_F(KnitPrintWindow, InsertedColumnsAndTheirUndo) {
    FramedDesign();
    PlaneCopy before = Planes();
    ClickCard2(4);
    ASSERT_EQ(g_ToolProc, InsertStitchDrawLineProc);
    SetWindowText(FindChildById(g_hFunctionStatusArea, 100), "3");
    MouseAt(WM_MOUSEMOVE, CellCentre(8, 5));
    MouseAt(WM_LBUTTONDOWN, CellCentre(8, 5), MK_LBUTTON);
    MouseAt(WM_LBUTTONUP, CellCentre(8, 5));
    const uint8_t* p = g_ImageBits + ImagePixelIndex(9, 5) * 3;
    EXPECT_EQ(p[0] | p[1] | p[2], 0) << "a new black column";
    p = g_ImageBits + ImagePixelIndex(11, 5) * 3;
    // The old column 8 was the frame's seventh, in its right half, where the first byte is 20.
    EXPECT_EQ(p[0], 20) << "column 8 moved to 11";
    // The command is ended before the undo, so that Undo acts on the finished insertion and not on
    // a running tool.
    SendMessage(main, UM_COMMAND_END, 0, 0);
    SendMessage(main, UM_UNDO, 0, 0);
    DispatchPendingMessages(100);
    EXPECT_EQ(Planes(), before);
}

// New black cells in row 5 of the framed design, which has none of its own.
int BlackCellsInRow5() {
    int black = 0;
    for (int32_t x = 2; x < 12; ++x) {
        const uint8_t* p = g_ImageBits + ImagePixelIndex(x, 5) * 3;
        // The three bytes joined by OR are zero only if each of them is zero.
        black += (p[0] | p[1] | p[2]) == 0;
    }
    return black;
}

TEST_F(KnitPrintWindow, TheCountShownIsTheCountInsertedWhicheverWayTheFieldIsLeft) {
    FramedDesign();
    struct Case {
        const char* typed;
        bool byTab; // else by the click in the Drawing Area that inserts
        int shown;
    } cases[] = {{"3", true, 3}, {"2", false, 2}, {"0", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ClickCard2(4);
        WindowHandle field = FindChildById(g_hFunctionStatusArea, 100);
        ASSERT_NE(field, nullptr);
        Rect r;
        GetClientRect(field, &r);
        // The field is clicked and the digit comes in as an injected key, so the text takes the
        // route of real typing, unlike the SetWindowText of the test above.
        Click(field, Centre(r));
        SetWindowText(field, "");
        InjectKey(c.typed[0], true, 0);
        InjectKey(c.typed[0], false, 0);
        // Without Tab the field still has the focus when the Drawing Area is clicked, so that one
        // click has to take over the count and insert the columns.
        if (c.byTab) {
            InjectKey(VK_TAB, true, 0);
            InjectKey(VK_TAB, false, 0);
        }
        DispatchPendingMessages(200);
        Point cell = CellCentre(8, 5);
        InjectMouse(g_hDrawArea, InjectedMouse::Move, 0, cell, 0);
        Click(g_hDrawArea, cell);
        char text[8] = {};
        GetWindowText(field, text, sizeof text);
        EXPECT_EQ(std::to_string(c.shown), text);
        // The field's text and the inserted columns are checked separately, since either could be
        // right while the other is not.
        EXPECT_EQ(BlackCellsInRow5(), c.shown);
        SendMessage(main, UM_COMMAND_END, 0, 0);
        // Each case is undone, so that the next one again starts from a row without black cells.
        SendMessage(main, UM_UNDO, 0, 0);
        DispatchPendingMessages(100);
        ASSERT_EQ(BlackCellsInRow5(), 0);
    }
}

TEST_F(KnitPrintWindow, ACheckFromTheTopBlinksEachProblemRowAndCancelEndsOnce) {
    FramedDesign();
    // Image row 4 is frame row 4 - 2 = 2, and 9 is frame row 7. The other rows keep two colours
    // and so stay within the limit set below.
    for (int32_t y : {4, 9}) // frame rows 2 and 7 get a third colour
        g_ImageBits[ImagePixelIndex(3, y) * 3 + 2] = 7;
    ClickCard2(5);
    ASSERT_EQ(g_ToolProc, FloatColourCheckProc);
    g_MaxNumberOfColours = 2;
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, 102 | BN_CLICKED << 16,
                LPARAM(GetDialogItem(g_hFunctionStatusArea, 102)));
    ASSERT_NE(g_hCheckDialog, nullptr);
    EXPECT_EQ(g_CheckRowIndex, 2);
    // The panel counts rows from the bottom, starting at 1: for image row 4 it shows 12 - 4 = 8.
    EXPECT_EQ(g_FrameRect.bottom - (g_FrameRect.top + g_CheckRowIndex), 8)
        << "the panel's row number";
    // The plain row is copied before the first timer message inverts it: ten cells of three bytes.
    std::vector<uint8_t> row(g_ImageBits + ImagePixelIndex(2, 4) * 3,
                             g_ImageBits + ImagePixelIndex(2, 4) * 3 + 30);
    SendMessage(g_hDrawArea, WM_TIMER, 101, 0); // inverted
    EXPECT_NE(g_ImageBits[ImagePixelIndex(2, 4) * 3], row[0]);
    // This button goes on to the next problem row, and doing so must first put the inverted row
    // back.
    SendMessage(g_hCheckDialog, WM_COMMAND, 40051, 0);
    EXPECT_EQ(g_CheckRowIndex, 7);
    EXPECT_EQ(g_FrameRect.bottom - (g_FrameRect.top + g_CheckRowIndex), 3);
    EXPECT_TRUE(std::equal(row.begin(), row.end(), g_ImageBits + ImagePixelIndex(2, 4) * 3))
        << "the row put back exactly";
    // Searching from the bottom meets frame row 7 first, so the index stays where it was.
    SendMessage(g_hCheckDialog, WM_COMMAND, 40050, 0); // again from the bottom
    EXPECT_EQ(g_CheckRowIndex, 7);
    // The row is inverted once more, so that Cancel has something to put back.
    SendMessage(g_hDrawArea, WM_TIMER, 101, 0);
    PressButton(g_hCheckDialog, IDCANCEL);
    DispatchPendingMessages(100);
    EXPECT_EQ(g_hCheckDialog, nullptr);
    EXPECT_EQ(g_CheckBlinkOn, 0);
    EXPECT_EQ(g_CheckRowMarks, nullptr);
    EXPECT_NE(g_ToolProc, FloatColourCheckProc) << "the command ended";
    std::vector<uint8_t> now(g_ImageBits + ImagePixelIndex(2, 9) * 3,
                             g_ImageBits + ImagePixelIndex(2, 9) * 3 + 30);
    // The copy starts at column 2, so cell 1 is column 3, whose third byte was set to 7 at the
    // start.
    EXPECT_EQ(now[3 * 1 + 2], 7) << "the blinking row is back";
}

// Closing while a row is inverted must not leave inverted colours in the image, so the check has
// to end before the question about the changes appears.
TEST_F(KnitPrintWindow, ClosingTheProgramEndsACheckFirst) {
    FramedDesign();
    g_ImageBits[ImagePixelIndex(3, 4) * 3 + 2] = 7;
    // Taken before the check starts, while the row still has its own colours.
    uint8_t own = g_ImageBits[ImagePixelIndex(2, 4) * 3];
    ClickCard2(5);
    g_MaxNumberOfColours = 2;
    SendMessage(g_hFunctionStatusArea, WM_COMMAND, 102 | BN_CLICKED << 16, 0);
    SendMessage(g_hDrawArea, WM_TIMER, 101, 0);
    ASSERT_EQ(g_CheckBlinkOn, 1);
    // Marks the image as changed, so that closing asks a question first.
    g_ImageChanged = 1;
    int blinkDuringQuestion = -1;
    AnswerByTitle({{nullptr, [&](WindowHandle w) {
                        // The state is recorded inside the message box's loop; after the close it
                        // could no longer be told whether the blink ended before or after the
                        // question.
                        blinkDuringQuestion = g_CheckBlinkOn;
                        AnswerYes(w); // not No: the program stays open
                    }}});
    SendMessage(main, WM_CLOSE, 0, 0);
    DispatchPendingMessages(100);
    EXPECT_EQ(g_CheckBlinkOn, 0);
    EXPECT_EQ(g_hCheckDialog, nullptr);
    EXPECT_EQ(g_ImageBits[ImagePixelIndex(2, 4) * 3], own);
    EXPECT_EQ(blinkDuringQuestion, 0) << "the row was put back before the question";
    g_ImageChanged = 0;
}

// The knit undo copy of the three planes.
PlaneCopy UndoPlanes() {
    size_t n = size_t(g_ImageWidth) * size_t(g_ImageHeight);
    return {{g_UndoBits, g_UndoBits + n * 3},
            {g_KnitStitchPlaneUndo, g_KnitStitchPlaneUndo + n},
            {g_KnitValuePlaneUndo, g_KnitValuePlaneUndo + n * 2}};
}

// Undo and Redo while a corrected row blinks inverted: the row and the undo copy come out as
// an Undo done with nothing blinking leaves them.
TEST_F(KnitPrintWindow, UndoAndRedoWhileARowBlinksLeaveWhatTheyLeaveWithoutACheck) {
    FramedDesign();
    g_ImageBits[ImagePixelIndex(3, 4) * 3 + 2] = 7; // frame row 2 gets a third colour
    g_MaxNumberOfColours = 2;
    g_PenWidth = 1;
    g_CurrentColour[0] = g_CurrentColour[1] = g_CurrentColour[2] = 0x33;
    // Starts a new check from the card; the first problem row, frame row 2, must be blinking when
    // it returns.
    auto startCheck = [&] {
        ClickCard2(5);
        ASSERT_EQ(g_ToolProc, FloatColourCheckProc);
        SendMessage(g_hFunctionStatusArea, WM_COMMAND, 102 | BN_CLICKED << 16, 0);
        ASSERT_EQ(g_CheckBlinkOn, 1);
        ASSERT_EQ(g_CheckRowIndex, 2);
    };
    // Sets the blink going again after a click has stopped it, then sends one timer message, so
    // that the row stands inverted when Undo arrives.
    auto blinkInverted = [] {
        SendMessage(g_hCheckDialog, WM_COMMAND, 40049, 0);
        SendMessage(g_hDrawArea, WM_TIMER, 101, 0);
        ASSERT_EQ(g_CheckBlinkOn, 1);
        ASSERT_EQ(g_CheckRowIndex, 2);
    };
    auto endCheck = [] {
        PressButton(g_hCheckDialog, IDCANCEL);
        DispatchPendingMessages(100);
        ASSERT_EQ(g_hCheckDialog, nullptr);
    };
    // Sends Undo as its accelerator command, the way Ctrl+Z reaches the main window.
    auto ctrlZ = [&] {
        SendMessage(main, WM_COMMAND, WPARAM(40045 | 1 << 16), 0);
        DispatchPendingMessages(100);
    };

    PlaneCopy uncorrected = Planes();
    startCheck();
    for (int click = 0; click < 2; ++click) { // the first stops the blink, the second draws
        MouseAt(WM_LBUTTONDOWN, CellCentre(8, 4), MK_LBUTTON);
        MouseAt(WM_LBUTTONUP, CellCentre(8, 4));
    }
    // Both the image and the undo copy are kept, because Undo and Redo exchange them and an
    // inverted row could end up in either.
    PlaneCopy corrected = Planes(), correctedUndo = UndoPlanes();
    ASSERT_NE(corrected, uncorrected);
    blinkInverted();
    ctrlZ();
    endCheck();
    EXPECT_EQ(Planes(), uncorrected) << "Undo during the blink";
    // This undo copy was made while a row was inverted; the last step compares it with one made
    // when nothing blinked.
    PlaneCopy undoneUndo = UndoPlanes();

    startCheck();
    // Inverts the row again, so that Redo too is tested in the middle of a blink.
    SendMessage(g_hDrawArea, WM_TIMER, 101, 0);
    SendMessage(main, UM_REDO, 0, 0);
    DispatchPendingMessages(100);
    endCheck();
    EXPECT_EQ(Planes(), corrected) << "Redo during the blink";
    EXPECT_EQ(UndoPlanes(), correctedUndo);

    ctrlZ(); // the same Undo without a check
    EXPECT_EQ(Planes(), uncorrected);
    EXPECT_EQ(UndoPlanes(), undoneUndo);
}

// The limit as the settings file holds it; the limits in memory stay as they are.
int32_t SavedColourLimit() {
    int32_t colours = g_MaxNumberOfColours, floats = g_MaxFloatNumber;
    // The settings are read into the same globals the running check uses, so both limits are saved
    // first and put back afterwards.
    ReadFloatColourCheckSettings(g_UserName);
    int32_t saved = g_MaxNumberOfColours;
    g_MaxNumberOfColours = colours, g_MaxFloatNumber = floats;
    return saved;
}

int32_t MarkedRows() {
    // Counts over the ten rows of the frame. The marks exist only while a check is open, so it
    // must not be called before the check starts or after it ends.
    return int32_t(std::count(g_CheckRowMarks, g_CheckRowMarks + 10, 1));
}

TEST_F(KnitPrintWindow, ATypedLimitAndAHeldArrowCheckAgainAndSaveOnceLetGo) {
    FramedDesign();
    for (int32_t y : {4, 9}) // frame rows 2 and 7 get a third colour
        g_ImageBits[ImagePixelIndex(3, y) * 3 + 2] = 7;
    ClickCard2(5);
    // With three colours allowed even the two changed rows pass, so the check opens with no row
    // marked.
    g_MaxNumberOfColours = 3;
    WindowHandle panel = g_hFunctionStatusArea;
    SendMessage(panel, WM_COMMAND, 102 | BN_CLICKED << 16, LPARAM(GetDialogItem(panel, 102)));
    ASSERT_NE(g_hCheckDialog, nullptr);
    EXPECT_EQ(MarkedRows(), 0);
    WindowHandle field = GetDialogItem(panel, 100);
    SetWindowText(field, "2");
    SetFocus(field);
    // IDOK is the command that Enter sends in a dialog, so the typed limit takes effect without
    // leaving the field.
    SendMessage(panel, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(MarkedRows(), 2) << "the typed limit checks again";
    EXPECT_EQ(g_CheckRowIndex, 2);
    EXPECT_EQ(SavedColourLimit(), 2);

    // A point on the lower arrow; the position is scaled the way the panel is, so the click hits
    // it on any screen.
    Point down = {ScaleX(157), ScaleY(18)};
    SendMessage(panel, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(down.x, down.y));
    EXPECT_EQ(g_MaxNumberOfColours, 1) << "the first step at once";
    // Every row has at least two colours, so a limit of one marks all ten.
    EXPECT_EQ(MarkedRows(), 10);
    EXPECT_EQ(SavedColourLimit(), 1);
    // The first arrow is let go before the other is pressed, so that its hold ends.
    SendMessage(panel, WM_LBUTTONUP, 0, MakeLParam(down.x, down.y));
    Point up = {ScaleX(157), ScaleY(7)};
    SendMessage(panel, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(up.x, up.y));
    EXPECT_EQ(MarkedRows(), 2);
    Point screen = up;
    ClientToScreen(panel, &screen);
    // Messages that are sent do not move the real cursor, so it is put over the arrow before the
    // timer message that stands for holding the button.
    SetCursorPos(screen);
    SendMessage(panel, WM_TIMER, 101, 0);
    EXPECT_EQ(g_MaxNumberOfColours, 3);
    // The timer step raises the limit in memory only: the file still says 2 and the marks are
    // still those for 2, until the release brings both up to date.
    EXPECT_EQ(SavedColourLimit(), 2) << "held steps wait for the release";
    EXPECT_EQ(MarkedRows(), 2);
    SendMessage(panel, WM_LBUTTONUP, 0, MakeLParam(up.x, up.y));
    EXPECT_EQ(SavedColourLimit(), 3);
    EXPECT_EQ(MarkedRows(), 0) << "the release checks with the last limit";
    EXPECT_EQ(g_CheckBlinkOn, 0);
    PressButton(g_hCheckDialog, IDCANCEL);
    DispatchPendingMessages(100);
}

} // namespace

namespace {

TEST_F(KnitPrintWindow, TheGraphDialogClampsColoursKeepsItsSettingsAndResetsTheRest) {
    FramedDesign();
    // The dialog's settings are saved for this user, so the folder has to exist before they are
    // written and read back.
    ASSERT_EQ(MakeUserFolder(g_UserName), 1);
    CtrlP();
    KnitGraphPrintCmd();
    KnitBWPrintCmd();
    g_GraphReversed = 1;
    // Set on purpose: Black & White must hide the box and show it unchecked although the setting
    // is on.
    g_GraphNoGrid = 1;
    bool noGridShown = true, noGridChecked = true;
    Enter({{"Graph Print",
            [&](WindowHandle d) {
                noGridShown = IsWindowVisible(GetDialogItem(d, 40127));
                noGridChecked = SendDialogItemMessage(d, 40127, BM_GETCHECK, 0, 0) == BST_CHECKED;
                SetDialogItemText(d, 10011, "300");
                // Setting the text does not move the focus, so the message for leaving the field
                // is sent by hand; it is what brings 300 down to 255.
                SendMessage(d, WM_COMMAND, WPARAM(10011 | EN_KILLFOCUS << 16), 0);
                SendDialogItemMessage(d, 10005, BM_SETCHECK, 0, 0);
                Press(d, IDOK);
            }},
           {"Print", [](WindowHandle d) { Press(d, IDCANCEL); }}});
    EXPECT_FALSE(noGridShown) << "Black & White offers no No Grid";
    EXPECT_FALSE(noGridChecked);
    EXPECT_EQ(g_GraphGridColour[2], 255) << "red typed as 300";
    EXPECT_EQ(g_GraphReversed, 0);
    EXPECT_EQ(OpenDialog("Graph Print"), nullptr) << "a cancelled print closes it";
    // The values in memory are spoilt first, so that the right ones can only come from the saved
    // settings.
    g_GraphReversed = 1;
    g_GraphGridColour[2] = 0;
    ReadKnitGraphPrintSettings(g_UserName);
    EXPECT_EQ(g_GraphReversed, 0);
    EXPECT_EQ(g_GraphGridColour[2], 255);
    g_GraphReversed = 1;
    g_GraphGridColour[2] = 0;
}

// Where a control lies on the screen.
Rect ScreenRect(WindowHandle w) {
    Rect r;
    GetWindowRect(w, &r);
    return r;
}

TEST_F(KnitPrintWindow, OutputToFileShowsTheGridThicknessGroupWithItsTextsAndEdits) {
    FramedDesign();
    CtrlP();
    KnitGraphPrintCmd();
    // Three different values, so that an edit showing its neighbour's thickness is noticed.
    g_GraphGridThickness[0] = 1, g_GraphGridThickness[1] = 3, g_GraphGridThickness[2] = 5;
    // Everything starts as false, so a control that is not found fails the checks at the end.
    struct Shown {
        bool visible = false, inside = false, inked = false;
        std::string text;
    } shown[6];
    // The findings are gathered while the dialog is open and judged after it has closed, because
    // the controls no longer exist by then.
    AnswerByTitle({{"Graph Print", [&](WindowHandle d) {
                        TestPixels screen;
                        ASSERT_TRUE(TestGrabClient(d, &screen));
                        Point origin = {0, 0};
                        // The grab starts at the client area's corner while the control rectangles
                        // are in screen coordinates; subtracting this origin turns one into the
                        // other.
                        ClientToScreen(d, &origin);
                        Rect group = ScreenRect(GetDialogItem(d, 10067));
                        const int ids[6] = {1089, 1090, 1091, 10064, 10065, 10066};
                        for (int i = 0; i < 6; ++i) {
                            WindowHandle c = GetDialogItem(d, ids[i]);
                            if (!c) continue;
                            Rect r = ScreenRect(c);
                            shown[i].visible = IsWindowVisible(c);
                            // The last two conditions refuse an empty rectangle, which would
                            // otherwise count as inside.
                            shown[i].inside = r.left >= group.left && r.right <= group.right &&
                                              r.top >= group.top && r.bottom <= group.bottom &&
                                              r.right > r.left && r.bottom > r.top;
                            char text[64] = {};
                            GetWindowText(c, text, sizeof text);
                            shown[i].text = text;
                            // Its text reaches the screen: dark pixels where it stands.
                            for (int y = r.top; y < r.bottom; ++y)
                                for (int x = r.left; x < r.right; ++x) {
                                    Colour p = screen.At(x - origin.x, y - origin.y);
                                    // One dark pixel is enough. Dark means the three parts add up
                                    // to less than 200, so black counts and a middle grey with 384
                                    // does not.
                                    shown[i].inked |=
                                        ColourRed(p) + ColourGreen(p) + ColourBlue(p) < 200;
                                }
                        }
                        Press(d, IDCANCEL);
                    }}});
    OutputToFileCmd();
    DispatchPendingMessages(200);
    // In the order of the ids above: three labels, then the three edits with the thicknesses set
    // at the start.
    const char* texts[6] = {"Thin grid :", "Thick grid :", "Outline grid :", "1", "3", "5"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_TRUE(shown[i].visible);
        EXPECT_TRUE(shown[i].inside);
        EXPECT_EQ(shown[i].text, texts[i]);
        EXPECT_TRUE(shown[i].inked);
    }
}

TEST_F(KnitPrintWindow, PageFilesAreNamedByPageAndFailuresAreReported) {
    FramedDesign();
    g_OutputResolution = 100;
    // Ten cells are 125 x 87 pixels at 100 dots an inch, and margins of 50 on each side make the
    // 225 x 187.
    GraphLayout g = GraphLifeSize({100, 100, 200, 200}, 8.0, 11.43, 10, 10); // 225 x 187
    // 225 pixels need two pages of 120 and 187 need two rows of 100, which gives the four names
    // expected below.
    g_OutputPageWidth = 120;
    g_OutputPageHeight = 100;
    std::string base = (folder / "pages").string();
    std::snprintf(g_OutputFileName, sizeof g_OutputFileName, "%s.png", base.c_str());
    ASSERT_EQ(WriteGraphPageFiles(g), 1);
    for (const char* page :
         {" Row 1- 1 of 2", " Row 1- 2 of 2", " Row 2- 1 of 2", " Row 2- 2 of 2"}) {
        ImageFileInfo info;
        EXPECT_EQ(ReadImageFileInfo((base + page + ".png").c_str(), &info), IMAGING_OK) << page;
    }
    std::string shown;
    // No page format has this extension, so writing must fail and the message has to name the
    // file.
    std::snprintf(g_OutputFileName, sizeof g_OutputFileName, "%s.xyz", base.c_str());
    // Queued before the call, because the message box keeps WriteGraphPageFiles from returning
    // until it is answered.
    AnswerByTitle({{nullptr, [&](WindowHandle) {
                        char text[512];
                        ReadMessageBoxText(text, sizeof text);
                        shown = text;
                        AnswerMessageBox(IDOK);
                    }}});
    EXPECT_EQ(WriteGraphPageFiles(g), 0);
    EXPECT_NE(shown.find("pages.xyz"), std::string::npos) << shown;
    // The name is global and is cleared so that it does not reach the next test.
    g_OutputFileName[0] = 0;
}

} // namespace

namespace {

// A page written over an old file of its name: the new page in place, the old one in the
// trash; under a file-size limit the old one stays and the failure is told.
TEST_F(KnitPrintWindow, APageWrittenAgainSendsTheOldOneToTheTrashOnlyOnceItIsInPlace) {
    FramedDesign();
    g_OutputResolution = 100;
    GraphLayout g = GraphLifeSize({100, 100, 200, 200}, 8.0, 11.43, 10, 10);
    // The page is larger than the 225 x 187 graph, so there is a single page, written under the
    // plain name without a row and page suffix.
    g_OutputPageWidth = 1000;
    g_OutputPageHeight = 1000;
    std::string path = (folder / "page.png").string();
    std::snprintf(g_OutputFileName, sizeof g_OutputFileName, "%s", path.c_str());
    // The trash and the program folder's Temp of the test's own.
    const char* data = getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned;
    // afterwards the pointer only tells whether the variable was set.
    std::string savedData = data ? data : "", savedProgramDir = g_ProgramDir;
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    std::filesystem::create_directories(folder / "program");
    SetProgramDir((folder / "program").c_str());
    std::ofstream(path, std::ios::binary) << "old page";
    ASSERT_EQ(WriteGraphPageFiles(g), 1);
    ImageFileInfo info;
    EXPECT_EQ(ReadImageFileInfo(path.c_str(), &info), IMAGING_OK);
    // The trash keeps a file under Trash/files in the data folder, which now lies in the test's
    // own folder.
    std::ifstream trashed(folder / "data/Trash/files/page.png", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(trashed), {}), "old page");

    // An old page is put in place again for the second half, where the new one cannot be written
    // in full.
    std::ofstream(path, std::ios::binary) << "old page";
    std::string shown;
    AnswerByTitle({{nullptr, [&](WindowHandle) {
                        char text[512];
                        ReadMessageBoxText(text, sizeof text);
                        shown = text;
                        AnswerMessageBox(IDOK);
                    }}});
    // Going over the file-size limit raises this signal, which would end the process by default.
    // When it is ignored the write merely fails, and that is the case under test.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered to 64 bytes, too few for the page; the hard limit stays, so
    // that the old value can be set again.
    rlimit small = {64, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    int written = WriteGraphPageFiles(g);
    // The limit applies to the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(written, 0);
    EXPECT_NE(shown.find("page.png"), std::string::npos) << shown;
    // The failed write must leave the old page under its name, neither overwritten nor moved to
    // the trash.
    std::ifstream kept(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old page");
    // A variable that was not set before is removed again, since setting it to an empty value
    // would not be the same.
    if (data)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    g_ProgramDir = savedProgramDir;
    g_OutputFileName[0] = 0;
}

} // namespace
