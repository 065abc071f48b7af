// The stitch library's folders and names: refused names, page order, the page delete, page
// file names, and a stitch loaded into the table from a page.
#include "stitch_fixture.h"

#include "knit/stitch_library_dialog.h"
#include "knit/stitch_library_folders.h"
#include "knits2/stitch_pages.h"
#include "shell/command_area.h"
#include "shell/ui_metrics.h"

#include "platform/files.h"

#include <filesystem>

namespace {

using StitchLibrary = StitchImage;

// The longest accepted name has 51 characters, 52 bytes with its terminator. Both kinds of slash
// are refused wherever they stand, and the two dot names because they mean the folder itself and
// its parent.
TEST(StitchNames, NamesThatLeaveTheFolderOrOverflowARecordAreRefused) {
    struct Case {
        std::string name;
        int ok;
    } cases[] = {{"Moss", 1},
                 {"", 0},
                 {".", 0},
                 {"..", 0},
                 {"a/b", 0},
                 {"a\\b", 0},
                 {"../up", 0},
                 {std::string(51, 'x'), 1},
                 {std::string(52, 'x'), 0},
                 {"row 1 1 Cable", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(IsValidStitchName(c.name.c_str()), c.ok) << "'" << c.name << "'";
}

TEST_F(StitchLibrary, PagesSortWithoutCaseAndADeleteClosesOnlyOneDigitGaps) {
    // The pages are made out of order, so the sorted list below cannot come from the order of
    // creation.
    for (const char* page : {"b", "1", "A", "2", "3", "10"})
        ASSERT_EQ(CreateStitchPage(page), 1) << page;
    EXPECT_EQ(CreateStitchPage("b"), 0) << "taken";
    EXPECT_EQ(CreateStitchPage(".."), 0);
    // Names compare character by character and not as numbers, which puts 10 ahead of 2.
    EXPECT_EQ(ListStitchLibraryPages(), (std::vector<std::string>{"1", "10", "2", "3", "A", "b"}));
    // This file marks page 2. After page 1 is deleted it must be found in page 1, which shows that
    // the folder was renamed with its contents and not made anew.
    PutFileBytes(StitchLibraryFolder() + "2/Moss", {1});
    ASSERT_EQ(DeleteStitchPage("1"), 1);
    // 10 is not one digit; 2 and 3 step down and keep their stitches.
    EXPECT_EQ(ListStitchLibraryPages(), (std::vector<std::string>{"1", "10", "2", "A", "b"}));
    EXPECT_TRUE(IsPlainFile((StitchLibraryFolder() + "1/Moss").c_str()));
    EXPECT_EQ(RenameStitchPage("A", "Cables"), 1);
    EXPECT_EQ(RenameStitchPage("b", "Cables"), 0) << "taken";
    EXPECT_EQ(RenameStitchPage("b", "x/y"), 0);
}

// Slots 0 and 1 hold the built-in stitches, so the first load goes to slot 2.
TEST_F(StitchLibrary, ALoadedStitchTakesAFreeSlotOnceAndALaterLoadReusesIt) {
    ASSERT_EQ(CreateStitchPage("1"), 1);
    ASSERT_EQ(WriteTestStitchFile(StitchLibraryFolder() + "1/Moss", 2, 1, 16, 5), 1);
    ASSERT_EQ(LoadStitchFromPage("1", "Moss"), 1);
    EXPECT_EQ(g_CurrentStitch, 2);
    EXPECT_EQ(g_StitchTable[2]->stitches, 2);
    // With the file gone, a second load can succeed only by finding the name in the table.
    std::filesystem::remove(StitchLibraryFolder() + "1/Moss");
    // Another stitch is made current first, so that the return to slot 2 shows the load chose it.
    g_CurrentStitch = 0;
    EXPECT_EQ(LoadStitchFromPage("1", "Moss"), 1) << "found by name, the file is not read";
    EXPECT_EQ(g_CurrentStitch, 2);
    // Three bytes cannot hold even one record. The failed load must leave no stitch chosen and
    // must not take up slot 3.
    PutFileBytes(StitchLibraryFolder() + "1/Broken", {1, 2, 3});
    EXPECT_EQ(LoadStitchFromPage("1", "Broken"), 0);
    EXPECT_EQ(g_CurrentStitch, -1);
    EXPECT_EQ(g_StitchTable[3], nullptr);
}

// The button is (row - 1) * 7 + (column - 1): row 2 column 3 gives 7 + 2 = 9, and row 7 column 7
// gives 48. Case does not matter and the name after the numbers may be absent, but the second
// number must end at a space or at the end of the name.
TEST(StitchPageNames, RowAndColumnOneToSevenPlaceAFileOnItsButton) {
    struct Case {
        const char* name;
        int button;
    } cases[] = {{"row 1 1 Moss", 0},  {"ROW 7 7 Cable", 48}, {"row 2 3 Cable", 9},
                 {"row 8 1 Seed", -1}, {"cable", -1},         {"row 0 1 x", -1},
                 {"row 1 7", 6},       {"rows 1 1 x", -1},    {"row 1 1x", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(StitchPageButtonOfName(c.name), c.button) << c.name;
}

TEST_F(StitchLibrary, APageStitchLoadsWithThePageMarkersAndItsThumbnailIsFittedOnGrey) {
    std::string path = folder + "row 2 3 Cable";
    // The 40 x 10 picture is halved to 20 x 5 to fit the 20 x 20 box, which leaves bands above and
    // below it. Row 0 therefore lies in the grey and row 10 in the picture.
    ASSERT_EQ(
        WriteTestStitchFile(path, 1, 1, 40, 10, kS1PageStitchMarker, kS2PageStitchMarker, true), 1);
    BitmapHandle thumbnail = ReadStitchThumbnail(path.c_str(), 20, 20);
    ASSERT_NE(thumbnail, nullptr);
    BitmapInfo info;
    ASSERT_TRUE(GetBitmapInfo(thumbnail, &info));
    EXPECT_EQ(info.width, 20);
    EXPECT_EQ(info.height, 20);
    std::vector<uint8_t> pixels(size_t(BitmapRowBytes(20, 24)) * 20);
    ASSERT_TRUE(GetBitmapPixels(thumbnail, 24, false, pixels.data(), int64_t(pixels.size())));
    EXPECT_EQ(pixels[0], 192) << "the box around a 20 x 5 picture is light grey";
    EXPECT_NE(pixels[size_t(BitmapRowBytes(20, 24)) * 10], 192) << "the picture is centred";
    // The caller owns the bitmap that comes back and has to delete it.
    DeleteObject(thumbnail);
    EXPECT_EQ(ReadStitchThumbnail((folder + "none").c_str(), 20, 20), nullptr);

    // The outcome is read from g_CurrentStitch: slot 2 or later means that a library stitch was
    // loaded.
    LoadLibraryStitch(path.c_str());
    ASSERT_GE(g_CurrentStitch, 2);
    EXPECT_STREQ(g_StitchTable[g_CurrentStitch]->name, "row 2 3 Cable");
}

TEST_F(StitchLibrary, APageFolderFillsTheButtonsOfItsRowAndColumnFilesAgainEachTime) {
    // The button grid's place is set by hand, as no window lays it out here.
    SetUiMetrics(800, 600);
    g_CommandAreaLayout.gridLeft = 0, g_CommandAreaLayout.gridTop = 0;
    g_CommandAreaLayout.gridRight = 280;
    std::string page = folder + "stitchbank/A Basics/";
    // The page folder and its files must be in place before the pages are built, as the count
    // below comes from what is on disk.
    std::filesystem::create_directories(page);
    // Only the first two names give a place on the 7 x 7 grid; row 8 and the name without numbers
    // fill no button.
    for (const char* name : {"row 1 1 Moss", "ROW 7 7 Cable", "row 8 1 Seed", "cable"})
        ASSERT_EQ(WriteTestStitchFile(page + name, 1, 1, 8, 5, kS1PageStitchMarker,
                                      kS2PageStitchMarker, true),
                  1);
    BuildStitchLibraryPages();
    ASSERT_EQ(StitchPageCount(), 1);
    // The second pass loads the same page again. The path list must still hold two entries and not
    // four, and the index stored in a record must still lead to its own file.
    for (int pass = 0; pass < 2; ++pass) {
        LoadStitchLibraryPage(0);
        StitchPage* p = FindStitchPage(0);
        int filled = 0;
        for (const CommandRecord& r : p->records)
            filled += StitchThumbnail(r) != nullptr;
        EXPECT_EQ(filled, 2);
        EXPECT_NE(StitchThumbnail(p->records[0]), nullptr);
        EXPECT_NE(StitchThumbnail(p->records[48]), nullptr);
        EXPECT_EQ(p->records[48].subCount, 2);
        EXPECT_EQ(g_StitchFilePaths.size(), 2u) << "pass " << pass;
        EXPECT_EQ(std::string(StitchFilePath(StitchPathIndex(p->records[0]))),
                  page + "row 1 1 Moss");
    }
    // The fixture's TearDown does not free the pages, so the test does.
    FreeStitchPages();
}

} // namespace
