// The save engine on a real image: extension rules, palette reduction, the replacement with
// its backup and trash, and the blocks after each format.
#include "../support/window_classes.h"
#include "file/save_engine.h"

#include "save_fixture.h"

#include "drawarea/image_buffers.h"
#include "file/safe_replace.h"
#include "file/save_area.h"
#include "file/save_palette.h"
#include "file/trailer_blocks.h"
#include "file/trailer_chain.h"
#include "file/window_block.h"
#include "shell/ui_string.h"
#include "shell/user_settings.h"

#include "platform/imaging.h"
#include "platform/loop.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string UiText(int number) {
    char text[8192];
    GetUiString(number, text, sizeof text);
    return text;
}

// A file that cannot be opened counts as having no block. The search reads through the open file,
// so it is closed only afterwards.
int HasBlock(const std::string& path, const char* marker) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    FileByteSource source(file);
    TrailerRecord record;
    int found = FindTrailerBlock(&source, marker, &record);
    std::fclose(file);
    return found;
}

// An offset past the end gives 0 instead of a read out of bounds, and the cast keeps bytes of 128
// and more from turning negative.
uint8_t Byte(const std::string& bytes, size_t at) {
    return at < bytes.size() ? uint8_t(bytes[at]) : 0;
}

TEST_F(SaveTest, ExtensionsAreMatchedExactlyAfterUpperCasing) {
    UseImage(6, 4, 300);
    DescribeFrame();
    struct {
        // Just the last extension counts, whatever its letter case: x.jpeg.bmp is a BMP, while
        // .jpeg and .tiff are refused with 0, no file and no message box.
        const char* name;
        int written;
    } cases[] = {{"a.Jpg", 1},  {"b.JPG", 1},      {"c.jpeg", 0},
                 {"d.tiff", 0}, {"x.jpeg.bmp", 1}, {"noextension", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveFrameByExtension(Path(c.name).c_str()), c.written);
        EXPECT_EQ(fs::exists(Path(c.name)), c.written == 1);
    }
    EXPECT_TRUE(g_BoxTexts.empty());
    ImageFileInfo info;
    ASSERT_EQ(ReadImageFileInfo(Path("a.Jpg").c_str(), &info), IMAGING_OK);
    EXPECT_STREQ(info.format, "JPEG");
    ASSERT_EQ(ReadImageFileInfo(Path("x.jpeg.bmp").c_str(), &info), IMAGING_OK);
    EXPECT_STREQ(info.format, "BMP");
}

TEST_F(SaveTest, AreaOfAtMost256ColoursGetsTheirPaletteInOrderOfFirstAppearance) {
    // The 320 pixels are enough for all 256 colours to occur, and for the 257 further down, which
    // no longer fit a palette and give 24 bits a pixel.
    UseImage(32, 10, 256);
    DescribeFrame();
    ASSERT_EQ(SaveFrameByExtension(Path("p.bmp").c_str()), 1);
    std::string bmp = ReadFileBytes(Path("p.bmp"));
    ASSERT_EQ(Byte(bmp, 28), 8);
    // Entries of Blue, Green, Red, 0 after the two headers: colour k appears first at pixel k
    // from the bottom-left.
    size_t palette = 14 + Byte(bmp, 14) + 256 * size_t(Byte(bmp, 15));
    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(Byte(bmp, palette + 4 * size_t(k)), k) << k;
    ImageBuffer image;
    ASSERT_EQ(LoadImageBgr24(Path("p.bmp").c_str(), &image), IMAGING_OK);
    // The loaded rows run from the bottom too, so the first one holds colours 0 to 31 in its blue
    // bytes.
    for (int32_t x = 0; x < 32; ++x)
        ASSERT_EQ(image.bits[x * 3], x);
    FreeImage(&image);

    UseImage(32, 10, 257);
    DescribeFrame();
    ASSERT_EQ(SaveFrameByExtension(Path("q.bmp").c_str()), 1);
    EXPECT_EQ(Byte(ReadFileBytes(Path("q.bmp")), 28), 24);
}

TEST_F(SaveTest, JpegAndPcxAreAlwaysTrueColour) {
    // Four colours would fit a palette, so the 24 bits found below come from the format and not
    // from the picture.
    UseImage(8, 8, 4);
    DescribeFrame();
    ASSERT_EQ(SaveFrameByExtension(Path("a.pcx").c_str()), 1);
    std::string pcx = ReadFileBytes(Path("a.pcx"));
    EXPECT_EQ(Byte(pcx, 3), 8);  // bits a plane
    EXPECT_EQ(Byte(pcx, 65), 3); // planes
    ASSERT_EQ(SaveFrameByExtension(Path("a.jpg").c_str()), 1);
    ImageFileInfo info;
    ASSERT_EQ(ReadImageFileInfo(Path("a.jpg").c_str(), &info), IMAGING_OK);
    EXPECT_EQ(info.bitsPerPixel, 24);
}

