// The template parser on small hand-made texts: what it keeps and what it refuses.
#include "platform/dialog_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Besides plain lines the text holds forms that must be accepted: a comment line, escaped quotes,
// a line ending in CR LF, a control id of -1 and an empty control text.
const char kGood[] = "# a comment\n"
                     "DIALOG 109\n"
                     "CAPTION \"Say \\\"hi\\\"\"\n"
                     "STYLE POPUP CAPTION\n"
                     "FONT 8 \"MS Sans Serif\"\n"
                     "SIZE 100 50\r\n"
                     "CONTROL -1 STATIC \"Name:\" 0 0 40 9 LTEXT\n"
                     "CONTROL 1152 EDIT \"\" 44 0 56 12 BORDER TABSTOP\n"
                     "END\n";

TEST(DialogTemplateParse, KeepsEveryField) {
    DialogTemplate t;
    char error[128];
    // The size leaves out the literal's terminating NUL, because a NUL byte within the given size
    // is an error of its own.
    ASSERT_TRUE(ParseDialogTemplate(kGood, sizeof kGood - 1, &t, error, sizeof error)) << error;
    EXPECT_EQ(t.id, 109);
    EXPECT_TRUE(t.name.empty());
    EXPECT_EQ(t.caption, "Say \"hi\"");
    EXPECT_TRUE(HasStyle(t.styles, "CAPTION"));
    EXPECT_EQ(t.fontPoints, 8);
    EXPECT_EQ(t.fontFace, "MS Sans Serif");
    EXPECT_EQ(t.cx, 100);
    EXPECT_EQ(t.cy, 50);
    ASSERT_EQ(t.controls.size(), 2u);
    const ControlTemplate& edit = t.controls[1];
    EXPECT_EQ(edit.id, 1152);
    EXPECT_EQ(edit.className, "EDIT");
    EXPECT_EQ(edit.text, "");
    EXPECT_EQ(edit.x + edit.y + edit.cx + edit.cy, 44 + 0 + 56 + 12);
    EXPECT_TRUE(HasStyle(edit.styles, "TABSTOP"));
    EXPECT_FALSE(HasStyle(edit.styles, "LTEXT"));
    EXPECT_EQ(t.controls[0].id, -1);
}

// A word that is not a number goes to the name and leaves the id at -1, and without a CAPTION line
// the caption stays empty. The last line also shows that END needs no line break after it.
TEST(DialogTemplateParse, NamedDialogWithoutCaption) {
    const char text[] = "DIALOG KNITVIEW\nFONT 8 \"F\"\nSIZE 10 10\nEND";
    DialogTemplate t;
    char error[64];
    ASSERT_TRUE(ParseDialogTemplate(text, sizeof text - 1, &t, error, sizeof error)) << error;
    EXPECT_EQ(t.id, -1);
    EXPECT_EQ(t.name, "KNITVIEW");
    EXPECT_EQ(t.caption, "");
}

// A text to refuse, with the whole message expected for it, line number included.
struct BrokenCase {
    const char* text;
    const char* error;
};

class DialogTemplateBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(DialogTemplateBroken, FailsWithLineAndReason) {
    const BrokenCase& c = GetParam();
    DialogTemplate t;
    // The buffer starts with a text that no case expects, so a parser that fails without writing
    // its message is caught.
    char error[128] = "untouched";
    EXPECT_FALSE(ParseDialogTemplate(c.text, strlen(c.text), &t, error, sizeof error));
    EXPECT_STREQ(error, c.error);
    EXPECT_TRUE(t.controls.empty());
}

