// The Colour Box Area as a real window over a stand-in main window that routes the colour
// messages back to it, answers message boxes and records what the pane sends.
#include "../support/window_classes.h"
#include "card_fixture.h"

#include "colour/colour_box_area.h"
#include "colour/colour_convert.h"
#include "colour/colour_drag.h"
#include "colour/colour_information.h"
#include "colour/colour_state.h"
#include "drawarea/image_buffers.h"
#include "drawarea/undo.h"
#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_metrics.h"
#include "shell/ui_string.h"
#include "tools/pen_state.h"
#include "weave/weave_extract.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kAnswerBoxes = WM_USER + 600;

struct MainRecord {
    int boxes = 0;       // message boxes answered
    int answersLeft = 0; // boxes still to answer
    int answer = IDYES;
    std::vector<std::string> texts; // of the boxes answered
    std::vector<uint32_t> picked;
    std::vector<int> penChanges;
    Rect backgroundSwatch = {};  // screen rectangles of the stand-in swatches
    std::vector<uint32_t> drops; // drop queries and notices, in order
    uint32_t droppedColour = 0;
} s_main;

// Hit queries answer 1 for a hit and -1 for a miss. The point comes in screen coordinates, as the
// swatch rectangle is.
LRESULT SwatchHit(const Rect& swatch, LPARAM lp) {
    return PointInRect(swatch, {PointX(lp), PointY(lp)}) ? 1 : -1;
}

LRESULT MainProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case kAnswerBoxes: {
        char text[4096];
        // The text has to be read before the answer, which closes the box.
        bool open = ReadMessageBoxText(text, sizeof text);
        // A box without the answer's button (OK only) takes OK.
        if (AnswerMessageBox(s_main.answer) || AnswerMessageBox(IDOK)) {
            --s_main.answersLeft, ++s_main.boxes;
            if (open) s_main.texts.push_back(text);
        }
        // While answers are owed the message posts itself again. It therefore waits for a box that
        // is not open yet and goes on to the next one after each answer.
        if (s_main.answersLeft > 0) PostMessage(w, kAnswerBoxes, 0, 0);
        return 0;
    }
    // The pane sends these to the main window, which hands them back. Without this route a picked
    // colour or a backup request would never reach the pane.
    case UM_SET_CURRENT_COLOUR:
    case UM_COLOURBOX_BACKUP_CARDS:
        return SendMessage(g_hColourBoxArea, m, wp, lp);
    case UM_COLOURBOX_HIT_TEST:
    case UM_COLOURBOX_STORE_COLOURS:
        return SendMessage(g_hColourBoxArea, m, wp, lp);
    // The queries are recorded in the order they arrive, so a test can check which drop targets
    // were asked and in what order.
    case UM_HIT_BACKGROUND_SWATCH:
        s_main.drops.push_back(m);
        return SwatchHit(s_main.backgroundSwatch, lp);
    case UM_HIT_TRANSPARENT_SWATCH:
    case UM_TONAL_QUERY:
    case UM_DRAPE_COLOUR_QUERY:
        // These targets always decline, so a drop that misses the background swatch finds no taker
        // among them.
        return s_main.drops.push_back(m), -1;
    case UM_SET_BACKGROUND_COLOUR:
        s_main.drops.push_back(m);
        // The dropped entry comes as a pointer and is read during the message; only its colour
        // value is kept.
        s_main.droppedColour = EntryColourRef(reinterpret_cast<const ColourEntry*>(lp)->screen);
        return 0;
    case UM_COLOUR_PICKED:
        return s_main.picked.push_back(*reinterpret_cast<uint32_t*>(lp)), 0;
    case UM_PEN_WIDTH_CHANGED:
        return s_main.penChanges.push_back(int(wp)), 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

// Builds an entry with equal screen and printer colours and empty texts. The bytes lie blue,
// green, red, so Chip(10, 20, 30) has 10 in screen[2].
ColourEntry Chip(int red, int green, int blue) {
    ColourEntry e = {};
    SetEntryColour(e.screen, red, green, blue);
    std::memcpy(e.printer, e.screen, 4);
    return e;
}

struct ColourBoxTest : CardFileTest {
    WindowHandle main = nullptr;
    WindowHandle box = nullptr;

