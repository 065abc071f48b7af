/*
 * Tests the picture library of Fancy Lines against real files: choosing the picture in use, making
 * thumbnails, and reading a picture in through the gallery dialog. Each test has a temporary
 * program folder, in which a subfolder of FancyLines is a category and appears as a tab. Pictures
 * are written before the library is loaded or the dialog opened. Dialog tests act inside a
 * callback, and check the loaded picture and the remembered page once the command has returned.
 * Sizes differ between files where a test must tell which one was read.
 */
#include "fancy_fixture.h"

#include "../read/gallery_runner.h"

#include "lines/fancy_library.h"
#include "lines/fancy_tool.h"
#include "lines/line_settings.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/bars.h"
#include "platform/controls.h"
#include "platform/module.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Appends the low byte first, as BMP headers require whatever the machine's own byte order: 54
// becomes 54, 0, 0, 0.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// A 24-bit bottom-up BMP of w x h pixels, each pixel PicturePixel(column, row).
void WriteBmp(const std::string& path, int32_t w, int32_t h) {
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and a stride of 12, 5
    // pixels take 15 and a stride of 16.
    int32_t stride = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> b = {'B', 'M'};
    // The pixels start after 54 bytes of headers, 14 for the file and 40 for the image. A 3 x 4
    // picture makes a file of 54 + 48 = 102 bytes.
    Put32(b, uint32_t(54 + stride * h));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, uint32_t(w));
    Put32(b, uint32_t(h));
    // Two 16-bit fields, one colour plane and 24 bits per pixel. The six zeros that follow cover
    // compression, image size, both resolutions and the two palette counts.
    b.push_back(1), b.push_back(0), b.push_back(24), b.push_back(0);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    // The positive height in the header means bottom-up, so the last row is written first.
    for (int32_t row = h - 1; row >= 0; --row) {
        for (int32_t column = 0; column < w; ++column) {
            Bgr p = PicturePixel(column, row);
            b.push_back(p.b), b.push_back(p.g), b.push_back(p.r);
        }
        b.resize(b.size() + size_t(stride - w * 3));
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(b.data()), b.size());
}

// Adds a program folder on disk and the text module to the image fixture, and clears the picture
// in use both in the tool and in the settings, so a test starts with none remembered.
class FancyLibraryTest : public FancyTest {
  protected:
    std::string root;
    void SetUp() override {
        FancyTest::SetUp();
        char name[] = "/tmp/fancy-library-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        SetProgramDir(root.c_str());
        g_hLanguageModule = LoadModule(TEXTPACK_PATH);
        g_FancyLineTool.thumbBoxWidth = 72, g_FancyLineTool.thumbBoxHeight = 88;
        g_FancyLineTool.inUse.clear();
        g_FancyLineInUse[0] = 0;
    }
    void TearDown() override {
        FreeLanguageModule();
        std::filesystem::remove_all(root);
        FancyTest::TearDown();
    }
    // Returns the full path in the form the library stores, so a test can compare it directly with
    // the picture in use.
    std::string AddPicture(const std::string& category, const std::string& file, int32_t w,
                           int32_t h) {
        std::string folder = root + "/FancyLines/" + category;
        std::filesystem::create_directories(folder);
        WriteBmp(folder + "/" + file, w, h);
        return folder + "/" + file;
    }
};

TEST_F(FancyLibraryTest, AMissingPictureInUseFallsBackToTheFirstPictureInByteOrder) {
    // Category b is created first, so falling back to a/2.bmp shows that names decide and not the
    // order of creation. Only that file is 3 x 4.
    AddPicture("b", "a.bmp", 5, 5);
    std::string first = AddPicture("a", "2.bmp", 3, 4);
    AddPicture("a", "3.bmp", 5, 5);
    std::strcpy(g_FancyLineInUse, (root + "/FancyLines/a/gone.bmp").c_str());
    LoadPatternInUse(g_FancyLineCommand);
    ASSERT_TRUE(PatternPictureLoaded(g_FancyLinePicture));
    EXPECT_EQ(g_FancyLinePicture.width, 3);
    EXPECT_EQ(g_FancyLinePicture.height, 4);
    EXPECT_EQ(g_FancyLineTool.inUse, first);
    EXPECT_STREQ(g_FancyLineInUse, first.c_str());
    // Row 0 of the pixels is the picture's bottom row.
    Bgr bottomLeft;
    std::memcpy(&bottomLeft, g_FancyLinePicture.pixels, 3);
    EXPECT_EQ(bottomLeft, PicturePixel(0, 3));
}

