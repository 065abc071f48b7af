/*
 * Checks font selection, text measurement and text drawing against each other rather than against
 * stored images. Each test selects a font into a small canvas, asks for extents, character widths
 * or metrics, and compares these with one another or with the bounds of the pixels that drawing
 * changed. With an opaque background those bounds are the whole text cell, and with a transparent
 * one they are the glyphs alone. The canvas has to be refilled with white between two drawings, or
 * the earlier pixels would widen the bounds.
 */
#include "canvas.h"

#include "platform/font.h"

#include <cstring>

namespace {

// Bounds of the pixels that differ from `ground`; empty (right <= left) when none.
Rect InkBounds(const Canvas& c, Colour ground) {
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a lone pixel at (3, 2) gives {3, 2, 4, 3}.
    Rect r{c.width, c.height, 0, 0};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            if (c.At(x, y) == ground) continue;
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1);
            r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
}

// Keeps a font selected for the length of a scope. Declare it after its canvas, so that it is
// destroyed first and can still put the old font back before deleting its own. Two on one context
// must end in reverse order of creation.
struct Font {
    DcHandle dc;
    FontHandle font, old;
    Font(DcHandle d, int height, const char* face) : dc(d) {
        font = CreateSimpleFont(height, face);
        old = SelectObject(dc, font);
    }
    ~Font() {
        SelectObject(dc, old);
        DeleteObject(font);
    }
};

} // namespace

TEST(Fonts, DesignFacesGetTheirPixelHeights) {
    Canvas c(4, 4);
    for (const char* face :
         {"Small Fonts", "MS Sans Serif", "Arial", "Times New Roman", "Courier", "Helv"}) {
        {
            // A negative height asks for the character height without internal leading, a positive
            // one for the whole cell. So -16 may give a cell of 19 with 3 of leading, while 16
            // below must give a cell of about 16.
            Font f(c.dc, -16, face);
            TextMetrics m;
            ASSERT_TRUE(GetTextMetrics(c.dc, &m)) << face;
            EXPECT_GE(m.height, 16) << face;
            EXPECT_LE(m.height, 22) << face;
            EXPECT_EQ(m.height - m.internalLeading, 16) << face;
        }
        Font cell(c.dc, 16, face);
        TextMetrics m;
        GetTextMetrics(c.dc, &m);
        EXPECT_NEAR(m.height, 16, 1) << face;
    }
    // Courier maps to a fixed-pitch face.
    Font mono(c.dc, -12, "Courier");
    // The range is inclusive and one width is written per code, so 'i' to 'j' needs two entries;
    // the comparison uses the first.
    int widths[2];
    GetCharWidths(c.dc, 'i', 'j', widths);
    int w;
    GetCharWidths(c.dc, 'W', 'W', &w);
    EXPECT_EQ(widths[0], w);
}

// An asked width is the average of the letters, the measure layouts assume, not the
// face's declared average (DejaVu Sans declares 5 pixels where its letters average 6.2).
TEST(Fonts, AskedWidthIsTheLettersAverage) {
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    Canvas c(4, 4);
    struct Case {
        const char* face;
        int height, width;
    } cases[] = {
        {"Small Fonts", 12, 5}, {"MS Sans Serif", -11, 6}, {"Arial", -16, 9}, {"Courier", 13, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.face);
        FontSpec spec;
        spec.height = k.height;
        spec.width = k.width;
        std::strcpy(spec.face, k.face);
        FontHandle font = CreateFontFromSpec(spec);
        GdiHandle old = SelectObject(c.dc, font);
        Size extent;
        GetTextExtent(c.dc, letters, 52, &extent);
        // For Arial at width 9 the 52 letters must take more than 416 and at most 468 pixels:
        // rounding may lose less than one pixel a letter on average, but never add any.
        EXPECT_LE(extent.cx, 52 * k.width);
        EXPECT_GT(extent.cx, 52 * (k.width - 1)); // hinting rounds each glyph
        TextMetrics m;
        GetTextMetrics(c.dc, &m);
        EXPECT_EQ(m.averageCharWidth, k.width);
        SelectObject(c.dc, old);
        DeleteObject(font);
    }
}

