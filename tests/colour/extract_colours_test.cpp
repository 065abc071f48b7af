/*
 * Runs two colour tools on a small image painted with a known number of colours and checks the
 * cards and globals they leave. The fixture builds a temporary program folder, the tool
 * environment and the Colour Box Area, in that order, and then notes how many cards exist.
 * SuckRectProc turns the framed colours into new cards and has finished when its start returns,
 * while GetClrProc stays active and follows the mouse. Both work from the shared image and frame,
 * so a test paints before it starts a tool.
 */
#include "colour_tool_fixture.h"

#include "colour/checked_text.h"
#include "colour/colour_box_area.h"
#include "colour/colour_cards.h"
#include "colour/colour_entry.h"
#include "colour/colour_settings.h"
#include "colour/extract_colours.h"
#include "shell/user_settings.h"

#include <filesystem>

namespace {

// The tools with a Colour Box Area over a program folder of its own, for the cards.
struct ExtractColours : ColourToolTest {
    std::string root;
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this must be a writable array.
        char name[] = "/tmp/atelier-extract-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        SetProgramDir(name);
        g_UserName = "Tester";
        ASSERT_TRUE(MakeUserFolder(g_UserName));
        CopyCardText(g_LastPrinterName, sizeof g_LastPrinterName, "Studio Jet");
        ColourToolTest::SetUp();
        ASSERT_NE(CreateColourBoxArea(main, 0, 300, 300, 504), nullptr);
        DispatchPendingMessages(1000);
        // Read after the area's messages have run; the tests count new cards from here.
        cardsBefore = g_ColourCards.cardCount;
    }
    void TearDown() override {
        ColourToolTest::TearDown();
        std::filesystem::remove_all(root);
        g_UserName = kDefaultUserName;
        g_LastPrinterName[0] = 0;
    }
    // `colours` distinct colours over the framed pixels, the first met (bottom row first)
    // numbered in order.
    void PaintFrameColours(int colours) {
        // The loops cover 24 rows of 24 pixels, 576 in all, so even 201 colours each appear at
        // least twice.
        MakeIrregularFrame();
        int i = 0;
        for (int32_t y = 29; y >= 6; --y)
            for (int32_t x = 8; x < 32; ++x, ++i)
                SetPixel(x, y, uint8_t(i % colours), 7, 9);
    }
    const ColourEntry& Entry(int card, int slot) {
        return GetColourCardNode(&g_ColourCards, card)->entries[slot];
    }
    int32_t cardsBefore = 0;
};

TEST_F(ExtractColours, TwoHundredColoursFillFiveCardsInOrderOfFirstAppearance) {
    PaintFrameColours(200);
    SetPixel(35, 10, 250, 250, 250); // outside the irregular frame: not stored
    // Had the grey pixel counted, there would be 201 colours and the tool would refuse them.
    StartTool(SuckRectProc);
    EXPECT_EQ(g_ToolProc, g_DefaultToolProc);
    ASSERT_EQ(g_ColourCards.cardCount, cardsBefore + 5);
    const ColourEntry& first = Entry(cardsBefore, 0);
    EXPECT_EQ(first.flag, -1);
    EXPECT_EQ(first.screen[0], 0);
    EXPECT_STREQ(first.printerName, "Studio Jet");
    // A card holds 40 entries: colour 40 opens the second new card and 4 * 40 + 39 = 199 closes
    // the fifth.
    EXPECT_EQ(Entry(cardsBefore + 1, 0).screen[0], 40);
    EXPECT_EQ(Entry(cardsBefore + 4, 39).screen[0], 199);
    EXPECT_EQ(g_ColourCards.currentCard, cardsBefore + 4);
}

TEST_F(ExtractColours, MoreThanTwoHundredAreRefusedAndEscRemovesTheCardBeingFilled) {
    PaintFrameColours(201);
    std::string text = AnsweringBox([&] { StartTool(SuckRectProc); });
    EXPECT_NE(text.find("The Framed Area contains 201 colours."), std::string::npos) << text;
    EXPECT_EQ(g_ColourCards.cardCount, cardsBefore);
    PaintFrameColours(30);
    // Queued before the start, so that the tool meets the key while it is filling its card.
    PostMessage(g_hDrawArea, WM_KEYDOWN, VK_ESCAPE, 0);
    StartTool(SuckRectProc);
    EXPECT_EQ(g_ColourCards.cardCount, cardsBefore);
    // All -1 stands for no frame; the tool then shows a box.
    g_FrameRect = {-1, -1, -1, -1};
    EXPECT_NE(AnsweringBox([&] { StartTool(SuckRectProc); }), "");
}

TEST_F(ExtractColours, ExtractThisColorPicksAndCountsWithOrWithoutAFrame) {
    PaintFrameColours(33);
    StartTool(GetClrProc);
    EXPECT_EQ(g_GetClrFrameColourCount, 33);
    Move({10, 29});
    // Third pixel of the bottom row: colour 2, held in the third byte above 7 and 9.
    EXPECT_EQ(g_GetClrColour, 0x00020709u);
    Move({90, 90}); // outside the image: the shown colour stays
    EXPECT_EQ(g_GetClrColour, 0x00020709u);
    // The panel's count goes through the checked formatter.
    EXPECT_EQ(FormatUiText(182, {"33"}), "There are 33 color(s) in the Frame.");
    Click({8, 29});
    EXPECT_EQ(g_CurrentColourEntry.screen[0], 0);
    EXPECT_EQ(g_CurrentColourEntry.screen[2], 9);
    EXPECT_EQ(g_CurrentColourEntry.flag, 0);
    EXPECT_EQ(g_ToolState, 1); // stays for the next pick
    SendMessage(main, UM_COMMAND_END, 0, 0);
    g_FrameRect = {-1, -1, -1, -1};
    StartTool(GetClrProc);
    EXPECT_EQ(g_GetClrFrameColourCount, 0);
}

} // namespace