TEST_F(FancyLibraryTest, AnEmptyLibraryLoadsNothing) {
    // At this point there is no FancyLines folder at all; the second load finds a category without
    // pictures.
    LoadPatternInUse(g_FancyLineCommand);
    EXPECT_FALSE(PatternPictureLoaded(g_FancyLinePicture));
    std::filesystem::create_directories(root + "/FancyLines/empty");
    LoadPatternInUse(g_FancyLineCommand);
    EXPECT_FALSE(PatternPictureLoaded(g_FancyLinePicture));
}

// A path longer than the settings field stays in use for the session but is not stored.
TEST_F(FancyLibraryTest, APathTooLongForTheSettingsIsUsedButNotStored) {
    // Category and file name are 200 and 104 characters, each short enough for one path component,
    // yet together over 260. The settings field must stay empty rather than hold a cut-off path.
    std::string category(200, 'c');
    std::string path = AddPicture(category, std::string(100, 'p') + ".bmp", 3, 4);
    ASSERT_GT(path.size(), 260u);
    LoadPatternInUse(g_FancyLineCommand);
    ASSERT_TRUE(PatternPictureLoaded(g_FancyLinePicture));
    EXPECT_EQ(g_FancyLineTool.inUse, path);
    EXPECT_STREQ(g_FancyLineInUse, "");
}

TEST_F(FancyLibraryTest, ThumbnailsShrinkIntoTheBoxAndARibbonShowsWhiteOutsideItsShape) {
    SetTestPicture(g_FancyLineCommand, 3, 4);
    EXPECT_EQ(g_FancyLinePicture.thumbWidth, 3); // a picture that fits keeps its size
    EXPECT_EQ(g_FancyLinePicture.thumbHeight, 4);
    // Both sides are divided by the same whole number: 132 / 2 = 66 fits the box width of 72, and
    // 41 / 2 rounds down to 20.
    SetTestPicture(g_FancyLineCommand, 132, 41);
    EXPECT_EQ(g_FancyLinePicture.thumbWidth, 66);
    EXPECT_EQ(g_FancyLinePicture.thumbHeight, 20);
    // The first shape entry is the bottom-left pixel, the only one outside the ribbon. The
    // thumbnail starts with the bottom row too, so its first pixel is white and its second is
    // column 1 of row 1.
    const uint8_t shape[4] = {0, 1, 1, 1};
    SetTestPicture(g_RibbonCommand, 2, 2, shape);
    const uint8_t* t = g_RibbonPicture.thumbnail;
    EXPECT_EQ((Bgr{t[0], t[1], t[2]}), (Bgr{255, 255, 255}));
    EXPECT_EQ((Bgr{t[3], t[4], t[5]}), PicturePixel(1, 1));
}

// Runs `inDialog` in the browser of Read In Fancy Line.
void ReadInFancyLine(std::function<void(WindowHandle)> inDialog) {
    // The run count shows whether the dialog really opened; otherwise the checks inside a callback
    // that was never called would be skipped silently. The callback is registered before the
    // command because the command opens the dialog.
    int runs = g_GalleryRuns;
    RunInNextGallery(inDialog);
    ReadInFancyLineCmd();
    EXPECT_EQ(g_GalleryRuns, runs + 1);
}

TEST_F(FancyLibraryTest, ThirteenFilesScrollToFourWhereOnlyTheFirstSlotShowsAFile) {
    for (int i = 0; i < 12; ++i)
        AddPicture("Borders", "b" + std::to_string(10 + i) + ".bmp", 2, 2);
    AddPicture("Borders", "C.bmp", 2, 2);
    ReadInFancyLine([](WindowHandle dialog) {
        EXPECT_EQ(GalleryScrollHigh(dialog), 4);
        // Position 9 is past the end and is held at 4. There are twelve caption slots, and at
        // position 4 the first of them shows the thirteenth file, so one step moves three files.
        SendMessage(dialog, WM_VSCROLL, MakeWParam(SB_THUMBPOSITION, 9), 0);
        EXPECT_EQ(SendDialogItemMessage(dialog, 10026, SBM_GETPOS, 0, 0), 4);
        EXPECT_EQ(GalleryText(dialog, 10027), "C.bmp"); // sorted without case: b..., C
        for (int id = 10028; id <= 10038; ++id)
            EXPECT_EQ(GalleryText(dialog, id), "") << id;
    });
}