TEST(Text, ExtentMatchesCharWidthsAndDrawnInk) {
    Canvas c(200, 40);
    Font f(c.dc, -14, "Arial");
    const char text[] = "Status: 1280 x 1024";
    // Leaves out the terminating zero, which would otherwise be measured and drawn as a character.
    const int n = int(sizeof text) - 1;
    Size extent;
    ASSERT_TRUE(GetTextExtent(c.dc, text, n, &extent));
    std::vector<int> widths(256);
    GetCharWidths(c.dc, 0, 255, widths.data());
    int sum = 0;
    // The cast keeps codes above 127 from becoming negative indexes where char is signed. Equality
    // with the extent also means that no kerning is applied between letters.
    for (int i = 0; i < n; ++i)
        sum += widths[uint8_t(text[i])];
    EXPECT_EQ(extent.cx, sum);

    SetBackMode(c.dc, TRANSPARENT);
    SetTextColour(c.dc, kBlack);
    ASSERT_TRUE(TextOut(c.dc, 10, 5, text, n));
    Rect ink = InkBounds(c, kWhite);
    // Glyphs may begin slightly inside their cell and end a little before or after it, hence the
    // margins at the sides; vertically the ink has to stay within the line's height.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 12);
    EXPECT_LE(ink.right, 10 + extent.cx + 1);
    EXPECT_GE(ink.right, 10 + extent.cx - 3);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + extent.cy);

    // Opaque: exactly the cell box in the background colour under the ink.
    c.Fill(kWhite);
    SetBackMode(c.dc, OPAQUE);
    SetBackColour(c.dc, kBlue);
    TextOut(c.dc, 10, 5, text, n);
    Rect box = InkBounds(c, kWhite);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.right, 10 + extent.cx);
    EXPECT_EQ(box.bottom, 5 + extent.cy);
}

TEST(Text, AlignmentPlacesTheBoxAroundTheReferencePoint) {
    Canvas c(120, 60);
    Font f(c.dc, -12, "Small Fonts");
    // No background mode is set here: a new GDI context is opaque, so TextOut fills the whole cell
    // with blue and InkBounds returns the box itself.
    SetBackColour(c.dc, kBlue);
    Size e;
    GetTextExtent(c.dc, "Ruler 10", 8, &e);
    TextMetrics m;
    GetTextMetrics(c.dc, &m);
    struct Case {
        uint32_t align;
        Rect expected;
    };
    // The reference point is (60, 30). The centred box gets its right edge from its left, so an
    // odd width loses no pixel: a width of 45 runs from 60 - 22 = 38 to 83. On the baseline, the
    // ascent lies above y = 30 and the descent below.
    const Case cases[] = {
        {TA_RIGHT | TA_BOTTOM, {60 - e.cx, 30 - e.cy, 60, 30}},
        {TA_CENTER | TA_BOTTOM, {60 - e.cx / 2, 30 - e.cy, 60 - e.cx / 2 + e.cx, 30}},
        {TA_LEFT | TA_BASELINE, {60, 30 - m.ascent, 60 + e.cx, 30 + m.descent}},
        {TA_LEFT | TA_TOP, {60, 30, 60 + e.cx, 30 + e.cy}},
    };
    for (const Case& k : cases) {
        c.Fill(kWhite);
        SetTextAlign(c.dc, k.align);
        TextOut(c.dc, 60, 30, "Ruler 10", 8);
        Rect box = InkBounds(c, kWhite);
        EXPECT_EQ(box.left, k.expected.left) << k.align;
        EXPECT_EQ(box.top, k.expected.top) << k.align;
        EXPECT_EQ(box.right, k.expected.right) << k.align;
        EXPECT_EQ(box.bottom, k.expected.bottom) << k.align;
    }
}

TEST(Text, Windows1252HighCodesAreRealCharacters) {
    Canvas c(4, 4);
    Font f(c.dc, -14, "Arial");
    int widths[3];
    // Code 0x81 has no character in Windows-1252, so its width is fetched with the range but not
    // checked.
    ASSERT_TRUE(GetCharWidths(c.dc, 0x80, 0x82, widths)); // euro, undefined, low quote
    EXPECT_GT(widths[0], 2);
    EXPECT_GT(widths[2], 1);
    int e;
    GetCharWidths(c.dc, 0xE9, 0xE9, &e); // é as in Latin-1
    int plain;
    GetCharWidths(c.dc, 'e', 'e', &plain);
    EXPECT_EQ(e, plain);
}

