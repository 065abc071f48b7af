// The Vector Mode Text tool through the main window: glyph outlines typed, taken back and
// replaced, holes left open, line breaks at the bottom, double-byte characters and the full
// character table.
#include "vector_tool_fixture.h"

#include "layer/vector_text_tool.h"
#include "shell/ui_string.h"
#include "tools/tool_settings.h"

#include "platform/msgbox.h"

#include <cstring>

namespace {

// Index of the text tool in VectorModeTable, which StartCard uses to pick the command record.
constexpr int kTextPosition = 6;
// Same value as the colour the base SetUp makes current, so pixels and glyph colours can be
// compared with it directly.
constexpr Colour kInk = MakeColour(200, 40, 10);

class VectorTextToolTest : public VectorToolTest {
  protected:
    void SetUp() override {
        VectorToolTest::SetUp();
        // The font is a global, so a test may change height, face or character set freely;
        // TearDown puts the whole record back.
        savedFont = g_TextFont;
        g_TextFont.lfHeight = -24;
        std::strcpy(g_TextFont.lfFaceName, "Arial");
    }
    // The base TearDown runs first because it ends a command still typing; only then do the font
    // and character set change back.
    void TearDown() override {
        VectorToolTest::TearDown();
        g_TextFont = savedFont;
        g_UiCharSet = 0;
    }
    static void StartTypingAt(Point p) {
        StartCard(kTextPosition);
        Mouse(WM_LBUTTONDOWN, p, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, p);
    }
    // The cast to uint8_t keeps a byte above 0x7F from being sign-extended into a large WPARAM.
    static void Type(const char* text) {
        for (const char* c = text; *c; ++c)
            SendMessage(g_hDrawArea, WM_CHAR, uint8_t(*c), 0);
    }
    // Looks only at the last object in the list, so it finds the text while no newer object
    // follows it, and gives null when the tail is of another type.
    static TextData* Text() {
        return Objects().tail->type == kObjectText ? static_cast<TextData*>(Objects().tail->data)
                                                   : nullptr;
    }
    // Counts end nodes rather than glyph nodes: a character may have many outline nodes but is
    // closed by one kGlyphEnd, so "AB" gives 2.
    static int Characters(const TextData* t) {
        int n = 0;
        for (const GlyphNode* g = t->chain; g; g = g->next)
            n += g->kind == kGlyphEnd;
        return n;
    }
    LogFont savedFont{};
};

TEST_F(VectorTextToolTest, ABBackspaceCKeepsTheGlyphsOfAAndC) {
    StartTypingAt({20, 60});
    Type("A");
    ASSERT_NE(Text(), nullptr);
    const double afterA = Text()->maxX;
    Type("B");
    const double afterB = Text()->maxX;
    EXPECT_GT(afterB, afterA);
    EXPECT_EQ(Characters(Text()), 2);
    SendMessage(g_hDrawArea, WM_CHAR, 8, 0);
    EXPECT_EQ(Characters(Text()), 1);
    // Exact equality is meant: taking B back must restore the extent A had, not one merely close
    // to it.
    EXPECT_EQ(Text()->maxX, afterA);
    Type("C");
    EXPECT_EQ(Characters(Text()), 2);
    EXPECT_EQ(g_TextCharCount, 2);
    // Every glyph sits on the caret's baseline: nothing of A or C reaches below it.
    EXPECT_LE(Text()->maxY, 62.0);
    // Finds the end node of the first character. The loop has no null test and relies on the chain
    // holding a finished character.
    GlyphNode* end = Text()->chain;
    while (end->kind != kGlyphEnd)
        end = end->next;
    uint32_t colour;
    // An end node carries its character's colour in the bytes of x, so they are copied out as they
    // are; reading x as a number would give nonsense.
    std::memcpy(&colour, &end->x, sizeof colour);
    EXPECT_EQ(colour, kInk);
    Esc();
    EXPECT_EQ(Objects().objectCount, 1);
}

TEST_F(VectorTextToolTest, TheHoleOfAnOStaysOpen) {
    // Replaces the height of 24 from SetUp before typing starts, giving the O a wider hole around
    // the centre of its box.
    g_TextFont.lfHeight = -60;
    StartTypingAt({20, 80});
    Type("O");
    ASSERT_NE(Text(), nullptr);
    const Rect& box = Text()->box;
    int32_t cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    EXPECT_EQ(LayerPixel(cx, cy), MakeColour(0, 0, 0));
    int ring = 0;
    // Some pixel between the left edge and the centre must be ink; otherwise an O that drew
    // nothing would pass the test for a black centre.
    for (int32_t x = box.left; x < cx; ++x)
        ring |= LayerPixel(x, cy) == kInk;
    EXPECT_TRUE(ring);
}

TEST_F(VectorTextToolTest, ALineBreakBelowTheImageOnlyBeeps) {
    // Only 10 rows of the 150 remain below this baseline, too few for another line of a font 24
    // high.
    StartTypingAt({20, 140});
    int beeps = BeepCount();
    SendMessage(g_hDrawArea, WM_CHAR, 13, 0);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_TextCharCount, 0);
    EXPECT_EQ(g_TextCaretPoint, (Point{20, 140}));
    // One higher up moves the caret to the line start below.
    Esc();
    StartTypingAt({30, 40});
    Type("ab");
    SendMessage(g_hDrawArea, WM_CHAR, 13, 0);
    EXPECT_EQ(g_TextCaretPoint.x, 30);
    EXPECT_GT(g_TextCaretPoint.y, 40);
    // The line break takes a table entry too: a, b and the break make 3.
    EXPECT_EQ(g_TextCharCount, 3);
}