#define HEAD "DIALOG 1\nFONT 8 \"F\"\nSIZE 100 50\n"
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogTemplateBroken,
    testing::Values(
        BrokenCase{"", "line 1: no DIALOG"},
        BrokenCase{"CAPTION \"x\"\n", "line 1: DIALOG expected first"},
        BrokenCase{HEAD, "line 4: no END"},
        BrokenCase{"DIALOG 1\nSIZE 10 10\nEND\n", "line 4: no FONT"},
        BrokenCase{HEAD "CONTROL 1 BUTTON \"OK\" 90 0 20 14\nEND\n",
                   "line 4: control outside the dialog"},
        BrokenCase{HEAD "CONTROL 1 BUTTON \"OK\" 0 0 20\nEND\n",
                   "line 4: CONTROL takes id, class, text and x y cx cy"},
        BrokenCase{HEAD "CONTROL 1 BUTTON \"OK 0 0 20 14\nEND\n", "line 4: text not closed"},
        BrokenCase{HEAD "CONTROL 1 BUTTON \"OK\" 0 0 20 14 PUSHBUTON\nEND\n",
                   "line 4: unknown style word"},
        BrokenCase{HEAD "CONTROL 99999999 BUTTON \"\" 0 0 20 14\nEND\n", "line 4: bad control id"},
        BrokenCase{HEAD "CONTROL 1 BUTTON \"a\\q\" 0 0 20 14\nEND\n",
                   "line 4: unknown escape in text"},
        BrokenCase{HEAD "CONTROL 1 BUTTON OK 0 0 20 14\nEND\n",
                   "line 4: control text must be quoted"},
        BrokenCase{HEAD "END\nCONTROL 1 BUTTON \"\" 0 0 20 14\n", "line 5: text after END"},
        BrokenCase{"DIALOG 1\nFONT 8 \"F\"\nCONTROL 1 BUTTON \"\" 0 0 1 1\n",
                   "line 3: CONTROL before SIZE"},
        BrokenCase{"DIALOG 1\nDIALOG 2\n", "line 2: second DIALOG"},
        BrokenCase{"DIALOG 1 2\n", "line 1: DIALOG takes one number or name"},
        BrokenCase{"DIALOG 1\nSIZE 0 10\n", "line 2: bad dialog size"},
        BrokenCase{"DIALOG 1\nWINDOW\n", "line 2: unknown statement"}));

TEST(DialogTemplateParse, StopsAtTheGivenSizeAndAtNulBytes) {
    // The END lies beyond the size given: the parser must not see it.
    const char text[] = HEAD "END\n";
    DialogTemplate t;
    char error[64];
    EXPECT_FALSE(ParseDialogTemplate(text, strlen(HEAD), &t, error, sizeof error));
    EXPECT_STREQ(error, "line 4: no END");
    const char withNul[] = "DIALOG 1\0\nEND\n";
    // The size keeps the NUL in the middle and leaves out the one that ends the literal; strlen
    // would stop at the first and hide the case.
    EXPECT_FALSE(ParseDialogTemplate(withNul, sizeof withNul - 1, &t, error, sizeof error));
    EXPECT_STREQ(error, "line 1: NUL byte");
}

TEST(DialogTemplateParse, ShortErrorBufferStaysTerminated) {
    DialogTemplate t;
    char error[6];
    EXPECT_FALSE(ParseDialogTemplate("x", 1, &t, error, sizeof error));
    EXPECT_STREQ(error, "line ");
    // A null text fails whatever size is given with it, and a null error buffer of size 0 must be
    // accepted.
    EXPECT_FALSE(ParseDialogTemplate(nullptr, 10, &t, nullptr, 0));
}

TEST(DialogTemplateParse, OverlongTextAndWordsAreRefused) {
    // The 5000 letters stand inside quotes and so meet the limit for texts; the 100 letters
    // further down are a bare word and meet the limit for words, which has its own message.
    std::string text = HEAD "CONTROL 1 BUTTON \"" + std::string(5000, 'a') + "\" 0 0 1 1\nEND\n";
    DialogTemplate t;
    char error[64];
    EXPECT_FALSE(ParseDialogTemplate(text.data(), text.size(), &t, error, sizeof error));
    EXPECT_STREQ(error, "line 4: text too long");
    text = "DIALOG " + std::string(100, 'N') + "\n";
    EXPECT_FALSE(ParseDialogTemplate(text.data(), text.size(), &t, error, sizeof error));
    EXPECT_STREQ(error, "line 1: word too long");
}

} // namespace
