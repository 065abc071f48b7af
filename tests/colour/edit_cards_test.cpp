// Deleting and copying in resident cards, and the chip geometry of a card box.
#include "card_fixture.h"
#include "colour/edit_colour_cards.h"
#include "shell/ui_metrics.h"

namespace {

// Works on the global card sets without any window. Both are emptied before and after a test, so
// cards cannot leak into the next one.
struct EditCardsTest : CardFileTest {
    void SetUp() override {
        CardFileTest::SetUp();
        FreeColourCards(&g_ColourCards);
        InitColourCardSet(&g_ColourCards);
        InitColourCardSet(&g_ViewedColourCards);
        g_ResidentFirstRow = 0;
    }
    void TearDown() override {
        FreeColourCards(&g_ColourCards);
        InitColourCardSet(&g_ColourCards);
        FreeColourCards(&g_ViewedColourCards);
        InitColourCardSet(&g_ViewedColourCards);
        CardFileTest::TearDown();
    }
    // Resident cards named "0", "1", ...
    static void MakeResident(int count) {
        for (int i = 0; i < count; ++i) {
            AppendDefaultColourCard();
            // Appended cards go to the end, so card i is the one just added. Names needs
            // one-character names, so count may be at most 10.
            CopyCardText(GetColourCardNode(&g_ColourCards, i)->name, kColourCardNameSize,
                         std::to_string(i).c_str());
        }
    }
    static std::string Names() {
        std::string names;
        const ColourCard* prev = nullptr;
        for (const ColourCard* c = g_ColourCards.firstCard; c; prev = c, c = c->next) {
            // Walking forwards while checking the back links catches a delete or insert that
            // repairs one direction alone. With one character per name, the length must equal the
            // stored count.
            EXPECT_EQ(c->prev, prev);
            names += c->name;
        }
        EXPECT_EQ(int(names.size()), g_ColourCards.cardCount);
        return names;
    }
};

TEST_F(EditCardsTest, DeletingTheOnlyCardLeavesADefaultCardWrittenToTheFile) {
    MakeResident(1);
    // An index past the end is refused with 0 and leaves the card in place.
    EXPECT_EQ(DeleteResidentCard(1), 0);
    // The set never becomes empty here: the last card is replaced by a default one, whose entry 39
    // is the last of its 40 chips.
    ASSERT_EQ(DeleteResidentCard(0), 1);
    ASSERT_EQ(g_ColourCards.cardCount, 1);
    EXPECT_STREQ(g_ColourCards.firstCard->name, "");
    EXPECT_STREQ(g_ColourCards.firstCard->entries[39].name, "Pitch Black");
    ASSERT_EQ(ReadColourCardFile((user + "clrcards").c_str(), &set, 0, 0), kCardReadLoaded);
    EXPECT_EQ(set.cardCount, 1);
}

TEST_F(EditCardsTest, DeletingKeepsTheCurrentIndexInsideTheSet) {
    MakeResident(4); // the last card is current
    ASSERT_EQ(DeleteResidentCard(3), 1);
    EXPECT_EQ(Names(), "012");
    // Index 3 no longer exists among three cards, so the current index drops to 2, the new last
    // card.
    EXPECT_EQ(g_ColourCards.currentCard, 2);
    g_ColourCards.currentCard = 1;
    ASSERT_EQ(DeleteResidentCard(0), 1); // the same index now names the following card
    EXPECT_EQ(Names(), "12");
    EXPECT_EQ(g_ColourCards.currentCard, 1);
    EXPECT_STREQ(GetColourCardNode(&g_ColourCards, 1)->name, "2");
}

TEST_F(EditCardsTest, AViewedCardIsCopiedAfterTheRowsCardOrTheLastOne) {
    MakeResident(2);
    ASSERT_EQ(Read(CardBytes().Header(-3, 1).Card("V", 1).Entry(5).b), kCardReadLoaded);
    g_ViewedColourCards = set;
    // The assignment hands the card list to the viewed set. Emptying set afterwards keeps both
    // teardowns from freeing the same cards.
    InitColourCardSet(&set);
    EXPECT_EQ(InsertViewedCard(1, 0), 0);
    ASSERT_EQ(InsertViewedCard(0, 3), 1); // row 3 shows no card: after the last
    EXPECT_EQ(Names(), "01V");
    EXPECT_EQ(g_ColourCards.currentCard, 2);
    ASSERT_EQ(InsertViewedCard(0, 0), 1);
    // The row shows card 0, so the copy goes right behind it and becomes current.
    EXPECT_EQ(Names(), "0V1V");
    EXPECT_EQ(g_ColourCards.currentCard, 1);
    // The copy needs entries of its own, or editing it would change the viewed card as well.
    EXPECT_NE(g_ColourCards.firstCard->next->entries, g_ViewedColourCards.firstCard->entries);
    EXPECT_STREQ(g_ColourCards.firstCard->next->entries[0].name, "chip 5");
}

TEST_F(EditCardsTest, ChipHitTestsFollowTheGridAtTwoScales) {
    double savedX = g_UiScaleX, savedY = g_UiScaleY;
    for (double scale : {1.0, 1.25}) {
        g_UiScaleX = g_UiScaleY = scale;
        int w = int(260 * scale), h = int(100 * scale);
        // Ten columns and four rows share the box. At scale 1.0 the steps are 257 / 10 = 25.7 and
        // 65 / 4 = 16.25, so positions are rounded after multiplying and not before.
        double pitchX = (w - 3 * scale) / 10, pitchY = (h - 35 * scale) / 4;
        int x0 = int(84 * scale), y0 = int(56 * scale);
        auto chipAt = [&](int col, int row) {
            return HitTestCardChip(int(x0 + 4 * scale + col * pitchX) + 1,
                                   int(y0 + 32 * scale + row * pitchY) + 1, x0, y0, w, h);
        };
        EXPECT_EQ(chipAt(0, 0), 0);
        EXPECT_EQ(chipAt(9, 3), 39);
        // Chips count along the rows: column 3 of row 2 is 2 * 10 + 3 = 23.
        EXPECT_EQ(chipAt(3, 2), 23);
        EXPECT_EQ(HitTestCardChip(x0 + 1, y0 + 1, x0, y0, w, h), -1); // the tab
        int gapX = int(x0 + 4 * scale + pitchX) - 1;                  // between chips
        EXPECT_EQ(HitTestCardChip(gapX, int(y0 + 33 * scale), x0, y0, w, h), -1);
        EXPECT_EQ(HitTestCardChip(x0 + w - 1, int(y0 + 33 * scale), x0, y0, w, h), -1);
    }
    // The fixture does not save the scales. The checks above are EXPECTs, so a failure still
    // reaches this line.
    g_UiScaleX = savedX, g_UiScaleY = savedY;
}

TEST(EditCardLetters, RunAThenAFromTheTwentySeventhAndStopAtTheFiftyThird) {
    EXPECT_EQ(EditCardLetter(0), 'A');
    EXPECT_EQ(EditCardLetter(25), 'Z');
    EXPECT_EQ(EditCardLetter(26), 'a');
    EXPECT_EQ(EditCardLetter(51), 'z');
    // Two alphabets give 52 letters, indices 0 to 51; the next index yields 0 instead of a
    // character past 'z'.
    EXPECT_EQ(EditCardLetter(52), 0);
}

} // namespace
