// The colour-card file: every layout read, the refusals, the round trip and the backups.
#include "../support/window_classes.h"
#include "card_fixture.h"

#include "shell/main_window.h"
#include "shell/private_messages.h"
#include "shell/ui_string.h"

#include "platform/input.h"
#include "platform/loop.h"
#include "platform/module.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <csignal>
#include <sys/resource.h>

namespace {

// One v-3 file of two cards: 40 entries, then 12.
std::string TwoCardFile(int32_t current = 1, int32_t first = 0) {
    CardBytes f;
    // The defaults make the second card current and the first tab visible, and a written file is
    // expected to carry both values on.
    f.Header(-3, 2, current, first).Card("Spring", 40);
    for (int i = 0; i < 40; ++i)
        f.Entry(i);
    f.Card("Short", 12);
    // The short card holds chips 100 to 111, so its texts cannot be mistaken for those of the
    // first card.
    for (int i = 0; i < 12; ++i)
        f.Entry(100 + i);
    return f.b;
}

// The same file as written back: the second card holds 40 entries and no pointer survives.
std::string TwoCardFileAsWritten(int32_t current = 1, int32_t first = 0) {
    CardBytes f;
    f.Header(-3, 2, current, first);
    // The word after the count is at 4 + 52 + 4 * 4 = 72. Header fills it with 0x1234, and a
    // written file must hold zero there.
    f.b.replace(72, 4, std::string(4, '\0'));
    f.Card("Spring", 40);
    for (int i = 0; i < 40; ++i)
        f.Entry(i);
    f.Card("Short", 40);
    for (int i = 0; i < 12; ++i)
        f.Entry(100 + i);
    // The second card was read with 12 entries, so 40 - 12 = 28 empty entries of 220 bytes follow
    // them.
    return f.Zeros(28 * 220).b;
}

} // namespace

