// The Command Area in Knit S2 mode between a real main window, Drawing Area and Command
// Area: the stitch pages' tabs, the scroll buttons with their timer, and a chosen page.
#include "../support/main_window_suite.h"
#include "knits2/command_area_knits2.h"

#include "shell_windows.h"

#include "drawarea/draw_area.h"
#include "drawarea/draw_area_window.h"
#include "drawarea/drawarea_settings.h"
#include "drawarea/image_buffers.h"
#include "drawarea/refresh.h"
#include "drawarea/undo.h"
#include "drawarea/view_geometry.h"
#include "knits2/knits2_mode.h"
#include "knits2/knits2_settings.h"
#include "knits2/stitch_pages.h"
#include "shell/command_area.h"
#include "shell/command_records.h"
#include "shell/main_window.h"
#include "shell/panes.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_painters.h"
#include "shell/ui_string.h"
#include "shell/work_mode_switch.h"

#include "platform/bitmap.h"
#include "platform/cursor.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/test_input.h"
#include "platform/timer.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 800; // screen-size class 1: the language module's pictures
constexpr int kScreenHeight = 600;
// Both cards hold the toggle at this same place, so that its state can be followed from one card
// to the other.
constexpr int kTogglePosition = 42;
constexpr Colour kLightGrey = MakeColour(192, 192, 192);
constexpr Colour kRed = MakeColour(255, 0, 0);

// Sorted without regard to case: a, B, c, D, e, F, g, H, i, J, K, L.
const std::vector<std::string> kFolders = {"L Lace",   "a Argyle",  "B Bobbles",   "c Cables",
                                           "e Eyelet", "D Diamond", "F Fair Isle", "g Garter",
                                           "i Inlay",  "H Honey",   "K Knots",     "J Jacquard"};

LRESULT TestTool(WindowHandle, uint32_t, WPARAM, LPARAM) {
    return 0;
}

void NoteToggle() {}

// Static, because KnitS2CommandSet is given pointers into these cards and the tests compare record
// addresses with g_CurrentCommand.
CommandRecord s_cards[2][kCardRecords];

// Two command cards: a tool with help on the first, the same toggle on both.
void BuildKnitS2Cards() {
    // Blanked first, so that no button set up for an earlier test is left in a record.
    for (auto& card : s_cards) {
        for (CommandRecord& r : card)
            SetCommandRecord(&r, kBlankText, 0, "", "", kKindBlank, 0, 0, 0, 0);
        SetCommandRecord(&card[kTogglePosition], 908, 0, "SupImpOff", "SupImpOn", kKindToggle, 0, 0,
                         0, HandlerAction(NoteToggle));
    }
    SetCommandRecord(&s_cards[0][0], 839, 383, "DrawLine", "DrawLine", kKindTool, 0, 0, 0,
                     ToolAction(TestTool));
    KnitS2CommandSet.cards[0] = {kCardRecords, s_cards[0]};
    KnitS2CommandSet.cards[1] = {kCardRecords, s_cards[1]};
}

