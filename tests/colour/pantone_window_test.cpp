// The PANTONE library window over libraries written into the user folder.
#include "library_window_fixture.h"

#include "../layout/layout_check.h"
#include "print_pages.h"

#include "colour/colour_library_file.h"
#include "colour/library_window.h"
#include "colour/pantone_window.h"
#include "file/print_job.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/paint.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kPageField = 101, kNumberField = 102, kNameField = 103, kTabControl = 104;

// Chip i of the library: code 12-(3000 + i)TC, name "Rose Pink i", red i mod 256.
std::string LibraryText(int pages, int endMark = 1) {
    std::string s;
    // Seven chips make a page, so page p starts at chip 7p, with the code 12-(3000 + 7p)TC.
    for (int i = 0; i < pages * 7; ++i)
        s += "12" + std::to_string(3000 + i) + "TC\r\n" + std::to_string(i % 256) +
             ",20,30\r\nRose Pink " + std::to_string(i) + "\r\n";
    return endMark ? s + "\x07" : s;
}

struct PantoneTest : LibraryWindowTest {
    WindowHandle window = nullptr;
    // Kept as a member because g_PrintPdfPath points into it until TearDown clears the global.
    std::string pdf;
    void TearDown() override {
        SetPrintPageObserver(nullptr);
        g_OnPage = nullptr;
        g_PrintPdfPath = nullptr;
        if (window) DestroyWindow(window);
        LibraryWindowTest::TearDown();
    }
    void Open(int pages) {
        // The window reads the library while it is being created, so the file has to be written
        // first.
        Put(user + "pantsty.lib", LibraryText(pages));
        window = CreatePantoneLibraryWindow(main);
        ASSERT_NE(window, nullptr);
    }
    int Search(int field, const char* text) { return EnterInField(window, field, text); }
    // Sends the key and its character straight to the field, as no message loop turns one into the
    // other here. With c = 0 only the key is sent.
    void Type(WindowHandle field, int key, char c) {
        SendMessage(field, WM_KEYDOWN, WPARAM(key), 0);
        if (c) SendMessage(field, WM_CHAR, WPARAM(c), 0);
        DispatchPendingMessages(100);
    }
    static std::string FieldText(WindowHandle field) {
        char text[32] = "";
        GetWindowText(field, text, sizeof text);
        return text;
    }
};

// At the larger screen the contents grow with the scale, and so does the window around them.
TEST_F(PantoneTest, TheWindowHoldsItsButtonsAndFieldsAtBothScreenSizes) {
    for (auto [width, height] : {std::pair{1024, 768}, {1280, 1024}}) {
        SetUiMetrics(width, height);
        Open(40);
        Rect client;
        GetClientRect(window, &client);
        const PantoneLayout& l = g_PantoneLayout;
        for (const Rect& r : l.stepButtons)
            EXPECT_TRUE(Inside(r, client)) << width;
        for (const Rect& r : {l.pageField, l.numberField, l.nameField, l.numberSearch, l.nameSearch,
                              l.searchFrame, l.print, l.exit})
            EXPECT_TRUE(Inside(r, client))
                << width << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
        EXPECT_TRUE(ChildrenOutside(window).empty()) << width;
        std::vector<std::string> faults = layout::Faults(window);
        EXPECT_TRUE(faults.empty()) << width << layout::Joined(faults);
        DestroyWindow(window);
        // Cleared so that TearDown does not destroy the window a second time.
        window = nullptr;
    }
    SetUiMetrics(1024, 768);
}

TEST_F(PantoneTest, TooShortOrMissingLibraryShowsTheWarning) {
    // The window shows five pages side by side and does not open on fewer: 0 stands for no file,
    // and 4 is one page short. No pages stay loaded after the refusal.
    for (int pages : {0, 4}) {
        if (pages) Put(user + "pantsty.lib", LibraryText(pages));
        int before = s_boxesAnswered;
        AnswerNextBox();
        EXPECT_EQ(CreatePantoneLibraryWindow(main), nullptr) << pages;
        EXPECT_EQ(s_boxesAnswered, before + 1) << pages;
        EXPECT_EQ(g_ColourLibraryPageCount, 0);
    }
    // The tool procedure ends its command as well.
    AnswerNextBox();
    PantoneLibraryProc(nullptr, UM_COMMAND_START, 0, 0);
    EXPECT_EQ(g_hPantoneLibraryWindow, nullptr);
    EXPECT_EQ(s_commandEnds, 1);
}

