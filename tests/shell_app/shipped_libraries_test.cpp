// The libraries the build writes into the program folder, read back by the program's own
// readers: the stitch pages Knit S2 lists, the weave structures of the Structure Library and
// the colour cards a new designer starts with.
#include "colour/colour_card_file.h"
#include "colour/colour_cards.h"
#include "knit/stitch_file.h"
#include "knits2/stitch_pages.h"
#include "shell/command_area.h"
#include "shell/user_settings.h"
#include "weave/weave_structure_file.h"
#include "weave/weave_structure_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the stitch, weave and colour card files of a built program folder through the program's
// own readers and compares them with tables written into the tests. SetProgramDir points the
// readers at that folder before each test and is cleared afterwards, so a test that redirects it
// needs no reset of its own. The colour card test does redirect it: it creates users, and works in
// a temporary folder that holds a copy of the cards.
struct ShippedLibraries : ::testing::Test {
    void SetUp() override { SetProgramDir(PROGRAM_FOLDER); }
    void TearDown() override { SetProgramDir(""); }
};

TEST_F(ShippedLibraries, KnitS2ListsTheStitchPagesAndEveryStitchReads) {
    // This test makes no command area window, so the grid's place is given by hand before the
    // pages are built.
    g_CommandAreaLayout.gridLeft = 0;
    g_CommandAreaLayout.gridTop = 0;
    g_CommandAreaLayout.gridRight = 7 * 40;
    BuildStitchLibraryPages();
    // Has to end the test on failure, since the next lines dereference pages 0 and 1.
    ASSERT_EQ(StitchPageCount(), 2);
    EXPECT_EQ(FindStitchPage(0)->folder, "Basic");
    EXPECT_EQ(FindStitchPage(1)->folder, "Ribs and Blocks");

    // The stitch's name is its file's: the button's place, then the name.
    struct Expected {
        int32_t stitches, rows;
    };
    // One map for each page, in page order, with stitches before rows: Rib 2x2 is {4, 1}, four
    // stitches wide and one row high.
    const std::vector<std::map<std::string, Expected>> pages = {{{"row 1 1 Jersey", {1, 1}},
                                                                 {"row 1 2 Reverse", {1, 1}},
                                                                 {"row 1 3 Garter", {1, 2}},
                                                                 {"row 1 4 Moss", {2, 2}}},
                                                                {{"row 1 1 Rib 1x1", {2, 1}},
                                                                 {"row 1 2 Rib 2x2", {4, 1}},
                                                                 {"row 1 3 Rib 3x1", {4, 1}},
                                                                 {"row 2 1 Basketweave", {4, 4}}}};
    for (int page = 0; page < 2; ++page) {
        LoadStitchLibraryPage(page);
        std::map<std::string, Expected> read;
        for (const std::string& path : g_StitchFilePaths) {
            StitchRecord r = ReadStitchFile(path.c_str(), kS1PageStitchMarker, kS2PageStitchMarker);
            EXPECT_EQ(r.state, 2) << path;
            // Name and sizes are copied into the map before the record's parts are released. Two
            // files with one name would share an entry and show up as a short count below.
            read[r.name] = {r.stitches, r.rows};
            ReleaseStitchRecordParts(&r);
        }
        ASSERT_EQ(read.size(), pages[size_t(page)].size()) << "page " << page;
        for (const auto& [name, e] : pages[size_t(page)]) {
            // Checked first because read[name] would insert an empty entry for a missing name.
            // With the counts equal, finding each expected name also rules out an unexpected one.
            ASSERT_TRUE(read.count(name)) << name;
            EXPECT_EQ(read[name].stitches, e.stitches) << name;
            EXPECT_EQ(read[name].rows, e.rows) << name;
        }
    }
    FreeStitchPages();
}

TEST_F(ShippedLibraries, TheStructureLibraryHoldsTheCommonWeaves) {
    // The rows stand in cells without a break: twill22 is 1100, 0110, 0011, 1001, the pair moving
    // one column to the right in each row.
    struct Expected {
        const char* name;
        int32_t width, height;
        const char* cells; // top row first, 1 = weft on top
    } weaves[] = {
        {"basket", 4, 4, "1100110000110011"},
        {"herringbone", 8, 4, "11000011011001100011110010011001"},
        {"hopsack", 6, 6, "111000111000111000000111000111000111"},
        {"plain", 2, 2, "1001"},
        {"satin5", 5, 5, "1000000100000010100000010"},
        {"twill22", 4, 4, "1100011000111001"},
        {"twill31", 4, 4, "1000010000100001"},
    };
    std::vector<std::string> listed = ListWeaveLibraryNames();
    std::vector<std::string> names;
    for (const Expected& w : weaves)
        names.push_back(w.name);
    // The vectors are compared in order, so the table has to follow the order of the listing, and
    // an extra weave fails just as a missing one does.
    EXPECT_EQ(listed, names);
    for (const Expected& w : weaves) {
        WeaveStructureGrid grid;
        ASSERT_EQ(ReadWeaveStructureFile(WeaveStructurePath(w.name).c_str(), &grid), 1) << w.name;
        EXPECT_EQ(grid.width, w.width) << w.name;
        EXPECT_EQ(grid.height, w.height) << w.name;
        std::string cells;
        for (uint8_t c : grid.cells)
            cells += char('0' + c);
        EXPECT_EQ(cells, w.cells) << w.name;
    }
}

// DefaultUser takes the program folder's cards, and a new user DefaultUser's.
TEST_F(ShippedLibraries, ANewDesignerStartsWithTheShippedColourCards) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/shipped-cards-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    fs::copy_file(fs::path(PROGRAM_FOLDER) / "clrcards", fs::path(folder) / "clrcards");
    SetProgramDir(folder);
    std::string savedUser = g_UserName;
    g_UserName = kDefaultUserName;
    PrepareDefaultUserLibraries();
    int refusal = 0;
    ASSERT_EQ(CreateNewUser("Designer", &refusal), 1) << refusal;

    for (const char* user : {kDefaultUserName, "Designer"}) {
        ColourCardSet set;
        InitColourCardSet(&set);
        std::string path = UserFolderPath(user) + "clrcards";
        ASSERT_EQ(ReadColourCardFile(path.c_str(), &set, 0, 0), kCardReadLoaded) << path;
        ASSERT_EQ(set.cardCount, 3) << user;
        const char* cardNames[] = {"Primaries & Secondaries", "Greys", "Textile Neutrals"};
        for (int c = 0; c < 3; ++c)
            EXPECT_STREQ(GetColourCardNode(&set, c)->name, cardNames[c]) << user;
        const ColourEntry& red = GetColourCardNode(&set, 0)->entries[0];
        EXPECT_STREQ(red.name, "Red");
        // Red sits in the lowest byte of the reference. The grey below has three equal bytes, so
        // only this entry would reveal swapped channels.
        EXPECT_EQ(EntryColourRef(red.screen), 0x0000FFu);
        const ColourEntry& grey = GetColourCardNode(&set, 1)->entries[5];
        EXPECT_STREQ(grey.name, "Grey 50%");
        EXPECT_EQ(EntryColourRef(grey.screen), 0x808080u);
        EXPECT_STREQ(GetColourCardNode(&set, 2)->entries[1].name, "Ecru");
        FreeColourCards(&set);
    }
    g_UserName = savedUser;
    fs::remove_all(folder);
}

} // namespace
