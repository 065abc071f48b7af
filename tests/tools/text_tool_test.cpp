/*
 * Drives the text command by keys and clicks and checks image bytes, pen position, character
 * records and beeps. Set-up starts the command and gives the drawing area the focus; a click then
 * places the pen, and each accepted character adds a record from which Backspace restores the
 * earlier pixels. Most tests inject keys and pump the queue, so a key's effect is complete before
 * the checks. Whole copies of the image are compared, which catches a stray pixel anywhere.
 * Separate tests cover the font dialog, the caret and two-byte characters.
 */
#include "../support/window_classes.h"
#include "tools_window_fixture.h"

#include "drawarea/undo.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "tools/text_tool.h"

#include "platform/accel.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/paint.h"
#include "platform/test_grab.h"

#include <cstring>
#include <string>

namespace {

constexpr int kAccelerators = 104;
// Understood only by this test's own chooser window, whose procedure answers it.
constexpr uint32_t kChooseFontSize = WM_USER + 950;

// The Text command started from its card, with the keys going through the message loop's
// accelerator translation as the designer's keys do.
class TextTool : public ToolWindowTest {
  protected:
    // The image as it was before the command started, the state that Backspace and undo have to
    // bring back.
    std::vector<uint8_t> original;
    void SetUp() override {
        ToolWindowTest::SetUp();
        g_hAccel = LoadAcceleratorTable(GetProgramModule(), kAccelerators);
        BuildCommandTable();
        InstallCommandSet(&NormalCommandSet, 2);
        // No place has been clicked yet; without this a pen position from an earlier test would
        // remain.
        g_TextPen = g_TextAnchor = {-1, -1};
        g_TextCentred = 0;
        // A negative height asks for the height of the characters and not of the whole cell, so 24
        // excludes the internal leading.
        g_TextFont = {-24, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"};
        original = ImageCopy();
        CommandRecord* text = FindNormalRecord("Text");
        ASSERT_NE(text, nullptr);
        text->hwnd = g_hCommandArea;
        SendMessage(main, UM_COMMAND_START, 0, LPARAM(text));
        ASSERT_EQ(g_ToolProc, TextProc);
        // Injected keys go to the window with the focus, so the drawing area must have it before
        // any typing.
        SetFocus(g_hDrawArea);
    }
    void TearDown() override {
        ToolWindowTest::TearDown();
        g_TextCentred = 0;
        g_hAccel = nullptr;
    }
    // Runs until the queue is empty and does not wait, so messages posted by the handlers are
    // dealt with as well.
    static void Pump() {
        Message m;
        while (PeekMessage(&m, nullptr, 0, 0, true))
            DispatchLoopMessage(&m);
    }
    static void Key(int virtualKey, uint32_t flags = 0) {
        InjectKey(virtualKey, true, flags);
        InjectKey(virtualKey, false, flags);
        Pump();
    }
    // A letter's virtual key is its capital, so 'i' goes in as 'I' without Shift and 'H' as 'H'
    // with it. Other characters are sent as their own code, which fits digits and the space but
    // not punctuation.
    static void Type(const char* text) {
        for (const char* c = text; *c; ++c)
            Key(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c,
                *c >= 'A' && *c <= 'Z' ? MK_SHIFT : 0);
    }
    // Widths are added glyph by glyph, as the pen moves on one character at a time; measuring the
    // whole string could differ.
    static int32_t Advance(const char* text) {
        int32_t width = 0;
        for (const char* c = text; *c; ++c) {
            char one[2] = {*c, 0};
            width += GetTextGlyphAdvance(g_hDrawArea, g_TextFont, one);
        }
        return width;
    }
    static int32_t FontHeight() {
        TextMetrics tm;
        GetTextFontMetrics(g_TextFont, &tm);
        return tm.height;
    }
};

TEST_F(TextTool, TypedInkGoesInAndBackspaceBringsTheEarlierPixelsBack) {
    Click({20, 80});
    EXPECT_TRUE(Same(g_TextPen, {20, 80}));
    Type("Hi");
    ASSERT_EQ(g_TypedCharCount, 2);
    EXPECT_TRUE(Same(g_TextPen, {20 + Advance("Hi"), 80}));
    EXPECT_NE(ImageCopy(), original);
    // Ink lies between the ascent's top and the descent's bottom, right of the click.
    TextMetrics tm;
    GetTextFontMetrics(g_TextFont, &tm);
    std::vector<uint8_t> typed = ImageCopy();
    for (int32_t y = 0; y < g_ImageHeight; ++y)
        for (int32_t x = 0; x < g_ImageWidth; ++x) {
            size_t i = ImagePixelIndex(x, y) * kBytesPerPixel;
            // Pixels that did not change are skipped, so the checks below apply to ink alone.
            if (std::memcmp(&typed[i], &original[i], 3) == 0) continue;
            EXPECT_TRUE(Painted(x, y));
            // The clicked row is the baseline: ink may rise by the ascent above it and fall by the
            // descent below. One column left of the click is allowed for.
            EXPECT_TRUE(y >= 80 - tm.ascent && y < 80 + tm.descent && x >= 19) << x << "," << y;
        }
    Key(VK_BACK);
    Key(VK_BACK);
    EXPECT_EQ(ImageCopy(), original);
    EXPECT_TRUE(Same(g_TextPen, {20, 80}));
    int beeps = BeepCount();
    // Both records are used up, so a third Backspace has nothing to restore and only beeps.
    Key(VK_BACK);
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(TextTool, AGlyphOverTheImageBorderBeepsAndDrawsNothing) {
    // The first click puts the baseline on row 4, so the top of a W would stand above row 0. The
    // other two are made in a moved view, close to the right and lower borders.
    struct Case {
        Point origin;
        Point click;
    } cases[] = {{{0, 0}, {20, 4}}, {{100, 100}, {296, 150}}, {{100, 100}, {150, 198}}};
    for (const Case& c : cases) {
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 2, MakeLParam(c.origin.x, c.origin.y));
        Pump();
        Click(c.click);
        // Read after the click, since a refused character must leave the pen where the click put
        // it.
        Point pen = g_TextPen;
        int beeps = BeepCount();
        Type("W");
        EXPECT_EQ(BeepCount(), beeps + 1) << c.click.x << "," << c.click.y;
        EXPECT_EQ(ImageCopy(), original);
        EXPECT_EQ(g_TypedCharCount, 0);
        EXPECT_TRUE(Same(g_TextPen, pen));
    }
}

TEST_F(TextTool, EnterStartsALineBelowBackspaceReturnsAndOneUndoRemovesTheRun) {
    Click({20, 60});
    Type("ab");
    // Backspace over an Enter must return here, to the end of the line and not to its start.
    Point endOfLine = g_TextPen;
    std::vector<uint8_t> firstLine = ImageCopy();
    Key(VK_RETURN);
    // The new line begins at the clicked column, one font height down.
    EXPECT_TRUE(Same(g_TextPen, {20, 60 + FontHeight()}));
    Key(VK_BACK);
    EXPECT_TRUE(Same(g_TextPen, endOfLine));
    EXPECT_EQ(ImageCopy(), firstLine);
    Key(VK_RETURN);
    Type("c");
    EXPECT_NE(ImageCopy(), firstLine);
    SendMessage(main, UM_UNDO, 0, 0);
    EXPECT_EQ(ImageCopy(), original);
    // The run went with its level: Backspace has nothing left to take back.
    int beeps = BeepCount();
    Key(VK_BACK);
    EXPECT_EQ(BeepCount(), beeps + 1);
    EXPECT_EQ(ImageCopy(), original);
}

TEST_F(TextTool, ACentredLineStaysCentredAndALineTooWideIsRefused) {
    SendMessage(g_hCommandArea, UM_PRESS_SUBCOMMAND, 2, 0);
    EXPECT_EQ(g_TextCentred, 1);
    // Switching needs a new click: keys before it do nothing.
    Type("x");
    EXPECT_EQ(ImageCopy(), original);
    Click({150, 100});
    std::vector<uint8_t> twoLetters;
    for (const char* line : {"a", "ab", "abc"}) {
        // Types just the last letter of line, as the earlier ones are already there.
        Type(line + std::strlen(line) - 1);
        // The whole line shifts left by half of what it gains, so the first record's position
        // changes with every letter.
        EXPECT_EQ(g_TypedChars[0].x, 150 - Advance(line) / 2) << line;
        EXPECT_EQ(g_TextPen.x, g_TypedChars[0].x + Advance(line)) << line;
        if (std::strlen(line) == 2) twoLetters = ImageCopy();
    }
    Key(VK_BACK);
    EXPECT_EQ(g_TypedChars[0].x, 150 - Advance("ab") / 2);
    EXPECT_EQ(ImageCopy(), twoLetters);

    // Half the width of one W fits to the left of column 12 and half of two does not, so the first
    // is drawn and the others are refused.
    Click({12, 150});
    Type("W");
    std::vector<uint8_t> before = ImageCopy();
    int beeps = BeepCount();
    Type("WW");
    EXPECT_GT(BeepCount(), beeps);
    EXPECT_EQ(g_TypedCharCount, 1);
    EXPECT_EQ(ImageCopy(), before);

    // Enter has no bound in centred text: a character below the image is kept, not drawn.
    for (int i = 0; i < 20; ++i)
        Key(VK_RETURN);
    EXPECT_GT(g_TextAnchor.y, g_ImageHeight);
    Type("a");
    // One W, twenty Enters and this letter: an Enter takes a record like any character.
    EXPECT_EQ(g_TypedCharCount, 22);
    Key(VK_BACK);
    EXPECT_EQ(g_TypedCharCount, 21);
    EXPECT_EQ(ImageCopy(), before);
}

TEST_F(TextTool, TheRecordListGrowsPastAThousandCharacters) {
    g_TextFont.lfHeight = -8;
    Click({20, 40});
    // Sent straight to the window, past the queue and key translation, which keeps 1200 characters
    // quick. Backspace arrives the same way, as character code 8.
    for (int i = 0; i < 1200; ++i)
        SendMessage(g_hDrawArea, WM_CHAR, 'i', 0);
    EXPECT_EQ(g_TypedCharCount, 1200);
    for (int i = 0; i < 1200; ++i)
        SendMessage(g_hDrawArea, WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(ImageCopy(), original);
}

// Plays the designer inside the font dialog: when the posted message arrives it finds the open
// dialog, enters size 36 and presses OK. Other messages get the default handling.
LRESULT ChooseThirtySixPoints(WindowHandle window, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message != kChooseFontSize) return DefWindowProc(window, message, wParam, lParam);
    WindowHandle dialog = FindWindowByClass(kDialogClassName, "Font");
    if (!dialog) return ADD_FAILURE() << "no font dialog", 0;
    char label[32] = "";
    GetDialogItemText(dialog, 1092, label, sizeof label);
    EXPECT_STREQ(label, "AaBbYyZz");
    SetDialogItemText(dialog, 1138, "36");
    return SendMessage(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(TextTool, F1OpensSelectFontAndOkChangesTheTextFont) {
    WindowHandle chooser = CreateMessageWindow("TextFontChooser", ChooseThirtySixPoints);
    // Answered from inside the dialog's loop, which the key opens.
    InjectKey(VK_F1, true, 0);
    InjectKey(VK_F1, false, 0);
    // Posted before pumping, because Pump does not return until the dialog opened by F1 is closed,
    // and this message is what closes it.
    PostMessage(chooser, kChooseFontSize, 0, 0);
    Pump();
    // At 96 dots per inch 36 points are a height of -48, well beyond the -24 set at the start.
    EXPECT_LT(g_TextFont.lfHeight, -40);
    EXPECT_EQ(TextSubCommands[1].state, 0);
    DestroyWindow(chooser);
}

std::vector<Colour> WindowPixels() {
    return TestSurfaceColours(g_hDrawArea);
}

TEST_F(TextTool, TheCaretShowsAndGoesAtEveryZoomLevel) {
    const Colour ink = MakeColour(30, 200, 10);
    struct View {
        int32_t level;
        int32_t grid;
    } views[] = {{0, 0}, {1, 0}, {2, 0}, {4, 1}, {5, 0}};
    for (const View& v : views) {
        g_ZoomLevel = v.level;
        g_GridState = v.grid;
        SendMessage(g_hDrawArea, UM_REDRAW_VIEW, 1, MakeLParam(40, 60));
        Pump();
        std::vector<Colour> before = WindowPixels();
        DrawTextCaret(g_hDrawArea, 40, 60);
        std::vector<Colour> shown = WindowPixels();
        int changed = 0;
        // A changed pixel counts 1 in the caret's colour and 1000 in any other, so a sum from 10
        // to 999 proves both that enough is visible and that nothing else was touched.
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != before[i]) changed += shown[i] == ink ? 1 : 1000;
        EXPECT_GE(changed, 10) << "level " << v.level;
        EXPECT_LT(changed, 1000) << "level " << v.level;
        EraseTextCaret(g_hDrawArea, 40, 60);
        // Erasing must restore every pixel, grid lines included, at the same point the caret was
        // drawn.
        EXPECT_EQ(WindowPixels(), before) << "level " << v.level;
    }
    g_GridState = 0;
}

TEST(TextDoubleByte, TwoBytesMakeOneCharacterOnlyWithTheJapaneseInterface) {
    int charSet = g_UiCharSet;
    char out[3] = {};
    g_UiCharSet = 128;
    // The first byte of a pair is held back and 0 returned; the next call completes the character,
    // so the state lives between calls.
    EXPECT_EQ(CollectDbcsCharacter(nullptr, 0x82, out), 0);
    EXPECT_EQ(CollectDbcsCharacter(nullptr, 0xA0, out), 1);
    EXPECT_STREQ(out, "\x82\xA0");
    EXPECT_EQ(CollectDbcsCharacter(nullptr, 'A', out), 1);
    EXPECT_STREQ(out, "A");
    g_UiCharSet = 0;
    // With another character set the same byte is a whole character at once.
    EXPECT_EQ(CollectDbcsCharacter(nullptr, 0x82, out), 1);
    EXPECT_STREQ(out, "\x82");
    g_UiCharSet = charSet;
}

} // namespace
