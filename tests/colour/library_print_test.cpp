// System Colours and Color Finder printed into a PDF printer, their pages caught as they
// go out.
#include "library_window_fixture.h"
#include "print_pages.h"

#include "colour/colour_finder.h"
#include "colour/colour_state.h"
#include "colour/library_window.h"
#include "colour/system_colours_window.h"
#include "file/print_job.h"

#include <string>
#include <unistd.h>

namespace {

struct LibraryPrintTest : LibraryWindowTest {
    std::string pdf;
    WindowHandle window = nullptr;

    void SetUp() override {
        LibraryWindowTest::SetUp();
        pdf = root + "print.pdf";
        g_PrintPdfPath = pdf.c_str();
        g_PrintPdfDotsPerInch = 36;
        g_CaughtPages.clear();
        g_OnPage = nullptr;
        SetPrintPageObserver(CatchPage);
    }
    void TearDown() override {
        SetPrintPageObserver(nullptr);
        g_OnPage = nullptr;
        // The path points into `pdf`, which ends with the fixture, so the global must not keep it.
        g_PrintPdfPath = nullptr;
        if (window) DestroyWindow(window);
        ColourFinderProc(nullptr, UM_COMMAND_END, 0, 0);
        LibraryWindowTest::TearDown();
    }
    // Page p's first colour is grey 40 p.
    void OpenSystemColours(int pages) {
        std::string text;
        for (int p = 0; p < pages; ++p) {
            std::string g = std::to_string(40 * p);
            // The first ramp runs from the grey to white and the second from red to blue, so each
            // page ends in blue.
            text += g + "," + g + "," + g + ",255,255,255,255,0,0,0,0,255\n";
        }
        Put(user + "syslib.cod", text);
        window = CreateSystemColourLibraryWindow(main);
        ASSERT_NE(window, nullptr);
    }
    // Clicks the print button at x, y and fills in the dialog that opens: 1152 takes the first
    // page, 1153 the last and 1154 the copies. A 0 for `from` or `to` leaves the dialog's own
    // value. The answer has to be in place before the click opens the dialog.
    static void ClickPrint(WindowHandle w, int x, int y, int from, int to, int copies) {
        AnsweringDialogs({{kPrintDialogControl,
                           [=](WindowHandle d) {
                               if (from) SetDialogItemInt(d, 1152, from, false);
                               if (to) SetDialogItemInt(d, 1153, to, false);
                               SetDialogItemInt(d, 1154, copies, false);
                               PressDialogButton(d, IDOK);
                           }}},
                         [&] { Click(w, x, y); });
    }
    // The colour at a point of the 1200 x 1700 page bitmap, on the caught page.
    static Colour SheetColour(const CaughtPage& page, int x, int y) {
        // Scales sheet coordinates to the size of the caught bitmap: on a page 300 wide, x = 117
        // would read column 29.
        return page.At(x * page.width / 1200, y * page.height / 1700);
    }
};

TEST_F(LibraryPrintTest, SystemColoursPrintsEachPageAsAJobPerCopy) {
    OpenSystemColours(4);
    ClickPrint(window, ScaleX(537 + 5), ScaleY(464 + 5), 2, 3, 2);
    ASSERT_EQ(g_CaughtPages.size(), 4u);
    // Page 2 is p = 1, grey 40. The order 40, 80, 40, 80 shows that the range is printed in full
    // for one copy before the next begins.
    const int greys[] = {40, 80, 40, 80};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SheetColour(g_CaughtPages[i], 60 + 57, 60 + 35),
                  MakeColour(greys[i], greys[i], greys[i]))
            << i;
    // Column 7 of row 15 in cells of 135 x 90: colour 15 * 8 + 7 = 127, the blue end of the second
    // ramp.
    EXPECT_EQ(SheetColour(g_CaughtPages[0], 60 + 135 * 7 + 57, 60 + 90 * 15 + 35),
              MakeColour(0, 0, 255));
    EXPECT_EQ(g_PrinterDC, nullptr);
}

TEST_F(LibraryPrintTest, FailedPageStopsPrintingWithTheWarning) {
    OpenSystemColours(4);
    int before = s_boxesAnswered;
    // Returning false makes page 2 fail. The answer is prepared here because the warning follows
    // that failure; pages 3 and 4 are not printed.
    g_OnPage = [](int n) {
        if (n == 2) AnswerNextBox();
        return n != 2;
    };
    ClickPrint(window, ScaleX(537 + 5), ScaleY(464 + 5), 1, 4, 1);
    EXPECT_EQ(g_CaughtPages.size(), 1u);
    EXPECT_EQ(s_boxesAnswered, before + 1);
    EXPECT_STREQ(g_MessageBuffer + kMessageScratchOffset,
                 "Due to limited memory, only part of the Pantone Library is being printed.\n"
                 "Please print balance pages separately.");
    EXPECT_EQ(g_PrinterDC, nullptr);
    EXPECT_EQ(g_hPrintingDlg, nullptr);
}

TEST_F(LibraryPrintTest, CancelStopsPrintingWithoutTheWarning) {
    OpenSystemColours(4);
    int before = s_boxesAnswered;
    // Cancel is pressed while page 1 goes out: that page is still kept, and no other follows.
    g_OnPage = [](int) {
        PressDialogButton(g_hPrintingDlg, IDCANCEL);
        return true;
    };
    ClickPrint(window, ScaleX(537 + 5), ScaleY(464 + 5), 1, 4, 1);
    EXPECT_EQ(g_CaughtPages.size(), 1u);
    EXPECT_EQ(s_boxesAnswered, before);
    EXPECT_EQ(g_PrinterDC, nullptr);
    EXPECT_EQ(g_hPrintingDlg, nullptr);
}

TEST_F(LibraryPrintTest, ColourFinderPrintsOnePagePerCopy) {
    // The bytes are blue, green, red, so this is MakeColour(150, 90, 30).
    g_CurrentColour[0] = 30, g_CurrentColour[1] = 90, g_CurrentColour[2] = 150;
    ColourFinderProc(nullptr, UM_COMMAND_START, 0, 0);
    ASSERT_NE(g_hColourFinder, nullptr);
    ClickPrint(g_hColourFinder, ScaleX(601 + 5), ScaleY(464 + 5), 0, 0, 2);
    ASSERT_EQ(g_CaughtPages.size(), 2u);
    // Chip 76, the start colour, in the middle of the ladder.
    int x = 60 + 120 * (76 % 9) + 60, y = 100 + 90 * (76 / 9) + 40;
    // 76 % 9 = 4 and 76 / 9 = 8, so the point is x = 600, y = 860 on the 1200 x 1700 sheet.
    EXPECT_EQ(SheetColour(g_CaughtPages[1], x, y), MakeColour(150, 90, 30));
    EXPECT_EQ(SheetColour(g_CaughtPages[1], 590, 30), MakeColour(150, 90, 30));
}

} // namespace