// File names are UTF-8, the program's texts Windows-1252, and a message may join both: each
// well-formed UTF-8 sequence is one character, every other byte one of the code page.
TEST(Text, Utf8NamesAndCodePageTextsShowTheirOwnCharacters) {
    Canvas c(4, 4);
    Font f(c.dc, -14, "Arial");
    // Passes a length in bytes, not characters: "rosé" is five bytes in UTF-8 and four in the code
    // page, yet both must measure the same.
    auto width = [&](const char* text) {
        Size size;
        GetTextExtent(c.dc, text, int(strlen(text)), &size);
        return size.cx;
    };
    struct Case {
        const char* bytes;
        const char* sameAs; // Windows-1252
    } cases[] = {
        {"ros\xC3\xA9 motif.png", "ros\xE9 motif.png"},
        {"my designs \xC3\xB1\xC3\xA9", "my designs \xF1\xE9"},
        {"\xE9t\xE9 ros\xC3\xA9", "\xE9t\xE9 ros\xE9"}, // both in one message
        {"\xE2\x82\xAC 5", "\x80 5"},                   // the euro sign either way
    };
    // In the mixed message, 0xE9 could open a three-byte sequence, but the 't' after it is no
    // continuation byte, so it counts as the code page's é; the later C3 A9 is well formed and
    // becomes one é.
    for (const Case& k : cases)
        EXPECT_EQ(width(k.bytes), width(k.sameAs)) << k.sameAs;
    EXPECT_EQ(width("\xC3("), width("\xC3") + width("(")); // no sequence: two characters
}

// An '&' before a space marks no letter: "Cross & Arrow" is drawn as written.
TEST(Text, AnAmpersandBeforeASpaceIsDrawnAsWritten) {
    Canvas c(4, 4);
    Font f(c.dc, -14, "Arial");
    // DT_CALCRECT measures without drawing and stores the result in the rectangle; as left is 0,
    // right is the width.
    auto drawn = [&](const char* text) {
        Rect r{0, 0, 1000, 100};
        DrawText(c.dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE);
        return r.right;
    };
    Size written;
    GetTextExtent(c.dc, "Cross & Arrow", 13, &written);
    EXPECT_EQ(drawn("Cross & Arrow"), written.cx);
    // A doubled ampersand stands for one drawn ampersand, while the one in "File &Name:" below
    // marks the N and takes no width.
    EXPECT_EQ(drawn("Cross && Arrow"), written.cx);
    Size marked;
    GetTextExtent(c.dc, "File Name:", 10, &marked);
    EXPECT_EQ(drawn("File &Name:"), marked.cx);
}

TEST(Text, DrawTextCentresMeasuresAndEllipsizes) {
    Canvas c(100, 30);
    Font f(c.dc, -12, "Arial");
    SetBackColour(c.dc, kBlue);
    Size e;
    GetTextExtent(c.dc, "Open", 4, &e);
    Rect r{0, 0, 100, 30};
    // The result expected is the height of the line, even though the text is centred vertically.
    // The '&' is not drawn, so the box is as wide as "Open".
    EXPECT_EQ(DrawText(c.dc, "&Open", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), e.cy);
    Rect box = InkBounds(c, kWhite);
    EXPECT_EQ(box.left, (100 - e.cx) / 2);
    EXPECT_EQ(box.top, (30 - e.cy) / 2);
    EXPECT_EQ(box.right - box.left, e.cx);

    // Measuring keeps the left and top at 5 and moves the other two sides: right by the wider
    // line, bottom by two line heights, since without DT_SINGLELINE the newline breaks the text.
    Rect calc{5, 5, 5, 5};
    DrawText(c.dc, "Open\nSave as", -1, &calc, DT_CALCRECT);
    Size wide;
    GetTextExtent(c.dc, "Save as", 7, &wide);
    EXPECT_EQ(calc.right, 5 + wide.cx);
    EXPECT_EQ(calc.bottom, 5 + 2 * e.cy);

    c.Fill(kWhite);
    Rect narrow{0, 0, 30, 30};
    DrawText(c.dc, "A very long file name.pat", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
    // The text must stay inside the 30 pixels yet fill more than half of them, so dropping it
    // altogether would fail too.
    EXPECT_LE(InkBounds(c, kWhite).right, 30);
    EXPECT_GT(InkBounds(c, kWhite).right, 15);
}