TEST_F(PantoneTest, PageNumbersJumpWithTheMiddleColumn) {
    Open(40);
    struct Case {
        const char* typed;
        int boxes;
        int32_t firstPage;
    };
    // The field takes 1000 plus the page number. That page goes to the middle of the five columns,
    // so 1020 (index 19) makes 17 the first page, and the result is held between 0 and 40 - 5 =
    // 35. A refused number shows one box and leaves the view alone, so the expected pages depend
    // on the order of the rows.
    const Case cases[] = {{"1020", 0, 17}, {"1001", 0, 0},  {"1040", 0, 35}, {"1039", 0, 35},
                          {"1041", 1, 35}, {"1000", 1, 35}, {"abc", 1, 35},  {"1003", 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(EnterInField(window, kPageField, c.typed), c.boxes) << c.typed;
        EXPECT_EQ(g_PantoneFirstPage, c.firstPage) << c.typed;
    }
}

TEST_F(PantoneTest, CodeSearchComparesSevenCharactersAndFramesTheChip) {
    Open(40);
    EXPECT_EQ(Search(kNumberField, "12-3150"), 0);
    EXPECT_EQ(g_PantoneFirstPage, 19); // chip 150 is chip 3 of page 21
    // Page 21 stands in column 2, the middle one, just as a typed page number does.
    Rect chip = PantoneChipRect(21 - 19, 3);
    DcHandle dc = GetWindowDc(window);
    // This point lies to the left of the chip, on its frame; the chip's own colour is 150, 20, 30.
    EXPECT_EQ(GetPixelColour(dc, chip.left - 7, ScaleY(48 + 64 * 3) + 1), MakeColour(150, 255, 60));
    ReleaseWindowDc(window, dc);
    // Six characters do not match, although they begin a code, and a failed search leaves the view
    // where it was.
    EXPECT_EQ(Search(kNumberField, "12-315"), 1);
    EXPECT_EQ(Search(kNumberField, "12-9999"), 1);
    EXPECT_EQ(g_PantoneFirstPage, 19);
}

TEST_F(PantoneTest, NameSearchIgnoresCase) {
    Open(40);
    EXPECT_EQ(Search(kNameField, "rose PINK 3"), 0);
    EXPECT_EQ(g_PantoneFirstPage, 0);
    EXPECT_EQ(Search(kNameField, "ROSE PINK 270"), 0);
    // Chip 270 is on page 38, and 38 - 2 = 36 is held at 35.
    EXPECT_EQ(g_PantoneFirstPage, 35);
    // The whole name has to match; a shared beginning is not enough.
    EXPECT_EQ(Search(kNameField, "rose pink"), 1);
}

TEST_F(PantoneTest, ColourNumberFieldAddsAndRemovesTheHyphen) {
    Open(5);
    WindowHandle field = FindChildById(window, kNumberField);
    SetFocus(field);
    Type(field, '1', '1');
    Type(field, '9', '9');
    EXPECT_EQ(FieldText(field), "19-");
    Type(field, VK_LEFT, 0); // swallowed: the caret stays at the end
    Type(field, '4', '4');
    EXPECT_EQ(FieldText(field), "19-4");
    Type(field, VK_BACK, 0);
    Type(field, VK_BACK, 0);
    // Two Backspaces have taken off "9-4": the hyphen goes together with a digit.
    EXPECT_EQ(FieldText(field), "1");
}

TEST_F(PantoneTest, PageButtonsKeepTheFirstPageInRange) {
    Open(30);
    const Rect* b = g_PantoneLayout.stepButtons;
    struct Case {
        int button; // the repeat state less one
        int32_t firstPage;
    };
    // Buttons 0 and 1 step one page back and on, 2 and 3 twenty pages, and 4 and 5 go to the first
    // and last view. With 30 pages the highest first page is 25, so the second step of twenty,
    // from 21, stops there. Each row starts from where the one before it ended.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 21}, {3, 25}, {1, 25}, {4, 0}, {5, 25}, {2, 5}};
    for (const Case& c : cases) {
        Click(window, b[c.button].left + 2, b[c.button].top + 2);
        EXPECT_EQ(g_PantoneFirstPage, c.firstPage) << c.button;
    }
    EXPECT_EQ(g_PantoneRepeat, 0);
}

TEST_F(PantoneTest, ChipClickSendsItsCodeNameAndColours) {
    std::string text = "\xff\xff\xff\xff";
    // 35 chips make just the five pages the window needs to open.
    for (int i = 0; i < 35; ++i)
        text +=
            "12" + std::to_string(3000 + i) + "TC,200,100,50,1,2,3,Sky " + std::to_string(i) + "\n";
    Put(user + "pantsty.lib", text + "\x07");
    window = CreatePantoneLibraryWindow(main);
    ASSERT_NE(window, nullptr);
    Rect chip = PantoneChipRect(1, 2); // page 1, chip 2: chip 9
    Click(window, chip.left + 3, chip.top + 3);
    Click(window, chip.left + 3, chip.bottom + 3); // the code line below takes no click
    ASSERT_EQ(s_pickedEntries.size(), 1u);
    const ColourEntry& e = s_pickedEntries[0];
    EXPECT_EQ(e.flag, 1);
    EXPECT_STREQ(e.pantone, "12-3009TC");
    EXPECT_STREQ(e.name, "Sky 9");
    // The first colour becomes the screen colour and the second the printer colour, both stored
    // blue first: red 200 is at index 2 and blue 3 at index 0.
    EXPECT_EQ(e.screen[2], 200);
    EXPECT_EQ(e.printer[0], 3);
}

TEST_F(PantoneTest, CottonWithoutItsFileKeepsPaper) {
    Open(12);
    WindowHandle tabs = FindChildById(window, kTabControl);
    ASSERT_NE(tabs, nullptr);
    Rect cotton = {};
    SendMessage(tabs, TCM_GETITEMRECT, 1, LPARAM(&cotton));
    Point over = {(cotton.left + cotton.right) / 2, (cotton.top + cotton.bottom) / 2};
    ClientToScreen(tabs, &over);
    // The notification's header does not say which tab is being chosen, so the cursor is placed
    // over the cotton tab, in screen coordinates.
    SetCursorPos(over);
    NotifyHeader header{tabs, kTabControl, TCN_SELCHANGING};
    // A nonzero answer refuses the tab change: pantsty_1.lib does not exist yet, and the paper
    // pages stay loaded.
    EXPECT_NE(SendMessage(window, WM_NOTIFY, kTabControl, LPARAM(&header)), 0);
    EXPECT_EQ(g_ColourLibraryPageCount, 12);

    // A cotton edition of two pages: shown, and the first page back in range.
    Put(user + "pantsty_1.lib", LibraryText(2));
    // 7 is the highest first page for 12 pages; with two pages it has to fall back to 0. The
    // minimum of five pages applies to opening the window, not to this change.
    g_PantoneFirstPage = 7;
    EXPECT_EQ(SendMessage(window, WM_NOTIFY, kTabControl, LPARAM(&header)), 0);
    EXPECT_EQ(g_ColourLibraryPageCount, 2);
    EXPECT_EQ(g_PantoneFirstPage, 0);
    UpdateWindow(window);
    Rect chip = PantoneChipRect(3, 0);
    Click(window, chip.left + 3, chip.top + 3); // a column without a page
    EXPECT_TRUE(s_pickedEntries.empty());
}

TEST_F(PantoneTest, PrintingTenPagesPrintsTwoSheetsOfEight) {
    Open(40);
    pdf = root + "print.pdf";
    g_PrintPdfPath = pdf.c_str();
    g_PrintPdfDotsPerInch = 36;
    g_CaughtPages.clear();
    SetPrintPageObserver(CatchPage);
    const Rect& print = g_PantoneLayout.print;
    AnsweringDialogs({{kPrintDialogControl,
                       [](WindowHandle d) {
                           // Ten pages at eight to a sheet are 8 + 2, hence two sheets.
                           SetDialogItemInt(d, 1152, 1001, false);
                           SetDialogItemInt(d, 1153, 1010, false);
                           PressDialogButton(d, IDOK);
                       }}},
                     [&] { Click(window, print.left + 3, print.top + 3); });
    ASSERT_EQ(g_CaughtPages.size(), 2u);
    // Page 1009 (chip 56, red 56) first on the second sheet; page 1001's first chip red 0.
    auto at = [](const CaughtPage& p, int x, int y) {
        return p.At(x * p.width / 1200, y * p.height / 1700);
    };
    EXPECT_EQ(at(g_CaughtPages[0], 180, 140), MakeColour(0, 20, 30));
    EXPECT_EQ(at(g_CaughtPages[1], 180, 140), MakeColour(56, 20, 30));
    // Chip 105 opens page 1016, in the eighth place of the second sheet: the sheet is filled up
    // with the pages that follow, past the 1010 asked for.
    EXPECT_EQ(at(g_CaughtPages[1], 840 + 180, 920 + 30), MakeColour(105, 20, 30));
    EXPECT_EQ(g_PrinterDC, nullptr);
}

} // namespace