TEST_F(VectorTextToolTest, ADoubleByteCharacterIsOneCharacter) {
    g_UiCharSet = 128;
    g_TextFont.lfCharSet = 128;
    StartTypingAt({20, 60});
    // The first byte alone adds no entry; the character is entered when its second byte arrives.
    SendMessage(g_hDrawArea, WM_CHAR, 0x82, 0);
    EXPECT_EQ(g_TextCharCount, 0);
    SendMessage(g_hDrawArea, WM_CHAR, 0xA0, 0);
    ASSERT_EQ(g_TextCharCount, 1);
    EXPECT_STREQ(g_TextCharTable[0].text, "\x82\xA0");
    EXPECT_EQ(Characters(Text()), 1);
    // One backspace takes back both bytes, since they share one entry.
    SendMessage(g_hDrawArea, WM_CHAR, 8, 0);
    EXPECT_EQ(g_TextCharCount, 0);
    EXPECT_EQ(Text()->chain, nullptr);
}

TEST_F(VectorTextToolTest, TheThousandAndFirstEntryIsRefused) {
    StartTypingAt({20, 60});
    Type("A");
    // Fills the table by its count alone, without typing all the entries. A letter and a line
    // break must then each beep once and leave count and chain as they were.
    g_TextCharCount = kTextTableEntries;
    int beeps = BeepCount();
    Type("B");
    SendMessage(g_hDrawArea, WM_CHAR, 13, 0);
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_EQ(g_TextCharCount, kTextTableEntries);
    EXPECT_EQ(Characters(Text()), 1);
    // Back to the one character really typed, before TearDown ends the command.
    g_TextCharCount = 1;
}

// A face of colour bitmaps only (Debian's colour emoji font) has no outlines to give.
TEST_F(VectorTextToolTest, AFontWithoutOutlinesSaysSoAndAddsNothing) {
    std::strcpy(g_TextFont.lfFaceName, "Noto Color Emoji");
    StartTypingAt({20, 60});
    int beeps = BeepCount();
    s_boxesAnswered = 0;
    // Arranged before the key is sent, since the box comes up in answer to it.
    AnswerNextBox();
    Type("A");
    DispatchPendingMessages(1000);
    EXPECT_EQ(s_boxesAnswered, 1);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(g_TextCharCount, 0);
    EXPECT_EQ(Text()->chain, nullptr);
}

TEST_F(VectorTextToolTest, EndingBeforeTypingLeavesNoObjectAndControlCodesTypeNothing) {
    StartTypingAt({20, 60});
    // The click alone already creates the text object, still without glyphs; ending the command in
    // that state must remove it again.
    ASSERT_EQ(Objects().objectCount, 1);
    SendMessage(g_hDrawArea, WM_CHAR, 9, 0);
    EXPECT_EQ(g_TextCharCount, 0);
    Esc();
    EXPECT_EQ(Objects().objectCount, 0);
    EXPECT_EQ(g_TextCharTable, nullptr);
}

} // namespace