TEST_F(FancyLibraryTest, CaptionsLoseTheirLeadingNumberAndTheTabsShowNumbers) {
    AddPicture("Beads", "12 Linen.bmp", 2, 2);
    AddPicture("Beads", "3 4.bmp", 2, 2);
    AddPicture("Beads", "77", 2, 2);
    AddPicture("Cords", "a.bmp", 2, 2);
    ReadInFancyLine([](WindowHandle dialog) {
        char title[64] = "";
        GetWindowText(dialog, title, sizeof title);
        EXPECT_STREQ(title, "Fancy Lines");
        EXPECT_EQ(SendDialogItemMessage(dialog, 200, TCM_GETITEMCOUNT, 0, 0), 2);
        EXPECT_EQ(GalleryText(dialog, 10082), "Beads");
        EXPECT_EQ(GalleryText(dialog, 10027), "Linen.bmp");
        // Digits and spaces are both dropped from the front, so "3 4.bmp" keeps only its
        // extension.
        EXPECT_EQ(GalleryText(dialog, 10028), ".bmp");
        EXPECT_EQ(GalleryText(dialog, 10029), ""); // only digits
    });
}

TEST_F(FancyLibraryTest, OkMatchesWithoutCaseReadsThePictureAndRemembersThePage) {
    AddPicture("a", "x.bmp", 5, 5);
    std::string chosen = AddPicture("b", "Weave.bmp", 3, 4);
    std::strcpy(g_FancyLinesPageLastUsed, "b");
    ReadInFancyLine([](WindowHandle dialog) {
        EXPECT_EQ(GalleryText(dialog, 10082), "b");
        SendMessage(dialog, WM_COMMAND, MakeWParam(10027, STN_CLICKED), 0);
        EXPECT_EQ(GalleryText(dialog, 1152), "Weave.bmp");
        EXPECT_EQ(g_FancyLinePicture.pixels, nullptr); // a click only selects
        // The typed name differs from the file only in case. The path kept in use must still have
        // the file's own spelling, as AddPicture returned it.
        SetDialogItemText(dialog, 1152, "WEAVE.BMP");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(PatternPictureLoaded(g_FancyLinePicture));
    EXPECT_EQ(g_FancyLinePicture.width, 3);
    EXPECT_EQ(g_FancyLineTool.inUse, chosen);
    EXPECT_STREQ(g_FancyLinesPageLastUsed, "b");
    // The Read In entry is released again once the dialog has finished.
    EXPECT_EQ(FancyLinesSubCommands[kPatternRecordReadIn].state, 0);
}

TEST_F(FancyLibraryTest, AMissingLastPageOpensTheFirstTabAndAnEmptyLibraryReadsNothing) {
    std::strcpy(g_FancyLinesPageLastUsed, "gone");
    ReadInFancyLine([](WindowHandle dialog) {
        EXPECT_EQ(SendDialogItemMessage(dialog, 200, TCM_GETITEMCOUNT, 0, 0), 0);
        // With no tab there is no category to look in, so OK with a typed name must leave the
        // picture unloaded.
        SetDialogItemText(dialog, 1152, "x.bmp");
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(PatternPictureLoaded(g_FancyLinePicture));
    AddPicture("first", "p.bmp", 2, 2);
    AddPicture("second", "q.bmp", 2, 2);
    ReadInFancyLine([](WindowHandle dialog) {
        EXPECT_EQ(SendDialogItemMessage(dialog, 200, TCM_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(GalleryText(dialog, 10082), "first");
        // A double click reads the picture by itself, without OK, and the page it was on replaces
        // the missing one in the settings.
        SendMessage(dialog, WM_COMMAND, MakeWParam(10014, BN_DOUBLECLICKED), 0);
    });
    EXPECT_TRUE(PatternPictureLoaded(g_FancyLinePicture));
    EXPECT_STREQ(g_FancyLinesPageLastUsed, "first");
}

} // namespace