Point Centre(const Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

LPARAM At(Point p) {
    return MakeLParam(p.x, p.y);
}

// UpdateWindow paints before it returns, so pixels read straight afterwards belong to the new
// state.
void Repaint() {
    InvalidateRect(g_hCommandArea, nullptr, true);
    UpdateWindow(g_hCommandArea);
}

// The folders go in unsorted: a count of 3 hands over L, a and B, which the tabs must show as a,
// B, L.
void ShowPages(size_t count) {
    SetStitchPageFolders({kFolders.begin(), kFolders.begin() + long(count)});
    Repaint();
}

// Pressed and released straight at the window, so that no real timer tick runs between.
void Press(Point p) {
    SendMessage(g_hCommandArea, WM_LBUTTONDOWN, MK_LBUTTON, At(p));
}
void Release(Point p) {
    SendMessage(g_hCommandArea, WM_LBUTTONUP, 0, At(p));
}

// Timer 101 with the pointer at a client point.
void Tick(Point cursor, uintptr_t id = kTabScrollTimer) {
    // WM_TIMER carries no pointer position, so the pointer itself is moved first, and that takes
    // screen coordinates. Another id sends a tick that is not the scroll timer's.
    ClientToScreen(g_hCommandArea, &cursor);
    SetCursorPos(cursor);
    SendMessage(g_hCommandArea, WM_TIMER, id, 0);
}

// From the corner first: a move to where the pointer already is reports nothing.
void Hover(Point p) {
    InjectMouse(g_hCommandArea, InjectedMouse::Move, 0, {0, 0}, 0);
    InjectMouse(g_hCommandArea, InjectedMouse::Move, 0, p, 0);
    DispatchPendingMessages(1000);
}

// Goes through the input queue, unlike Press and Release, so the pending messages must be
// dispatched before a result can be checked.
void Click(Point p) {
    InjectClick(g_hCommandArea, p);
    DispatchPendingMessages(1000);
}

// Where no help box opens, s_boxesAnswered stays as it was; the tests tell help from no help by
// that count.
void RightClick(Point p) {
    InjectMouse(g_hCommandArea, InjectedMouse::Down, MK_RBUTTON, p, MK_RBUTTON);
    InjectMouse(g_hCommandArea, InjectedMouse::Up, MK_RBUTTON, p, 0);
    AnswerNextBox(); // queued behind the click
    DispatchPendingMessages(1000);
}

// The class cursor is read by replacing it, since the call returns the previous one. The second
// call puts it back at once, or the window class would be left without a cursor.
CursorHandle ClassCursor() {
    CursorHandle cursor = SetWindowClassCursor(g_hCommandArea, nullptr);
    SetWindowClassCursor(g_hCommandArea, cursor);
    return cursor;
}

Colour PixelAt(Point p) {
    DcHandle dc = GetWindowDc(g_hCommandArea);
    Colour c = GetPixelColour(dc, p.x, p.y);
    ReleaseWindowDc(g_hCommandArea, dc);
    return c;
}

// Right and bottom lie outside the rectangle, and the search ends at the first differing pixel.
// With the background as colour, true means that something has been drawn there.
bool AnyPixelBut(const Rect& r, Colour colour) {
    DcHandle dc = GetWindowDc(g_hCommandArea);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
        for (int x = r.left; x < r.right && !found; ++x)
            found = GetPixelColour(dc, x, y) != colour;
    ReleaseWindowDc(g_hCommandArea, dc);
    return found;
}

// Whether tab n in the window is the card tab drawn with this caption.
bool TabShows(int n, const char* caption, int selected) {
    // The expected tab is drawn by DrawCardTab into a memory bitmap of the same size and colour
    // format, then compared with the window pixel by pixel. Caption and selected state both have
    // to agree.
    const Rect& r = g_CommandAreaLayout.tabs[n];
    int w = r.right - r.left, h = r.bottom - r.top;
    DcHandle dc = GetWindowDc(g_hCommandArea);
    DcHandle mem = CreateMemoryDc(dc);
    BitmapHandle bitmap = CreateCompatibleBitmap(dc, w, h);
    GdiHandle old = SelectObject(mem, bitmap);
    DrawCardTab(mem, {0, 0, w, h}, caption, selected);
    bool same = true;
    for (int y = 0; y < h && same; ++y)
        for (int x = 0; x < w && same; ++x)
            same = GetPixelColour(dc, r.left + x, r.top + y) == GetPixelColour(mem, x, y);
    // The bitmap is taken out of the DC before it is deleted, as a bitmap must not be deleted
    // while it is selected.
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDc(mem);
    ReleaseWindowDc(g_hCommandArea, dc);
    return same;
}

BitmapHandle SolidBitmap(int width, int height, Colour colour) {
    uint8_t* bits = nullptr;
    BitmapHandle bitmap = CreateDibSection(width, height, 24, &bits);
    BitmapInfo info;
    GetBitmapInfo(bitmap, &info);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are info.stride bytes apart, which can be more than width * 3, and a pixel's
            // bytes run blue, green, red. With one colour throughout it does not matter whether
            // the rows run up or down.
            uint8_t* p = bits + y * info.stride + x * 3;
            p[0] = ColourBlue(colour), p[1] = ColourGreen(colour), p[2] = ColourRed(colour);
        }
    return bitmap;
}