TEST_F(CardFileTest, CurrentLayoutRoundTripsByteForByteAndShortCardsFillUp) {
    ASSERT_EQ(Read(TwoCardFile()), kCardReadLoaded);
    ASSERT_EQ(set.cardCount, 2);
    ColourCard* shortCard = GetColourCardNode(&set, 1);
    ASSERT_NE(shortCard, nullptr);
    EXPECT_STREQ(shortCard->name, "Short");
    EXPECT_EQ(shortCard->prev, set.firstCard);
    EXPECT_EQ(shortCard->next, nullptr);
    EXPECT_EQ(shortCard->entryCount, 40);
    // Entry 11 is the last one in the file, written as 100 + 11.
    EXPECT_STREQ(shortCard->entries[11].name, "chip 111");
    ColourEntry zero = {};
    // Entries 12 to 39 are padding. The first and the last of them are compared with a zeroed
    // entry, so leftover memory in either would fail here.
    EXPECT_EQ(std::memcmp(&shortCard->entries[12], &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(&shortCard->entries[39], &zero, sizeof zero), 0);
    EXPECT_EQ(set.spare, 7);
    EXPECT_EQ(set.savedColour, 0x00AABBCCu);

    ASSERT_TRUE(WriteColourCardFile((user + "out.ccf").c_str(), &set));
    std::string written = Bytes(user + "out.ccf");
    EXPECT_EQ(written, TwoCardFileAsWritten());
    // The written file reads back to the same bytes again.
    ASSERT_EQ(Read(written), kCardReadLoaded);
    ASSERT_TRUE(WriteColourCardFile((user + "again.ccf").c_str(), &set));
    EXPECT_EQ(Bytes(user + "again.ccf"), written);
    // A successful write must leave no clrcards.$$$ behind in the user's folder.
    EXPECT_FALSE(std::filesystem::exists(user + "clrcards.$$$"));
}

// Three old layouts must end as the same full entries. Version -2 has the signed header, version
// -1 puts a version word before the old header, and the version-less file starts with the old
// header and has four colour bytes per entry instead of a record. Their colour bytes agree, so one
// set of checks serves them all.
TEST_F(CardFileTest, OlderLayoutsConvertToFullEntries) {
    CardBytes v2;
    v2.Header(-2, 1).Card("Two", 3).OldEntry(1).OldEntry(2).OldEntry(3);
    CardBytes v1;
    v1.I32(-1).OldHeader(0, 1).OldCard("One", 2).OldEntry(1).OldEntry(2);
    CardBytes bare;
    // In little-endian order 0x00030201 is the bytes 1, 2, 3, 0, the same colour that OldEntry(1)
    // writes. The second word gives 2, 4, 6 like OldEntry(2).
    bare.OldHeader(0, 1).OldCard("Bare", 2).I32(0x00030201).I32(0x00060402);
    struct Case {
        const char* what;
        std::string bytes;
        const char* card;
        const char* chipName;
        const char* pantone;
    } cases[] = {
        {"v-2", v2.b, "Two", "old 1", "PMS 100"},
        {"v-1", v1.b, "One", "old 1", "PMS 100"},
        {"version-less", bare.b, "Bare", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Read(c.bytes), kCardReadLoaded);
        EXPECT_EQ(set.version, -3);
        EXPECT_STREQ(set.signature, kColourCardSignature);
        ASSERT_EQ(set.cardCount, 1);
        ColourCard* card = set.firstCard;
        EXPECT_STREQ(card->name, c.card);
        EXPECT_EQ(card->entryCount, 40);
        const ColourEntry& e = card->entries[0];
        // OldEntry puts 99 in the first word, which must not come through as the flag.
        EXPECT_EQ(e.flag, 0);
        EXPECT_STREQ(e.name, c.chipName);
        EXPECT_STREQ(e.pantone, c.pantone);
        // The old entries carry no printer name, so the last printer name set by the fixture is
        // filled in.
        EXPECT_STREQ(e.printerName, "Studio Jet");
        EXPECT_EQ(e.screen[0], 1);
        EXPECT_EQ(e.screen[1], 2);
        EXPECT_EQ(e.screen[2], 3);
        // An old entry has one colour, which becomes both the screen and the printer colour.
        EXPECT_EQ(std::memcmp(e.printer, e.screen, 4), 0);
        EXPECT_EQ(card->entries[1].screen[2], 6);
        ASSERT_TRUE(WriteColourCardFile((user + "out.ccf").c_str(), &set));
        // Header, one card record and 40 full entries come to 80 + 68 + 8800 = 8948 bytes, however
        // few entries the old file had.
        EXPECT_EQ(Bytes(user + "out.ccf").size(), 80u + 68 + 40 * 220);
    }
}

TEST_F(CardFileTest, RefusedFilesLeaveTheSetUntouched) {
    AppendDefaultColourCard(); // into g_ColourCards; the test's own set gets a card below
    ASSERT_EQ(Read(TwoCardFile()), kCardReadLoaded);
    // The node's address is kept, not its contents: a refused read that freed the cards and
    // rebuilt equal ones would still fail the comparison.
    ColourCard* before = set.firstCard;
    CardBytes negative, bareZero;
    negative.Header(-3, 1).Card("Minus", -1);
    // A version-less file begins with its current card, here 0, where the newer layouts have a
    // negative version.
    bareZero.OldHeader(0, 1).OldCard("Bare", 1).I32(5);
    struct Case {
        const char* what;
        std::string bytes;
        int acceptOld;
    } cases[] = {
        {"empty signature", CardBytes().Header(-3, 1, 0, 0, "").Card("A", 0).b, 1},
        {"signature cut", CardBytes().Header(-3, 1, 0, 0, "PN48 Colour File").Card("A", 0).b, 1},
        {"no cards", CardBytes().Header(-3, 0).b, 1},
        {"negative card count", CardBytes().Header(-2, -4).b, 1},
        {"too many cards", CardBytes().Header(-3, 10001).Card("A", 0).b, 1},
        {"negative entry count", negative.b, 1},
        {"old layout not accepted", bareZero.b, 0},
        {"v-1 not accepted", CardBytes().I32(-1).OldHeader(0, 1).OldCard("A", 0).b, 0},
        {"empty file", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The two cases with acceptOld 0 are refused for their layout alone; the others are
        // refused although old layouts are allowed.
        EXPECT_EQ(Read(c.bytes, c.acceptOld), kCardReadRefused);
        EXPECT_EQ(set.firstCard, before);
        EXPECT_EQ(set.cardCount, 2);
        EXPECT_STREQ(set.signature, kColourCardSignature);
    }
    EXPECT_EQ(ReadColourCardFile(user.c_str(), &set, 1, 0), kCardReadRefused); // a folder
    EXPECT_EQ(ReadColourCardFile((user + "missing").c_str(), &set, 1, 0), kCardReadRefused);
    EXPECT_EQ(set.firstCard, before);
    // These are the bytes refused above with acceptOld 0, so the flag alone decides. This load
    // replaces the cards, and the pointer in before must not be used after it.
    EXPECT_EQ(Read(bareZero.b, 1), kCardReadLoaded); // first word 0: the oldest layout
    // TearDown frees only the fixture's own set. The global set has to be emptied here, or its
    // card would still be there for the next test.
    FreeColourCards(&g_ColourCards);
    InitColourCardSet(&g_ColourCards);
}

// Each value here is out of range: current card 5 and first tab -3 with two cards, 45 entries
// where a card keeps 40, and texts without a terminator. The file must still load with each value
// brought into range.
TEST_F(CardFileTest, OverlongCardsReadInStepAndIndexesAndTextsAreKeptInRange) {
    CardBytes f;
    f.Header(-3, 2, 5, -3).Card("Long", 45);
    for (int i = 0; i < 45; ++i)
        f.Entry(i);
    // The text is longer than 52 characters, so the field is cut to its full width and has no zero
    // byte. The word after it announces one entry.
    f.Text("No terminator in this name field, which is full to the last byte!!!!", 52).I32(1);
    // The rest of the card record and its entry, every text field full, no terminator.
    f.b += std::string(12 + 220, 'x');
    ASSERT_EQ(Read(f.b), kCardReadLoaded);
    // Current card 5 becomes 1, the last of two cards, and first tab -3 becomes 0.
    EXPECT_EQ(set.currentCard, 1);
    EXPECT_EQ(set.firstVisibleTab, 0);
    EXPECT_STREQ(set.firstCard->entries[39].name, "chip 39");
    // The five surplus entries take 5 * 220 = 1100 bytes. If they were not skipped, the second
    // card would be read from the middle of the first.
    ColourCard* second = set.firstCard->next;
    // The last byte of each text field is given up for the terminator: 52 leaves 51, 100 leaves
    // 99, 30 leaves 29 and 26 leaves 25.
    EXPECT_EQ(std::strlen(second->name), 51u);
    EXPECT_EQ(std::strlen(second->entries[0].name), 99u);
    EXPECT_EQ(std::strlen(second->entries[0].pantone), 29u);
    EXPECT_EQ(std::strlen(second->entries[0].printerName), 25u);
}

namespace {

constexpr uint32_t kAnswerBox = WM_USER + 600;
int s_backupMessages = 0;

// Stands in for the main window's routing of the backup message to the Colour Box Area.
LRESULT MainStandInProc(WindowHandle w, uint32_t m, WPARAM wp, LPARAM lp) {
    // The message's first parameter is the button to press in the open message box.
    if (m == kAnswerBox) return AnswerMessageBox(int(wp));
    // The comma expression counts the message, saves the cards and then returns 0.
    if (m == UM_COLOURBOX_BACKUP_CARDS) return ++s_backupMessages, SaveResidentColourCards(), 0;
    return DefWindowProc(w, m, wp, lp);
}

WindowHandle CreateMainStandIn() {
    EnsureWindowClass("CardMainStandIn", MainStandInProc);
    WindowParams p;
    p.className = "CardMainStandIn";
    p.width = 10;
    p.height = 10;
    return CreateWindow(p);
}

} // namespace

// A read into the resident set first saves the cards it replaces, through the backup message to
// the main window. With confirm 1 it also asks, and Cancel must stop it before anything is saved
// or freed.
TEST_F(CardFileTest, CancelKeepsTheCardsAndResidentReadsSaveFirst) {
    if (!g_hLanguageModule) g_hLanguageModule = LoadModule(TEXTPACK_PATH); // the question's text
    g_hMainWindow = CreateMainStandIn();
    InitColourCardSet(&g_ColourCards);
    AppendDefaultColourCard();
    ColourCard* resident = g_ColourCards.firstCard;
    Put(user + "in.ccf", TwoCardFile());
    std::string in = user + "in.ccf";

    // The answer is posted before the read because the read does not return until its box is
    // answered. The box's own message loop delivers it.
    PostMessage(g_hMainWindow, kAnswerBox, IDCANCEL, 0);
    EXPECT_EQ(ReadColourCardFile(in.c_str(), &g_ColourCards, 0, 1), kCardReadCancelled);
    EXPECT_EQ(g_ColourCards.firstCard, resident);
    EXPECT_EQ(g_ColourCards.cardCount, 1);
    EXPECT_EQ(s_backupMessages, 0);

    PostMessage(g_hMainWindow, kAnswerBox, IDOK, 0);
    EXPECT_EQ(ReadColourCardFile(in.c_str(), &g_ColourCards, 0, 1), kCardReadLoaded);
    EXPECT_EQ(g_ColourCards.cardCount, 2);
    EXPECT_EQ(s_backupMessages, 1);
    // The default card was saved to clrcards and clrcards.tmp before it was replaced.
    std::string saved = Bytes(user + "clrcards.tmp");
    EXPECT_EQ(saved.size(), 80u + 68 + 40 * 220);
    EXPECT_EQ(Bytes(user + "clrcards"), saved);

    // Undoing from clrcards.tmp saves the two cards there but loads the default card.
    EXPECT_EQ(ReadColourCardFile((user + "clrcards.tmp").c_str(), &g_ColourCards, 0, 0),
              kCardReadLoaded);
    // The path being read is also the one the save writes to, so the contents must be taken in
    // before the save overwrites them. The set ends with the one default card and the file with
    // the two cards.
    EXPECT_EQ(g_ColourCards.cardCount, 1);
    EXPECT_STREQ(g_ColourCards.firstCard->entries[8].name, "Active White");
    EXPECT_EQ(Bytes(user + "clrcards.tmp"), TwoCardFileAsWritten());
    // The second read passed confirm 0 and still saved first: only the question depends on that
    // argument.
    EXPECT_EQ(s_backupMessages, 2);

    FreeColourCards(&g_ColourCards);
    InitColourCardSet(&g_ColourCards);
    DestroyWindow(g_hMainWindow);
    g_hMainWindow = nullptr;
}

// round.ccb holds the letter for the next backup. A backup uses that letter and writes the
// following one, with z going back to a. A missing file, an empty one or a character such as 7
// starts again at a.
TEST_F(CardFileTest, BackupsRotateThroughTheLetters) {
    Put(user + "clrcards", "cards");
    std::string bak = user + "color_cards/bak/";
    struct Case {
        const char* round; // null: no round.ccb
        char backup, next;
    } cases[] = {
        {nullptr, 'a', 'b'}, {"z", 'z', 'a'}, {"7", 'a', 'b'}, {"", 'a', 'b'}, {"k", 'k', 'l'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round ? c.round : "none");
        // Without this, a.bak from an earlier case would satisfy the later cases that expect the
        // same letter.
        std::filesystem::remove_all(user + "color_cards");
        if (c.round) Put(bak + "round.ccb", c.round);
        BackupColourCardFile();
        EXPECT_EQ(Bytes(bak + c.backup + ".bak"), "cards");
        EXPECT_EQ(Bytes(bak + "round.ccb"), std::string(1, c.next));
    }
}

TEST_F(CardFileTest, AFailedWriteKeepsTheOldFile) {
    AppendDefaultColourCard();
    std::string path = user + "clrcards";
    Put(path, "old cards");
    // A file size limit makes the write fail even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // The limit of 64 bytes is below the 80-byte header. The hard limit stays as it was, so the
    // soft one can be raised again afterwards.
    rlimit small = {64, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    int written = WriteColourCardFile(path.c_str(), &g_ColourCards);
    // The limit covers the whole process, so it is lifted before any check can print into a
    // redirected log.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(Bytes(path), "old cards");
    // One directory entry means that the failed write left no partial file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user), {}), 1);
    FreeColourCards(&g_ColourCards);
    InitColourCardSet(&g_ColourCards);
}

// Cards 0 to 8 fit on the first row of tabs. Card 9 does not, so the visible tabs then start at 9.
TEST_F(CardFileTest, DefaultCardsAppendAndShowTheirTab) {
    InitColourCardSet(&g_ColourCards);
    for (int i = 0; i < 9; ++i)
        AppendDefaultColourCard();
    EXPECT_EQ(g_ColourCards.firstVisibleTab, 0);
    EXPECT_EQ(g_ColourCards.currentCard, 8);
    AppendDefaultColourCard();
    EXPECT_EQ(g_ColourCards.currentCard, 9);
    EXPECT_EQ(g_ColourCards.firstVisibleTab, 9);
    ColourCard* last = GetColourCardNode(&g_ColourCards, 9);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->prev, GetColourCardNode(&g_ColourCards, 8));
    EXPECT_EQ(GetColourCardNode(&g_ColourCards, 10), nullptr);
    const ColourEntry& plain = last->entries[0];
    EXPECT_EQ(plain.screen[0], 222);
    EXPECT_EQ(plain.screen[1], 216);
    EXPECT_EQ(plain.screen[2], 215);
    EXPECT_STREQ(plain.printerName, "Studio Jet");
    EXPECT_STREQ(last->entries[28].name, "Cream");
    // Red is the low byte, so 0x00E6FFFF is red 255, green 255 and blue 230.
    EXPECT_EQ(EntryColourRef(last->entries[28].screen), 0x00E6FFFFu);
    EXPECT_EQ(EntryColourRef(last->entries[39].screen), 0u);
    FreeColourCards(&g_ColourCards);
    InitColourCardSet(&g_ColourCards);
}