TEST_F(SaveTest, EveryFormatIsFollowedByTheHeaderAndWindowBlocks) {
    UseImage(20, 12, 1000);
    DescribeFrame();
    for (const char* name :
         {"a.bmp", "a.cal", "a.eps", "a.gif", "a.jpg", "a.mac", "a.msp", "a.os2", "a.pct", "a.pcx",
          "a.png", "a.psd", "a.ras", "a.tga", "a.tif", "a.wmf", "a.wpg", "a.pat"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SaveFrameByExtension(Path(name).c_str()), 1);
        EXPECT_TRUE(HasBlock(Path(name), kHeaderBlockMarker));
        EXPECT_TRUE(HasBlock(Path(name), kWindowBlockMarker));
    }
    EXPECT_TRUE(g_BoxTexts.empty());
}

// Both output streams are thrown away, so only the exit status tells how the command went.
int RunQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// The blocks after the pictures stop neither ImageMagick nor Ghostscript, nor the program's
// own Read, for a palette area and a true-colour one.
TEST_F(SaveTest, WpgAndEpsOpenInOtherProgramsBlocksAndAll) {
    for (int32_t colours : {12, 1000}) {
        SCOPED_TRACE(std::to_string(colours) + " colours");
        UseImage(20, 12, colours);
        DescribeFrame();
        // The count in the name gives the second round new files; over those of the first the save
        // would ask its replace question, for which no answer is planned.
        std::string wpg = Path("a" + std::to_string(colours) + ".wpg");
        std::string eps = Path("a" + std::to_string(colours) + ".eps");
        ASSERT_EQ(SaveFrameByExtension(wpg.c_str()), 1);
        ASSERT_EQ(SaveFrameByExtension(eps.c_str()), 1);
        ASSERT_TRUE(HasBlock(wpg, kWindowBlockMarker));
        ASSERT_TRUE(HasBlock(eps, kWindowBlockMarker));
        EXPECT_EQ(RunQuietly("identify " + wpg), 0);
        // The nullpage device interprets the page without producing output, and -dBATCH with
        // -dNOPAUSE makes gs end without waiting for a key.
        EXPECT_EQ(RunQuietly("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + eps), 0);
        ImageBuffer image;
        ASSERT_EQ(LoadImageBgr24(wpg.c_str(), &image), IMAGING_OK);
        EXPECT_EQ(image.width, 20);
        EXPECT_EQ(image.height, 12);
        // These are the blue bytes of the bottom row: with twelve colours they start over, so x =
        // 13 gives 1.
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(image.bits[x * 3], colours == 12 ? x % 12 : x) << x;
        FreeImage(&image);
    }
}

// Twelve colours: 8 bits a pixel, not the 4 that would hold them, with the colours in order
// of first appearance from the bottom-left.
TEST_F(SaveTest, FewColoursGiveEightBitPaletteFilesInOrderOfFirstAppearance) {
    UseImage(16, 6, 12);
    DescribeFrame();
    for (const char* name : {"p.bmp", "p.os2", "p.png"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SaveFrameByExtension(Path(name).c_str()), 1);
        std::string bytes = ReadFileBytes(Path(name));
        size_t palette = 0, step = 3;
        // name[2] is the first letter of the extension. A BMP's palette starts after 14 + 40 bytes
        // with four bytes an entry; the shorter header of the OS/2 file puts it at 14 + 12 = 26
        // with three.
        if (name[2] == 'b') {
            EXPECT_EQ(Byte(bytes, 28), 8);
            EXPECT_EQ(Byte(bytes, 46), 12); // colours used
            palette = 54;
            step = 4;
        } else if (name[2] == 'o') {
            EXPECT_EQ(Byte(bytes, 24), 8);
            palette = 26;
        } else {
            EXPECT_EQ(Byte(bytes, 24), 8);
            EXPECT_EQ(Byte(bytes, 25), 3); // palette colour
            // The PNG palette's data follows the chunk name PLTE. Five bytes before the data is
            // the low byte of the chunk's length, which is 12 colours * 3 bytes = 36.
            palette = bytes.find("PLTE") + 4;
            EXPECT_EQ(Byte(bytes, palette - 5), 36);
        }
        // Stored Blue, Green, Red (BMP) or Red, Green, Blue (PNG): the area's blues 0 .. 11.
        for (size_t k = 0; k < 12; ++k)
            ASSERT_EQ(Byte(bytes, palette + k * step + (name[2] == 'p' ? 2 : 0)), k) << k;
    }
}

TEST_F(SaveTest, KeepingTheOldFileWritesNothing) {
    UseImage(6, 4, 3);
    DescribeFrame();
    WriteFileBytes(Path("old.png"), "old picture");
    PlanAnswers({{IDCANCEL}});
    EXPECT_EQ(SaveFrameByExtension(Path("old.png").c_str()), 0);
    EXPECT_TRUE(FinishAnswers());
    EXPECT_EQ(ReadFileBytes(Path("old.png")), "old picture");
    EXPECT_FALSE(fs::exists(g_ProgramDir + "Temp/old.png"));
}

TEST_F(SaveTest, ReplacingSendsTheOldVersionToTheTrash) {
    UseImage(6, 4, 3);
    DescribeFrame();
    WriteFileBytes(Path("old.png"), "old picture");
    PlanAnswers({{IDOK}});
    EXPECT_EQ(SaveFrameByExtension(Path("old.png").c_str()), 1);
    EXPECT_TRUE(FinishAnswers());
    // The replace question is not collected in g_BoxTexts, so an empty list means that no other
    // message was shown.
    EXPECT_TRUE(g_BoxTexts.empty());
    ImageBuffer image;
    ASSERT_EQ(LoadImageBgr24(Path("old.png").c_str(), &image), IMAGING_OK);
    EXPECT_EQ(image.width, 6);
    FreeImage(&image);
    EXPECT_FALSE(fs::exists(g_ProgramDir + "Temp/old.png"));
    ASSERT_EQ(TrashCount(), 1);
    EXPECT_EQ(ReadFileBytes((TrashFiles() / "old.png").string()), "old picture");
}

TEST_F(SaveTest, FailedBackupKeepsTheOldFile) {
    UseImage(6, 4, 3);
    DescribeFrame();
    WriteFileBytes(Path("old.png"), "old picture");
    // A plain file at this path keeps the Temp folder from being made, so the backup fails. The
    // save must then stop, as the old version would have no copy to fall back on.
    WriteFileBytes(g_ProgramDir + "Temp", "a file where the folder belongs");
    PlanAnswers({{IDOK}, {0}});
    EXPECT_EQ(SaveFrameByExtension(Path("old.png").c_str()), 0);
    EXPECT_TRUE(FinishAnswers());
    ASSERT_EQ(g_BoxTexts.size(), 1u);
    EXPECT_EQ(g_BoxTexts[0], UiText(1371));
    EXPECT_EQ(ReadFileBytes(Path("old.png")), "old picture");
}

TEST_F(SaveTest, FailedOverwriteKeepsTheOldFileAndNoBackup) {
    // MS Paint's sides are 16-bit.
    UseImage(65536, 1, 2);
    DescribeFrame();
    WriteFileBytes(Path("old.msp"), "old picture");
    // The width of 65536 is one more than 16 bits can hold, so the save fails although the
    // replacement was agreed to. IDOK answers the question and 0 the failure message.
    PlanAnswers({{IDOK}, {0}});
    EXPECT_EQ(SaveFrameByExtension(Path("old.msp").c_str()), 0);
    EXPECT_TRUE(FinishAnswers());
    ASSERT_EQ(g_BoxTexts.size(), 1u);
    EXPECT_EQ(g_BoxTexts[0], UiText(1375));
    EXPECT_EQ(ReadFileBytes(Path("old.msp")), "old picture");
    // The backup must be gone as well, and without passing through the trash, because the old file
    // is still in its place.
    EXPECT_TRUE(fs::is_empty(g_ProgramDir + "Temp"));
    EXPECT_EQ(TrashCount(), 0);
}

// A frame wider than MacPaint's page is refused with that reason, not blamed on the folder.
TEST_F(SaveTest, UnwritableNewFileShowsItsText) {
    UseImage(600, 4, 2);
    DescribeFrame();
    // Each of the two saves raises one message. Their files are new, so no replace question comes
    // before it.
    PlanAnswers({{0}, {0}});
    EXPECT_EQ(SaveFrameByExtension(Path("big.mac").c_str()), 0);
    EXPECT_EQ(SaveFrameByExtension(Path("missing/folder.png").c_str()), 0);
    EXPECT_TRUE(FinishAnswers());
    ASSERT_EQ(g_BoxTexts.size(), 2u);
    EXPECT_EQ(g_BoxTexts[0], "The frame is too large for a MacPaint file: it is 600 x 4 pixels, "
                             "and a MacPaint picture holds at most 576 x 720.\n\nNothing was "
                             "written.");
    EXPECT_EQ(g_BoxTexts[1], UiText(1367));
    EXPECT_FALSE(fs::exists(Path("big.mac")));
}

TEST(SavePalette, IndexIsTheFirstEntryOfTheColour) {
    for (int i = 0; i < kSavePaletteEntries; ++i) {
        // Entries 2 * n and 2 * n + 1 share blue n, and a lookup has to give the lower one: blue 5
        // sits at 10 and 11 and yields 10. Blue stops at 127, so 128 is missing.
        g_SaveKitPalette[4 * i] = uint8_t(i / 2); // every colour twice
        g_SaveKitPalette[4 * i + 1] = 7;
        g_SaveKitPalette[4 * i + 2] = 9;
    }
    // The lookup works on an index built from the palette, so this call has to follow a change of
    // the entries.
    IndexSavePalette();
    EXPECT_EQ(SavePaletteIndexOf(9, 7, 0), 0);
    EXPECT_EQ(SavePaletteIndexOf(9, 7, 5), 10);
    EXPECT_EQ(SavePaletteIndexOf(9, 7, 127), 254);
    EXPECT_EQ(SavePaletteIndexOf(9, 7, 128), kSavePaletteMissing);
    EXPECT_EQ(SavePaletteIndexOf(0, 0, 0), kSavePaletteMissing);
}

TEST(SaveFiles, FilesEqualComparesSizeAndBytes) {
    fs::path folder = fs::temp_directory_path() / ("files_equal_" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The sizes are the same and the first difference comes after 2 MiB, so a comparison that
    // stopped at an early piece would miss it.
    std::string big(3 << 20, 'a'), other = big;
    other[(2 << 20) + 5] = 'b';
    WriteFileBytes((folder / "a").string(), big);
    WriteFileBytes((folder / "b").string(), big);
    WriteFileBytes((folder / "c").string(), other);
    WriteFileBytes((folder / "d").string(), big + "x");
    EXPECT_EQ(FilesEqual((folder / "a").c_str(), (folder / "b").c_str()), 1);
    EXPECT_EQ(FilesEqual((folder / "a").c_str(), (folder / "c").c_str()), 0);
    EXPECT_EQ(FilesEqual((folder / "a").c_str(), (folder / "d").c_str()), 0);
    EXPECT_EQ(FilesEqual((folder / "a").c_str(), (folder / "none").c_str()), 0);
    EXPECT_EQ(FilesEqual(folder.c_str(), folder.c_str()), 0);
    fs::remove_all(folder);
}

} // namespace

namespace {

// An Esc press waiting in the queue, as the designer's key reaches a long save.
void QueueEsc() {
    // Static, so the window is made once and serves the later calls too.
    static WindowHandle window = nullptr;
    if (!window) window = CreateMessageWindow("SaveTestKeys", DefWindowProc);
    PostMessage(window, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(SaveTest, EscStopsTheSaveWithoutLeavingAnything) {
    UseImage(6, 4, 3);
    DescribeFrame();
    // Posted before the save starts, so the key is already waiting when the save looks for it.
    QueueEsc();
    EXPECT_EQ(SaveFrameByExtension(Path("new.png").c_str()), 0);
    EXPECT_FALSE(fs::exists(Path("new.png")));
    // Empties the queue, so that nothing left over from the first part can stop the second save.
    DispatchPendingMessages(100);
    WriteFileBytes(Path("old.png"), "old picture");
    PlanAnswers({{IDOK}});
    QueueEsc();
    EXPECT_EQ(SaveFrameByExtension(Path("old.png").c_str()), 0);
    // The planned answer was used, so the question was asked although the key was already waiting.
    // Stopping by Esc is not reported as a failure, hence no message.
    EXPECT_TRUE(FinishAnswers());
    EXPECT_TRUE(g_BoxTexts.empty());
    EXPECT_EQ(ReadFileBytes(Path("old.png")), "old picture");
    EXPECT_FALSE(fs::exists(g_ProgramDir + "Temp/old.png"));
    EXPECT_EQ(TrashCount(), 0);
}

} // namespace