// A page button holding a stitch, as the page loader makes it.
void PutStitch(CommandRecord* r, int pathIndex, BitmapHandle thumbnail) {
    // A page record carries its thumbnail's handle as decimal text in the first name and its index
    // into g_StitchFilePaths in the second. The path list therefore has to hold that entry before
    // a hint is asked for.
    std::string handle = std::to_string(uintptr_t(thumbnail));
    std::string index = std::to_string(pathIndex);
    SetCommandRecord(r, kBlankText, 0, handle.c_str(), index.c_str(), kKindTool, 0, 0, 0,
                     ToolAction(TestTool));
}

struct CommandAreaKnitS2Test : ::testing::Test {
    WindowHandle main = nullptr;

    static void SetUpTestSuite() { OpenMainWindowSuite("CommandAreaKnitS2TestMain"); }
    static void TearDownTestSuite() { CloseMainWindowSuite(); }

    void SetUp() override {
        ASSERT_NE(g_hLanguageModule, nullptr);
        SetUiMetrics(kScreenWidth, kScreenHeight);
        ASSERT_EQ(AllocTestImage(200, 150, 1), 1);
        g_KnitS2Width = 40;
        g_KnitS2Height = 30;
        // The count runs on from test to test, so it has to start again here for the checks on
        // exact numbers.
        s_boxesAnswered = 0;
        main = CreateMainWithPanes("CommandAreaKnitS2TestMain");
        ASSERT_NE(main, nullptr);
        // After the window, whose creation builds the real knit sets.
        BuildKnitS2Cards();
        CommandRecord knitS2 = {};
        SetCommandRecord(&knitS2, 1403, 0, "Mode", "Mode", kKindWorkMode, 0, 0, 0,
                         ModeAction(kWorkModeKnitS2));
        // SendMessage returns after the command has been handled, so the mode and its command set
        // can be checked straight away. The cards have to be in the set by then.
        SendMessage(g_hMainWindow, UM_COMMAND_START, 0, LPARAM(&knitS2));
        ASSERT_EQ(g_WorkMode, kWorkModeKnitS2);
        ASSERT_EQ(g_CommandSet, &KnitS2CommandSet);
    }

    void TearDown() override {
        // The mode is left while the window and the test image still exist; they go afterwards.
        // Emptying KnitS2CommandSet takes away its pointers to the test's cards.
        LeaveWorkModeAtShutDown();
        DestroyMainWithPanes(main);
        FreeTestImage();
        FreeKnitMode2Image();
        FreeStitchPages();
        KnitS2CommandSet = {};
        g_KnitS2Width = g_KnitS2Height = 1000;
    }

    Point LeftButton() const { return Centre(g_TabScrollLayout.left); }
    Point RightButton() const { return Centre(g_TabScrollLayout.right); }
    Point Tab(int n) const { return Centre(g_CommandAreaLayout.tabs[n]); }
};

