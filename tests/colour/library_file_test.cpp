// The two library readers on files built in a temporary user folder.
#include "card_fixture.h"

#include "colour/colour_entry.h"
#include "colour/colour_library_file.h"
#include "colour/system_colour_library.h"

#include <vector>

namespace {

// Both libraries live in globals, so they are freed after each test and the next one starts empty.
struct LibraryFileTest : CardFileTest {
    void TearDown() override {
        FreeColourLibrary();
        g_ColourLibraryPageCount = 0;
        FreeSystemColourLibrary();
        CardFileTest::TearDown();
    }
    void ReadLib(const std::string& bytes) {
        Put(user + "pantsty.lib", bytes);
        FreeColourLibrary();
        ReadColourLibraryFile((user + "pantsty.lib").c_str());
    }
    int32_t ReadCod(const std::string& bytes) {
        Put(user + "syslib.cod", bytes);
        FreeSystemColourLibrary();
        return ReadSystemColourLibrary();
    }
    static const ColourLibraryChip& Chip(int page, int chip) {
        return g_ColourLibraryPages[page]->chips[chip];
    }
};

// One-colour chips as the export writes them: code, colour line, name, CR LF each.
std::string OneColourChips(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "12" + std::to_string(3400 + i) + "TC\r\n" + std::to_string(i) + ",20,30\r\nChip " +
             std::to_string(i) + "\r\n";
    return s;
}

// Colours are stored blue first; this puts them back in the red, green, blue order of the files.
std::string Rgb(const uint8_t c[4]) {
    return std::to_string(c[2]) + "," + std::to_string(c[1]) + "," + std::to_string(c[0]);
}

TEST_F(LibraryFileTest, SystemLibraryEntriesBecomeTwoRampPages) {
    struct Case {
        const char* what;
        std::string bytes;
        int32_t pages;
    };
    // Twelve numbers make a page of two ramps, each given by its start and end colour. This one
    // runs from black to white, then from red to blue.
    std::string entry = "0,0,0,255,255,255,255,0,0,0,0,255\r\n";
    std::string twelve = "1,2,3,4,5,6,7,8,9,10,11,12";
    std::string hundredOne;
    for (int i = 0; i < 101; ++i)
        hundredOne += entry;
    // A page needs all twelve numbers, so the 25th number and a lone group of 11 build nothing. A
    // run of separators counts as one, and entry 101 is past the limit.
    const Case cases[] = {
        {"empty", "", 0},
        {"one entry", entry, 1},
        {"25 numbers", twelve + "\n" + twelve + ",13", 2},
        {"11 numbers", "1,2,3,4,5,6,7,8,9,10,11", 0},
        {"runs of separators", ",,\n" + twelve + ",,\n\n", 1},
        {"101 entries", hundredOne, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCod(c.bytes), c.pages) << c.what;

    ASSERT_EQ(ReadCod(entry), 1);
    const SystemColourRamp& r = *g_SystemColourRamps[0];
    EXPECT_EQ(Rgb(r.colours[0]), "0,0,0");
    // A ramp has 64 colours in 63 steps, each rounded down from the exact value: 255 * 1 / 63
    // gives 4 and 255 * 62 / 63 gives 250. Adding a whole step of 4 would give 248 there.
    EXPECT_EQ(Rgb(r.colours[1]), "4,4,4");
    EXPECT_EQ(Rgb(r.colours[62]), "250,250,250");
    EXPECT_EQ(Rgb(r.colours[63]), "255,255,255");
    EXPECT_EQ(Rgb(r.colours[64]), "255,0,0");
    EXPECT_EQ(Rgb(r.colours[127]), "0,0,255");
    EXPECT_EQ(r.colours[127][3], 0);

    // A carriage return ends its number; 300 keeps its low byte.
    ASSERT_EQ(ReadCod("300\r,-1 ,7x,0,0,0,0,0,0,0,0,0"), 1);
    // 300 - 256 is 44, -1 has the low byte 255, and "7x" is read up to the letter.
    EXPECT_EQ(Rgb(g_SystemColourRamps[0]->colours[0]), "44,255,7");
}

TEST_F(LibraryFileTest, MissingOrOversizedSystemLibraryBuildsNothing) {
    // syslib.cod has not been written yet, so this call finds no file.
    EXPECT_EQ(ReadSystemColourLibrary(), 0);
    EXPECT_EQ(ReadCod(std::string(kMaxLibraryFileSize + 1, ',')), 0);
}

TEST_F(LibraryFileTest, OneColourLibraryPagesAndEndMark) {
    struct Case {
        const char* what;
        std::string bytes;
        int32_t pages;
        int32_t noEndMark;
    };
    // Seven chips fill a page, and only full pages count. The byte 7 is the end mark only where a
    // page would start: after 10 chips it falls inside the second page, which is dropped, and the
    // mark counts as missing.
    const Case cases[] = {
        {"14 chips with the end mark", OneColourChips(14) + "\x07", 2, 0},
        {"14 chips without it", OneColourChips(14), 2, 1},
        {"10 chips", OneColourChips(10) + "\x07", 1, 1},
        {"LF line ends", "123456X\n1,2,3\nA\n" + OneColourChips(6) + "\x07", 1, 0},
        {"empty", "", 0, 1},
        {"end mark only", "\x07", 0, 0},
    };
    for (const Case& c : cases) {
        ReadLib(c.bytes);
        EXPECT_EQ(g_ColourLibraryPageCount, c.pages) << c.what;
        EXPECT_EQ(g_ColourLibraryNoEndMark, c.noEndMark) << c.what;
    }

    ReadLib(OneColourChips(14) + "\x07");
    // Chip 13 is page 1, chip 6 (7 + 6). The reader puts a hyphen after the code's second
    // character and uses the one colour for both colour fields.
    EXPECT_STREQ(Chip(1, 6).code, "12-3413TC");
    EXPECT_STREQ(Chip(1, 6).name, "Chip 13");
    EXPECT_EQ(Rgb(Chip(1, 6).colour), "13,20,30");
    EXPECT_EQ(Rgb(Chip(1, 6).secondColour), "13,20,30");

    FreeColourLibrary();
    ReadColourLibraryFile((user + "none.lib").c_str());
    EXPECT_EQ(g_ColourLibraryPageCount, 0);
    EXPECT_EQ(g_ColourLibraryNoEndMark, 1);
}

TEST_F(LibraryFileTest, EndMarkInsideAPageIsAToken) {
    // The byte 7 as the third chip's code: an ordinary token.
    std::string chips = OneColourChips(2) + "\x07Z\r\n1,2,3\r\nOdd\r\n" + OneColourChips(4);
    ReadLib(chips + "\x07");
    ASSERT_EQ(g_ColourLibraryPageCount, 1);
    EXPECT_EQ(g_ColourLibraryNoEndMark, 0);
    EXPECT_STREQ(Chip(0, 2).code, "\x07Z-");
}

TEST_F(LibraryFileTest, TwoColourChipsKeepTheirTokensWhole) {
    // The four 0xFF bytes at the start mark a file whose chips have two colours; here a comma ends
    // a field as well.
    std::string chips = "\xff\xff\xff\xff";
    for (int i = 0; i < 7; ++i)
        chips += "123456TC,256,1,2,10,20,30,Name " + std::to_string(i) + "\r\n";
    ReadLib(chips + "\x07");
    ASSERT_EQ(g_ColourLibraryPageCount, 1);
    EXPECT_EQ(g_ColourLibraryNoEndMark, 0);
    EXPECT_STREQ(Chip(0, 0).code, "12-3456TC");
    // The line feed alone ends a name in this form, so the carriage return stays in it. The 256
    // above keeps its low byte, 0.
    EXPECT_STREQ(Chip(0, 0).name, "Name 0\r");
    EXPECT_EQ(Rgb(Chip(0, 0).colour), "0,1,2");
    EXPECT_EQ(Rgb(Chip(0, 0).secondColour), "10,20,30");
}

TEST_F(LibraryFileTest, OverlongAndShortTokensAreCutToTheFields) {
    std::string longCode(40, '9'), longName(80, 'N');
    std::string chips = longCode + "\r\n1,2,3\r\n" + longName + "\r\n";
    chips += "5\r\n1,2,3\r\nOne\r\n";
    ReadLib(chips + OneColourChips(5) + "\x07");
    ASSERT_EQ(g_ColourLibraryPageCount, 1);
    // The hyphen counts toward the limit: 2 + 1 + 16 = 19 characters remain of the code, and 49 of
    // the name. The rest of a long token is skipped, so the next chip is still read from its own
    // first field.
    EXPECT_EQ(std::string(Chip(0, 0).code), "99-" + std::string(16, '9'));
    EXPECT_EQ(std::string(Chip(0, 0).name), std::string(49, 'N'));
    EXPECT_STREQ(Chip(0, 1).code, "5-");
}

TEST_F(LibraryFileTest, ReadingStopsAt800Pages) {
    ReadLib(OneColourChips(7 * 801) + "\x07");
    EXPECT_EQ(g_ColourLibraryPageCount, kMaxLibraryPages);
    // The mark stands after page 801, which is not read.
    EXPECT_EQ(g_ColourLibraryNoEndMark, 1);
}

TEST_F(LibraryFileTest, WrittenLibraryReadsBackTheSame) {
    std::string chips = "\xff\xff\xff\xff";
    for (int i = 0; i < 14; ++i)
        chips += "19" + std::to_string(4000 + i) + "TP," + std::to_string(i) + ",5,6,7,8,9\nSand " +
                 std::to_string(i) + "\n";
    ReadLib(chips);
    ASSERT_EQ(g_ColourLibraryPageCount, 2);
    // Holds copies, because the pages are freed before the comparison.
    std::vector<ColourLibraryChip> before;
    for (int p = 0; p < 2; ++p)
        for (const ColourLibraryChip& c : g_ColourLibraryPages[p]->chips)
            before.push_back(c);
    ASSERT_TRUE(WriteColourLibraryText((user + "out.lib").c_str()));
    // The writer drops the hyphen and the second colour, ends lines with CR LF and adds the end
    // mark that the source lacked.
    EXPECT_EQ(Bytes(user + "out.lib").substr(0, 26), "194000TP\r\n0,5,6\r\nSand 0\r\n1");
    FreeColourLibrary();
    ReadColourLibraryFile((user + "out.lib").c_str());
    ASSERT_EQ(g_ColourLibraryPageCount, 2);
    EXPECT_EQ(g_ColourLibraryNoEndMark, 0);
    for (int i = 0; i < 14; ++i) {
        const ColourLibraryChip& c = Chip(i / 7, i % 7);
        EXPECT_STREQ(c.code, before[i].code);
        EXPECT_STREQ(c.name, before[i].name);
        EXPECT_EQ(Rgb(c.colour), Rgb(before[i].colour));
        EXPECT_EQ(Rgb(c.secondColour), Rgb(before[i].colour));
    }
}

TEST_F(LibraryFileTest, MaintenanceRoutinesEditTheLoadedLibrary) {
    ReadLib(OneColourChips(14) + "\x07");
    ColourEntry entry = {};
    // Code 3409 belongs to chip 9, which is page 1, chip 2. The whole code must match, so without
    // "TC" the call returns 2.
    strcpy(entry.pantone, "12-3409TC");
    entry.screen[2] = 200;
    entry.printer[0] = 100;
    EXPECT_EQ(SetLibraryChipFromEntry(&entry), 0);
    EXPECT_EQ(Rgb(Chip(1, 2).colour), "200,0,0");
    EXPECT_EQ(Rgb(Chip(1, 2).secondColour), "0,0,100");
    strcpy(entry.pantone, "12-3409");
    EXPECT_EQ(SetLibraryChipFromEntry(&entry), 2);

    Put(user + "new pantone.txt", "9,8,7,x\r\n6,5,4,x\r\n");
    ASSERT_TRUE(ReplaceLibraryColoursFromList(user));
    // Line n of the list sets both colours of chip n; chips past its last line keep theirs.
    EXPECT_EQ(Rgb(Chip(0, 1).colour), "6,5,4");
    EXPECT_EQ(Rgb(Chip(0, 1).secondColour), "6,5,4");
    EXPECT_EQ(Rgb(Chip(0, 2).colour), "2,20,30");

    Put(user + "temp.txt", "12345678 Rose\r\n87654321 Fern\r\n");
    Put(user + "RGB.txt", "1,2,3\n4,5,6\n");
    ASSERT_TRUE(MergeLibraryColourLists(user));
    // Line n of temp.txt, split into code and name, is joined with line n of RGB.txt in the layout
    // of a one-colour library.
    EXPECT_EQ(Bytes(user + "output.txt"),
              "12345678\r\n1,2,3\r\nRose\r\n87654321\r\n4,5,6\r\nFern\r\n");
}

} // namespace