    void SetUp() override {
        // The user folder must exist before a pane is opened, because the pane reads and writes
        // its cards there.
        CardFileTest::SetUp();
        if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        SetUiMetrics(1024, 768);
        s_main = {};
        EnsureWindowClass("ColourBoxMain", MainProc);
        WindowParams p;
        p.className = "ColourBoxMain";
        p.width = 1024;
        p.height = 300;
        main = g_hMainWindow = CreateWindow(p);
        g_PenWidth = 5;
        // Current and previous colour both start as white, the 255 that later checks expect to
        // find again.
        g_CurrentColourEntry = Chip(255, 255, 255);
        g_PreviousColour = g_CurrentColourEntry;
    }
    // Opening is left to each test, because some have to put a card file in place for the pane to
    // find at its start.
    void Open() { box = CreateColourBoxArea(main, 700, 0, 1000, 204); }
    void TearDown() override {
        // The windows go before the folder does: a pane writes its cards when it is destroyed.
        if (main) DestroyWindow(main);
        g_hMainWindow = nullptr;
        CardFileTest::TearDown();
    }
    LPARAM ChipPoint(int n) {
        Rect r = ColourChipRect(g_ColourBoxLayout.cardBox, n);
        // One pixel inside the chip's top left corner, clear of its edge.
        return MakeLParam(r.left + 1, r.top + 1);
    }
    static LPARAM Centre(const Rect& r) {
        return MakeLParam((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Click(LPARAM at) {
        SendMessage(box, WM_LBUTTONDOWN, 0, at);
        SendMessage(box, WM_LBUTTONUP, 0, at);
    }
    // Looks the card up at each call. Do not keep the pointer across a read of the resident cards,
    // which frees the old nodes.
    ColourEntry* Entry(int card, int n) {
        return &GetColourCardNode(&g_ColourCards, card)->entries[n];
    }
    // Call this before the action that opens the boxes, since that action does not return until
    // they are answered. The count must match the boxes expected.
    void AnswerBoxes(int count, int answer) {
        s_main.answersLeft = count;
        s_main.answer = answer;
        PostMessage(main, kAnswerBoxes, 0, 0);
    }
};

} // namespace

TEST(ColourBoxHitTest, ChipsAndTabsAtTwoScales) {
    ColourCardSet set;
    InitColourCardSet(&set);
    // Only the count is set and no card exists: the tab test needs to know how many tabs are in
    // use, not what they hold.
    set.cardCount = 3;
    for (int width : {1024, 1600}) {
        SCOPED_TRACE(width);
        // The two sizes are 1024 by 768 and 1600 by 1200.
        SetUiMetrics(width, width * 3 / 4);
        ColourBoxLayout l;
        ComputeColourBoxLayout(int(300 * g_UiScaleX), &l);
        for (int n : {0, 9, 17, 39}) {
            Rect r = ColourChipRect(l.cardBox, n);
            EXPECT_EQ(HitTestColourChip({r.left, r.top}, l.cardBox), n);
            // Right and bottom lie just outside a rectangle, so the last pixel of a chip is at
            // right - 1, bottom - 1 and the pixel at right is already the gap.
            EXPECT_EQ(HitTestColourChip({r.right - 1, r.bottom - 1}, l.cardBox), n);
            EXPECT_EQ(HitTestColourChip({r.right, r.top}, l.cardBox), -1); // the gap after it
        }
        EXPECT_EQ(HitTestColourChip({l.cardBox.left, l.cardBox.top}, l.cardBox), -1);
        Rect tab2 = l.tabs[2];
        EXPECT_EQ(HitTestColourCardTab({tab2.left, tab2.top}, &set), 2);
        // The layout has a rectangle for tab 3, but with three cards the last tab in use is number
        // 2.
        EXPECT_EQ(HitTestColourCardTab({l.tabs[3].left + 1, tab2.top}, &set), -1); // no card 3
    }
    // The metrics are global, so the usual size is put back for the tests that follow.
    SetUiMetrics(1024, 768);
}

TEST_F(ColourBoxTest, StartUpRewritesAnOldFileAndTheEndWritesTheCards) {
    CardBytes bare;
    bare.OldHeader(0, 1).OldCard("Bare", 1).I32(0x00030201);
    Put(user + "clrcards", bare.b);
    Open();
    ASSERT_NE(box, nullptr);
    // The backup holds the old bytes, so it must be made before the file is rewritten in the
    // current layout.
    EXPECT_EQ(Bytes(user + "color_cards/bak/a.bak"), bare.b);
    EXPECT_EQ(Bytes(user + "clrcards").size(), 80u + 68 + 40 * 220);
    EXPECT_FALSE(std::filesystem::exists(user + "clrcards.tmp"));
    EXPECT_EQ(SendMessage(box, WM_CHAR, VK_ESCAPE, 0), 0); // no drag: the command ends
    // Changed directly in memory with no message to the pane, so only the write at its end can
    // bring the value into the file.
    Entry(0, 5)->screen[0] = 77;
    DestroyWindow(box);
    EXPECT_EQ(g_ColourCards.cardCount, 0);
    // Entry 5 starts at 80 + 68 + 5 * 220 = 1248. Its screen colour follows the 4-byte flag and
    // the 100-byte name, at 1352.
    EXPECT_EQ(uint8_t(Bytes(user + "clrcards")[80 + 68 + 5 * 220 + 104]), 77);
}

TEST_F(ColourBoxTest, ChipClicksRestoreAndStore) {
    Open();
    *Entry(0, 3) = Chip(10, 20, 30);
    Click(ChipPoint(3));
    EXPECT_EQ(g_CurrentColour[2], 10);
    EXPECT_EQ(g_PreviousColour.screen[2], 255);
    // Red is the low byte: 10, 20 and 30 are 0x0A, 0x14 and 0x1E, giving 0x001E140A.
    EXPECT_EQ(g_ColourCards.savedColour, 0x001E140Au);
    ASSERT_EQ(s_main.picked.size(), 1u);
    EXPECT_EQ(s_main.picked[0], 0x001E140Au);
    // A double click is one click: the second press is left to the default handling.
    SendMessage(box, WM_LBUTTONDBLCLK, 0, ChipPoint(3));
    EXPECT_EQ(s_main.picked.size(), 1u);
    // Had the second press counted as a click, the chip's own colour would now be the previous one
    // and white would be lost.
    EXPECT_EQ(g_PreviousColour.screen[2], 255);
    // Each click on this button swaps the current and the previous colour, so two clicks end where
    // they began.
    Click(Centre(g_PrevCurClrRecord.rect));
    EXPECT_EQ(g_CurrentColour[2], 255);
    Click(Centre(g_PrevCurClrRecord.rect));
    EXPECT_EQ(g_CurrentColour[2], 10);

    ColourEntry colours[5] = {Chip(1, 1, 1), Chip(2, 2, 2), Chip(3, 3, 3), Chip(4, 4, 4),
                              Chip(5, 5, 5)};
    // The low word is the number of colours and the high word the first chip. Of five colours from
    // chip 38 on, two fit; the other three are dropped.
    SendMessage(box, UM_COLOURBOX_STORE_COLOURS, MakeWParam(5, 38), LPARAM(colours));
    EXPECT_EQ(Entry(0, 38)->screen[0], 1);
    EXPECT_EQ(Entry(0, 39)->screen[0], 2);
    // Chip 37 keeps the default card's colour, so nothing is stored in front of the first chip
    // asked for.
    EXPECT_EQ(Entry(0, 37)->screen[0], 222);
    // The store is written to the file at once: entry 39 starts at 148 + 8580 and its colour is
    // 104 bytes further, at 8832.
    EXPECT_EQ(uint8_t(Bytes(user + "clrcards")[80 + 68 + 39 * 220 + 104]), 2);
    // The chip under a screen point; a gap has none.
    Point screen = {PointX(ChipPoint(17)), PointY(ChipPoint(17))};
    ClientToScreen(box, &screen);
    EXPECT_EQ(SendMessage(box, UM_COLOURBOX_HIT_TEST, 0, MakeLParam(screen.x, screen.y)), 17);
    Rect chip = ColourChipRect(g_ColourBoxLayout.cardBox, 17);
    screen = {chip.right, chip.top};
    ClientToScreen(box, &screen);
    EXPECT_EQ(SendMessage(box, UM_COLOURBOX_HIT_TEST, 0, MakeLParam(screen.x, screen.y)), -1);
}

TEST_F(ColourBoxTest, SearchAsksAtEveryMatchThenReachesTheEnd) {
    Open();
    for (int i = 0; i < 3; ++i)
        SendMessage(box, WM_LBUTTONDOWN, 0, Centre(g_ColourBoxLayout.createCardButton));
    // The pane starts with one default card when there is no file, and the three clicks add one
    // each.
    ASSERT_EQ(g_ColourCards.cardCount, 4);
    g_CurrentColourEntry = Chip(1, 2, 3);
    *Entry(0, 4) = *Entry(0, 30) = *Entry(3, 12) = Chip(1, 2, 3);
    // The matches are chips 4 and 30 of card 0 and chip 12 of card 3. The fourth box reports the
    // end of the cards.
    AnswerBoxes(4, IDYES);
    Click(Centre(g_FindCurClrRecord.rect));
    EXPECT_EQ(s_main.boxes, 4); // three matches and the end of the cards
    EXPECT_EQ(g_ColourCards.currentCard, 3);
    // No ends the search at the first match.
    s_main.boxes = 0;
    AnswerBoxes(1, IDNO);
    Click(Centre(g_FindCurClrRecord.rect));
    EXPECT_EQ(s_main.boxes, 1);
    // Card 3 was current after the first search. Stopping on card 0 shows that a new search does
    // not simply go on from there.
    EXPECT_EQ(g_ColourCards.currentCard, 0);
}

TEST_F(ColourBoxTest, HeldTabScrollStopsAtTheLastCard) {
    Open();
    // With the default card this makes eleven cards, numbered 0 to 10.
    for (int i = 0; i < 10; ++i)
        AppendDefaultColourCard();
    g_ColourCards.currentCard = 0;
    g_ColourCards.firstVisibleTab = 0;
    const Rect& right = g_ColourBoxLayout.tabRightButton;
    Point screen = {(right.left + right.right) / 2, (right.top + right.bottom) / 2};
    ClientToScreen(box, &screen);
    // The repetition looks at the real pointer position, not at the message, so the pointer has to
    // be over the button for the timer to step.
    SetCursorPos(screen);
    SendMessage(box, WM_LBUTTONDOWN, 0, Centre(right));
    // The press and twelve ticks are three more steps than the ten cards to the right, so the last
    // ticks must have no effect.
    for (int i = 0; i < 12; ++i)
        SendMessage(box, WM_TIMER, kHeldButtonTimer, 0);
    EXPECT_EQ(g_ColourCards.currentCard, 10);
    EXPECT_EQ(g_ColourCards.firstVisibleTab, 9);
    // Away from the button the repetition pauses; the release ends it.
    SendMessage(box, WM_LBUTTONDOWN, 0, Centre(g_ColourBoxLayout.tabLeftButton));
    // The press itself always moves one card. The pointer is still over the right button, so the
    // tick after it does nothing.
    EXPECT_EQ(g_ColourCards.currentCard, 9);
    SendMessage(box, WM_TIMER, kHeldButtonTimer, 0);
    EXPECT_EQ(g_ColourCards.currentCard, 9);
    SendMessage(box, WM_LBUTTONUP, 0, 0);
}

TEST_F(ColourBoxTest, PenWidthFieldTakesOnlyWholeNumbersOneToNinetyNine) {
    Open();
    WindowHandle field = FindChildById(box, kPenWidthField);
    struct Case {
        const char* typed;
        // A refused text leaves the width from the case before: 0 and 100 are out of range and
        // keep 5, 07 is taken as 7, and ab and 12x keep that 7.
        int width;
    } cases[] = {{"0", 5}, {"100", 5}, {"07", 7}, {"ab", 7}, {"12x", 7}, {"99", 99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The pane acts on the field that has the focus, so it is set before the command that
        // stands for Enter.
        SetFocus(field);
        SetWindowText(field, c.typed);
        SendMessage(box, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(g_PenWidth, c.width);
    }
    // The notice carries the width before the change, here 5 for the step to 7 and 7 for the step
    // to 99. Refused texts send none.
    EXPECT_EQ(s_main.penChanges, (std::vector<int>{5, 7}));
    char shown[16];
    SetFocus(field);
    SetWindowText(field, "xyz");
    // Cancel puts the width in force back into the field instead of leaving the typed text.
    SendMessage(box, WM_COMMAND, IDCANCEL, 0);
    GetWindowText(field, shown, sizeof shown);
    EXPECT_STREQ(shown, "99");
    // The buttons stop at 99 and 1.
    SendMessage(box, WM_LBUTTONDOWN, 0, Centre(g_ColourBoxLayout.incPenButton));
    SendMessage(box, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(g_PenWidth, 99);
    // From 2 the first press reaches 1 and the second has to stay there.
    g_PenWidth = 2;
    SendMessage(box, WM_LBUTTONDOWN, 0, Centre(g_ColourBoxLayout.decPenButton));
    SendMessage(box, WM_LBUTTONUP, 0, 0);
    SendMessage(box, WM_LBUTTONDOWN, 0, Centre(g_ColourBoxLayout.decPenButton));
    SendMessage(box, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(g_PenWidth, 1);
}

TEST_F(ColourBoxTest, CardNameFieldRenamesTheCurrentCardCut) {
    Open();
    WindowHandle field = FindChildById(box, kCardNameField);
    SetFocus(field);
    SetWindowText(field, std::string(60, 'n').c_str());
    SendMessage(box, WM_COMMAND, IDOK, 0);
    // 60 characters are cut to 49, although the name field in the file has room for 51 and a
    // terminator.
    EXPECT_EQ(std::strlen(g_ColourCards.firstCard->name), 49u);
    // The first card's name begins right after the 80-byte header.
    EXPECT_EQ(Bytes(user + "clrcards").substr(80, 49), std::string(49, 'n'));
}

TEST_F(ColourBoxTest, ChipTooltipsShowRgbOrCmyk) {
    Open();
    ColourEntry sky = Chip(10, 20, 30);
    std::strcpy(sky.name, "Sky");
    *Entry(0, 2) = sky;
    // With unequal colours the tip adds the printer's values after (P); with equal ones it shows
    // the screen colour alone.
    sky.printer[0] = 99; // printer blue differs
    *Entry(0, 3) = sky;
    auto tip = [&](int n) {
        ToolTextRequest request;
        request.header.from = nullptr;
        // Each chip's tooltip has the id 115 plus the chip's number.
        request.header.id = 115 + n;
        request.header.code = TTN_GETDISPINFO;
        SendMessage(box, WM_NOTIFY, 0, LPARAM(&request));
        // The text is copied into a string at once, so the result does not depend on the request
        // after the lambda returns.
        return std::string(request.text ? request.text : "");
    };
    EXPECT_EQ(tip(2), "Sky  10-20-30 ");
    EXPECT_EQ(tip(3), "Sky  10-20-30  (P):10-20-99 ");
    g_CmykColourModel = 1;
    EXPECT_EQ(tip(2), "Sky  10-20-30 "); // no profiles in this program folder: RGB
    CopyShippedProfiles(root);
    std::string cmyk = tip(2);
    g_CmykColourModel = 0;
    // Four values have three dashes between them. The values depend on the profiles, so just the
    // dashes are counted.
    EXPECT_EQ(std::count(cmyk.begin(), cmyk.end(), '-'), 3) << cmyk;
}

TEST_F(ColourBoxTest, ExtractThisColorTakesTheTableOfTheWorkMode) {
    Open();
    SendMessage(box, UM_COLOURBOX_SET_MODE, 2, LPARAM(g_ExtractColourTable));
    // The first parameter is the number of sub-commands and the second the table's address, which
    // the button record keeps as its action.
    EXPECT_EQ(g_GetClrRecord.subCount, 2);
    EXPECT_EQ(g_GetClrRecord.action, intptr_t(g_ExtractColourTable));
    SendMessage(box, UM_COLOURBOX_SET_MODE, 1, LPARAM(g_WeaveExtractColourTable));
    EXPECT_EQ(g_GetClrRecord.subCount, 1);
    EXPECT_STREQ(SubCommandTableOf(g_GetClrRecord)[1].nameUp, "SuckFullDA");
    SendMessage(box, UM_COLOURBOX_SET_MODE, 1, 0);
    // Without a table the count becomes 0, even though the message says 1.
    EXPECT_EQ(g_GetClrRecord.subCount, 0);
}

struct ColourDragTest : ColourBoxTest {
    WindowHandle drag = nullptr;

    void SetUp() override {
        ColourBoxTest::SetUp();
        // The size has to be set before the buffers are allocated for it.
        ASSERT_EQ(SetDrawingAreaSize(4, 2), 1);
        SetUndoCountSetting(1);
        AllocImageBuffers();
        AllocUndoLevels();
        g_BackgroundColour = 0x00FFFFFF;
        // Pixels 0, 2, 5 and 7 are exactly the background white. Pixel 4 is one unit off, to catch
        // a comparison that is not exact.
        const uint8_t pixels[8][3] = {{255, 255, 255}, {1, 2, 3},       {255, 255, 255},
                                      {9, 9, 9},       {255, 255, 254}, {255, 255, 255},
                                      {7, 7, 7},       {255, 255, 255}};
        // A row is 4 * 3 = 12 bytes, so pixel i lies at byte i * 3 across both rows.
        for (int i = 0; i < 8; ++i)
            std::memcpy(g_ImageBits + i * 3, pixels[i], 3);
        Open();
        Point origin = {0, 0};
        ClientToScreen(box, &origin);
        // A stand-in swatch beside the pane, in screen coordinates.
        s_main.backgroundSwatch = {origin.x - 60, origin.y, origin.x - 40, origin.y + 20};
        g_CurrentColourEntry = Chip(9, 8, 7);
        // The name shows whether a drop stores the whole entry or just its colour.
        CopyCardText(g_CurrentColourEntry.name, sizeof g_CurrentColourEntry.name, "Carried");
    }
    void TearDown() override {
        // The image buffers are freed before the default size returns for later tests.
        FreeImageBuffers();
        SetDrawingAreaSize(kDefaultImageWidth, kDefaultImageHeight);
        SetUndoCountSetting(kDefaultUndoCount);
        ColourBoxTest::TearDown();
    }
    void StartDrag() {
        // The button shows as pressed while the colour is carried, which is its state 1.
        Click(Centre(g_DropCurClrRecord.rect));
        drag = FindWindowByClass(kColourDragClass, nullptr);
        ASSERT_NE(drag, nullptr);
        EXPECT_EQ(g_DropCurClrRecord.state, 1);
    }
    // A left click at a screen point, as the captured drag window receives it.
    void DropAt(Point screen) {
        // The captured window gets the mouse in its own client coordinates, even for points far
        // outside it.
        ScreenToClient(drag, &screen);
        SendMessage(drag, WM_LBUTTONDOWN, 0, MakeLParam(screen.x, screen.y));
        // A drop ends the drag whether or not a target took the colour, so the window must be gone
        // and the button released each time.
        EXPECT_EQ(FindWindowByClass(kColourDragClass, nullptr), nullptr);
        EXPECT_EQ(g_DropCurClrRecord.state, 0);
    }
    Point ChipScreenPoint(int n) {
        Point p = {PointX(ChipPoint(n)), PointY(ChipPoint(n))};
        ClientToScreen(box, &p);
        return p;
    }
    std::vector<uint8_t> Image() { return {g_ImageBits, g_ImageBits + 8 * 3}; }
};

TEST_F(ColourDragTest, TheChipFollowsThePointerAndEscEndsOnlyTheDrag) {
    SetCursorPos({300, 200});
    StartDrag();
    EXPECT_EQ(GetCapture(), drag);
    Rect r;
    GetWindowRect(drag, &r);
    Rect chip = ColourChipRect(g_ColourBoxLayout.cardBox, 0);
    // The carried window is as large as a chip and its centre is at the pointer.
    EXPECT_EQ(r.right - r.left, chip.right - chip.left);
    EXPECT_EQ(r.bottom - r.top, chip.bottom - chip.top);
    EXPECT_EQ((r.left + r.right) / 2, 300);
    // A move by (25, -10) from the chip's centre takes the chip along.
    Point centre = {(r.right - r.left) / 2 + 25, (r.bottom - r.top) / 2 - 10};
    // The pointer is 25 right of and 10 above the centre, so the window has to move by just that
    // to be centred again.
    SendMessage(drag, WM_MOUSEMOVE, 0, MakeLParam(centre.x, centre.y));
    Rect moved;
    GetWindowRect(drag, &moved);
    EXPECT_EQ(moved.left, r.left + 25);
    EXPECT_EQ(moved.top, r.top - 10);
    // Esc reaches the drag through the pane and is used up there: the running command stays.
    EXPECT_EQ(SendMessage(box, WM_CHAR, VK_ESCAPE, 0), -1);
    EXPECT_EQ(FindWindowByClass(kColourDragClass, nullptr), nullptr);
    EXPECT_EQ(g_DropCurClrRecord.state, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // With no drag left, Esc returns 0 instead of -1.
    EXPECT_EQ(SendMessage(box, WM_CHAR, VK_ESCAPE, 0), 0);
}

TEST_F(ColourDragTest, DropOnALastChipStoresTheWholeEntry) {
    // A copy, not a pointer, so that a drop spilling into the neighbouring chip would show.
    ColourEntry before38 = *Entry(0, 38);
    StartDrag();
    DropAt(ChipScreenPoint(39));
    EXPECT_STREQ(Entry(0, 39)->name, "Carried");
    EXPECT_EQ(Entry(0, 39)->screen[2], 9);
    EXPECT_EQ(std::memcmp(Entry(0, 38), &before38, sizeof before38), 0);
    std::string file = Bytes(user + "clrcards");
    // The name follows the entry's 4-byte flag: 80 + 68 + 39 * 220 + 4 = 8732. The string ends at
    // the first zero byte.
    EXPECT_EQ(std::string(file.data() + 80 + 68 + 39 * 220 + 4), "Carried");
    EXPECT_TRUE(s_main.drops.empty()); // the chip took it; no other target was asked
}

TEST_F(ColourDragTest, AGapFallsThroughEveryTargetAndDropsNothing) {
    std::string file = Bytes(user + "clrcards");
    StartDrag();
    Rect chip = ColourChipRect(g_ColourBoxLayout.cardBox, 12);
    // The column at chip.right belongs to the gap, so the pane finds no chip there and the other
    // targets are asked in turn.
    Point gap = {chip.right, chip.top};
    ClientToScreen(box, &gap);
    DropAt(gap);
    EXPECT_EQ(s_main.drops,
              (std::vector<uint32_t>{UM_HIT_BACKGROUND_SWATCH, UM_HIT_TRANSPARENT_SWATCH,
                                     UM_TONAL_QUERY, UM_DRAPE_COLOUR_QUERY}));
    // A drop that nobody takes must leave the card file as it was.
    EXPECT_EQ(Bytes(user + "clrcards"), file);
}

TEST_F(ColourDragTest, TheBackgroundSwatchRecolorsTheOldBackgroundFirst) {
    Point swatch = {s_main.backgroundSwatch.left + 5, s_main.backgroundSwatch.top + 5};
    // The Current Color already the background: the image stays, the swatch is still set.
    g_CurrentColourEntry = Chip(255, 255, 255);
    std::vector<uint8_t> image = Image();
    StartDrag();
    DropAt(swatch);
    EXPECT_EQ(Image(), image);
    // An undo position of -1 means that no step was taken, since no pixel changed.
    EXPECT_EQ(g_UndoCurrent, -1);
    EXPECT_EQ(s_main.drops,
              (std::vector<uint32_t>{UM_HIT_BACKGROUND_SWATCH, UM_SET_BACKGROUND_COLOUR}));
    EXPECT_EQ(s_main.droppedColour, 0x00FFFFFFu);

    // Exactly the old background's pixels change; the near-white one stays.
    g_CurrentColourEntry = Chip(9, 8, 7);
    s_main.drops.clear();
    StartDrag();
    DropAt(swatch);
    // The four white pixels become blue 7, green 8, red 9, which reads as 0x090807 with the first
    // byte lowest.
    for (int i : {0, 2, 5, 7})
        EXPECT_EQ(Image()[i * 3] | Image()[i * 3 + 1] << 8 | Image()[i * 3 + 2] << 16, 0x090807)
            << i;
    EXPECT_EQ(Image()[4 * 3], 255);
    EXPECT_EQ(Image()[3 * 3], 9);
    // In the notice red is the low byte, so the same colour is 0x00070809.
    EXPECT_EQ(s_main.droppedColour, 0x00070809u);
    EXPECT_EQ(s_main.drops.back(), UM_SET_BACKGROUND_COLOUR);
}

// Opens the colour dialog with right clicks on the pane and works its fields by control id. Each
// lookup goes through the global dialog handle, which is null once the dialog has closed.
struct ColourInformationTest : ColourBoxTest {
    WindowHandle Dialog() { return g_hColourInfoDialog; }
    void RightClick(LPARAM at) { SendMessage(box, WM_RBUTTONDOWN, 0, at); }
    std::string Field(int id) {
        char text[64] = {};
        GetDialogItemText(Dialog(), id, text, sizeof text);
        return text;
    }
    void Type(int id, const char* text) { SetDialogItemText(Dialog(), id, text); }
    void Press(int id) { SendMessage(Dialog(), WM_COMMAND, WPARAM(id), 0); }
    bool Shown(int id) { return IsWindowVisible(GetDialogItem(Dialog(), id)); }
    void TearDown() override {
        // The colour model is global and is reset here even when a test stopped early.
        g_CmykColourModel = 0;
        ColourBoxTest::TearDown();
        // The pane is gone by now, so a dialog left open by a test must have closed with it.
        EXPECT_EQ(g_hColourInfoDialog, nullptr);
    }
};

TEST_F(ColourInformationTest, UpdateStoresTheChipShownLastWithLimitedValues) {
    Open();
    ColourEntry coded = Chip(1, 2, 3);
    std::strcpy(coded.pantone, "19-4052");
    *Entry(0, 6) = coded; // a code without the flag shows no code line
    // The flag decides whether the code line is shown; both chips hold the same code.
    coded.flag = 1;
    std::strcpy(coded.printerName, "Proofer");
    *Entry(0, 7) = coded;
    RightClick(ChipPoint(6));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Dialog()));
    EXPECT_FALSE(Shown(10053));
    EXPECT_FALSE(Shown(10068)); // no K fields in the RGB model
    // The chip had no printer name, so the last one used is filled in, and it goes into the entry
    // before Update is pressed.
    EXPECT_EQ(Field(10056), "Studio Jet");
    EXPECT_STREQ(Entry(0, 6)->printerName, "Studio Jet"); // taken at once
    EXPECT_EQ(Field(1), "Update");
    Type(10047, "77");
    // The same dialog shows the second chip; what was typed for the first is dropped.
    RightClick(ChipPoint(7));
    EXPECT_TRUE(Shown(10053));
    EXPECT_EQ(Field(10054), "19-4052");
    EXPECT_EQ(Field(10056), "Proofer");
    // The field shows the red of chip 7, not the 77 typed for chip 6.
    EXPECT_EQ(Field(10047), "1");
    // Values are brought into 0 to 255 when stored: 300 becomes 255, -4 becomes 0 and a text that
    // is no number counts as 0.
    Type(10047, "300");
    Type(10048, "-4");
    Type(10049, "ab");
    Type(10050, "12");
    Type(10055, "Deep Sea");
    Type(10056, "Plotter");
    Press(IDOK);
    EXPECT_EQ(Dialog(), nullptr);
    ColourEntry* e = Entry(0, 7);
    EXPECT_EQ(e->screen[2], 255);
    EXPECT_EQ(e->screen[1], 0);
    EXPECT_EQ(e->screen[0], 0);
    EXPECT_EQ(e->printer[2], 12);
    EXPECT_STREQ(e->name, "Deep Sea");
    EXPECT_STREQ(e->printerName, "Plotter");
    // The typed printer name also becomes the last one used, ready for the next chip without a
    // name.
    EXPECT_STREQ(g_LastPrinterName, "Plotter");
    EXPECT_EQ(Entry(0, 6)->screen[2], 1);
    std::string file = Bytes(user + "clrcards");
    // Entry 7 starts at 80 + 68 + 7 * 220 = 1688 and its name 4 bytes later, at 1692.
    EXPECT_EQ(std::string(file.data() + 80 + 68 + 7 * 220 + 4), "Deep Sea");
}

TEST_F(ColourInformationTest,
       CancelKeepsOnlyTheFilledPrinterNameAndTheCurrentColorIsEditedInPlace) {
    Open();
    RightClick(ChipPoint(2));
    Type(10047, "5");
    Type(10055, "Lost");
    Press(IDCANCEL);
    EXPECT_EQ(Dialog(), nullptr);
    // The printer name was filled in when the dialog opened, so Cancel does not take it back; the
    // typed fields are lost.
    EXPECT_STREQ(Entry(0, 2)->printerName, "Studio Jet");
    EXPECT_NE(std::string(Entry(0, 2)->name), "Lost");

    RightClick(Centre(g_ColourBoxLayout.currentBox));
    ASSERT_NE(Dialog(), nullptr);
    // The dialog works on the global entry itself, so Update changes the current colour with no
    // chip involved.
    EXPECT_EQ(g_ColourInfoEntry, &g_CurrentColourEntry);
    Type(10047, "10");
    Type(10048, "20");
    Type(10049, "30");
    Press(IDOK);
    EXPECT_EQ(g_CurrentColour[2], 10);
    EXPECT_EQ(g_CurrentColour[1], 20);
    EXPECT_EQ(g_CurrentColour[0], 30);
}

TEST_F(ColourInformationTest, CmykKeepsUneditedBytesAndConvertsEditedPercentages) {
    // The CMYK fields need the profiles; without them the conversion has nothing to work with.
    CopyShippedProfiles(root);
    g_CmykColourModel = 1;
    Open();
    *Entry(0, 4) = Chip(0, 0, 0); // the profiles move black to a dark grey
    RightClick(ChipPoint(4));
    EXPECT_TRUE(Shown(10068));
    int32_t c, m, y, k;
    ASSERT_TRUE(RgbToCmyk(0, 0, 0, &c, &m, &y, &k));
    // The fields show percentages, while the conversion works with bytes from 0 to 255.
    EXPECT_EQ(Field(10068), std::to_string(CmykByteToPercent(k)));
    Type(10052, "100"); // printer yellow only
    Press(IDOK);
    ColourEntry* e = Entry(0, 4);
    // No screen field was edited, so its bytes are kept. Converting them to CMYK and back would
    // have turned black into a dark grey.
    EXPECT_EQ(EntryColourRef(e->screen), 0u);
    int32_t r, g, b;
    // The expected printer colour takes the same way as the dialog: the three unedited values go
    // through their shown, rounded percentages, and yellow at 100 percent is 255.
    ASSERT_TRUE(CmykToRgb(CmykPercentToByte(CmykByteToPercent(c)),
                          CmykPercentToByte(CmykByteToPercent(m)), 255,
                          CmykPercentToByte(CmykByteToPercent(k)), &r, &g, &b));
    EXPECT_EQ(e->printer[2], r);
    EXPECT_EQ(e->printer[1], g);
    EXPECT_EQ(e->printer[0], b);
}

TEST_F(ColourInformationTest, ReplacedCardsAndAChipClickCloseItWithoutStoring) {
    Open();
    RightClick(ChipPoint(9));
    ASSERT_NE(Dialog(), nullptr);
    Type(10055, "Stale");
    // The resident cards are replaced from a file: the dialog's chip is freed with them.
    std::string other = user + "other.ccf";
    ASSERT_EQ(WriteColourCardFile(other.c_str(), &g_ColourCards), 1);
    // This frees the nodes that the dialog's entry points into, so the dialog must close and clear
    // its pointer; storing later would write into freed memory.
    ASSERT_EQ(ReadColourCardFile(other.c_str(), &g_ColourCards, 1, 0), kCardReadLoaded);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(g_ColourInfoEntry, nullptr);
    EXPECT_NE(std::string(Entry(0, 9)->name), "Stale");

    RightClick(ChipPoint(9));
    Type(10055, "Stale");
    // A left click on another chip closes the dialog as Cancel would, without storing the typed
    // name.
    Click(ChipPoint(3));
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_NE(std::string(Entry(0, 9)->name), "Stale");
    RightClick(ChipPoint(9)); // closed with the pane
}

namespace {

// Builds a file of full cards whose chips are numbered on from card to card: card c holds chips c
// * 40 to c * 40 + 39.
std::string CardFile(int cards) {
    CardBytes f;
    f.Header(-3, cards);
    for (int c = 0; c < cards; ++c) {
        f.Card(("Card " + std::to_string(c)).c_str(), 40);
        for (int i = 0; i < 40; ++i)
            f.Entry(c * 40 + i);
    }
    return f.b;
}

// One card takes 68 + 8800 = 8868 bytes in the file.
const size_t kCardBytes = 68 + 40 * 220;

} // namespace

// Bytes missing at the end read as zeros, cards that would begin after the end are left
// out, and the designer is told once. A file that cannot be read is never rewritten.
TEST_F(ColourBoxTest, ACardFileCutShortKeepsTheCardsItHolds) {
    std::string whole = CardFile(3);
    std::string path = user + "clrcards";
    // The first length ends inside the third card, after two entries and 100 bytes of a third. The
    // second, 80 + 8868 = 8948, ends exactly after the first card. The third is shorter than the
    // header, so no card can be read.
    struct Case {
        size_t length;
        int cards;
    } cases[] = {{80 + 2 * kCardBytes + 68 + 2 * 220 + 100, 3}, {80 + kCardBytes, 1}, {60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Clears the texts of the case before, so that one text means one box in this case.
        s_main = {};
        std::string cut = whole.substr(0, c.length);
        Put(path, cut);
        // The box opens while the pane is being created, so its answer has to be waiting already.
        AnswerBoxes(1, IDOK);
        Open();
        ASSERT_EQ(s_main.texts.size(), 1u);
        if (c.cards > 0) {
            EXPECT_EQ(s_main.texts[0], "The colour card file\n" + path +
                                           "\nis cut short: " + std::to_string(c.cards) +
                                           " of its 3 cards are read, and what is missing of "
                                           "the last one is left empty.");
            ASSERT_EQ(g_ColourCards.cardCount, c.cards);
            ColourCard* last = GetColourCardNode(&g_ColourCards, c.cards - 1);
            EXPECT_STREQ(last->name, ("Card " + std::to_string(c.cards - 1)).c_str());
            // Entry 1 of the last card is chip (cards - 1) * 40 + 1: chip 81 for three cards and
            // chip 1 for one.
            EXPECT_STREQ(last->entries[1].name,
                         ("chip " + std::to_string(c.cards * 40 - 39)).c_str());
            if (c.cards == 3) {
                EXPECT_STREQ(last->entries[2].name, "chip 82");
                // The cut falls after this entry, which therefore reads as zeros, while chip 82
                // before it kept its name.
                EXPECT_STREQ(last->entries[3].name, "");
            }
            // A shortened file is written back whole: three cards give 26684 bytes and one gives
            // 8948.
            EXPECT_EQ(Bytes(path).size(), 80 + c.cards * kCardBytes);
        } else {
            // A default card to work with, and the file left alone.
            EXPECT_EQ(s_main.texts[0], "The colour card file\n" + path +
                                           "\ncannot be read. It is left as it is until the "
                                           "cards are changed; a copy of it is kept in "
                                           "color_cards/bak.");
            EXPECT_EQ(g_ColourCards.cardCount, 1);
            EXPECT_EQ(Bytes(path), cut);
        }
        DestroyWindow(box);
        if (c.cards == 0) {
            // Closing the pane normally writes the cards, but here that would replace the
            // unreadable file with a default card.
            EXPECT_EQ(Bytes(path), cut);
        }
        // Closing brings no second message about the same file.
        EXPECT_EQ(s_main.texts.size(), 1u);
        std::filesystem::remove_all(user + "color_cards");
    }
}

// A file-size limit makes the writes fail even for root.
TEST_F(ColourBoxTest, AFailedCardWriteIsToldOncePerChangeNamingTheFolderAndKeepsTheOldFile) {
    Put(user + "clrcards", CardFile(1));
    Open();
    // Read after opening, because the start may already have rewritten the file.
    std::string before = Bytes(user + "clrcards");
    ColourEntry chip = Chip(1, 2, 3);
    // Chips stored under a file-size limit (the test's own output waits until it is lifted).
    auto storeFailing = [&](int first, int count) {
        // With the signal ignored a write past the limit returns an error; by default it would end
        // the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = {64, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
        // One message for each chip, so every store tries its own write and fails by itself.
        for (int slot = first; slot < first + count; ++slot)
            SendMessage(box, UM_COLOURBOX_STORE_COLOURS, MakeWParam(1, slot), LPARAM(&chip));
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
    };
    // One change: a colour extraction stores its chips one message each.
    AnswerBoxes(1, IDOK);
    storeFailing(0, 5);
    ASSERT_EQ(s_main.texts.size(), 1u);
    // The message names the folder without the slash that ends user.
    std::string folder = user.substr(0, user.size() - 1);
    EXPECT_EQ(s_main.texts[0], "The colour cards could not be saved in the folder\n" + folder +
                                   "\n\nThe file there still holds the cards as they were before "
                                   "this change. Please check that the disk is not full and "
                                   "that the folder may be written.");
    EXPECT_EQ(Bytes(user + "clrcards"), before);
    // The designer's next change, a moment later, is told of again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    AnswerBoxes(1, IDOK);
    storeFailing(5, 1);
    EXPECT_EQ(s_main.texts.size(), 2u);
    // Once a write goes through, the next failure is told at once.
    SendMessage(box, UM_COLOURBOX_STORE_COLOURS, MakeWParam(1, 6), LPARAM(&chip));
    // The limit is lifted for this store, so the write succeeds and the file changes.
    EXPECT_NE(Bytes(user + "clrcards"), before);
    AnswerBoxes(1, IDOK);
    // No pause is needed this time: the successful write in between is enough for the next failure
    // to be reported.
    storeFailing(7, 1);
    EXPECT_EQ(s_main.texts.size(), 3u);
}