// Two command cards leave eight tabs for pages; only more pages than that need scrolling.
TEST_F(CommandAreaKnitS2Test, ScrollButtonsAndPageTabsFollowThePageCount) {
    // With 8 pages the ten tabs are just full, 2 + 8, and the ninth page is the first to need
    // scrolling. With 3 pages tabs 5 to 9 stay empty.
    struct Case {
        size_t pages;
        bool scrolls;
    } cases[] = {{3, false}, {8, false}, {9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        ShowPages(c.pages);
        EXPECT_EQ(AnyPixelBut(g_TabScrollLayout.left, kUiBackground), c.scrolls);
        EXPECT_EQ(AnyPixelBut(g_TabScrollLayout.right, kUiBackground), c.scrolls);
        Hover(RightButton());
        EXPECT_EQ(ClassCursor(),
                  c.scrolls ? CommandAreaButtonCursor() : LoadSystemCursor(IDC_ARROW));
        Press(RightButton());
        EXPECT_EQ(g_TabFirstPage, c.scrolls ? 1 : 0);
        Release(RightButton());
        // The press above moved the nine-page case on by one, so the position is put back to make
        // tab 2 stand for the first page again.
        g_TabFirstPage = 0;
        Repaint();

        // The first page tab shows the initial of the first folder in case-blind order.
        EXPECT_TRUE(TabShows(2, "a", 0));
        // "L Lace" comes first in kFolders, so a match here would mean that the folders are shown
        // unsorted.
        EXPECT_FALSE(TabShows(2, "L", 0));
        EXPECT_TRUE(TabShows(3, "B", 0));
        for (int n = 0; n < kCardTabs; ++n) {
            bool page = n < 2 + int(c.pages);
            // A tab without a page has to miss the hit test as well as be painted grey, or a click
            // there would choose a page that does not exist.
            EXPECT_EQ(HitTestCardTab(Tab(n)) == n, page) << "tab " << n;
            if (!page) {
                EXPECT_EQ(PixelAt(Tab(n)), kLightGrey) << "tab " << n;
            }
        }
    }
    ShowPages(3);
    Click(Tab(7)); // beyond the pages
    EXPECT_EQ(g_CurrentCard, 0);
}

TEST_F(CommandAreaKnitS2Test, HoldingAScrollButtonStepsOnePagePerTickWithinTheBounds) {
    ShowPages(12); // the first page runs from 0 to 12 + 2 - 10
    Press(RightButton());
    // The press itself makes the first step, before a tick arrives. The capture brings the release
    // to this window even if the pointer has left it by then.
    EXPECT_EQ(g_TabFirstPage, 1);
    EXPECT_EQ(g_TabAutoScroll, 2);
    EXPECT_EQ(GetCapture(), g_hCommandArea);
    Tick(RightButton());
    Tick(RightButton());
    EXPECT_EQ(g_TabFirstPage, 3);
    // Neither of these ticks counts: the first has another timer id, and the second finds the
    // pointer off the held button.
    Tick(RightButton(), kTabScrollTimer + 1);
    Tick(LeftButton()); // the pointer left the held button
    EXPECT_EQ(g_TabFirstPage, 3);
    // From 3, three more steps would reach 6, but the scrolling stops at 4.
    for (int i = 0; i < 3; ++i)
        Tick(RightButton());
    EXPECT_EQ(g_TabFirstPage, 4);
    // Tab 9 stands for page 4 + 9 - 2 = 11, the last of twelve counted from 0, and tab 2 for page
    // 4, "e Eyelet".
    EXPECT_TRUE(TabShows(9, "L", 0)) << "the last page's tab is the tenth";
    EXPECT_TRUE(TabShows(2, "e", 0));

    Release(RightButton());
    EXPECT_EQ(g_TabAutoScroll, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(KillTimer(g_hCommandArea, kTabScrollTimer)) << "the release stopped it";
    Press(RightButton()); // at the end already: nothing held
    EXPECT_EQ(g_TabFirstPage, 4);
    EXPECT_EQ(g_TabAutoScroll, 0);
    EXPECT_EQ(GetCapture(), nullptr);

    Press(LeftButton());
    EXPECT_EQ(g_TabFirstPage, 3);
    EXPECT_EQ(g_TabAutoScroll, 1);
    // Five ticks are more than the three steps left, so this also checks the stop at 0.
    for (int i = 0; i < 5; ++i)
        Tick(LeftButton());
    EXPECT_EQ(g_TabFirstPage, 0);
    EXPECT_TRUE(TabShows(2, "a", 0));
    Release(LeftButton());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CommandAreaKnitS2Test, AChosenPageTabEndsTheCommandLoadsThePageAndShowsIt) {
    ShowPages(12);
    Press(RightButton());
    Release(RightButton()); // tab 4 now stands for page 3, "D Diamond"
    RightClick(Centre(s_cards[0][0].rect));
    EXPECT_EQ(s_boxesAnswered, 1) << "a command card's button has its help";
    Click(Centre(s_cards[0][0].rect));
    // A tool has to be running here, or the tab click below would have no command to end.
    ASSERT_EQ(g_CurrentCommand, &s_cards[0][0]);
    // With g_TabFirstPage at 1, tab 4 means page 1 + 4 - 2 = 3.
    StitchPage* page = FindStitchPage(3);
    PutStitch(&page->records[5], 0, SolidBitmap(8, 8, kRed)); // what an earlier filling left
    g_StitchFilePaths = {"stale"};

    Click(Tab(4));
    EXPECT_EQ(g_CurrentCard, 4);
    EXPECT_EQ(g_CurrentCommand, &DefaultRecord);
    EXPECT_EQ(g_PreviousCommand, nullptr);
    EXPECT_EQ(ShownStitchPage(), page);
    EXPECT_STREQ(page->records[5].nameUp, "") << "filled afresh";
    EXPECT_TRUE(g_StitchFilePaths.empty());
    EXPECT_TRUE(TabShows(4, "D", 1));
    CommandRecord& stitch = page->records[8];
    EXPECT_EQ(PixelAt(Centre(stitch.rect)), kLightGrey);

    // Entry 0 is the one the stitch's record refers to. Its hint drops the leading "row 2 2 " of
    // the file name, just as the tab's hint drops the "D " of the folder.
    g_StitchFilePaths = {"/atelier/stitchbank/D Diamond/row 2 2 Moss Stitch"};
    const Rect& r = stitch.rect;
    // The thumbnail is as large as the button, so a red centre proves it is drawn, and a corner
    // that is not red proves the frame lies over it.
    PutStitch(&stitch, 0, SolidBitmap(r.right - r.left, r.bottom - r.top, kRed));
    Repaint();
    EXPECT_EQ(PixelAt(Centre(stitch.rect)), kRed);
    EXPECT_NE(PixelAt({stitch.rect.left, stitch.rect.top}), kRed) << "the button frame";
    Hover(Centre(stitch.rect));
    EXPECT_STREQ(ShownHintLine(1), "Moss Stitch");
    EXPECT_STREQ(ShownHintLine(2), "");
    Hover(Tab(4));
    EXPECT_STREQ(ShownHintLine(1), "Diamond");
    // An empty record still has its place on the page, but pointing at it must clear the previous
    // hint and bring back the arrow.
    Hover(Centre(page->records[9].rect)); // no stitch there
    EXPECT_STREQ(ShownHintLine(1), "");
    EXPECT_EQ(ClassCursor(), LoadSystemCursor(IDC_ARROW));
    RightClick(Centre(stitch.rect));
    EXPECT_EQ(s_boxesAnswered, 1) << "no help for a page button";

    Click(Centre(stitch.rect));
    EXPECT_EQ(g_CurrentCommand, &stitch);
    EXPECT_EQ(stitch.hwnd, g_hCommandArea);
    EXPECT_EQ(g_ToolProc, TestTool);
    // Scrolling the tabs leaves the chosen page's buttons in place.
    Press(RightButton());
    // Tab 4 now stands for page 4, but the page on show stays page 3 until a tab is clicked.
    Release(RightButton());
    Hover(Centre(stitch.rect));
    EXPECT_STREQ(ShownHintLine(1), "Moss Stitch");
    // Ends the chosen tool, so that TearDown leaves the mode with no command running.
    SendMessage(g_hMainWindow, UM_COMMAND_END, 0, 0);
}

// From a command card the toggles go to every command card, as none are carried from a page.
TEST_F(CommandAreaKnitS2Test, TogglesReachEveryCommandCardBeforeAPageIsShown) {
    ShowPages(3);
    Click(Centre(s_cards[0][kTogglePosition].rect));
    ASSERT_EQ(s_cards[0][kTogglePosition].state, 1);
    // A page is shown between the two command cards, so the toggle's state must survive the detour
    // on its way to card 1.
    Click(Tab(2));
    ASSERT_EQ(g_CurrentCard, 2);
    Click(Tab(1));
    EXPECT_EQ(g_CurrentCard, 1);
    EXPECT_EQ(s_cards[1][kTogglePosition].state, 1);
    // Switching off on card 1 and returning to card 0 checks the other direction: the 1 that card
    // 0 had must become 0.
    Click(Centre(s_cards[1][kTogglePosition].rect));
    Click(Tab(0));
    EXPECT_EQ(s_cards[0][kTogglePosition].state, 0);
}

} // namespace
